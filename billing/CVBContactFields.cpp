#include "CVBContactFields.h"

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
    const QString blank = QStringLiteral(" ");
    auto lines = std::make_shared<VBCollection>();
    lines->Add(VBVariant(Field(FieldStreet)));
    lines->Add(VBVariant(Field(FieldCity) + blank + Field(FieldState) + blank +
                         Field(FieldPostalCode) + blank + Field(FieldCountry)));
    const CVBStringRef text = rVBString ? rVBString : std::make_shared<CVBString>();
    return text->ConcatFromTokens(lines, QStringLiteral("\r\n"), false);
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
