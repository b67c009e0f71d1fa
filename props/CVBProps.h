#pragma once

#include "CVBProp.h"
#include "CVBPropInfo.h"
#include "CVBPropValues.h"
#include "CVBRelatedEntries.h"
#include "CVBRelationTable.h"
#include "VBCollection.h"
#include "VBError.h"
#include "VBObject.h"
#include "VBTrapCore.h"

#include <QString>
#include <bitset>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CVBPropInfos;
class CVBProps;
using CVBPropsRef = std::shared_ptr<CVBProps>;
using CVBPropInfosRef = std::shared_ptr<CVBPropInfos>;

// What a subscriber of a bag hears about its changes.
class CVBPropsEvents
{
public:
    virtual ~CVBPropsEvents() = default;
    virtual void OnVBPropValueSet(const VBVariant &index, const VBVariant &value)
    {
        Q_UNUSED(index);
        Q_UNUSED(value);
    }
    virtual void OnDirty(const VBVariant &index, qint32 what)
    {
        Q_UNUSED(index);
        Q_UNUSED(what);
    }
    virtual void OnBeforeDirty(const VBVariant &index, qint32 what, bool &bIsCanceled)
    {
        Q_UNUSED(index);
        Q_UNUSED(what);
        Q_UNUSED(bIsCanceled);
    }
};

// The property bag: the node of every tree. An ordered, keyed set of properties whose meaning
// lives in the shared column set of its type, and a list of related child bags.
class CVBProps : public VBObject
{
public:
    CVBProps();
    ~CVBProps() override;

    QString TypeName() const override { return QStringLiteral("CVBProps"); }

    QString ImageKey = QStringLiteral("CVBProps");
    bool IsAdded = false;
    bool IsSummary = false;
    bool IsVisible = true;
    bool IsVisiblePrint = true;
    // Beside the other flags, so that they share one word.
    bool IsGroupsGroup = false;
    bool IsAllGroup = false;
    QString GroupPropKey;
    QString GroupPropValue;

