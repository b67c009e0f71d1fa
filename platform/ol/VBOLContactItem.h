/*
 * Declares the contact kind of store item, a holder of texts with no setters. The maker passes the
 * shared texts to the base through the constructor, then writes the remaining fields as a friend.
 * A value the card lacks is left as an empty text.
 */
#pragma once

#include "VBOLItem.h"

// A contact. The mailing address is the card's preferred address, else its work address, else
// its first one.
class VBOLContactItem : public VBOLItem
{
public:
    // The key is unnamed because it only limits who can call this; its value is not used.
    VBOLContactItem(MakerKey, const Texts &texts)
        : VBOLItem(texts)
    {
    }

    // The parts of the mailing address.
    struct Address
    {
        // These fields are filled by position in the maker. As all are strings, a changed order
        // would still compile but mix up the parts.
        QString street;
        QString poBox;
        QString locality;
        QString region;
        QString postalCode;
        QString country;
    };

    // Also names the kind in the error raised for an unknown date member.
    QString TypeName() const override { return QStringLiteral("ContactItem"); }

    QString FullName() const { return m_fullName; }
    QString Email1Address() const { return m_email; }
    QString CompanyName() const { return m_company; }
    QString Department() const { return m_department; }
    QString OfficeLocation() const { return m_office; }
    QString BusinessTelephoneNumber() const { return m_phone; }
    QString BusinessFaxNumber() const { return m_fax; }
    QString MailingAddressStreet() const { return m_address.street; }
    QString MailingAddressPostOfficeBox() const { return m_address.poBox; }
    QString MailingAddressCity() const { return m_address.locality; }
    QString MailingAddressState() const { return m_address.region; }
    QString MailingAddressPostalCode() const { return m_address.postalCode; }
    QString MailingAddressCountry() const { return m_address.country; }
    QString Account() const { return m_account; }

    // A contact has no date member.
    VBDate DateMember(const QString &name) const override;

private:
    // Needed because the maker assigns the fields below after construction.
    friend struct VBOLItemMaker;

    QString m_fullName;
    QString m_email;
    QString m_company;
    QString m_department;
    QString m_office;
    QString m_phone;
    QString m_fax;
    // One chosen address supplies all the MailingAddress getters, so their parts are not mixed
    // from several addresses.
    Address m_address;
    QString m_account;
};
