/*
 * Holds a bag of keyed values, with child bags, whose defaults, captions and formats come from a
 * set of columns. Keys lie in a layout that bags share and copy before changing; it also maps
 * columns to properties and is rebuilt when the set differs or has changed. A read finds the
 * position, then gives the relation text, the stored value or the column's default, in that order.
 * A write turns relations into plain text if it meets one, stores, then tells the subscribers.
 * Keys, values, dirty marks and relation places go by position, so adding or dropping properties
 * must change them together.
 */
#include "CVBProps.h"

#include "CVBPropInfos.h"
#include "CVBPropsFlags.h"
#include "VBFormat.h"
#include "VBPropsTokens.h"
#include "VBText.h"
#include "VBUniqueId.h"

#include <QFileInfo>
#include <algorithm>
#include <typeinfo>

namespace {

// An empty value or a zero-length text; Null and numbers never are. Told here, as
// VBVariant::IsBlank tells it, without a call: every read and write of a value asks.
bool IsBlankValue(const VBVariant &v)
{
    if (v.IsEmpty())
        return true;
    const QString *text = v.StringIf();
    return text && text->isEmpty();
}

// A relation key's text before the entries of its table: the stored text, else the column's
// default (none without a column).
QString RelationBase(const VBVariant &stored, const CVBPropInfo *column)
{
    if (!IsBlankValue(stored))
        return stored.ToString();
    return column ? column->ValueDefault.ToString() : QString();
}

// Whether RelationBase would give an empty text, without making it for a text or nothing.
bool IsBaseTextEmpty(const VBVariant &stored, const CVBPropInfo *column)
{
    // Has to agree with RelationBase for every input, as the baseEmpty bits are filled from it.
    const VBVariant *value = &stored;
    if (IsBlankValue(stored)) {
        if (!column)
            return true;
        value = &column->ValueDefault;
    }
    if (const QString *text = value->StringIf())
        return text->isEmpty();
    return value->IsEmpty() || value->ToString().isEmpty();
}

// Properties at this position or beyond have no slot.
constexpr size_t kSlotsMax = 65535;

} // namespace

CVBProps::CVBProps() = default;

CVBProps::~CVBProps()
{
    // Children are released without recursion, so that a deep tree never exhausts the stack.
    std::vector<VBCollectionRef> lists;
    // A list with another holder outlives this bag and is left whole.
    if (m_children && m_children.use_count() == 1)
        lists.push_back(std::move(m_children));
    while (!lists.empty()) {
        VBCollectionRef list = std::move(lists.back());
        lists.pop_back();
        // Only objects the list alone holds die with it; one held elsewhere as well is left
        // to its other holders (a bag the list holds twice releases its children itself).
        // Items taken in bulk from another list are that list's to release.
        std::vector<VBObjectRef> items;
        // Each object noted here has two holders, the list and items. After Clear only items is
        // left, so a count of 1 below means that nobody else took the object.
        list->ForEachOwnItem([&](const VBVariant &v) {
            const VBObjectRef *object = v.ObjectIf();
            if (object && *object && object->use_count() == 1)
                items.push_back(*object);
        });
        list->Clear();
        for (VBObjectRef &item : items) {
            VBObject *object = item.get();
            CVBProps *bag = typeid(*object) == typeid(CVBProps) ? static_cast<CVBProps *>(object)
                                                                : dynamic_cast<CVBProps *>(object);
            // The child's list is moved to the work list, so the child's own destructor finds no
            // children and does not descend.
            if (bag && item.use_count() == 1 && bag->m_children && bag->m_children.use_count() == 1)
                lists.push_back(std::move(bag->m_children));
            item.reset();
        }
    }
    // A unique set was made for this bag, so its columns are dropped with it; a shared set is left
    // to the other bags.
    if (m_isVBPropInfosUnique && m_propInfos)
        m_propInfos->Clear();
    if (m_idRuntime)
        VBUniqueId::Release(m_idRuntime);
}

template <class R, VBTrapBodyOf<R> F>
R CVBProps::Guard(const VBRoutine &routine, R def, F &&body) const
{
    // The routine's name becomes text only when there is a failure to report.
    return VBPropInfos()->Guard(this, routine, std::move(def), std::forward<F>(body));
}

// The set's Guard wants a result, so the body is wrapped to give a 0 that is thrown away.
template <VBTrapVoidBody F> void CVBProps::Guard(const VBRoutine &routine, F &&body) const
{
    VBPropInfos()->Guard(this, routine, 0, [&] {
        body();
        return 0;
    });
}

template <class R, VBTrapBodyOf<R> F>
R CVBProps::Guard(R def, F &&body, const std::source_location &where) const
{
    return Guard(VBRoutine(where), std::move(def), std::forward<F>(body));
}

template <VBTrapVoidBody F> void CVBProps::Guard(F &&body, const std::source_location &where) const
{
    Guard(VBRoutine(where), std::forward<F>(body));
}

bool CVBProps::IsCollKeyMatch(const VBCollectionRef &rColl, const VBVariant &sKey)
{
    return CVBPropInfos::IsCollKeyMatch(rColl, sKey);
}

// Gives a list of its own that holds the children, so the collection may change while a caller
// walks it. Entries that are no bags are left out.
std::vector<CVBPropsRef> CVBProps::Children() const
{
    std::vector<CVBPropsRef> out;
    if (!m_children)
        return out;
    out.reserve(m_children->Count());
    for (const VBVariant &v : *m_children) {
        if (CVBPropsRef bag = BagOf(v))
            out.push_back(std::move(bag));
    }
    return out;
}

CVBPropsRef CVBProps::BagOf(const VBVariant &entry)
{
    if (const VBObjectRef *object = entry.ObjectIf(); object && *object) {
        const VBObject *held = object->get();
        // An exact type match allows a static cast, which is cheaper than asking for the type at
        // run time; derived bags take the general way below.
        if (typeid(*held) == typeid(CVBProps))
            return std::static_pointer_cast<CVBProps>(*object);
    }
    return entry.ToObjectAs<CVBProps>();
}

// Like BagOf but without taking a share: the pointer is good only as long as something else holds
// the object. Null for an entry that is no bag.
const CVBProps *CVBProps::BagIn(const VBVariant &entry)
{
    const VBObjectRef *object = entry.ObjectIf();
    if (!object || !*object)
        return nullptr;
    const VBObject *held = object->get();
    if (typeid(*held) == typeid(CVBProps))
        return static_cast<const CVBProps *>(held);
    return dynamic_cast<const CVBProps *>(held);
}

