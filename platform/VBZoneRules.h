#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <vector>

// The rules of a time zone as the system's zone files (TZif) write them: each change of the
// offset from UTC up to the file's last, and the yearly rule that follows it. Read once, they
// turn local date-times into moments and back without the C library, which looks at TZ again
// for every conversion. Each answer is the one the C library gives for the same file; what is
// not read here (leap seconds, a rule of another form than "Mm.w.d") is declined, and the
// caller then asks the C library.
class VBZoneRules
{
public:
    // The file that TZ names as the C library finds it: ":" before a name is dropped, a name
    // that is not a path lies under TZDIR (or /usr/share/zoneinfo). False for a TZ that names
    // no zone file, or one that is not read here.
    bool LoadZone(const char *tz);
    bool Load(const QByteArray &data);
    bool IsLoaded() const { return m_isLoaded; }

    // The offset from UTC, in seconds, in force at the moment.
    std::optional<int> OffsetAt(qint64 secs) const;

    struct Moment
    {
        qint64 secs = 0;
        // The fields name this moment alone: not an hour the clocks repeat, nor one they skip.
        bool isUnique = false;
    };
    // The moment that local fields (their seconds since the epoch, the fields counted as UTC)
    // name: the first of two where the clocks go back; where they go forward past the fields,
    // the fields less the offset in force a day before.
    std::optional<Moment> MomentOf(qint64 fieldSecs) const;

    // The whole days since the epoch that secs lie in, counted down before it.
    static qint64 DaysOf(qint64 secs)
    {
        return secs >= 0 ? secs / 86400 : -((-secs - 1) / 86400) - 1;
    }

private:
    struct RuleDay
    {
        int month = 0, week = 0, weekday = 0; // Mm.w.d: weekday 0 is Sunday, week 5 the last
        int secs = 7200;                      // of local time that day, before the change
    };
    struct Rule
    {
        int stdOffset = 0;
        bool hasDst = false;
        int dstOffset = 0;
        RuleDay start, end;
    };

    bool ParseRule(const QByteArray &text);
    static qint64 ChangeIn(int year, const RuleDay &day, int offsetBefore);
    std::optional<int> RuleOffsetAt(qint64 secs) const;
    // Every offset that may be in force within a day of the moment.
    void OffsetsNear(qint64 secs, std::vector<int> &offsets) const;

    bool m_isLoaded = false;
    std::vector<qint64> m_changes;  // moments, ascending
    std::vector<int> m_offsetAfter; // the offset from each change on
    int m_offsetBefore = 0;         // before the first change, or always without one
    bool m_hasRule = false;         // after the last change; without it the last offset holds
    bool m_isRuleRead = false;      // a rule is written but not of a form read here
    Rule m_rule;
};
