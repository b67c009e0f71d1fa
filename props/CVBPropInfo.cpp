/*
 * Describes one column: plain settings in fields, and the display values a user can change in a
 * short list of keyed items. Typed accessors such as Label, SortType and WidthTwips go through
 * Item and SetItem, where a blank caption is replaced and a new date format rebuilds the format
 * text. Screen and print visibility are two bits of one mask item. SetIsVisibleAllowed adds or
 * removes the justify, width and order items, so it has to run before those can be written.
 */
#include "CVBPropInfo.h"

#include "CVBPropExportInfo.h"
#include "VBText.h"
#include "VBUniqueId.h"

namespace {

const QString kBitMask = QStringLiteral("BFBitMask");
const QString kCaption = QStringLiteral("Caption");
const QString kSortType = QStringLiteral("SortType");
const QString kDateFormat = QStringLiteral("DateFormat");
const QString kJustify = QStringLiteral("Justify");
const QString kWidthTwips = QStringLiteral("WidthTwips");
const QString kVisOrd = QStringLiteral("VisOrd");

// Bits of the mask item: 3 shows the column on screen and in print, 0 in neither.
constexpr qint32 kBitScreen = 1;
constexpr qint32 kBitPrint = 2;

} // namespace

CVBPropInfo::CVBPropInfo()
{
    // SetItem writes to existing items and adds none, so the four that every column has are made
    // here.
    m_items.push_back({kBitMask, VBVariant(qint32(0)), vbLong});
    m_items.push_back({kCaption, VBVariant(), vbString});
    m_items.push_back({kSortType, VBVariant(qint16(0)), vbInteger});
    m_items.push_back({kDateFormat, VBVariant(qint16(0)), vbInteger});
    SetVarType(vbString);
    m_idRuntime = VBUniqueId::Draw();
}

CVBPropInfo::~CVBPropInfo()
{
    // The number belongs to this object alone: Copy leaves it out, so each column gives back the
    // one it drew.
    VBUniqueId::Release(m_idRuntime);
}

const std::shared_ptr<CVBPropExportInfo> &CVBPropInfo::VBPropExportInfo() const
{
    // Made on first use, which is why a const method may fill the mutable member.
    if (!m_exportInfo)
        m_exportInfo = std::make_shared<CVBPropExportInfo>();
    return m_exportInfo;
}

const VBCollectionRef &CVBPropInfo::GroupNamesToBeLoaded() const
{
    if (!m_groupNamesToBeLoaded)
        m_groupNamesToBeLoaded = std::make_shared<VBCollection>();
    return m_groupNamesToBeLoaded;
}

const CVBPropInfoItem *CVBPropInfo::FindItem(const QString &key) const
{
    for (const CVBPropInfoItem &item : m_items) {
        if (VBText::EqualsNoCase(item.Key, key))
            return &item;
    }
    return nullptr;
}

// Calls the const overload through as_const, without which it would call itself. Casting const
// away is sound because this object is not const. The pointer holds until SetIsVisibleAllowed adds
// or removes items.
CVBPropInfoItem *CVBPropInfo::FindItem(const QString &key)
{
    return const_cast<CVBPropInfoItem *>(std::as_const(*this).FindItem(key));
}

VBVariant CVBPropInfo::Item(const QString &sIndex) const
{
    const CVBPropInfoItem *item = FindItem(sIndex);
    return item ? item->Value : VBVariant();
}

void CVBPropInfo::SetItem(const QString &sIndex, const VBVariant &vItem)
{
    VBVariant value = vItem;
    // A blank caption gives way to the default label, so LabelDefault must be set first. Null and
    // objects are stored as they come.
    if (sIndex == kCaption && !vItem.IsObject() && !vItem.IsNull() &&
        vItem.ToString().trimmed().isEmpty())
        value = VBVariant(LabelDefault);
    if (CVBPropInfoItem *item = FindItem(sIndex))
        item->Value = value;
    // Replaces a format text set by hand, whatever the column's type.
    if (sIndex == kDateFormat)
        FormatString = FormatFromType();
}

qint16 CVBPropInfo::VarTypeItem(const QString &sIndex) const
{
    const CVBPropInfoItem *item = FindItem(sIndex);
    return item ? item->VarType : qint16(vbString);
}

QString CVBPropInfo::KeyForIndex(qint16 nIndex) const
{
    // Positions count from 1: with four items, 4 gives the DateFormat key, while 0 and 5 give an
    // empty string.
    if (nIndex < 1 || nIndex > CountItems())
        return QString();
    return m_items[nIndex - 1].Key;
}