std::vector<CVBProp> CVBProps::Props() const
{
    std::vector<CVBProp> props;
    props.reserve(PropCount());
    for (size_t i = 0; i < PropCount(); ++i)
        props.push_back(CVBProp{KeyAt(int(i)), StoredAt(i), IsDirtyAt(i)});
    if (m_related) {
        // For a property fed by a relation the stored value is only the base text, so it is
        // replaced by the full one.
        const std::vector<int> &positions = m_related->places->positions;
        for (size_t k = 0; k < positions.size(); ++k) {
            const int pos = positions[k];
            if (pos >= 0)
                props[size_t(pos)].Value = RelationValue(int(k));
        }
    }
    return props;
}

void CVBProps::BeginRelating(const std::shared_ptr<const CVBRelationTable> &rTable,
                             const CVBRelationTable::Delims &rDelims)
{
    // A bag relates to one table with one set of delimiters at a time. Entries of another pair are
    // first written out as text, which then is the base the new entries are added to.
    if (m_related && (m_related->table != rTable || m_related->delims != rDelims))
        StoreRelations();
    if (!m_related) {
        m_related = std::make_unique<Related>();
        m_related->table = rTable;
        m_related->delims = rDelims;
        PlaceRelationKeys();
    }
}

void CVBProps::RelateTo(const std::shared_ptr<const CVBRelationTable> &rTable,
                        const CVBRelationTable::Delims &rDelims, qint32 nEntry)
{
    if (!rTable || !rDelims)
        return;
    BeginRelating(rTable, rDelims);
    m_related->entries.Add(nEntry);
}

void CVBProps::RelateTo(const std::shared_ptr<const CVBRelationTable> &rTable,
                        const CVBRelationTable::Delims &rDelims, std::span<const qint32> entries)
{
    if (!rTable || !rDelims || entries.empty())
        return;
    BeginRelating(rTable, rDelims);
    m_related->entries.Add(entries);
}

void CVBProps::RelateTo(const std::shared_ptr<const CVBRelationTable> &rTable,
                        const CVBRelationTable::Delims &rDelims,
                        const CVBRelatedEntries::Shared &rList, std::span<const qint32> skipped)
{
    // Checked before BeginRelating, which would otherwise write out an earlier relation for
    // nothing. A list of 3 entries with 3 skipped adds none.
    if (!rTable || !rDelims || !rList || rList->size() <= skipped.size())
        return;
    BeginRelating(rTable, rDelims);
    m_related->entries.AddShared(rList, skipped);
}

const CVBRelatedEntries &CVBProps::RelatedEntries() const
{
    static const CVBRelatedEntries none;
    return m_related ? m_related->entries : none;
}

QString CVBProps::RelationBaseText(qsizetype nKey) const
{
    if (!m_related || nKey < 0 || size_t(nKey) >= m_related->places->positions.size())
        return QString();
    const int pos = m_related->places->positions[size_t(nKey)];
    if (pos < 0)
        return QString();
    const VBVariant &stored = StoredAt(size_t(pos));
    if (!IsBlankValue(stored))
        return stored.ToString();
    // The column is looked up only for a blank stored value, as only then its default counts.
    return RelationBase(stored, VBPropInfos()->FindColumn(VBVariant(KeyAt(pos))).get());
}

qsizetype CVBProps::RelationKeyOf(const QString &sKey) const
{
    if (!m_related)
        return -1;
    const qsizetype key = m_related->table->KeyPosition(sKey);
    // A key the table knows but this bag lacks gives -1 as well.
    return key >= 0 && m_related->places->positions[size_t(key)] >= 0 ? key : -1;
}

// Tells whether the key's text consists of nothing but the entries' values, each followed by
// sDelim, so that its parts are the entries themselves. A base text would run into the first part,
// hence the last condition.
bool CVBProps::IsRelationSplitBy(const CVBRelationTable *pTable, qsizetype nKey,
                                 const QString &sDelim) const
{
    if (!m_related || m_related->table.get() != pTable || nKey < 0 ||
        size_t(nKey) >= m_related->places->positions.size() ||
        m_related->places->positions[size_t(nKey)] < 0)
        return false;
    return !sDelim.isEmpty() && RelationDelim(nKey) == sDelim &&
           m_related->entries.size() <= size_t(VBPropsTokens::TokensMax) &&
           IsRelationBaseEmpty(nKey);
}

inline int CVBProps::RelationKeyAt(int nProp) const
{
    if (!m_related)
        return -1;
    const std::vector<qint8> &keyOfProp = m_related->places->keyOfProp;
    if (nProp < 0 || size_t(nProp) >= keyOfProp.size())
        return -1;
    return keyOfProp[size_t(nProp)];
}

// Builds the text anew at each read: the base, then each entry's value with the delimiter after
// it. With base "x", delimiter ";" and the values "a" and "b" it gives "xa;b;": none stands
// between base and first value, and one ends the text.
VBVariant CVBProps::RelationValue(int nKey) const
{
    const Related &related = *m_related;
    const CVBRelationTable &table = *related.table;
    const QString &delim = (*related.delims)[nKey];
    QString text = RelationBaseText(nKey);
    // The final length is added up first, so the text is allocated once.
    qsizetype size = text.size();
    for (qint32 entry : related.entries)
        size += table.Value(entry, nKey).size() + delim.size();
    text.reserve(size);
    for (qint32 entry : related.entries) {
        text += table.Value(entry, nKey);
        text += delim;
    }
    return VBVariant(text);
}

VBVariant CVBProps::ValueAt(int nProp) const
{
    const int key = RelationKeyAt(nProp);
    return key >= 0 ? RelationValue(key) : StoredAt(size_t(nProp));
}

