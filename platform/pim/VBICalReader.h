#pragma once

#include "VBICalItem.h"
#include "VBPimReport.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The short texts that readers of several files hold together (see VBICalReader::shareTexts).
class VBICalTexts;

// Reads the events, tasks and journal entries of an iCalendar file and expands recurring ones.
// A damaged file gives the items that could be read; each fault is reported in errors(), once,
// with the component's UID or the line it begins on. An item that cannot be placed in time (a
// DURATION out of range) is left out. Only a regular file of limited size is read
// (VBFileRead).
class VBICalReader
{
public:
    // A daily rule without end over a wide window would give thousands of instances; no item
    // gives more than this many occurrences.
    static constexpr int MaxOccurrencesPerItem = 4096;
    // Rules that cannot jump to the window (finer than a day, or with COUNT) are walked step by
    // step from DTSTART: in one call of occurrences(), one rule walks at most MaxRuleSteps and
    // one file at most MaxFileSteps; readers of many files share a budget for all of them
    // (setWalkBudget). Each walk cut short is reported.
    static constexpr int MaxRuleSteps = 100000;
    static constexpr qint64 MaxFileSteps = 200000;
    // Steps left to every reader that shares this budget.
    void setWalkBudget(std::shared_ptr<qint64> stepsLeft) { m_sharedSteps = std::move(stepsLeft); }

    // The files of one folder repeat one another's summaries, categories, people and X-
    // properties: readers given the same texts convert each of them once, and their items share
    // one copy. The table has its room from the start (it never grows while files are read) and
    // holds at most MaxSharedTexts of each kind; later texts are converted each time. Without
    // shared texts a reader holds its own for the file it reads.
    static constexpr qsizetype MaxSharedTexts = 8192;
    static std::shared_ptr<VBICalTexts> newSharedTexts();
    void shareTexts(std::shared_ptr<VBICalTexts> texts) { m_sharedTexts = std::move(texts); }

    VBICalReader();
    ~VBICalReader();
    VBICalReader(const VBICalReader &) = delete;
    VBICalReader &operator=(const VBICalReader &) = delete;

    // Files whose every line is of a plain form that the reader knows to read as libical does
    // are read from their lines directly, the others by libical; both give the same items and
    // faults. Reading every file by libical is for comparing the two.
    void setDirectRead(bool isAllowed) { m_isDirectAllowed = isAllowed; }
    // Whether the last file was read directly.
    bool isReadDirectly() const { return m_isReadDirectly; }

    // True when the file was read without a fault.
    bool readFile(const QString &path);
    bool readData(const QByteArray &data);

    // Every item as written; an instance that overrides one occurrence of a recurring item
    // (RECURRENCE-ID) is an item of its own.
    const QList<VBICalItem> &items() const { return m_items; }

    // The items that meet the window [from, to], each recurring item expanded into its
    // occurrences (RRULE, RDATE, less EXDATE, overridden instances in their place), ordered
    // by start (tasks without start: by due). An item meets the window when it starts at or
    // before `to` and ends after `from` or starts at or after it. Items without any date are
    // left out. An item cut at MaxOccurrencesPerItem, or a rule whose walk is cut short, is
    // reported in errors().
    QList<VBICalItem> occurrences(const QDateTime &from, const QDateTime &to);
    // The same, less the items that do not recur: a caller that wants only the recurring ones
    // spares copying and ordering the rest.
    QList<VBICalItem> recurringOccurrences(const QDateTime &from, const QDateTime &to);
    // Frees what the items that do not recur hold, for a caller that has taken them and keeps
    // the reader for recurringOccurrences() alone: items() and occurrences() then give them
    // empty, with their kind and place only.
    void releaseUnrecurring();

    // The place in items() of the series whose occurrence the instance at `index` overrides;
    // -1 for an item that overrides none.
    qsizetype seriesOf(qsizetype index) const;

    const QStringList &errors() const { return m_report.messages(); }

private:
    struct Calendar;

    bool parse(const QByteArray &data);
    // Reads the file from its lines, or declines it (false) and leaves the reader as it was.
    bool parseDirect(const QByteArray &data);
    // Marks the items that expand and ties each overriding instance to its series.
    void tieInstances(Calendar &calendar);
    // Frees the components of the items that do not expand and were not freed as they were read
    // (those that recur or hold components): nothing looks at them again.
    void releaseUnexpanded(Calendar &calendar);
    QList<VBICalItem> occurrencesOf(const QDateTime &from, const QDateTime &to,
                                    bool isRecurringOnly);

    std::unique_ptr<Calendar> m_calendar;
    std::shared_ptr<qint64> m_sharedSteps;
    std::shared_ptr<VBICalTexts> m_sharedTexts;
    QList<VBICalItem> m_items;
    VBPimReport m_report;
    bool m_isDirectAllowed = true;
    bool m_isReadDirectly = false;
};
