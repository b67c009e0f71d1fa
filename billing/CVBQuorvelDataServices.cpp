// Small services over the settings bag that the windows, the reports and the export ask of the
// engine: date range, contact address text, data-file list, data-source needs, tax per cents.

#include "CVBQuorvelData.h"
#include "CVBString.h"
#include "VBDataSrcKinds.h"
#include "VBFormat.h"

namespace {

constexpr int kFileNamesMax = 512;

} // namespace

bool CVBQuorvelData::DateRangeSet(const CVBPropsRef &rVBProps, const VBVariant &vDateStart,
                                  const VBVariant &vDateEnd)
{
    return Trap(false, [&] {
        return VBPropsDateRangeSet(rVBProps, vDateStart, vDateEnd, VBNodeKey::dStart,
                                   VBNodeKey::dEnd);
    });
}

bool CVBQuorvelData::VBPropsDateRangeSet(const CVBPropsRef &rVBProps, const VBVariant &vDateStart,
                                         const VBVariant &vDateEnd, const QString &sKeyStart,
                                         const QString &sKeyEnd)
{
    return VBTrap(*VBObj(), nullptr, VBHere(), false, [&] {
        CVBProps &node = VBNeed(rVBProps);
        CVBDateSpan span;
        span.VBObj()->VBObjEventListener = VBObj();
        if (!span.DateRangeSet(vDateStart, vDateEnd))
            return false;
        node.SetVBPropValue(VBVariant(sKeyStart), span.DateStart());
        node.SetVBPropValue(VBVariant(sKeyEnd), span.DateEnd());
        return true;
    });
}

QString CVBQuorvelData::DateRangeFormated(const VBVariant &vDateStart,
                                          const VBVariant &vDateEnd) const
{
    if (vDateStart.IsEmpty() || vDateEnd.IsEmpty())
        return QString();
    const QString format = QStringLiteral("Medium Date");
    return VBFormat::Format(vDateStart, format) + QStringLiteral(" - ") +
           VBFormat::Format(vDateEnd, format);
}

QString CVBQuorvelData::ContactInfo(const CVBPropsRef &rVBProps, bool bIsNewLinePerField) const
{
    Q_UNUSED(bIsNewLinePerField);
    return Trap(QString(), [&] {
        if (!rVBProps) {
            Assert();
            return QString();
        }
        const QString crlf = QStringLiteral("\r\n");
        const QString name = rVBProps->VBPropCaption(VBVariant(VBNodeKey::FullName));
        const QString company = rVBProps->VBPropCaption(VBVariant(VBNodeKey::CompanyName));
        const QString address = rVBProps->VBPropCaption(VBVariant(VBNodeKey::MailingAddress));
        QString info = name;
        if (!name.isEmpty())
            info += crlf;
        info += company;
        if (!company.isEmpty())
            info += crlf;
        return info + address;
    });
}

VBCollectionRef CVBQuorvelData::FileNamesColl(const CVBPropsRef &rVBProps) const
{
    const VBVariant value = VBNeed(rVBProps).VBPropValue(VBVariant(VBNodeKey::DataSrcFile));
    VBCollectionRef names = std::make_shared<VBCollection>();
    CVBString text;
    text.VBObj()->VBObjEventListener = VBObj();
    text.ParseIntoTokens(FileNamesDelim(), kFileNamesMax, value, names, true);
    return names;
}

void CVBQuorvelData::SetFileNamesColl(const CVBPropsRef &rVBProps,
                                      const VBCollectionRef &rCollFileNames) const
{
    CVBProps &node = VBNeed(rVBProps);
    CVBString text;
    text.VBObj()->VBObjEventListener = VBObj();
    node.SetVBPropValue(VBVariant(VBNodeKey::DataSrcFile),
                        VBVariant(text.ConcatFromTokens(rCollFileNames, FileNamesDelim(), false)));
}

bool CVBQuorvelData::IsDataSrcFileRqd(qint32 nDataSrc) const
{
    if (const VBDataSrcKind *kind = VBDataSrcKinds::Find(nDataSrc))
        return kind->IsFileRqd;
    Assert();
    return false;
}

QString CVBQuorvelData::DataSrcFileExtension(qint32 nDataSrc) const
{
    if (const VBDataSrcKind *kind = VBDataSrcKinds::Find(nDataSrc))
        return kind->FileExtension;
    Assert();
    return QString();
}

bool CVBQuorvelData::IsTaxPerCentValid(const VBVariant &vTaxPercent)
{
    if (vTaxPercent.IsEmpty() || (vTaxPercent.IsString() && vTaxPercent.ToString().isEmpty()))
        return true;
    if (!vTaxPercent.IsNumeric())
        return false;
    const double perCent = vTaxPercent.ToDouble();
    return perCent >= 0 && perCent <= 100;
}

float CVBQuorvelData::TaxPerCent(const CVBPropsRef &rVBProps, const QString &sKey) const
{
    return VBNeed(rVBProps).VBPropValue(VBVariant(sKey)).ToSingle();
}

void CVBQuorvelData::SetTaxPerCent(const CVBPropsRef &rVBProps, const QString &sKey,
                                   float nTaxPerCent)
{
    Trap(QStringLiteral("TaxPerCent"), [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (IsTaxPerCentValid(VBVariant(nTaxPerCent))) {
            node.SetVBPropValue(VBVariant(sKey), VBVariant(nTaxPerCent));
            return;
        }
        // An invalid rate never reaches the amounts.
        node.SetVBPropValue(VBVariant(sKey), VBVariant());
        Assert(QStringLiteral("TaxPerCent"));
    });
}

QString CVBQuorvelData::PublicFolderNameDefault(const CVBPropsRef &rVBProps) const
{
    Q_UNUSED(rVBProps);
    return QStringLiteral("Public Folders");
}

void CVBQuorvelData::DateDiffHours(const VBVariant &vDateStart, const VBVariant &vDateEnd,
                                   bool bIsNegativeAllowed, VBVariant &vHours)
{
    vHours = VBVariant();
    Trap([&] {
        if (!vDateStart.IsDate() || !vDateEnd.IsDate())
            return;
        const double hours = double(vDateStart.ToDate().MinutesUntil(vDateEnd.ToDate())) / 60.0;
        vHours = VBVariant(hours);
        if (!bIsNegativeAllowed && hours < 0)
            vHours = VBVariant();
    });
}