// Finds which property each key of the table feeds. The places depend only on keys and columns, so
// they are kept in the layout for the bags sharing it; whether a base text is empty depends on the
// values and is worked out for each bag. Must run again after properties are added, dropped or
// moved.
void CVBProps::PlaceRelationKeys()
{
    if (!m_related)
        return;
    // Brings the layout up to date with the set first, which drops places found before.
    SyncKeySlots();
    const QStringList &keys = m_related->table->Keys();
    std::shared_ptr<const RelationPlaces> places = m_layout ? m_layout->relationPlaces : nullptr;
    // The keys held by the places keep their list's data from being reused by another.
    if (!places || places->keys.constData() != keys.constData() ||
        places->keys.size() != keys.size()) {
        auto found = std::make_shared<RelationPlaces>();
        found->keys = keys;
        // -1 stands for a key without a property here and for a property no relation feeds.
        found->positions.assign(size_t(keys.size()), -1);
        found->columns.assign(size_t(keys.size()), -1);
        found->keyOfProp.assign(PropCount(), -1);
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const KeyPlace place = FindKey(keys[k]);
            if (place.prop < 0)
                continue;
            found->positions[size_t(k)] = place.prop;
            found->columns[size_t(k)] = place.column;
            // The key's position is kept in a qint8, so it has to stay within 127.
            found->keyOfProp[size_t(place.prop)] = qint8(k);
        }
        places = std::move(found);
        if (m_layout)
            m_layout->relationPlaces = places;
    }
    m_related->places = places;
    m_related->baseEmpty.reset();
    const std::vector<CVBPropInfoRef> &columns = VBPropInfos()->Columns();
    for (size_t k = 0; k < places->positions.size() && k < m_related->baseEmpty.size(); ++k) {
        const int pos = places->positions[k];
        if (pos < 0) {
            // A key without a property reads as an empty base, as in RelationBaseText.
            m_related->baseEmpty.set(k);
            continue;
        }
        // As RelationBaseText reads it; the key found names the property's own column.
        const int column = places->columns[k];
        const CVBPropInfo *info = column >= 0 && size_t(column) < columns.size()
                                      ? columns[size_t(column)].get()
                                      : nullptr;
        m_related->baseEmpty.set(k, IsBaseTextEmpty(StoredAt(size_t(pos)), info));
    }
}

// Ends the relation by writing each fed property's full text into its stored value. Reads give the
// same text afterwards, but the entries are gone.
void CVBProps::StoreRelations()
{
    if (!m_related)
        return;
    // All texts are made before one is stored: RelationValue starts from the stored text, so a
    // text already written could otherwise become the base of another key that names the same
    // property.
    std::vector<VBVariant> texts;
    const std::vector<int> &positions = m_related->places->positions;
    for (size_t k = 0; k < positions.size(); ++k) {
        const int pos = positions[k];
        texts.push_back(pos >= 0 ? RelationValue(int(k)) : VBVariant());
    }
    for (size_t k = 0; k < positions.size(); ++k) {
        const int pos = positions[k];
        if (pos >= 0)
            SetStoredAt(size_t(pos), texts[k]);
    }
    m_related.reset();
}

void CVBProps::AddChild(const CVBPropsRef &child, const std::optional<QString> &key)
{
    if (key)
        CollRelatedVBProps()->Add(VBVariant(child), key);
    else
        CollRelatedVBProps()->Append(VBVariant(child));
}

// Looks through this bag and everything below it, so a bag counts as related to itself. The walk
// keeps its own stack instead of calling itself, so depth costs no call frames.
bool CVBProps::IsVBPropsRelatedRecursive(const CVBProps *rVBProps) const
{
    if (!rVBProps)
        return false;
    std::vector<const CVBProps *> stack{this};
    while (!stack.empty()) {
        const CVBProps *bag = stack.back();
        stack.pop_back();
        if (bag == rVBProps)
            return true;
        if (!bag->m_children)
            continue;
        // Reverse push keeps the walk depth first in child order.
        const std::vector<CVBPropsRef> children = bag->Children();
        // With the children A and B, B is pushed first, so A is taken next and its children come
        // before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(it->get());
    }
    return false;
}

qint32 CVBProps::CollRelatedVBPropsCountIsVisible() const
{
    const auto children = Children();
    // Counts direct children only.
    return static_cast<qint32>(std::count_if(children.begin(), children.end(),
                                             [](const auto &c) { return c->IsVisible; }));
}

qint32 CVBProps::CollRelatedVBPropsCountIsVisiblePrint() const
{
    const auto children = Children();
    return static_cast<qint32>(std::count_if(children.begin(), children.end(),
                                             [](const auto &c) { return c->IsVisiblePrint; }));
}

// Makes the list on first use, even for a reader. Code here that only wants to know whether there
// are children tests m_children instead, which leaves childless bags without a list.
const VBCollectionRef &CVBProps::CollRelatedVBProps() const
{
    if (!m_children)
        m_children = std::make_shared<VBCollection>();
    return m_children;
}

CVBPropsRef CVBProps::CollRelatedVBPropsItem(const VBVariant &Index) const
{
    return Guard(CVBPropsRef(),
                 [&] { return CollRelatedVBProps()->Item(Index).ToObjectAs<CVBProps>(); });
}

void CVBProps::ClearCollRelatedVBProps()
{
    if (m_children)
        m_children->Clear();
}

// Gives a layout this bag alone holds, made or copied if need be: call it before changing keys or
// slots, or the change shows in the bags sharing them. Do not keep the reference past a call that
// may replace the layout.
CVBProps::Layout &CVBProps::OwnLayout() const
{
    if (!m_layout)
        m_layout = std::make_shared<Layout>();
    else if (m_layout.use_count() > 1)
        m_layout = std::make_shared<Layout>(*m_layout);
    // Whoever takes the layout may change it.
    m_layout->relationPlaces.reset();
    return *m_layout;
}

// The slots are good for one set at one layout version. A bag given another set, or whose set has
// changed its columns, rebuilds them here before they are read.
void CVBProps::SyncKeySlots() const
{
    if (m_layout && (!m_propInfos || m_layout->set != m_propInfos.get() ||
                     m_layout->setLayout != m_propInfos->LayoutVersion()))
        ResyncKeySlots();
}

// Fills the table from column to property. An entry holds the property's position plus one, and 0
// means none: a key at position 2 that names column 5 gives columnSlots[5] = 3.
void CVBProps::ResyncKeySlots() const
{
    const CVBPropInfos &set = *VBPropInfos();
    Layout &layout = OwnLayout();
    layout.columnSlots.assign(set.Columns().size(), 0);
    layout.hasOrphans = false;
    for (size_t i = 0; i < layout.keys.size(); ++i) {
        const int column = set.ColumnPosition(layout.keys[i]);
        // Slots are quint16, so position 65534 is the last that fits, as 65535; one more would
        // wrap to 0 and read as none. Such a property, like one without a column, is marked as an
        // orphan and found by comparing keys.
        if (column < 0 || i >= kSlotsMax) {
            layout.hasOrphans = true;
            continue;
        }
        if (size_t(column) >= layout.columnSlots.size())
            layout.columnSlots.resize(size_t(column) + 1, 0);
        layout.columnSlots[size_t(column)] = static_cast<quint16>(i + 1);
    }
    layout.set = &set;
    layout.setLayout = set.LayoutVersion();
}

