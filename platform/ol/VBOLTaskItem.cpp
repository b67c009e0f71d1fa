/*
 * Builds a task item from a parsed calendar entry and answers the reads that need more than a
 * stored field. The maker's Task converts each value once, through the small helpers at the top,
 * and writes it straight into the item's private fields. Contacts and DateMember later work from
 * those fields alone, so the entry is not needed again.
 */
#include "VBOLTaskItem.h"

#include "VBCollection.h"
#include "VBOLConstants.h"
#include "VBOLItemMaker_p.h"
#include "VBText.h"

namespace {

VBDate DayOf(const QDateTime &time)
{
    // Local time comes first because it can move the day: 23:30 UTC falls on the next day where
    // clocks run an hour ahead.
    return time.isValid() ? VBDate::FromDate(time.toLocalTime().date()) : VBOL::NoDate();
}

// PRIORITY 1 to 4 is high, 5 and undefined normal, 6 to 9 low.
qint32 ImportanceOf(int priority)
{
    if (priority >= 1 && priority <= 4)
        return olImportanceHigh;
    if (priority >= 6)
        return olImportanceLow;
    return olImportanceNormal;
}

qint32 MinutesOf(const QString &text)
{
    // Whole minutes as plain digits, as the store writes them, without the general number
    // parse; up to nine digits stay below the limit.
    if (!text.isEmpty() && text.size() <= 9) {
        qint32 minutes = 0;
        bool isDigits = true;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                isDigits = false;
                break;
            }
            minutes = minutes * 10 + (c.unicode() - u'0');
        }
        if (isDigits)
            return minutes;
    }
    // Reached by empty text, ten or more characters, or any non-digit. "1.5" gives 2; negatives,
    // non-numbers and values from 2e9 up give 0, which keeps the rounded result within qint32.
    bool ok = false;
    const double minutes = text.trimmed().toDouble(&ok);
    return ok && minutes >= 0 && minutes < 2e9 ? qint32(qRound64(minutes)) : 0;
}

} // namespace

std::shared_ptr<VBOLTaskItem> VBOLItemMaker::Task(const VBICalItem &item)
{
    auto made = std::make_shared<VBOLTaskItem>(VBOLItem::MakerKey(), TextsOf(item));
    made->m_startDate = DayOf(item.start);
    made->m_dueDate = DayOf(item.due);
    made->m_dateCompleted = DayOf(item.completed);
    made->m_contacts = item.contacts;
    made->m_percentComplete = item.percentComplete;
    made->m_importance = ImportanceOf(item.priority);
    made->m_actualWork = MinutesOf(item.xProperty(QLatin1StringView(VBOL::XActualWork)));
    made->m_totalWork = MinutesOf(item.xProperty(QLatin1StringView(VBOL::XTotalWork)));
    return made;
}

VBVariant VBOLTaskItem::Contacts() const
{
    if (m_contacts.isEmpty())
        return {};
    if (m_contacts.size() == 1)
        return m_contacts.first();
    // Built anew on each call, so a caller's changes to the collection do not reach the item.
    auto names = std::make_shared<VBCollection>();
    for (const QString &name : m_contacts)
        names->Add(name);
    return VBVariant(names);
}

VBDate VBOLTaskItem::DateMember(const QString &name) const
{
    if (VBText::EqualsNoCase(name, QStringLiteral("StartDate")))
        return m_startDate;
    if (VBText::EqualsNoCase(name, QStringLiteral("DueDate")))
        return m_dueDate;
    if (VBText::EqualsNoCase(name, QStringLiteral("DateCompleted")))
        return m_dateCompleted;
    // Must not return, since no date follows for an unknown name.
    RaiseNoMember(name);
}
