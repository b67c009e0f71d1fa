/*
 * Replaces the common dialogs in tests, so that code which opens one gets a prepared answer
 * without a user. A test fills the answer queues, runs the code, then reads the recorded requests;
 * each kind of dialog has its own queue.
 */
#pragma once

#include "VBCommonDialogControl.h"
#include "VBCommonDialogProvider.h"

#include <QFont>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

// Answers the common dialogs as scripted (none: the user cancels) and remembers what each
// dialog was asked to show.
class ScriptedDialogs : public VBCommonDialogProvider
{
public:
    // Registers itself for its lifetime. The destructor sets null, not the provider from before,
    // so two of these must not overlap.
    ScriptedDialogs() { VBCommonDialogControl::SetProvider(this); }
    ~ScriptedDialogs() override { VBCommonDialogControl::SetProvider(nullptr); }

    bool GetFileName(QWidget *, const FileRequest &request, QString *fileName) override
    {
        fileRequests.push_back(request);
        return Answer(files, fileName);
    }
    bool ChooseFont(QWidget *, QFont *font, qint32 flags) override
    {
        // Recorded before Answer, which may overwrite *font with the choice.
        fontsOffered.push_back({*font, flags});
        return Answer(fonts, font);
    }
    bool ChoosePrinter(QWidget *, QString *printerName) override
    {
        printersOffered << *printerName;
        return Answer(printers, printerName);
    }

    std::deque<std::optional<QString>> files;
    std::deque<std::optional<QFont>> fonts;
    std::deque<std::optional<QString>> printers;

    std::vector<FileRequest> fileRequests;
    std::vector<std::pair<QFont, qint32>> fontsOffered;
    QStringList printersOffered;

private:
    // Each call uses up one answer. With "a.txt" then nullopt queued, the first call copies the
    // name and returns true, the second returns false and leaves *out alone, as does a third on
    // the empty queue.
    template <class T> static bool Answer(std::deque<std::optional<T>> &answers, T *out)
    {
        if (answers.empty())
            return false;
        const std::optional<T> answer = answers.front();
        answers.pop_front();
        if (answer)
            *out = *answer;
        return answer.has_value();
    }
};
