#pragma once

#include "CVBString.h"
#include "VBObject.h"

#include <QString>
#include <array>
#include <memory>

// One contact of a data source on its way into the billing tree: 22 numbered text fields. A
// reader clears the record, writes the fields its product has and hands it to the engine, which
// completes the mailing address, the notes values and the parsed rates. The numbers are a stored
// format: field n stands at position n of the joined record that export splits again.
class CVBContactFields : public VBObject
{
public:
    enum Field : qint32 {
        FieldFullName = 1,
        FieldBusinessPhone = 2,
        FieldEmail = 3,
        FieldBusinessFax = 4,
        FieldCompany = 5,
        FieldDepartment = 6,
        FieldOffice = 7,
        FieldStreet = 8,
        FieldMailingAddress = 9,
        FieldCity = 10,
        FieldState = 11,
        FieldPostalCode = 12,
        FieldCountry = 13,
        FieldCategories = 14,
        FieldFolder = 15,
        FieldMileageInfo = 16,
        FieldAccountInfo = 17,
        FieldBillInfo = 18,
        FieldMileageRate = 19,
        FieldPreviousBalance = 20,
        FieldHourlyRate = 21,
        FieldNotes = 22,
    };
    static constexpr qint32 FieldsCount = 22;

    CVBContactFields() { Clear(); }

    QString TypeName() const override { return QStringLiteral("CVBContactFields"); }

    // Fields 1 to 22 in order, each made safe for the delimiter and followed by it.
    QString ConcatFields(const QString &sDelim) const;
    // "" for a number outside 1 to 22.
    QString Field(qint32 nField) const;
    // Street, then city, state, postal code and country joined by blanks, one line each; a line
    // that is only blanks is left out. The text service is lent by the caller (none: a new one).
    QString FullAddr(const CVBStringRef &rVBString) const;
    // A number outside 1 to 22 changes nothing.
    void SetField(qint32 nField, const QString &sText);
    void Clear();

    // The one rule for a text that is joined with others: inside it, the record's bar becomes
    // "/", a tab (the delimiter between joined records) a blank, and sDelim, the delimiter that
    // will follow the text when it is another one, ";" becomes "," and anything else a blank.
    // Otherwise a company such as "Smith | Sons" would shift every later field of the record.
    // ConcatFields applies it to every field, so a joined record is safe as it is.
    static QString DelimSafeText(const QString &sText, const QString &sDelim = QString());
    // Whether DelimSafeText leaves the text as it is.
    static bool IsDelimSafe(const QString &sText, const QString &sDelim = QString());

private:
    std::array<QString, FieldsCount> m_fields;
};

using CVBContactFieldsRef = std::shared_ptr<CVBContactFields>;
