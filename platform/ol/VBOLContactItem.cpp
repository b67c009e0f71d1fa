/*
 * Builds a contact item from a parsed card, choosing one value where the card may hold several.
 * The helpers scan the card's lists in order, try the best match first, and give an empty result
 * when nothing fits. The maker stores their choices in the item's private fields.
 */
#include "VBOLContactItem.h"

#include "VBOLConstants.h"
#include "VBOLItemMaker_p.h"

namespace {

// A formatted name that is not blank is returned untrimmed. Otherwise the parts are trimmed and
// joined from prefix to suffix without the blank ones: "Dr.", "Ann", "", "Lee", "" gives "Dr. Ann
// Lee".
QString FullNameOf(const VBVCard &card)
{
    if (!card.formattedName.trimmed().isEmpty())
        return card.formattedName;
    const QStringList parts{card.name.prefixes, card.name.given, card.name.additional,
                            card.name.family, card.name.suffixes};
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    }
    return kept.join(u' ');
}

// The first address marked preferred wins, else the first one listed.
QString EmailOf(const VBVCard &card)
{
    for (const VBVCard::Email &email : card.emails) {
        if (email.preferred)
            return email.address;
    }
    return card.emails.isEmpty() ? QString() : card.emails.first().address;
}

// The match is case-sensitive, so the lower-case words passed in find only types spelled in lower
// case.
bool HasAny(const QStringList &types, std::initializer_list<const char *> wanted)
{
    for (const char *type : wanted) {
        if (types.contains(QLatin1String(type)))
            return true;
    }
    return false;
}

// The work voice number; else a number that names no place and no other kind of line.
QString PhoneOf(const VBVCard &card)
{
    // A number tagged both "work" and "fax" is passed over here, so a fax line is not given as the
    // voice number.
    for (const VBVCard::Phone &phone : card.phones) {
        if (phone.types.contains(QLatin1String("work")) &&
            !HasAny(phone.types, {"fax", "cell", "pager"}))
            return phone.number;
    }
    // A card whose only number is tagged "home" gets past neither loop and gives an empty text.
    for (const VBVCard::Phone &phone : card.phones) {
        if (!HasAny(phone.types, {"home", "work", "fax", "cell", "pager"}))
            return phone.number;
    }
    return {};
}

// The work fax; else a fax that is not a home fax.
QString FaxOf(const VBVCard &card)
{
    for (const VBVCard::Phone &phone : card.phones) {
        if (phone.types.contains(QLatin1String("fax")) &&
            phone.types.contains(QLatin1String("work")))
            return phone.number;
    }
    // Reached only when no fax is tagged "work", so this takes the first fax that names no place
    // or a place other than home.
    for (const VBVCard::Phone &phone : card.phones) {
        if (phone.types.contains(QLatin1String("fax")) &&
            !phone.types.contains(QLatin1String("home")))
            return phone.number;
    }
    return {};
}

// A preferred home address wins over a work address that is not preferred.
VBVCard::Address AddressOf(const VBVCard &card)
{
    for (const VBVCard::Address &address : card.addresses) {
        if (address.preferred)
            return address;
    }
    for (const VBVCard::Address &address : card.addresses) {
        if (address.types.contains(QLatin1String("work")))
            return address;
    }
    return card.addresses.isEmpty() ? VBVCard::Address() : card.addresses.first();
}

} // namespace

std::shared_ptr<VBOLContactItem> VBOLItemMaker::Contact(const VBVCard &card)
{
    // Worked out once, since it serves as both the item's subject and its full name.
    const QString fullName = FullNameOf(card);
    auto made = std::make_shared<VBOLContactItem>(
        VBOLItem::MakerKey(), VBOLItem::Texts{fullName, card.note, card.categories,
                                              card.value(QString::fromLatin1(VBOL::XBilling)),
                                              card.value(QString::fromLatin1(VBOL::XMileage))});
    made->m_fullName = fullName;
    made->m_email = EmailOf(card);
    made->m_company = card.organization;
    made->m_department = card.department;
    made->m_office = card.value(QString::fromLatin1(VBOL::XOffice));
    made->m_phone = PhoneOf(card);
    made->m_fax = FaxOf(card);
    const VBVCard::Address address = AddressOf(card);
    // Filled by position, so the order here must follow the fields of VBOLContactItem::Address.
    made->m_address = {address.street, address.poBox,      address.locality,
                       address.region, address.postalCode, address.country};
    made->m_account = card.value(QString::fromLatin1(VBOL::XAccount));
    return made;
}

VBDate VBOLContactItem::DateMember(const QString &name) const
{
    // Raises for every name. The call does not return, so no value is needed after it.
    RaiseNoMember(name);
}