qint32 CVBPropInfo::Mask() const
{
    const VBVariant m = Item(kBitMask);
    // A mask that is not a number counts as 0, which hides the column on screen and in print.
    return m.IsNumeric() ? m.ToLong() : 0;
}

qint16 CVBPropInfo::VisibleOrder() const
{
    return m_isVisibleAllowed ? Item(kVisOrd).ToInteger() : qint16(0);
}

void CVBPropInfo::SetVisibleOrder(qint16 nVisibleOrder)
{
    if (m_isVisibleAllowed)
        SetItem(kVisOrd, VBVariant(nVisibleOrder));
}

QString CVBPropInfo::Label() const
{
    const VBVariant v = Item(kCaption);
    return v.IsEmpty() || v.IsNull() || v.IsObject() ? QString() : v.ToString();
}

void CVBPropInfo::SetLabel(const QString &sLabel)
{
    SetItem(kCaption, VBVariant(sLabel));
}

qint32 CVBPropInfo::DateFormat() const
{
    return Item(kDateFormat).ToLong();
}

void CVBPropInfo::SetDateFormat(qint32 nDateFormat)
{
    SetItem(kDateFormat, VBVariant(static_cast<qint16>(nDateFormat)));
}

qint32 CVBPropInfo::SortType() const
{
    return Item(kSortType).ToLong();
}

void CVBPropInfo::SetSortType(qint32 nSortType)
{
    SetItem(kSortType, VBVariant(static_cast<qint16>(nSortType)));
}

qint16 CVBPropInfo::WidthTwips() const
{
    return m_isVisibleAllowed ? Item(kWidthTwips).ToInteger() : qint16(0);
}

void CVBPropInfo::SetWidthTwips(qint32 nWidthTwips)
{
    if (!m_isVisibleAllowed)
        return;
    // Clamped while still 32 bits wide, so that the cast cannot overflow: 30000 is stored as 20000
    // and 5 as 20.
    SetItem(kWidthTwips,
            VBVariant(static_cast<qint16>(qBound(WidthTwipsMin, nWidthTwips, WidthTwipsMax))));
}

void CVBPropInfo::SetWidthTwipsDefault(qint32 nWidthTwips)
{
    SetWidthTwips(nWidthTwips);
    // Reads the width back, so the designed width is the clamped one. Without display allowed,
    // both widths stay as they were.
    if (m_isVisibleAllowed)
        m_widthTwipsDefault = WidthTwips();
}

qint32 CVBPropInfo::Justify() const
{
    return m_isVisibleAllowed ? Item(kJustify).ToLong() : 0;
}

void CVBPropInfo::SetJustify(qint32 nJustify)
{
    if (m_isVisibleAllowed)
        SetItem(kJustify, VBVariant(static_cast<qint16>(nJustify)));
}

QString CVBPropInfo::FormatFromType() const
{
    // Percent wins over the type. IsPercent is a plain field, so changing it leaves FormatString
    // alone until the type or date format is next set.
    if (IsPercent)
        return QStringLiteral("Percent");
    switch (m_varType) {
    case vbInteger:
    case vbLong:
        return QStringLiteral("General Number");
    case vbSingle:
    case vbDouble:
        return QStringLiteral("Standard");
    case vbCurrency:
        return QStringLiteral("Currency");
    case vbDate:
        return DateFormat() == 0 ? QStringLiteral("Short Date") : QStringLiteral("General Date");
    case vbBoolean:
        return QStringLiteral("Yes/No");
    default:
        return QString();
    }
}

void CVBPropInfo::SetVarType(qint16 nVarType)
{
    m_varType = nVarType;
    FormatString = FormatFromType();
}

void CVBPropInfo::SetIsVisibleAllowed(bool bIsVisibleAllowed)
{
    m_isVisibleAllowed = bIsVisibleAllowed;
    if (bIsVisibleAllowed) {
        // Items already there keep their values, so allowing display twice does not reset a width
        // the user chose.
        for (const auto &[key, value] :
             {std::pair{kJustify, qint16(0)}, std::pair{kWidthTwips, qint16(1440)},
              std::pair{kVisOrd, qint16(0)}}) {
            if (!FindItem(key))
                m_items.push_back({key, VBVariant(value), vbInteger});
        }
        return;
    }
    // The values go with the items: a column allowed again later starts at width 1440 and order 0.
    std::erase_if(m_items, [](const CVBPropInfoItem &item) {
        return VBText::EqualsNoCase(item.Key, kJustify) ||
               VBText::EqualsNoCase(item.Key, kWidthTwips) ||
               VBText::EqualsNoCase(item.Key, kVisOrd);
    });
    // The mask item stays in the list, so its bits have to be cleared separately.
    SetIsVisible(false);
}

