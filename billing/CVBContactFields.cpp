#include "CVBContactFields.h"

#include "VBPropsTokens.h"

namespace {

const QString kBar = QStringLiteral("|");
const QString kTab = QStringLiteral("\t");

bool IsFieldNumber(qint32 nField)
{
    return nField >= 1 && nField <= CVBContactFields::FieldsCount;
}

} // namespace

QString CVBContactFields::ConcatFields(const QString &sDelim) const
{
    // One text of its final length: the fields are joined for every contact of a load.
    qsizetype length = 0;
    for (const QString &field : m_fields)
        length += field.size() + sDelim.size();
    QString joined;
    joined.reserve(length);
    for (const QString &field : m_fields) {
        if (IsDelimSafe(field, sDelim))
            joined += field;
        else
            joined += DelimSafeText(field, sDelim);
        joined += sDelim;
    }
    return joined;
}

QString CVBContactFields::Field(qint32 nField) const
{
    return IsFieldNumber(nField) ? m_fields[size_t(nField - 1)] : QString();
}

QString CVBContactFields::FullAddr(const CVBStringRef &rVBString) const
{
    Q_UNUSED(rVBString);
    // The two lines joined as the text service joins tokens without blank ones, without a list
    // made for them: every contact of a load has its address made.
    const QString blank = QStringLiteral(" ");
    const QString &street = m_fields[size_t(FieldStreet - 1)];
    const QString place =
        m_fields[size_t(FieldCity - 1)] + blank + m_fields[size_t(FieldState - 1)] + blank +
        m_fields[size_t(FieldPostalCode - 1)] + blank + m_fields[size_t(FieldCountry - 1)];
    const bool hasStreet = !VBPropsTokens::Trimmed(street).isEmpty();
    const bool hasPlace = !VBPropsTokens::Trimmed(place).isEmpty();
    if (hasStreet && hasPlace)
        return street + QStringLiteral("\r\n") + place;
    return hasStreet ? street : hasPlace ? place : QString();
}

void CVBContactFields::SetField(qint32 nField, const QString &sText)
{
    if (IsFieldNumber(nField))
        m_fields[size_t(nField - 1)] = sText;
}

void CVBContactFields::Clear()
{
    m_fields.fill(QString());
}

bool CVBContactFields::IsDelimSafe(const QString &sText, const QString &sDelim)
{
    const bool isOther = !sDelim.isEmpty() && sDelim != kBar && sDelim != kTab;
    return !sText.contains(u'|') && !sText.contains(u'\t') && !(isOther && sText.contains(sDelim));
}

QString CVBContactFields::DelimSafeText(const QString &sText, const QString &sDelim)
{
    // Most texts hold nothing to replace: they are kept without a search for each rule.
    if (IsDelimSafe(sText, sDelim))
        return sText;
    QString safe = sText;
    safe.replace(kBar, QStringLiteral("/"));
    safe.replace(kTab, QStringLiteral(" "));
    if (!sDelim.isEmpty() && sDelim != kBar && sDelim != kTab)
        safe.replace(sDelim,
                     sDelim == QStringLiteral(";") ? QStringLiteral(",") : QStringLiteral(" "));
    return safe;
}