    static bool IsCollKeyMatch(const VBCollectionRef &rColl, const VBVariant &sKey);
    bool IsVBPropsRelatedRecursive(const CVBProps *rVBProps) const;
    // How many children the bag holds, without making the list of a bag that has none: most
    // bags are leaves.
    qint32 CollRelatedVBPropsCount() const { return m_children ? m_children->Count() : 0; }
    qint32 CollRelatedVBPropsCountIsVisible() const;
    qint32 CollRelatedVBPropsCountIsVisiblePrint() const;
    const VBCollectionRef &CollRelatedVBProps() const;
    CVBPropsRef CollRelatedVBPropsItem(const VBVariant &Index) const;
    CVBPropsRef VBProps() { return std::static_pointer_cast<CVBProps>(shared_from_this()); }
    bool IsDeleted() const { return m_isDeleted; }
    void SetIsDeleted(bool bIsDeleted);
    bool IsDirtyCanceled() const { return m_isDirtyCanceled; }
    bool IsBeforeDirtyCanceled() const { return m_isBeforeDirtyCanceled; }
    bool IsDirty() const;
    void VBPropsSetEmpty();
    const CVBPropsRef &VBPropsCollRelatedVBPropsSummary() const;
    bool VBPropIsDirty(const VBVariant &Index) const;
    VBVariant VBPropValue(const VBVariant &Index) const;
    // VBPropValue of the key at position nColumn of the bag's column set (as ColumnPosition
    // gives it), without looking the key up again.
    VBVariant VBPropValueOfColumn(int nColumn, const QString &sKey) const;
    // The value VBPropValueOfColumn would give, without a copy: the stored value or the
    // column's default; nullptr when there is no property there (also for a negative position,
    // a key without a column) or it is a relation key: such keys are read by name. The pointer
    // holds until a value of the bag is written.
    const VBVariant *StoredValueOfColumn(int nColumn) const;
    // Whether VBPropValueOfColumn reports the key missing and gives Empty: no property at the
    // position, and no key outside the columns to find it by.
    bool IsValueOfColumnMissing(int nColumn) const;
    void SetVBPropValue(const VBVariant &Index, const VBVariant &vValue);
    // SetVBPropValue of the key sKey at position nColumn of the bag's column set (as
    // ColumnPosition gives it), without looking the key up again.
    void SetVBPropValueOfColumn(int nColumn, const QString &sKey, const VBVariant &vValue);
    // The same, the value moved into its place.
    void SetVBPropValueOfColumn(int nColumn, const QString &sKey, VBVariant &&vValue);
    QString VBPropKey(const VBVariant &Index) const;
    // Whether a property has the key; nothing is reported when none has.
    bool HasVBProp(const QString &sKey) const { return FindKey(sKey).prop >= 0; }
    // Whether some property has a key without a column in the set, or lies beyond the reach of
    // the look-up by column: such keys are found by a walk.
    bool HasOrphanKeys() const
    {
        SyncKeySlots();
        return m_layout && m_layout->hasOrphans;
    }
    QString VBPropCaption(const VBVariant &Index) const;
    void SetVBPropCaption(const VBVariant &Index, const VBVariant &vCaption);
    void ClearCollRelatedVBProps();
    void ClearVBPropsForDates();
    qint16 VBPropsCount() const { return static_cast<qint16>(PropCount()); }
    // Room for this many properties, so that a node whose keys are known is not grown one key
    // at a time.
    void ReserveVBProps(size_t count);
    // Room for nMore values beyond those the bag keeps, taken now and by the bags later made
    // from its pattern: a source whose items the load writes again after its passes spares
    // each its growth then, when the source's own memory has gone back to the system.
    void ReserveValueRoom(size_t nMore);
    // For a new bag of a load's tree: its values are kept with the load's (see VBLoadBlocks).
    void TakeValuesFromLoad() { m_values.TakeFromLoad(); }
    qint16 VBPropInfosCount() const;
    CVBPropInfoRef VBPropInfoForCaptionProp() const;
    CVBPropInfoRef VBPropInfo(const VBVariant &Index) const;
    bool VBPropAdd(const QString &sKey, const VBVariant &vValue = VBVariant());
    const CVBPropInfosRef &VBPropInfos() const
    {
        return m_propInfos ? m_propInfos : MakeVBPropInfos();
    }
    const VBCollectionRef &VBPropInfosColl() const;
    bool IsBitMasked(const VBVariant &vMask, const VBVariant &vIndex) const;
    void SetIsBitMasked(const VBVariant &vMask, const VBVariant &vIndex, bool bBool);
    QString TypeNameObjRuntime() const { return m_typeName; }
    QString Caption() const;
    void SetCaption(const VBVariant &sCaption);
    QString KeyForCaptionProp() const;
    qint32 IDRuntime() const;
    QString KeyRuntime() const;
    bool Copy(const CVBPropsRef &rVBPropsFrom, bool bIsCreateProps, qint32 nVBPropsAndOrVBPropInfos,
              bool bIsChildrenCopied, bool bIsCreatePropInfos = false);
    VBVariant NewValueOnCaptionChange() const
    {
        return m_rare ? m_rare->pendingValue : VBVariant();
    }
    bool IsVBPropInfosUnique() const { return m_isVBPropInfosUnique; }
    void SetIsVBPropInfosUnique(bool bIsUnique);
    bool InitVBProps(const VBObject *rObj, const VBCollectionRef &rVBPropInfosColl);
    // Makes this new bag one of the pattern's type, in its column set, with its properties and
    // values: the many bags of one type are made without adding each key anew. The pattern
    // relates through no table; its columns must still be in the set.
    void InitFromPattern(const CVBProps &rPattern);
    // Whether the bag holds the same keys, spelt alike, in the same order as another: bags
    // made from one pattern are answered without comparing their keys.
    bool HasSameKeys(const CVBProps &rOther) const;
    bool VBPropInfosInit(const QString &sKey, const VBCollectionRef &rVBPropInfosColl);
    static QString KeyRuntimeBuild(qint32 nIDRuntime);

    // For grouping, summarising and sorting.
    void SetCollRelatedVBProps(VBCollectionRef children) { m_children = std::move(children); }
    void SetVBPropsCollRelatedVBPropsSummary(CVBPropsRef summary);
    // The properties in order, for storage and walks by key, with the values VBPropValue reads.
    std::vector<CVBProp> Props() const;