const QStringList &CVBPropInfo::ItemKeysAll()
{
    static const QStringList keys = {kBitMask, kCaption,    kSortType, kDateFormat,
                                     kJustify, kWidthTwips, kVisOrd};
    return keys;
}

bool CVBPropInfo::IsVisible() const
{
    return (Mask() & kBitScreen) != 0;
}

void CVBPropInfo::SetIsVisible(bool bIsVisible)
{
    const bool b = bIsVisible && m_isVisibleAllowed;
    SetItem(kBitMask, VBVariant(b ? (Mask() | kBitScreen) : (Mask() & ~kBitScreen)));
    // A column hidden on screen leaves print too: mask 3 becomes 2 here and then 0. Showing it
    // again sets the screen bit alone.
    if (!b)
        SetIsVisiblePrint(false);
}

bool CVBPropInfo::IsVisiblePrint() const
{
    return (Mask() & kBitPrint) != 0;
}

void CVBPropInfo::SetIsVisiblePrint(bool bIsVisiblePrint)
{
    // Does not look at the screen bit, so an allowed column can be printed while hidden on screen.
    const bool b = bIsVisiblePrint && m_isVisibleAllowed;
    SetItem(kBitMask, VBVariant(b ? (Mask() | kBitPrint) : (Mask() & ~kBitPrint)));
}

bool CVBPropInfo::Copy(const CVBPropInfo *rVBPropInfo)
{
    if (!rVBPropInfo)
        return false;
    if (rVBPropInfo == this)
        return true;
    const CVBPropInfo &src = *rVBPropInfo;
    try {
        // Comes first so that both columns hold the same items; the loop below could not store a
        // width, order or justification in an item that is absent.
        SetIsVisibleAllowed(src.IsVisibleAllowed());
        VBEnum = src.VBEnum;
        Key = src.Key;
        SetVarType(src.VarType());
        FormatString = src.FormatString;
        SummaryType = src.SummaryType;
        LabelDefault = src.LabelDefault;
        m_widthTwipsDefault = src.m_widthTwipsDefault;
        ValueDefault = src.ValueDefault;
        IsINIFileSavedAsSection = src.IsINIFileSavedAsSection;
        IsReadOnly = src.IsReadOnly;
        IsPercent = src.IsPercent;
        Delimiter = src.Delimiter;
        SummaryOtherPropKeys = src.SummaryOtherPropKeys;
        SummarySetFromChildPropKey = src.SummarySetFromChildPropKey;
        SummarySetFromGroupRelationKey = src.SummarySetFromGroupRelationKey;
        SummarySetFromGroupRelationAdditionalField = src.SummarySetFromGroupRelationAdditionalField;
        SummarySetFromGroupIsParsed = src.SummarySetFromGroupIsParsed;
        SummarySetFromGroupParseIndex = src.SummarySetFromGroupParseIndex;
        IsGroupProp = src.IsGroupProp;
        IsGroupPropDelimited = src.IsGroupPropDelimited;
        GroupDelimiter = src.GroupDelimiter;
        SetFromGroupKey = src.SetFromGroupKey;
        IsGroupPropCaseSensitive = src.IsGroupPropCaseSensitive;
        // Read through the getter, which creates the source's collection if needed. Taking an
        // empty pointer would let each column make its own later, and they would no longer share
        // one.
        m_groupNamesToBeLoaded = src.GroupNamesToBeLoaded();
        SetIsVisibleAllowed(src.IsVisibleAllowed());
        IsFileName = src.IsFileName;
        // Copied by value into this column's own object, unlike the group names above.
        VBPropExportInfo()->Copy(*src.VBPropExportInfo());
        for (qint32 p = 1; p <= CountItems(); ++p) {
            const QString key = src.KeyForIndex(p);
            // LabelDefault has been copied by now, so a blank source caption turns into the
            // source's default label.
            SetItem(key, src.Item(key));
        }
        return true;
    } catch (...) {
        // What was copied before the failure stays in place; the caller learns of it from the
        // result alone.
        return false;
    }
}