// Inline in this file, where every read and write by column asks it: the layout's check of
// SyncKeySlots, then the slot.
inline int CVBProps::PropOfColumn(int nColumn) const
{
    if (nColumn < 0 || !m_layout)
        return -1;
    if (!m_propInfos || m_layout->set != m_propInfos.get() ||
        m_layout->setLayout != m_propInfos->LayoutVersion())
        ResyncKeySlots();
    const std::vector<quint16> &columnSlots = m_layout->columnSlots;
    // An empty slot gives 0 - 1 = -1, computed as int, so it does not wrap.
    return size_t(nColumn) < columnSlots.size() ? columnSlots[size_t(nColumn)] - 1 : -1;
}

// Finds a key's property and its column, each -1 when there is none. Either may be missing alone:
// a column may have no property in this bag, and an orphan may have no column.
CVBProps::KeyPlace CVBProps::FindKey(const QString &sKey) const
{
    SyncKeySlots();
    const int column = VBPropInfos()->ColumnPosition(sKey);
    if (!m_layout)
        return {-1, column};
    const std::vector<quint16> &columnSlots = m_layout->columnSlots;
    if (column >= 0 && size_t(column) < columnSlots.size() && columnSlots[size_t(column)] != 0)
        return {columnSlots[size_t(column)] - 1, column};
    // Without orphans every property has a slot, so a key that missed above is not in the bag and
    // the keys need no scan.
    if (m_layout->hasOrphans) {
        const std::vector<QString> &keys = m_layout->keys;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (VBText::EqualsFolded(keys[i], sKey))
                return {static_cast<int>(i), column};
        }
    }
    return {-1, column};
}

// Turns an index into a position from 0. A number counts from 1, so 1 gives 0, and 0 or one past
// the count raises a subscript error; an unknown key raises an invalid call instead. Raises, so
// call it inside Guard.
int CVBProps::PropPosition(const VBVariant &Index) const
{
    if (Index.IsString()) {
        const int pos = FindKey(*Index.StringIf()).prop;
        if (pos < 0)
            VBRaise(vbErrInvalidCall, TypeName());
        return pos;
    }
    const qint32 pos = Index.ToLong();
    if (pos < 1 || pos > static_cast<qint32>(PropCount()))
        VBRaise(vbErrSubscript, TypeName());
    return pos - 1;
}

CVBPropInfoRef CVBProps::ColumnFor(const VBVariant &Index) const
{
    CVBPropInfoRef column = VBPropInfos()->FindColumn(Index);
    if (!column)
        VBRaise(Index.IsString() ? vbErrInvalidCall : vbErrSubscript,
                QStringLiteral("CVBPropInfos"));
    return column;
}

void CVBProps::ReindexProps()
{
    // No set has a null address, so the next look-up sees the slots as stale and rebuilds them.
    if (m_layout)
        OwnLayout().set = nullptr;
    PlaceRelationKeys();
}

// Relations are dropped, not written out, since their properties go too. Bags that shared the
// layout keep theirs. Subscribers and the summary stay.
void CVBProps::RemoveAllProps()
{
    m_related.reset();
    m_layout.reset();
    m_values.Clear();
    if (m_rare)
        m_rare->dirty.clear();
    ReindexProps();
}

void CVBProps::ReserveVBProps(size_t count)
{
    // The values' room is left to their writes: most of a bag's properties keep none.
    OwnLayout().keys.reserve(count);
}

void CVBProps::ReserveValueRoom(size_t nMore)
{
    const size_t room = m_values.KeptCount() + nMore;
    m_values.Reserve(room);
    // Written straight into the shared layout, without OwnLayout: it is only a hint on room, and
    // the other bags with these keys are meant to grow by it.
    if (m_layout)
        m_layout->keptMost = std::max(m_layout->keptMost, room);
}

CVBProps::Rare &CVBProps::OwnRare() const
{
    if (!m_rare)
        m_rare = std::make_unique<Rare>();
    return *m_rare;
}

const CVBPropsRef &CVBProps::VBPropsCollRelatedVBPropsSummary() const
{
    static const CVBPropsRef none;
    return m_rare ? m_rare->summary : none;
}

void CVBProps::SetVBPropsCollRelatedVBPropsSummary(CVBPropsRef summary)
{
    // Clearing a summary that was never set needs no Rare.
    if (summary || m_rare)
        OwnRare().summary = std::move(summary);
}

// Stores without defaults, relations or notice; the callers see to those. Needs a layout, which a
// bag with a property has. keptMost passes room from bag to bag: once one has come to keep 12
// values, the next one sharing the layout takes room for 12 when it must grow.
template <class V> void CVBProps::SetStoredAt(size_t nProp, V &&vValue)
{
    m_values.Set(nProp, std::forward<V>(vValue), m_layout->keptMost);
    m_layout->keptMost = std::max(m_layout->keptMost, m_values.KeptCount());
}

void CVBProps::SetDirtyAt(int nProp, bool bIsDirty)
{
    // An empty list of marks means that nothing is dirty, so clearing a mark never set makes no
    // list.
    if (!bIsDirty && !IsDirtyAt(size_t(nProp)))
        return;
    std::vector<char> &dirty = OwnRare().dirty;
    if (dirty.empty())
        dirty.assign(PropCount(), 0);
    dirty[size_t(nProp)] = bIsDirty;
}

bool CVBProps::IsDirty() const
{
    // Goes by this bag's own marks; the children are not asked.
    return m_isDeleted || IsAdded ||
           (m_rare &&
            std::any_of(m_rare->dirty.begin(), m_rare->dirty.end(), [](char d) { return d != 0; }));
}

void CVBProps::VBPropsSetEmpty()
{
    m_related.reset();
    // The keys stay, and so do the dirty marks. The list of Empty values has one for each
    // property, so those beyond the mask keep their places. Subscribers are not told.
    m_values.Assign(std::vector<VBVariant>(PropCount()));
}

bool CVBProps::VBPropIsDirty(const VBVariant &Index) const
{
    return Guard(false, [&] {
        const int pos = PropPosition(Index);
        return IsDirtyAt(size_t(pos));
    });
}

