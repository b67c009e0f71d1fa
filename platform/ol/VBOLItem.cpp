/*
 * Holds what the kinds of item share: their common texts, the conversion of dates and the error
 * for an unknown date member.
 */
#include "VBOLItem.h"

#include "VBOLConstants.h"
#include "VBOLItemMaker_p.h"

// Categories "A" and "B" become "A, B"; none gives an empty text.
VBOLItem::VBOLItem(const Texts &texts)
    : m_subject(texts.subject)
    , m_body(texts.body)
    // A single category is the text itself, shared rather than joined anew.
    , m_categories(texts.categories.size() == 1 ? texts.categories.first()
                                                : texts.categories.join(QStringLiteral(", ")))
    , m_billing(texts.billing)
    , m_mileage(texts.mileage)
{
}

// An unset time becomes a date in the year 4501, so undated items sort after ordinary dates when
// ascending.
VBDate VBOLItem::DateOf(const QDateTime &time)
{
    return time.isValid() ? VBDate::FromDateTime(time.toLocalTime()) : VBOL::NoDate();
}

void VBOLItem::RaiseNoMember(const QString &name) const
{
    VBRaise(vbErrInvalidCall, TypeName(),
            QStringLiteral("%1 has no date member \"%2\"").arg(TypeName(), name));
}

VBOLItem::Texts VBOLItemMaker::TextsOf(const VBICalItem &item)
{
    // Listed in the order of the fields of Texts, which are filled by position.
    return {item.summary, item.description, item.categories,
            item.xProperty(QLatin1StringView(VBOL::XBilling)),
            item.xProperty(QLatin1StringView(VBOL::XMileage))};
}