    // The relation keys of a related bag are read from a table of related bags: a key's value is
    // its stored text followed by the entry of each related bag and its delimiter, in the order
    // related. Writing a relation key turns them all back into stored text, and so does relating
    // through another table or other delimiters.
    void RelateTo(const std::shared_ptr<const CVBRelationTable> &rTable,
                  const CVBRelationTable::Delims &rDelims, qint32 nEntry);
    // The same for several entries, in their order.
    void RelateTo(const std::shared_ptr<const CVBRelationTable> &rTable,
                  const CVBRelationTable::Delims &rDelims, std::span<const qint32> entries);
    // The same for the entries of a list that many bags relate to alike, but those at the
    // skipped positions (ascending): the list is shared, not copied.
    void RelateTo(const std::shared_ptr<const CVBRelationTable> &rTable,
                  const CVBRelationTable::Delims &rDelims, const CVBRelatedEntries::Shared &rList,
                  std::span<const qint32> skipped);
    // The table the bag relates through, nullptr for none, and its entries in order.
    const CVBRelationTable *RelationTable() const
    {
        return m_related ? m_related->table.get() : nullptr;
    }
    const CVBRelatedEntries &RelatedEntries() const;
    // The delimiter that follows each entry of a key (position among the table's keys).
    const QString &RelationDelim(qsizetype nKey) const { return (*m_related->delims)[nKey]; }
    // A relation key's text before the entries of the table.
    QString RelationBaseText(qsizetype nKey) const;
    // Whether that text was empty when the bag began to relate through the table.
    bool IsRelationBaseEmpty(qsizetype nKey) const
    {
        return m_related && nKey >= 0 && size_t(nKey) < m_related->baseEmpty.size() &&
               m_related->baseEmpty.test(size_t(nKey));
    }
    // The position among the table's keys of a key the bag reads from its table, else -1.
    qsizetype RelationKeyOf(const QString &sKey) const;
    // Whether the text of the key at position nKey of the table splits at sDelim into the
    // table's entries alone: the bag relates through the table with sDelim after each entry,
    // had no text before them, and holds no more entries than a split gives.
    bool IsRelationSplitBy(const CVBRelationTable *pTable, qsizetype nKey,
                           const QString &sDelim) const;
    // Direct typed access to the children, skipping items that are no bags.
    std::vector<CVBPropsRef> Children() const;
    // The bag an entry of a collection holds, as ToObjectAs gives it (nullptr for no object; an
    // object of another type raises as the cast does). A plain bag is taken without a dynamic
    // cast, which costs more than the rest of most visits of an item.
    static CVBPropsRef BagOf(const VBVariant &entry);
    // The same without taking a share of it, and nullptr for anything that is no bag.
    static const CVBProps *BagIn(const VBVariant &entry);
    void AddChild(const CVBPropsRef &child, const std::optional<QString> &key = std::nullopt);

    void Subscribe(CVBPropsEvents *subscriber);
    void Unsubscribe(CVBPropsEvents *subscriber);

    // Modes of copying and storing: values and columns, columns only, values only.
    static constexpr qint32 ModeValuesAndColumns = 1;
    static constexpr qint32 ModeColumns = 2;
    static constexpr qint32 ModeValues = 3;

private:
    // Where a key is: its property's 0-based position (-1 when absent) and its column's
    // position in the set (-1 when the set has none).
    struct KeyPlace
    {
        int prop;
        int column;
    };
    KeyPlace FindKey(const QString &sKey) const;
    void SyncKeySlots() const;
    void ResyncKeySlots() const;
    // The position of the property of column nColumn found through the slots, else -1.
    int PropOfColumn(int nColumn) const;
    // Reports a key that has no property or no column as its routine's trap would.
    void ReportMissing(const VBRoutine &routine, const QString &source) const;
    VBRaises<int> PropPosition(const VBVariant &Index) const;         // 0-based; raises when absent
    VBRaises<CVBPropInfoRef> ColumnFor(const VBVariant &Index) const; // raises when absent
    bool StoreValue(const VBVariant &Index, const VBVariant &vValue); // false when reported
    // Stores into the property at nProp, whose column (nullptr: none) reads blank values.
    template <class V> void StoreValueAt(int nProp, const CVBPropInfo *pColumn, V &&vValue);
    // StoreValueAt without a column or into a file-name column.
    [[gnu::noinline]] void StoreCheckedValueAt(int nProp, const CVBPropInfo *pColumn,
                                               const VBVariant &vValue);
    void NotifyValueSet(const VBVariant &Index, const VBVariant &vValue);
    const CVBPropInfosRef &MakeVBPropInfos() const;
    void RemoveAllProps();
    void ReindexProps();
    void SetDirtyAt(int nProp, bool bIsDirty);
    // Runs a routine's body under the column set's failure report.
    // The trap of a bag's routines, under the name of the calling function or a given one.
    template <class R, VBTrapBodyOf<R> F>
    R Guard(R def, F &&body,
            const std::source_location &where = std::source_location::current()) const;
    template <VBTrapVoidBody F>
    void Guard(F &&body, const std::source_location &where = std::source_location::current()) const;
    template <class R, VBTrapBodyOf<R> F> R Guard(const VBRoutine &routine, R def, F &&body) const;
    template <VBTrapVoidBody F> void Guard(const VBRoutine &routine, F &&body) const;
    template <class F>
    void NotifyChange(const VBVariant &index, qint32 what, F &&change,
                      const std::function<void()> &undo);