// Gives a property's value by key or by number: the relation text, else the stored value, else the
// default of its column. A stored zero-length text counts as blank and gives the default too.
VBVariant CVBProps::VBPropValue(const VBVariant &Index) const
{
    return Guard(VBVariant(), [&] {
        if (Index.IsString()) {
            // One look-up finds both the property and its column. Bags of a type often lack
            // some of its keys, so a missing key is reported as the trap would, without raising.
            const KeyPlace place = FindKey(*Index.StringIf());
            if (place.prop < 0) {
                ReportMissing(VBHere(), TypeName());
                return VBVariant();
            }
            // Asked before the stored value, which for a related property holds just the base
            // text.
            if (m_related) {
                if (const int key = RelationKeyAt(place.prop); key >= 0)
                    return RelationValue(key);
            }
            const VBVariant &stored = StoredAt(size_t(place.prop));
            if (!IsBlankValue(stored))
                return stored;
            // Only a blank value needs the column, so an orphan with a value is read without a
            // report.
            if (place.column < 0) {
                ReportMissing(VBHere(), QStringLiteral("CVBPropInfos"));
                return VBVariant();
            }
            return VBPropInfos()->Columns()[place.column]->ValueDefault;
        }
        const int pos = PropPosition(Index);
        if (m_related) {
            if (const int key = RelationKeyAt(pos); key >= 0)
                return RelationValue(key);
        }
        const VBVariant &stored = StoredAt(size_t(pos));
        if (!IsBlankValue(stored))
            return stored;
        return ColumnFor(Index)->ValueDefault;
    });
}

// Gives the value without copying it, valid until the bag or its column changes. Null means that
// it can't be had this way, either because no property has the column's slot or because a relation
// builds the text at each read; VBPropValueOfColumn serves both.
const VBVariant *CVBProps::StoredValueOfColumn(int nColumn) const
{
    const int prop = PropOfColumn(nColumn);
    if (prop < 0)
        return nullptr;
    if (m_related && RelationKeyAt(prop) >= 0)
        return nullptr;
    const VBVariant &stored = StoredAt(size_t(prop));
    return IsBlankValue(stored) ? &VBPropInfos()->Columns()[size_t(nColumn)]->ValueDefault
                                : &stored;
}

// True only when the slots settle it. With orphans the key may still turn up in the scan, so the
// answer is false.
bool CVBProps::IsValueOfColumnMissing(int nColumn) const
{
    return PropOfColumn(nColumn) < 0 && !(m_layout && m_layout->hasOrphans);
}

VBVariant CVBProps::VBPropValueOfColumn(int nColumn, const QString &sKey) const
{
    const int prop = PropOfColumn(nColumn);
    if (prop < 0) {
        // Without orphans, no property has the key: reported as VBPropValue reports it.
        if (m_layout && m_layout->hasOrphans)
            return VBPropValue(VBVariant(sKey));
        ReportMissing("VBPropValue", TypeName());
        return VBVariant();
    }
    if (m_related) {
        if (const int key = RelationKeyAt(prop); key >= 0)
            return RelationValue(key);
    }
    const VBVariant &stored = StoredAt(size_t(prop));
    if (!IsBlankValue(stored))
        return stored;
    return VBPropInfos()->Columns()[size_t(nColumn)]->ValueDefault;
}

void CVBProps::ReportMissing(const VBRoutine &routine, const QString &source) const
{
    VBPropInfos()->ReportMissingKey(this, routine, source);
}

// Gives false when the key is missing and nothing was stored, so that SetVBPropValue tells no
// subscriber. A bad number raises instead.
bool CVBProps::StoreValue(const VBVariant &Index, const VBVariant &vValue)
{
    int pos = 0;
    const CVBPropInfo *column = nullptr;
    if (Index.IsString()) {
        // One look-up finds both the property and its column; a missing one is reported as
        // the trap would, without raising.
        const KeyPlace place = FindKey(*Index.StringIf());
        if (place.prop < 0) {
            ReportMissing("VBPropValue", TypeName());
            return false;
        }
        pos = place.prop;
        // A key without a column takes only a blank value, as there is no column to check another
        // against.
        if (place.column >= 0)
            column = VBPropInfos()->Columns()[place.column].get();
        else if (!IsBlankValue(vValue)) {
            ReportMissing("VBPropValue", QStringLiteral("CVBPropInfos"));
            return false;
        }
    } else {
        pos = PropPosition(Index);
        column = VBPropInfos()->FindColumn(Index).get();
    }
    StoreValueAt(pos, column, vValue);
    return true;
}

// Every write by key or column ends here. A blank value stores the column's default: "" written to
// a column whose default is 0 stores 0.
template <class V> void CVBProps::StoreValueAt(int nProp, const CVBPropInfo *pColumn, V &&vValue)
{
    // A write ends the relation for the whole bag: the other related properties keep their text as
    // stored values, and this one is then overwritten.
    if (m_related && RelationKeyAt(nProp) >= 0)
        StoreRelations();
    if (IsBlankValue(vValue))
        return SetStoredAt(size_t(nProp), pColumn ? pColumn->ValueDefault : VBVariant());
    // The rare cases apart, so that the common write needs no frame for their temporaries.
    if (!pColumn || pColumn->IsFileName)
        return StoreCheckedValueAt(nProp, pColumn, vValue);
    SetStoredAt(size_t(nProp), std::forward<V>(vValue));
}

// Raises without a column. In a file-name column, a name that leads to no file, a folder's among
// them, is replaced by the default without a report.
void CVBProps::StoreCheckedValueAt(int nProp, const CVBPropInfo *pColumn, const VBVariant &vValue)
{
    if (!pColumn)
        VBRaise(vbErrSubscript, QStringLiteral("CVBPropInfos"));
    // Only names of existing files are kept in a file-name column.
    if (!QFileInfo(vValue.ToString()).isFile())
        SetStoredAt(size_t(nProp), pColumn->ValueDefault);
    else
        SetStoredAt(size_t(nProp), vValue);
}

void CVBProps::NotifyValueSet(const VBVariant &Index, const VBVariant &vValue)
{
    if (!m_rare || m_rare->subscribers.empty())
        return;
    // A copy, because a subscriber may subscribe or unsubscribe while it is told. One removed
    // during the round is still called in it.
    const auto subscribers = m_rare->subscribers;
    for (CVBPropsEvents *s : subscribers)
        s->OnVBPropValueSet(Index, vValue);
}

