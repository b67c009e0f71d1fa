#pragma once

#include "Printers.h"
#include "VBCollection.h"
#include "VBDate.h"
#include "VBError.h"
#include "VBMsgBox.h"
#include "VBObject.h"
#include "VBRegional.h"
#include "VBShell.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <clocale>
#include <deque>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

// Value texts depend on the regional settings; tests pin US English so they are reproducible,
// for the program's values and for what Qt's widgets show and read (a date typed into a field).
inline void PinUSRegional()
{
    VBRegional::SetCurrent(QLocale(QLocale::English, QLocale::UnitedStates));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The system's own messages (the reason a file could not be written) in English, whatever the
// language of the environment, for a test that checks them; as long as the object lives.
class EnglishSystemMessages
{
public:
    EnglishSystemMessages()
        : m_before(std::setlocale(LC_MESSAGES, nullptr))
    {
        std::setlocale(LC_MESSAGES, "C");
    }
    ~EnglishSystemMessages() { std::setlocale(LC_MESSAGES, m_before.c_str()); }
    EnglishSystemMessages(const EnglishSystemMessages &) = delete;
    EnglishSystemMessages &operator=(const EnglishSystemMessages &) = delete;

private:
    std::string m_before;
};

// Fixes the moment Now and Today read, for the object's lifetime, so that a date the code takes
// from the clock is known to the test and cannot change at midnight.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &now)
    {
        VBDate::SetClock([now] { return now; });
    }
    ~FixedClock() { VBDate::SetClock(nullptr); }
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;
};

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

    struct ShownList
    {
        QString Prompt;
        QStringList Lines;
        QString Title;
    };
    void ShowList(const QString &prompt, const QStringList &lines, const QString &title) override
    {
        lists.push_back({prompt, lines, title});
    }

    std::deque<int> answers;
    std::vector<Shown> shown;
    std::vector<ShownList> lists;
};

// Records what the shell was asked to open, and answers as told.
struct RecordingShell : VBShellProvider
{
    RecordingShell() { VBShell::SetProvider(this); }
    ~RecordingShell() override { VBShell::SetProvider(nullptr); }
    bool OpenFile(const QString &filePath) override
    {
        opened << filePath;
        return answer;
    }
    QStringList opened;
    bool answer = true;
};

// A plain object for collections of object references.
class Thing : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("Thing"); }
};

inline VBCollectionRef Of(std::initializer_list<VBVariant> items)
{
    auto c = std::make_shared<VBCollection>();
    for (const VBVariant &v : items)
        c->Add(v);
    return c;
}

inline QStringList Texts(const VBCollection &c)
{
    QStringList out;
    for (const VBVariant &v : c)
        out << v.ToString();
    return out;
}

inline QStringList Texts(const VBCollectionRef &c)
{
    return c ? Texts(*c) : QStringList();
}

// The runtime error number a statement raises; 0 when it raises none.
inline qint32 ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const VBRuntimeError &e) {
        return e.Err().Number;
    }
    return 0;
}