    // Where the keys of a table are among a layout's keys. They depend on the layout alone, so
    // the bags sharing one find them once.
    struct RelationPlaces
    {
        QStringList keys;             // the table's keys they were found for
        std::vector<int> positions;   // per key: its property, -1 for none
        std::vector<int> columns;     // per key: its property's column, -1 for none
        std::vector<qint8> keyOfProp; // per property: its key's position, -1 for none
    };
    // The relation keys read from a table.
    struct Related
    {
        std::shared_ptr<const CVBRelationTable> table;
        CVBRelationTable::Delims delims;
        CVBRelatedEntries entries;
        std::shared_ptr<const RelationPlaces> places;
        // Per key, as far as a key's position reaches (keyOfProp's width); a key beyond counts
        // as having had text.
        std::bitset<128> baseEmpty;
    };
    // Relates through the table with the delimiters, the entries following.
    void BeginRelating(const std::shared_ptr<const CVBRelationTable> &rTable,
                       const CVBRelationTable::Delims &rDelims);
    int RelationKeyAt(int nProp) const;
    VBVariant RelationValue(int nKey) const;
    VBVariant ValueAt(int nProp) const; // the stored value, or the relation key's text
    void PlaceRelationKeys();
    void StoreRelations(); // the relation keys' texts become stored values

    // The keys of a bag in order and where each column's property is. Bags of one type hold the
    // same keys in the same order, so the bags made from one pattern share one layout; a bag
    // copies it before it changes it.
    struct Layout
    {
        std::vector<QString> keys;
        // Slot c holds 1 + the position of the property of column c, 0 for none. The columnSlots
        // hold for one layout of one set; keys that had no column then, or that lie beyond the
        // columnSlots' reach, are orphans, found by a walk.
        std::vector<quint16> columnSlots;
        const CVBPropInfos *set = nullptr;
        quint64 setLayout = 0;
        bool hasOrphans = false;
        // Found for the keys as they are; dropped whenever the layout is taken to be changed.
        std::shared_ptr<const RelationPlaces> relationPlaces;
        // The most values a bag of this layout has kept: the room a growing bag takes.
        size_t keptMost = 0;
    };
    // The bag's own layout, made or copied first when it has none or shares it.
    Layout &OwnLayout() const;
    const QString &KeyAt(int nProp) const { return m_layout->keys[size_t(nProp)]; }
    size_t PropCount() const { return m_layout ? m_layout->keys.size() : 0; }
    // The stored value of a property, and its change; a change takes room for as many values
    // as the most any bag of the layout keeps.
    const VBVariant &StoredAt(size_t nProp) const { return m_values.At(nProp); }
    template <class V> void SetStoredAt(size_t nProp, V &&vValue);

    mutable std::shared_ptr<Layout> m_layout; // null while the bag has no properties
    CVBPropValues m_values;                   // per property, in the layout's order
    std::unique_ptr<Related> m_related;
    QString m_typeName = QStringLiteral("CVBProps");
    mutable CVBPropInfosRef m_propInfos;
    mutable VBCollectionRef m_propInfosColl;
    mutable VBCollectionRef m_children;
    mutable qint32 m_idRuntime = 0;
    bool m_isVBPropInfosUnique = false;
    bool m_isDeleted = false;
    bool m_isBeforeDirtyCanceled = false;
    bool m_isDirtyCanceled = false;
    // What most bags never use (edits, subscribers, summaries), made on first use: the bags of
    // a store are many.
    struct Rare
    {
        std::vector<char> dirty; // per property; empty while none is dirty
        CVBPropsRef summary;
        QString keyRuntime;
        VBVariant pendingIndex;
        VBVariant pendingValue;
        std::vector<CVBPropsEvents *> subscribers;
    };
    Rare &OwnRare() const;
    bool IsDirtyAt(size_t nProp) const
    {
        return m_rare && !m_rare->dirty.empty() && m_rare->dirty[nProp] != 0;
    }
    mutable std::unique_ptr<Rare> m_rare;
};