// Stores the value and tells the subscribers, but sets no dirty mark; SetVBPropCaption does that.
void CVBProps::SetVBPropValue(const VBVariant &Index, const VBVariant &vValue)
{
    if (Guard("VBPropValue", false, [&] { return StoreValue(Index, vValue); }))
        NotifyValueSet(Index, vValue);
}

void CVBProps::SetVBPropValueOfColumn(int nColumn, const QString &sKey, const VBVariant &vValue)
{
    const int prop = PropOfColumn(nColumn);
    // No slot: the way by key finds an orphan or reports the key missing.
    if (prop < 0)
        return SetVBPropValue(VBVariant(sKey), vValue);
    const bool stored = Guard("VBPropValue", false, [&] {
        StoreValueAt(prop, VBPropInfos()->Columns()[size_t(nColumn)].get(), vValue);
        return true;
    });
    // The key is made a value only for those who hear of the change.
    if (stored && m_rare && !m_rare->subscribers.empty())
        NotifyValueSet(VBVariant(sKey), vValue);
}

void CVBProps::SetVBPropValueOfColumn(int nColumn, const QString &sKey, VBVariant &&vValue)
{
    const int prop = PropOfColumn(nColumn);
    // Subscribers hear of the value after it is stored, so it is copied for them.
    if (prop < 0 || (m_rare && !m_rare->subscribers.empty()))
        return SetVBPropValueOfColumn(nColumn, sKey, std::as_const(vValue));
    Guard("VBPropValue", [&] {
        StoreValueAt(prop, VBPropInfos()->Columns()[size_t(nColumn)].get(), std::move(vValue));
    });
}

QString CVBProps::VBPropKey(const VBVariant &Index) const
{
    return Guard(QString(), [&] { return KeyAt(PropPosition(Index)); });
}

// Shows a value as text by the first that applies: the caption its enum gives, the column's
// format, the plain text. An object without enum and format shows as empty.
QString CVBProps::VBPropCaption(const VBVariant &Index) const
{
    return Guard(QString(), [&] {
        const VBVariant value = VBPropValue(Index);
        const CVBPropInfoRef column = VBPropInfos()->FindColumn(Index);
        if (!column) {
            VBPropInfos()->VBPropInfo(Index); // reports the missing column
            return value.IsObject() ? QString() : value.ToString();
        }
        if (column->VBEnum)
            return column->VBEnum->Caption(value);
        if (!column->FormatString.isEmpty())
            return VBFormat::Format(value, column->FormatString);
        return value.IsObject() ? QString() : value.ToString();
    });
}

// Runs a change between its two events. Subscribers are first asked with OnBeforeDirty, and if
// canceled is set at the end of that round neither the change nor OnDirty happens. After OnDirty,
// m_isDirtyCanceled takes the change back through undo. The one flag goes to each subscriber in
// turn, so a later one can overrule an earlier one.
template <class F>
void CVBProps::NotifyChange(const VBVariant &index, qint32 what, F &&change,
                            const std::function<void()> &undo)
{
    Rare &rare = OwnRare();
    // Kept in the bag before the first event, so that it can be read there during the change.
    rare.pendingIndex = index;
    bool canceled = false;
    // Both rounds walk a copy of the list, as a subscriber may change it.
    for (CVBPropsEvents *s : std::vector<CVBPropsEvents *>(rare.subscribers))
        s->OnBeforeDirty(rare.pendingIndex, what, canceled);
    m_isBeforeDirtyCanceled = canceled;
    if (!canceled) {
        change();
        for (CVBPropsEvents *s : std::vector<CVBPropsEvents *>(rare.subscribers))
            s->OnDirty(rare.pendingIndex, what);
        if (m_isDirtyCanceled)
            undo();
    }
}

// Sets a value as a user enters it. Read-only columns and a caption equal to the present one are
// passed over without an event, so entering the same text again leaves the property clean.
void CVBProps::SetVBPropCaption(const VBVariant &Index, const VBVariant &vCaption)
{
    Guard("VBPropCaption", [&] {
        const CVBPropInfoRef column = ColumnFor(Index);
        if (column->IsReadOnly)
            return;
        if (VBPropCaption(Index) == vCaption.ToString())
            return;
        // With an enum the caption is turned back into the value it stands for, the reverse of
        // VBPropCaption.
        const VBVariant newValue = column->VBEnum ? column->VBEnum->Index(vCaption) : vCaption;
        // Set before NotifyChange, so that subscribers asked in OnBeforeDirty can already see the
        // new value.
        OwnRare().pendingValue = newValue;
        const int pos = PropPosition(Index);
        // For a related property this is the full text. The write ends the relation, so an undo
        // brings back the text but not the entries.
        const VBVariant old = ValueAt(pos);
        NotifyChange(
            Index, 1,
            [&] {
                SetVBPropValue(Index, newValue);
                SetDirtyAt(pos, true);
            },
            [&] {
                SetVBPropValue(Index, old);
                SetDirtyAt(pos, false);
            });
    });
}

void CVBProps::SetIsDeleted(bool bIsDeleted)
{
    if (bIsDeleted == m_isDeleted)
        return;
    const bool old = m_isDeleted;
    // The events carry 3 for deleting and 4 for taking it back, where a changed caption carries 1.
    // Deleting concerns no single property, so the last pending index is passed on, or Empty if
    // there is no Rare yet.
    NotifyChange(
        m_rare ? VBVariant(m_rare->pendingIndex) : VBVariant(), bIsDeleted ? 3 : 4,
        [&] { m_isDeleted = bIsDeleted; }, [&] { m_isDeleted = old; });
}

// Drops the properties whose keys read as dates. Values and dirty marks move up along with the
// keys that stay.
void CVBProps::ClearVBPropsForDates()
{
    const auto isDate = [](const QString &k) {
        return VBFormat::IsDate(k);
    };
    // Decided before OwnLayout, so that a bag with nothing to drop goes on sharing its layout.
    if (!m_layout || std::none_of(m_layout->keys.begin(), m_layout->keys.end(), isDate))
        return PlaceRelationKeys();
    Layout &layout = OwnLayout();
    std::vector<char> *dirty = m_rare && !m_rare->dirty.empty() ? &m_rare->dirty : nullptr;
    // Unpacked to one value per key, so that key, value and mark move by the same index; Assign
    // packs them again.
    std::vector<VBVariant> values = m_values.Dense(layout.keys.size());
    size_t kept = 0;
    for (size_t i = 0; i < layout.keys.size(); ++i) {
        if (isDate(layout.keys[i]))
            continue;
        // With the keys A, a date and B, A stays at 0, B moves from 2 to 1, and kept ends at 2.
        layout.keys[kept] = std::move(layout.keys[i]);
        values[kept] = std::move(values[i]);
        if (dirty)
            (*dirty)[kept] = (*dirty)[i];
        ++kept;
    }
    layout.keys.resize(kept);
    values.resize(kept);
    m_values.Assign(values);
    if (dirty)
        dirty->resize(kept);
    // The slots and relation places still hold the old positions; a relation goes on with its
    // entries at the new ones.
    ReindexProps();
}

