// Small services over the settings bag that the windows, the reports and the export ask of the
// engine: date range, contact address text, data-file list, data-source needs, tax per cents.

#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBString.h"
#include "VBDataSrcKinds.h"
#include "VBFormat.h"
#include "VBText.h"

namespace {

constexpr int kFileNamesMax = 512;

// Dates by their day, whether held as dates or as texts of dates.
bool IsSameDay(const VBVariant &a, const VBVariant &b)
{
    // 3 May 09:00 and 3 May 17:00 count as the same day. When just one side is held as a date,
    // both are compared as texts.
    if (a.IsDate() && b.IsDate())
        return a.ToDate().Date() == b.ToDate().Date();
    return a.ToString() == b.ToString();
}

// A category choice as the load compares categories: without regard to case, order or blanks.
QStringList CategoryChoice(const QString &sCategories)
{
    // "Work", " home" and "WORK" give two entries. The list is sorted because the caller compares
    // two lists entry by entry, where another order would count as a change.
    QStringList names;
    for (const QString &name : sCategories.split(CVBQuorvelData::BillItemListDelim()))
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
            names << VBText::FoldCase(trimmed);
    names.sort();
    names.removeDuplicates();
    return names;
}

} // namespace

bool CVBQuorvelData::DateRangeSet(const CVBPropsRef &rVBProps, const VBVariant &vDateStart,
                                  const VBVariant &vDateEnd)
{
    return Trap(false, [&] {
        return VBPropsDateRangeSet(rVBProps, vDateStart, vDateEnd, VBNodeKey::dStart,
                                   VBNodeKey::dEnd);
    });
}

// The span checks the pair first, and its own start and end are stored, not the arguments. A
// refused range writes neither key, so the bag never gets one new bound next to an old one.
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
    // A range with one bound missing gives no text at all, not half a range.
    if (vDateStart.IsEmpty() || vDateEnd.IsEmpty())
        return QString();
    const QString format = QStringLiteral("Medium Date");
    return VBFormat::Format(vDateStart, format) + QStringLiteral(" - ") +
           VBFormat::Format(vDateEnd, format);
}

QString CVBQuorvelData::DateRangeLoadedFormated(const CVBQuorvelLoadData &rVBQuorvelLoadData) const
{
    return Trap(QString(), [&] {
        // Shows the range recorded with the last whole load, which may differ from the one now in
        // the settings.
        const CVBQuorvelLoadState::LoadedFor &loaded = rVBQuorvelLoadData.State().Loaded;
        return loaded.IsLoaded ? DateRangeFormated(loaded.DateStart, loaded.DateEnd) : QString();
    });
}

bool CVBQuorvelData::IsDateRangeChangedSinceLoad(const CVBQuorvelLoadData &rVBQuorvelLoadData) const
{
    return Trap(false, [&] {
        const CVBQuorvelLoadState::LoadedFor &loaded = rVBQuorvelLoadData.State().Loaded;
        // Without a finished load there is nothing to compare with, so the answer is "not
        // changed".
        if (!loaded.IsLoaded)
            return false;
        const CVBProps &settings = VBNeed(rVBQuorvelLoadData.VBQuorvelDataVBProps);
        return !IsSameDay(settings.VBPropValue(VBVariant(VBNodeKey::dStart)), loaded.DateStart) ||
               !IsSameDay(settings.VBPropValue(VBVariant(VBNodeKey::dEnd)), loaded.DateEnd);
    });
}

bool CVBQuorvelData::IsCategoriesChangedSinceLoad(const CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        const CVBQuorvelLoadState::LoadedFor &loaded = rVBQuorvelLoadData.State().Loaded;
        if (!loaded.IsLoaded)
            return false;
        const bool isAll = IsAllCategoriesUserSelected(rVBQuorvelLoadData);
        // When either side means all categories, the names are not compared. All then and all now
        // is no change even if the stored names differ; all then and two names now is a change.
        if (isAll || loaded.IsAllCategories)
            return isAll != loaded.IsAllCategories;
        return CategoryChoice(CategoriesUserSelected(rVBQuorvelLoadData)) !=
               CategoryChoice(loaded.Categories);
    });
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
        // The line break belongs to the part before it, so a missing name or company leaves no
        // blank line: a name without a company gives the name, a break and the address.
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
    // No Trap here or in the setter below, so an error goes on to the caller.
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
    // Joined with the delimiter that FileNamesColl splits by, so a list written here reads back as
    // separate names.
    node.SetVBPropValue(VBVariant(VBNodeKey::DataSrcFile),
                        VBVariant(text.ConcatFromTokens(rCollFileNames, FileNamesDelim(), false)));
}

bool CVBQuorvelData::IsDataSrcFileRqd(qint32 nDataSrc) const
{
    if (const VBDataSrcKind *kind = VBDataSrcKinds::Find(nDataSrc))
        return kind->IsFileRqd;
    // An unknown kind is reported and then treated as one that needs no file.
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
    // An empty value or empty text means that no rate was entered and is valid. Of the rest, 0,
    // 7.5 and 100 pass, while "abc", -1 and 100.5 do not.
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
    // The name is given by hand, so that a report names the property and not this setter.
    Trap(QStringLiteral("TaxPerCent"), [&] {
        CVBProps &node = VBNeed(rVBProps);
        if (IsTaxPerCentValid(VBVariant(nTaxPerCent))) {
            node.SetVBPropValue(VBVariant(sKey), VBVariant(nTaxPerCent));
            return;
        }
        // An invalid rate never reaches the amounts.
        node.SetVBPropValue(VBVariant(sKey), VBVariant());
        // The value has been emptied by now, so what the caller finds in the bag after this report
        // is no rate, not the refused one.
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
    // Emptied first, so that a value that is no date, or an error on the way, leaves no earlier
    // result behind.
    vHours = VBVariant();
    Trap([&] {
        if (!vDateStart.IsDate() || !vDateEnd.IsDate())
            return;
        // 09:00 to 10:30 is 90 minutes and gives 1.5; the cast keeps the division from dropping
        // the half. The other way round gives -1.5, which is emptied again unless negative hours
        // are allowed. Zero is kept.
        const double hours = double(vDateStart.ToDate().MinutesUntil(vDateEnd.ToDate())) / 60.0;
        vHours = VBVariant(hours);
        if (!bIsNegativeAllowed && hours < 0)
            vHours = VBVariant();
    });
}
