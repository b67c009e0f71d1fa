#pragma once

#include "VBMsgBox.h"
#include "VBRegional.h"

#include <QLocale>
#include <QString>
#include <deque>
#include <ostream>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

// Value texts depend on the regional settings; tests pin US English so they are reproducible.
inline void PinUSRegional()
{
    VBRegional::SetCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Answers message boxes as scripted and remembers what was shown.
class ScriptedMsgBox : public VBMsgBoxProvider
{
public:
    struct Shown
    {
        QString Prompt;
        int Style;
        QString Title;
    };

    ScriptedMsgBox() { VBMsgBox::SetProvider(this); }
    ~ScriptedMsgBox() override { VBMsgBox::SetProvider(nullptr); }

    int Show(const QString &prompt, int style, const QString &title) override
    {
        shown.push_back({prompt, style, title});
        if (answers.empty())
            return vbOK;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }

    std::deque<int> answers;
    std::vector<Shown> shown;
};