qint16 CVBProps::VBPropInfosCount() const
{
    return VBPropInfos()->VBPropInfosCount();
}

CVBPropInfoRef CVBProps::VBPropInfoForCaptionProp() const
{
    return VBPropInfos()->VBPropInfo(VBPropInfos()->IndexForCaptionProp);
}

CVBPropInfoRef CVBProps::VBPropInfo(const VBVariant &Index) const
{
    return VBPropInfos()->VBPropInfo(Index);
}

// Adds a property at the end, and its column to the set through VBPropInfoAdd. A key the bag
// already has raises a duplicate-key error inside Guard.
bool CVBProps::VBPropAdd(const QString &sKey, const VBVariant &vValue)
{
    return Guard(false, [&] {
        // Before FindKey, so that the look-up gives the new column's position and first brings the
        // slots up to the changed set.
        VBNeed(VBPropInfos()->VBPropInfoAdd(sKey));
        const KeyPlace place = FindKey(sKey);
        if (place.prop >= 0)
            VBRaise(vbErrDuplicateKey, TypeName());
        const size_t pos = PropCount();
        const CVBPropInfos &set = *VBPropInfos();
        const bool isNew = !m_layout;
        Layout &layout = OwnLayout();
        if (isNew) {
            // No keys yet: the empty columnSlots hold for the set as it is.
            layout.set = &set;
            layout.setLayout = set.LayoutVersion();
        }
        layout.keys.push_back(sKey);
        m_values.Append(pos, vValue);
        // A list of marks, once made, must have one for each property; an empty one may stay
        // empty.
        if (m_rare && !m_rare->dirty.empty())
            m_rare->dirty.push_back(0);
        if (place.column < 0 || pos >= kSlotsMax) {
            layout.hasOrphans = true;
        } else {
            if (size_t(place.column) >= layout.columnSlots.size())
                layout.columnSlots.resize(size_t(place.column) + 1, 0);
            layout.columnSlots[size_t(place.column)] = static_cast<quint16>(pos + 1);
        }
        // OwnLayout dropped the places found before, and the new key may be one that the relation
        // feeds.
        PlaceRelationKeys();
        return true;
    });
}

const CVBPropInfosRef &CVBProps::MakeVBPropInfos() const
{
    // A fresh set that no collection knows, so other bags do not find it by type name.
    m_propInfos = std::make_shared<CVBPropInfos>();
    return m_propInfos;
}

const VBCollectionRef &CVBProps::VBPropInfosColl() const
{
    if (!m_propInfosColl)
        m_propInfosColl = std::make_shared<VBCollection>();
    return m_propInfosColl;
}

bool CVBProps::IsBitMasked(const VBVariant &vMask, const VBVariant &vIndex) const
{
    return Guard(false, [&] { return CVBObj::IsBitMasked(vMask, VBPropValue(vIndex)); });
}

void CVBProps::SetIsBitMasked(const VBVariant &vMask, const VBVariant &vIndex, bool bBool)
{
    Guard("IsBitMasked", [&] {
        const qint32 mask = vMask.ToLong();
        const qint32 value = VBPropValue(vIndex).ToLong();
        // With the value 5, setting the mask 2 gives 7 and clearing the mask 4 gives 1. The other
        // bits stay.
        SetVBPropValue(vIndex, VBVariant(bBool ? (value | mask) : (value & ~mask)));
    });
}

QString CVBProps::Caption() const
{
    // A group's bag shows the value it was grouped by, ahead of its caption column.
    if (!GroupPropValue.isEmpty())
        return GroupPropValue;
    return VBPropCaption(VBPropInfos()->IndexForCaptionProp);
}

void CVBProps::SetCaption(const VBVariant &sCaption)
{
    SetVBPropCaption(VBPropInfos()->IndexForCaptionProp, sCaption);
}

QString CVBProps::KeyForCaptionProp() const
{
    const CVBPropInfoRef column = VBPropInfoForCaptionProp();
    return column ? column->Key : QString();
}

qint32 CVBProps::IDRuntime() const
{
    // 0 means that none is drawn yet. Drawn on first use, kept for the bag's life and released by
    // the destructor.
    if (m_idRuntime == 0)
        m_idRuntime = VBUniqueId::Draw();
    return m_idRuntime;
}

QString CVBProps::KeyRuntime() const
{
    Rare &rare = OwnRare();
    if (rare.keyRuntime.isEmpty())
        rare.keyRuntime = KeyRuntimeBuild(IDRuntime());
    return rare.keyRuntime;
}

QString CVBProps::KeyRuntimeBuild(qint32 nIDRuntime)
{
    // The id 7 gives "x7".
    return QStringLiteral("x") + QString::number(nIDRuntime);
}

// Gives the bag the set registered for its type, so that bags of one type share their columns. If
// none is found, a new set is made and added to the collection, when there is one.
bool CVBProps::VBPropInfosInit(const QString &sKey, const VBCollectionRef &rVBPropInfosColl)
{
    if (sKey.isEmpty())
        return false;
    return Guard(false, [&] {
        CVBPropInfosRef set = CVBPropInfos::RegistryFind(rVBPropInfosColl, sKey);
        if (!set) {
            set = std::make_shared<CVBPropInfos>();
            set->SetTypeNameObjRuntime(sKey);
            if (rVBPropInfosColl)
                rVBPropInfosColl->Add(VBVariant(set), sKey);
        }
        // Assigned only once the set is found or added, so a failure before leaves the bag with
        // its old set. The layout needs no touch: its slots name another set and are rebuilt at
        // the next look-up.
        m_propInfos = set;
        m_typeName = sKey;
        ImageKey = sKey;
        m_propInfosColl = rVBPropInfosColl;
        return true;
    });
}

