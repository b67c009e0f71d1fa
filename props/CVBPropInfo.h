#pragma once

#include "CVBEnum.h"
#include "CVBPropInfoItem.h"
#include "VBCollection.h"
#include "VBObject.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CVBPropExportInfo;

// Summary rule codes of a column.
enum VBSummaryType : qint16 {
    vbSummaryNone = 0,
    vbSummarySum = 1,
    vbSummaryMean = 2,
    vbSummaryCount = 3,
    vbSummaryNoArithmetic = 4,
    vbSummaryTotalText = 6,
    vbSummarySumOfProps = 8,
    vbSummaryProductOfProps = 9,
    vbSummarySumOfPropsFloored = 10,
    vbSummaryFromChild = 11,
    vbSummaryFromGroupRelation = 13,
};

// What the program knows about one property key of one bag type. A column reports nothing: an
// absent item reads Empty and a write to it stores nothing.
class CVBPropInfo : public VBObject
{
public:
    CVBPropInfo();
    ~CVBPropInfo() override;

    QString TypeName() const override { return QStringLiteral("CVBPropInfo"); }

    CVBEnumRef VBEnum;
    QString Key;
    QString FormatString;
    qint16 SummaryType = vbSummaryNone;
    QString LabelDefault;
    VBVariant ValueDefault;
    bool IsINIFileSavedAsSection = false;
    bool IsReadOnly = true;
    bool IsPercent = false;
    QString Delimiter = QStringLiteral(",");
    bool IsGroupProp = false;
    bool IsGroupPropDelimited = false;
    bool IsGroupPropCaseSensitive = false;
    QString GroupDelimiter = QStringLiteral("\t");
    VBVariant SetFromGroupKey;
    QString SummaryOtherPropKeys;
    VBVariant SummarySetFromChildPropKey;
    VBVariant SummarySetFromGroupRelationKey;
    VBVariant SummarySetFromGroupRelationAdditionalField;
    bool SummarySetFromGroupIsParsed = false;
    qint16 SummarySetFromGroupParseIndex = 0;
    bool IsFileName = false;

    const std::shared_ptr<CVBPropExportInfo> &VBPropExportInfo() const;
    // Shared with copies of the column; created on first read.
    const VBCollectionRef &GroupNamesToBeLoaded() const;
    void SetGroupNamesToBeLoaded(VBCollectionRef names)
    {
        m_groupNamesToBeLoaded = std::move(names);
    }

    qint32 IDRuntime() const { return m_idRuntime; }
    qint16 VisibleOrder() const;
    void SetVisibleOrder(qint16 nVisibleOrder);
    static qint16 VisibleGroupOrderNone() { return -1; }
    QString Label() const;
    void SetLabel(const QString &sLabel);
    qint32 DateFormat() const;
    void SetDateFormat(qint32 nDateFormat);
    qint32 SortType() const;
    void SetSortType(qint32 nSortType);
    QString KeyForIndex(qint16 nIndex) const;
    qint16 WidthTwips() const;
    // Clamped to WidthTwipsMin..WidthTwipsMax; wider than 16 bits so that a large screen never
    // overflows it.
    void SetWidthTwips(qint32 nWidthTwips);
    static constexpr qint32 WidthTwipsMin = 20;
    static constexpr qint32 WidthTwipsMax = 20000;
    // The width the program designs for the column, which the screen scales to its font; any
    // other width is one the user set. Not stored: the settings file keeps WidthTwips.
    qint16 WidthTwipsDefault() const { return m_widthTwipsDefault; }
    // The designed width, which the column takes as its width too.
    void SetWidthTwipsDefault(qint32 nWidthTwips);
    bool Copy(const CVBPropInfo *rVBPropInfo);
    qint32 CountItems() const { return static_cast<qint32>(m_items.size()); }
    QString FormatFromType() const;
    bool IsVisibleAllowed() const { return m_isVisibleAllowed; }
    void SetIsVisibleAllowed(bool bIsVisibleAllowed);
    // The keys of every display item a column may hold, shown or not.
    static const QStringList &ItemKeysAll();
    bool IsVisible() const;
    void SetIsVisible(bool bIsVisible);
    bool IsVisiblePrint() const;
    void SetIsVisiblePrint(bool bIsVisiblePrint);
    qint16 VarType() const { return m_varType; }
    void SetVarType(qint16 nVarType);
    qint16 VarTypeItem(const QString &sIndex) const;
    VBVariant Item(const QString &sIndex) const;
    void SetItem(const QString &sIndex, const VBVariant &vItem);
    qint32 Justify() const;
    void SetJustify(qint32 nJustify);

    // The display items in list order, for the settings-file storage.
    const std::vector<CVBPropInfoItem> &Items() const { return m_items; }

private:
    const CVBPropInfoItem *FindItem(const QString &key) const;
    CVBPropInfoItem *FindItem(const QString &key);
    qint32 Mask() const;

    std::vector<CVBPropInfoItem> m_items;
    qint16 m_varType = vbString;
    bool m_isVisibleAllowed = false;
    qint32 m_idRuntime = 0;
    qint16 m_widthTwipsDefault = 1440; // the width a column is shown at when display is allowed
    mutable std::shared_ptr<CVBPropExportInfo> m_exportInfo;
    mutable VBCollectionRef m_groupNamesToBeLoaded;
};

using CVBPropInfoRef = std::shared_ptr<CVBPropInfo>;
