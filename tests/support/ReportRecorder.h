#pragma once

#include "CVBObj.h"
#include "Printers.h"
#include "VBError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Records everything a reporter hears: each kind in its own list, and errors, assertions and
// notices together in order in `entries`, as "err:<number>:<routine>",
// "assert:<routine>[:<detail>]" and "notice:<routine>".
// Made with a reporter, it listens to it for its own lifetime.
class ReportRecorder : public CVBObjEvents
{
public:
    ReportRecorder() = default;
    explicit ReportRecorder(std::shared_ptr<CVBObj> reporter)
        : m_reporter(std::move(reporter))
    {
        m_reporter->Subscribe(this);
    }
    ~ReportRecorder() override
    {
        if (m_reporter)
            m_reporter->Unsubscribe(this);
    }
    ReportRecorder(const ReportRecorder &) = delete;
    ReportRecorder &operator=(const ReportRecorder &) = delete;

    void OnErr(const VBErr *e, const VBObject *, const QString &routine) override
    {
        errors << routine;
        errorNumbers << (e ? e->Number : 0);
        errorTexts << (e ? e->Description : QString());
        entries << QStringLiteral("err:%1:%2").arg(e ? e->Number : 0).arg(routine);
    }
    void OnAssert(const VBObject *, const QString &routine,
                  const std::optional<QString> &detail) override
    {
        asserts << routine;
        assertDetails << detail.value_or(QString());
        entries << (detail ? QStringLiteral("assert:%1:%2").arg(routine, *detail)
                           : QStringLiteral("assert:") + routine);
    }
    void OnStatusChange(const QString &text) override
    {
        statuses << text;
        if (onStatus)
            onStatus(text);
    }
    void OnStatusPerCentChange(qint16 perCent) override
    {
        perCents << perCent;
        if (onPerCent)
            onPerCent(perCent);
    }
    void OnNotice(const VBObject *, const QString &routine, const QString &text) override
    {
        notices << routine;
        noticeTexts << text;
        entries << QStringLiteral("notice:") + routine;
    }
    void OnDebugStop() override { ++stops; }

    void Clear()
    {
        errors.clear();
        errorNumbers.clear();
        errorTexts.clear();
        asserts.clear();
        assertDetails.clear();
        entries.clear();
        statuses.clear();
        perCents.clear();
        notices.clear();
        noticeTexts.clear();
        stops = 0;
    }

    QStringList errors; // routine names
    QList<qint32> errorNumbers;
    QStringList errorTexts;    // descriptions
    QStringList asserts;       // routine names
    QStringList assertDetails; // "" where none was given
    QStringList entries;
    QStringList statuses;
    QList<qint16> perCents;
    QStringList notices;     // routine names
    QStringList noticeTexts; // what each said
    int stops = 0;
    // Called with every status text as it arrives, e.g. to stop a load at a given step.
    std::function<void(const QString &)> onStatus;
    // Called with every per cent as it arrives, e.g. to click Stop once a long step offers it.
    std::function<void(qint16)> onPerCent;

private:
    std::shared_ptr<CVBObj> m_reporter;
};
