/*
 * Parses a filter text into a date member and an inclusive date range, and settles which date
 * members each kind of item has. Parse matches the whole text against one grammar, resolves the
 * member's name, then reads both dates. A failure at any of these steps raises, so no half-filled
 * filter is returned.
 */
#include "VBOLFilter.h"

#include "VBError.h"
#include "VBFormat.h"
#include "VBOLConstants.h"
#include "VBRegional.h"
#include "VBText.h"

#include <QRegularExpression>

namespace {

[[noreturn]] void RaiseNotUnderstood(const QString &text)
{
    VBRaise(vbErrInvalidCall, QStringLiteral("Items"),
            QStringLiteral("Cannot parse the condition \"%1\": only a date member between two "
                           "dates is understood")
                .arg(text));
}

// The date as the regional long date format wrote it, with or without a short time.
bool ParseFilterDate(const QString &text, VBDate *out)
{
    const VBRegional &r = VBRegional::Current();
    const QString t = text.trimmed();
    // The format must match the whole text, so a date without a time fails here and is tried again
    // below.
    const QDateTime withTime =
        r.Locale().toDateTime(t, r.LongDateFormat + u' ' + r.ShortTimeFormat);
    if (withTime.isValid()) {
        *out = VBDate::FromDateTime(withTime);
        return true;
    }
    const QDate day = r.Locale().toDate(t, r.LongDateFormat);
    if (day.isValid()) {
        *out = VBDate::FromDate(day);
        return true;
    }
    // The general parser is the last resort. A value it accepts without a date part, such as a
    // time alone, is refused.
    return VBFormat::ParseDate(t, out) && out->HasDate();
}

} // namespace

QStringList VBOLFilter::DateMembers(qint32 itemType)
{
    switch (itemType) {
    case olAppointmentItem:
    case olJournalItem:
        return {QStringLiteral("Start"), QStringLiteral("End")};
    case olTaskItem:
        return {QStringLiteral("StartDate"), QStringLiteral("DueDate"),
                QStringLiteral("DateCompleted")};
    // An empty list makes NeedDateMember raise for any name, as for contacts.
    default:
        return {};
    }
}

// Returns the list's own spelling, so "start" becomes "Start" and later lookups use one form.
QString VBOLFilter::NeedDateMember(const QString &name, qint32 itemType, const QString &source)
{
    for (const QString &member : DateMembers(itemType)) {
        if (VBText::EqualsNoCase(member, name))
            return member;
    }
    VBRaise(vbErrInvalidCall, source,
            QStringLiteral("The items of this folder have no date member \"%1\"").arg(name));
}

VBOLFilter VBOLFilter::Parse(const QString &text, qint32 itemType)
{
    // Built once and reused. Captures 1 and 3 are the members, 2 and 4 the dates; a date text ends
    // at the next quote, and "and" needs a blank on either side.
    static const QRegularExpression grammar(
        QString::fromLatin1(R"re(^\s*\[([A-Za-z]+)\]\s*>=\s*"([^"]*)"\s+and\s+)re"
                            R"re(\[([A-Za-z]+)\]\s*<=\s*"([^"]*)"\s*$)re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = grammar.match(text);
    // Case is ignored between the two names, so [Start] and [start] count as the same member.
    if (!m.hasMatch() || !VBText::EqualsNoCase(m.captured(1), m.captured(3)))
        RaiseNotUnderstood(text);
    VBOLFilter filter;
    filter.m_field = NeedDateMember(m.captured(1), itemType, QStringLiteral("Items"));
    // The order of the dates is not checked: a first date later than the second gives a filter
    // that matches nothing.
    if (!ParseFilterDate(m.captured(2), &filter.m_from) ||
        !ParseFilterDate(m.captured(4), &filter.m_to))
        RaiseNotUnderstood(text);
    return filter;
}