// Makes this bag like the pattern in keys, values, set and dirty marks, without raising events.
// The pattern's relations, children, subscribers and summary are not taken.
void CVBProps::InitFromPattern(const CVBProps &rPattern)
{
    // Brings the shared slots up to date once, in the pattern. Stale ones would make each copy
    // rebuild them in a layout of its own, and the sharing would be lost.
    rPattern.SyncKeySlots();
    m_typeName = rPattern.m_typeName;
    ImageKey = rPattern.ImageKey;
    m_propInfos = rPattern.m_propInfos;
    m_propInfosColl = rPattern.m_propInfosColl;
    m_related.reset();
    // The keys are shared. The values take the room the bags of the layout come to keep: such
    // a bag is written at once, and its first write would grow it to that room anyway.
    m_layout = rPattern.m_layout;
    m_values.AssignWithRoom(rPattern.m_values, m_layout ? m_layout->keptMost : 0);
    // Marks go by position, so those of the former keys must not stay.
    if (rPattern.m_rare && !rPattern.m_rare->dirty.empty())
        OwnRare().dirty = rPattern.m_rare->dirty;
    else if (m_rare)
        m_rare->dirty.clear();
}

bool CVBProps::HasSameKeys(const CVBProps &rOther) const
{
    if (m_layout == rOther.m_layout)
        return true;
    static const std::vector<QString> none;
    // Compares the keys in order and to the letter, more strictly than FindKey, which folds them.
    return (m_layout ? m_layout->keys : none) == (rOther.m_layout ? rOther.m_layout->keys : none);
}

bool CVBProps::InitVBProps(const VBObject *rObj, const VBCollectionRef &rVBPropInfosColl)
{
    return Guard(false, [&] {
        const QString name = VBNeed(rObj).TypeName();
        m_typeName = name;
        ImageKey = name;
        return VBPropInfosInit(name, rVBPropInfosColl);
    });
}

void CVBProps::SetIsVBPropInfosUnique(bool bIsUnique)
{
    Guard("IsVBPropInfosUnique", [&] {
        if (bIsUnique) {
            auto own = std::make_shared<CVBPropInfos>();
            // The set is exchanged only after a successful copy; otherwise the bag stays with the
            // shared one and the flag unset.
            if (own->Copy(VBPropInfos(), true)) {
                m_propInfos = own;
                m_isVBPropInfosUnique = true;
            }
            return;
        }
        // Back to the set registered for the type. If the collection has none, the bag keeps its
        // present set.
        if (CVBPropInfosRef shared = CVBPropInfos::RegistryFind(VBPropInfosColl(), m_typeName))
            m_propInfos = shared;
        m_isVBPropInfosUnique = false;
    });
}

// Copies type, flags and, by the mode, values, columns or both. The steps are not undone: a false
// result may leave this bag partly changed.
bool CVBProps::Copy(const CVBPropsRef &rVBPropsFrom, bool bIsCreateProps,
                    qint32 nVBPropsAndOrVBPropInfos, bool bIsChildrenCopied, bool)
{
    if (rVBPropsFrom.get() == this)
        return true;
    return Guard(false, [&] {
        const CVBProps &src = VBNeed(rVBPropsFrom);
        m_typeName = src.m_typeName;
        ImageKey = src.m_typeName;
        // A source with a unique set does not hand that set over; this bag keeps its own, and only
        // a mode with columns copies them into it.
        if (!src.m_isVBPropInfosUnique) {
            if (!VBPropInfosInit(src.m_typeName, src.VBPropInfosColl()))
                return false;
        }
        if (bIsCreateProps) {
            // The keys are made anew one by one, with Empty values, through VBPropAdd, which also
            // sees to columns the set lacks.
            RemoveAllProps();
            static const std::vector<QString> none;
            for (const QString &key : src.m_layout ? src.m_layout->keys : none) {
                if (!VBPropAdd(key, VBVariant()))
                    return false;
            }
        }
        const qint32 mode = nVBPropsAndOrVBPropInfos;
        if (mode == ModeValuesAndColumns || mode == ModeValues) {
            // Goes by this bag's properties: each value is read from the source by key and written
            // here by number, 1 for position 0. The writes reach subscribers as others do, and a
            // key the source lacks is reported by the read.
            for (size_t i = 0; i < PropCount(); ++i) {
                const VBVariant value = src.VBPropValue(VBVariant(KeyAt(int(i))));
                SetVBPropValue(VBVariant(qint32(i + 1)), value);
            }
        }
        if (mode == ModeValuesAndColumns || mode == ModeColumns) {
            if (!VBPropInfos()->Copy(src.VBPropInfos(), false))
                return false;
        }
        // Also replaces the ImageKey set from the type name above by the source's own.
        CopyPropsFlags(src, *this);
        m_isDeleted = src.m_isDeleted;
        m_isBeforeDirtyCanceled = src.m_isBeforeDirtyCanceled;
        m_isDirtyCanceled = src.m_isDirtyCanceled;
        if (bIsChildrenCopied) {
            // The children are shared, not copied: both bags then hold the same objects, and a
            // change to a child shows in both. The summary is shared in the same way.
            for (const CVBPropsRef &child : src.Children())
                AddChild(child);
            SetVBPropsCollRelatedVBPropsSummary(src.VBPropsCollRelatedVBPropsSummary());
        }
        return true;
    });
}

void CopyPropsFlags(const CVBProps &rFrom, CVBProps &rTo)
{
    rTo.ImageKey = rFrom.ImageKey;
    rTo.IsAdded = rFrom.IsAdded;
    rTo.IsSummary = rFrom.IsSummary;
    rTo.IsVisible = rFrom.IsVisible;
    rTo.IsVisiblePrint = rFrom.IsVisiblePrint;
    rTo.GroupPropKey = rFrom.GroupPropKey;
    rTo.GroupPropValue = rFrom.GroupPropValue;
    rTo.IsGroupsGroup = rFrom.IsGroupsGroup;
    rTo.IsAllGroup = rFrom.IsAllGroup;
}

// Keeps a bare pointer, so a subscriber has to unsubscribe before it is destroyed. Subscribing
// twice still gives one call for each event.
void CVBProps::Subscribe(CVBPropsEvents *subscriber)
{
    if (!subscriber)
        return;
    std::vector<CVBPropsEvents *> &subscribers = OwnRare().subscribers;
    if (std::find(subscribers.begin(), subscribers.end(), subscriber) == subscribers.end())
        subscribers.push_back(subscriber);
}

void CVBProps::Unsubscribe(CVBPropsEvents *subscriber)
{
    if (m_rare)
        std::erase(m_rare->subscribers, subscriber);
}
