// Relating bill items to the contacts they name and to the contacts that share one of their
// categories. A relation is text, not a tree link: the item receives the contact's name,
// categories, company, department, office and field record (by reference to the load's table of
// related contacts, read as text), and takes the contact's rates where it has none. Contacts are
// tried level by level, nearest first, so the first contact that offers a rate is the nearest one.

#include "CVBQuorvelRelations.h"

#include "CVBContactFields.h"
#include "CVBFolderContacts.h"
#include "CVBPropInfos.h"
#include "CVBPropsTokenIndex.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBPropsTokens.h"
#include "VBText.h"

#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <typeinfo>
#include <unordered_map>
#include <utility>

namespace {

const QString kContactType = VBNodeKey::Cont;
const QString kFolderType = VBNodeKey::Folder;
const QString kContactsKey = VBNodeKey::Contacts;
const QString kCategoriesKey = VBNodeKey::Categories;
const QString kAllRelContKey = VBNodeKey::AllRelCont;

// The contact value that each relation key of a bill item receives. A single value is made safe
// for the delimiter that follows it; the categories are a list in that delimiter already, and
// the field record was made safe field by field when it was joined.
struct RelationContactKey
{
    QString relationKey;
    QString contactKey;
    bool isSingleValue;
};
const RelationContactKey kRelationContactKeys[] = {
    {VBNodeKey::AllRelCont, VBNodeKey::FullName, true},
    {VBNodeKey::CatForCont, VBNodeKey::Categories, false},
    {VBNodeKey::CompForCont, VBNodeKey::CompanyName, true},
    {VBNodeKey::DeptForCont, VBNodeKey::Dept, true},
    {VBNodeKey::OfficeForCont, VBNodeKey::Office, true},
    {VBNodeKey::AllFieldsForCont, VBNodeKey::ContactFields, false},
};

const RelationContactKey *RelationContactKeyFor(const QString &sRelationKey)
{
    for (const RelationContactKey &key : kRelationContactKeys) {
        if (key.relationKey == sRelationKey)
            return &key;
    }
    return nullptr;
}

// A contact's value as an entry of a relation key followed by sDelim.
QString RelationEntry(const QString &sRelationKey, const QString &sValue, const QString &sDelim)
{
    const RelationContactKey *key = RelationContactKeyFor(sRelationKey);
    return key && key->isSingleValue ? CVBContactFields::DelimSafeText(sValue, sDelim) : sValue;
}

// A new entry of the table for the contact's values (in the order of the table's keys), each made
// safe for the delimiter that follows it.
qint32 AddEntry(CVBRelationTable &rTable, const CVBPropsRef &rContact,
                const CVBRelationTable::Delims &rDelims, qsizetype nNameKey,
                const QStringList &values)
{
    QStringList entries;
    entries.reserve(rTable.Keys().size());
    for (qsizetype r = 0; r < rTable.Keys().size(); ++r)
        entries << RelationEntry(rTable.Keys()[r], values[r], (*rDelims)[r]);
    const QString entryName = nNameKey >= 0 ? entries[nNameKey] : QString();
    return rTable.Add(rContact, rDelims, std::move(entries), entryName);
}

// The rates a contact hands to its bill items, with the keys that name where a rate came from.
struct RateKeys
{
    QString rate;
    QString fromContact;
    QString fromCategory;
};
const RateKeys kRates[] = {
    {VBNodeKey::WagePerHour, VBNodeKey::ContactRate, VBNodeKey::CategoryBilling},
    {VBNodeKey::MileageRate, VBNodeKey::ContMileRate, VBNodeKey::CatMileRate},
};
// The keys of the rates in one list: rate k's three at 3k, 3k + 1 and 3k + 2.
const QStringList &RateKeyList()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const RateKeys &rate : kRates)
            list << rate.rate << rate.fromContact << rate.fromCategory;
        return list;
    }();
    return keys;
}

// The keys of a bill item's texts that relating reads.
const QStringList &BillItemTextKeys()
{
    static const QStringList keys{kContactsKey, kCategoriesKey};
    return keys;
}

// The contact columns whose labels the bill items' columns take.
const std::pair<QString, QString> kLabels[] = {{VBNodeKey::Categories, VBNodeKey::Categories},
                                               {VBNodeKey::FullName, VBNodeKey::AllRelCont},
                                               {VBNodeKey::CompanyName, VBNodeKey::CompForCont},
                                               {VBNodeKey::Dept, VBNodeKey::DeptForCont},
                                               {VBNodeKey::Office, VBNodeKey::OfficeForCont}};

const QString kFullNameKey = VBNodeKey::FullName;
const QString kEmailKey = VBNodeKey::Email;

qint32 CountOf(const VBCollectionRef &rColl)
{
    return rColl ? rColl->Count() : 0;
}

// The column positions of keys in a bag's column set (-1 for a key it lacks), found again only
// when the keys, the set or its layout change: the many bags relating meets share a few sets.
class KeyColumns
{
public:
    const std::vector<int> &Of(const CVBProps &rBag, const QStringList &keys)
    {
        const CVBPropInfos &set = *rBag.VBPropInfos();
        // Layout versions are never shared by two sets, nor by two layouts of one; the keys
        // held keep their list's data from being reused by another.
        if (set.LayoutVersion() != m_layout || keys.constData() != m_keys.constData() ||
            keys.size() != m_keys.size()) {
            m_layout = set.LayoutVersion();
            m_keys = keys;
            m_columns.clear();
            for (const QString &key : keys)
                m_columns.push_back(set.ColumnPosition(key));
        }
        return m_columns;
    }

private:
    QStringList m_keys;
    quint64 m_layout = 0;
    std::vector<int> m_columns;
};

// The contacts' values of the relation keys, in their order, read by their columns: every
// contact of a load gives its values once.
class ContactValues
{
public:
    QStringList Of(const CVBProps &rContact, const QStringList &relationKeys)
    {
        if (relationKeys.constData() != m_relationKeys.constData() ||
            relationKeys.size() != m_relationKeys.size()) {
            m_relationKeys = relationKeys;
            QStringList keys;
            m_isKnown.clear();
            for (const QString &key : relationKeys) {
                const RelationContactKey *contactKey = RelationContactKeyFor(key);
                keys << (contactKey ? contactKey->contactKey : QString());
                m_isKnown.push_back(contactKey != nullptr);
            }
            m_keys = std::move(keys);
        }
        const std::vector<int> &at = m_columns.Of(rContact, m_keys);
        QStringList values;
        values.reserve(m_keys.size());
        for (qsizetype r = 0; r < m_keys.size(); ++r) {
            if (!m_isKnown[size_t(r)]) {
                values << QString();
                continue;
            }
            const VBVariant *value = rContact.StoredValueOfColumn(at[size_t(r)]);
            values << (value ? value->ToString()
                             : rContact.VBPropValue(VBVariant(m_keys[r])).ToString());
        }
        return values;
    }

private:
    QStringList m_relationKeys;
    QStringList m_keys; // the contact key of each, empty for none
    std::vector<bool> m_isKnown;
    KeyColumns m_columns;
};

// HasVBProp and VBPropValue(...).IsBlank() of a key found at a column position.
bool HasPropAt(const CVBProps &rBag, int nColumn, const QString &sKey)
{
    return rBag.StoredValueOfColumn(nColumn) || rBag.HasVBProp(sKey);
}
bool IsBlankAt(const CVBProps &rBag, int nColumn, const QString &sKey)
{
    const VBVariant *value = rBag.StoredValueOfColumn(nColumn);
    return value ? value->IsBlank() : rBag.VBPropValue(VBVariant(sKey)).IsBlank();
}

// Gives an item rate k of kRates, with the contact and the category it came from. Each value
// is written by its column in the item's set as the set is at that write: a write may reach
// subscribers.
void GiveRate(CVBProps &rItem, KeyColumns &rColumns, size_t k, const VBVariant &rate,
              const VBVariant &contact, const VBVariant &category)
{
    const QStringList &keys = RateKeyList();
    const VBVariant *values[] = {&rate, &contact, &category};
    for (size_t r = 0; r < std::size(values); ++r) {
        const size_t key = 3 * k + r;
        rItem.SetVBPropValueOfColumn(rColumns.Of(rItem, keys)[key], keys[qsizetype(key)],
                                     *values[r]);
    }
}

// The entries of a list as bags, nullptr for entries that are none.
std::vector<CVBPropsRef> BagsOf(const VBCollection &rColl)
{
    std::vector<CVBPropsRef> bags;
    bags.reserve(size_t(rColl.Count()));
    for (const VBVariant &entry : rColl)
        bags.push_back(CVBProps::BagOf(entry));
    return bags;
}
std::vector<CVBPropsRef> BagsOf(const VBCollectionRef &rColl)
{
    return rColl ? BagsOf(*rColl) : std::vector<CVBPropsRef>();
}

// The bill items among a holder's children that name contacts, and those that have categories,
// each with that text. Contacts that share the holder are no bill items and receive no
// relations or rates.
struct BillItemsWithValues
{
    std::vector<std::pair<CVBPropsRef, QString>> named;
    std::vector<std::pair<CVBPropsRef, QString>> categorised;
};
BillItemsWithValues ReadBillItems(const CVBProps &rHolder, KeyColumns &rColumns)
{
    BillItemsWithValues items;
    const QString billItemType = VBNodeKey::BillItem;
    for (const VBVariant &child : *rHolder.CollRelatedVBProps()) {
        CVBPropsRef bag = CVBProps::BagOf(child);
        if (!bag || bag->TypeNameObjRuntime() != billItemType)
            continue;
        const std::vector<int> &at = rColumns.Of(*bag, BillItemTextKeys());
        const auto textOf = [&](int nColumn, const QString &sKey) {
            const VBVariant *value = bag->StoredValueOfColumn(nColumn);
            return value ? value->ToString() : bag->VBPropValue(VBVariant(sKey)).ToString();
        };
        if (QString contacts = textOf(at[0], kContactsKey); !contacts.isEmpty())
            items.named.emplace_back(bag, std::move(contacts));
        if (QString categories = textOf(at[1], kCategoriesKey); !categories.isEmpty())
            items.categorised.emplace_back(std::move(bag), std::move(categories));
    }
    return items;
}

// The nodes of a list that have the type, in order. A holder of items may hold bill items and
// contacts side by side, and the folder search takes all its children: a bill item must not act
// as a contact (and hand its rate to other items), nor a contact as a bill item.
VBCollectionRef OfType(const VBCollectionRef &rColl, const QString &sTypeName)
{
    auto kept = std::make_shared<VBCollection>();
    if (rColl) {
        for (const VBVariant &item : *rColl) {
            const CVBPropsRef bag = CVBProps::BagOf(item);
            if (bag && bag->TypeNameObjRuntime() == sTypeName)
                kept->Add(item);
        }
    }
    return kept;
}

// The contacts of a list that are in none of the lists to leave out, by identity, in order.
VBCollectionRef Without(const VBCollectionRef &rColl,
                        std::initializer_list<const VBCollectionRef *> leftOut)
{
    QSet<const VBObject *> skipped;
    for (const VBCollectionRef *list : leftOut) {
        if (*list) {
            for (const VBVariant &item : **list)
                skipped.insert(item.ToObject().get());
        }
    }
    // With nothing to leave out the list itself serves, as it is only read; one holding
    // something that is no object is copied, which raises there as before.
    if (skipped.isEmpty() && rColl &&
        std::all_of(rColl->begin(), rColl->end(),
                    [](const VBVariant &item) { return item.ObjectIf() != nullptr; }))
        return rColl;
    auto kept = std::make_shared<VBCollection>();
    if (rColl) {
        for (const VBVariant &item : *rColl) {
            if (!skipped.contains(item.ToObject().get()))
                kept->Add(item);
        }
    }
    return kept;
}

// The entries of two lists, the first's before the second's. Where one of them is empty the
// other serves, as the lists are only read.
VBCollectionRef Joined(const VBCollectionRef &rFirst, const VBCollectionRef &rSecond)
{
    if (rFirst && CountOf(rSecond) == 0)
        return rFirst;
    if (rSecond && CountOf(rFirst) == 0)
        return rSecond;
    auto joined = std::make_shared<VBCollection>();
    for (const VBCollectionRef *list : {&rFirst, &rSecond}) {
        if (*list) {
            for (const VBVariant &item : **list)
                joined->Add(item);
        }
    }
    return joined;
}

// A delimiter of ASCII marks only: folding changes none of its characters and makes none.
bool IsFoldSafeDelimiter(const QString &sDelim)
{
    return !sDelim.isEmpty() && std::all_of(sDelim.begin(), sDelim.end(), [](QChar c) {
        return c.unicode() < 0x80 && !c.isLetter();
    });
}

bool HasSurrogates(const QString &s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isSurrogate(); });
}

// Many contacts share a name: one of them relates the items that name it, and the others,
// offering no rate, would read each of those items again for nothing. A name whose ends a
// delimiter could turn into blanks is compared as padded, and is always related contact by
// contact.
bool IsNameKept(const QString &sName)
{
    return !sName.isEmpty() && sName.front().isLetterOrNumber() && sName.back().isLetterOrNumber();
}

// Whether a bag's relation key holds an entry for the contact value, as the property model's
// token match tests it.
bool HasToken(const CVBProps &rVBProps, const QString &sKey, const QString &sName,
              bool bIsCaseSensitive, const CVBString &rVBString)
{
    const CVBPropInfoRef column = rVBProps.VBPropInfos()->FindColumn(VBVariant(sKey));
    if (!column)
        return false;
    const QString stored = rVBProps.VBPropValue(VBVariant(sKey)).ToString();
    // An empty text holds no token.
    if (stored.isEmpty())
        return false;
    const QString sought = RelationEntry(sKey, sName, column->Delimiter);
    // Folding a text without surrogates folds each character alone and leaves blanks and
    // delimiters of plain marks where they are, so its tokens are the folded tokens of the text.
    if (!bIsCaseSensitive && IsFoldSafeDelimiter(column->Delimiter) && !HasSurrogates(stored)) {
        const QStringList tokens =
            VBPropsTokens::Split(rVBString, column->Delimiter, VBVariant(stored));
        return std::any_of(tokens.begin(), tokens.end(),
                           [&](const QString &t) { return VBText::EqualsFolded(t, sought); });
    }
    const auto norm = [&](const QString &s) {
        return bIsCaseSensitive ? s : VBText::FoldCase(s);
    };
    return VBPropsTokens::Split(rVBString, column->Delimiter, VBVariant(norm(stored)))
        .contains(norm(sought));
}

} // namespace

// The name of each contact and, where the source matches them, its e-mail address, as texts to
// seek, each contact read once.
struct CVBQuorvelRelations::ContactTexts
{
    ContactTexts(bool bIsCaseSensitive, bool bIsEmailMatched)
        : sought(bIsCaseSensitive)
        , isEmailMatched(bIsEmailMatched)
    {
    }
    // The ids of the contact's name and address (-1 for none) among the texts sought.
    std::pair<qint32, qint32> Of(const CVBPropsRef &rContact)
    {
        auto [it, isNew] = ids.try_emplace(rContact.get());
        if (isNew) {
            Ids &known = it->second;
            known.contact = rContact;
            known.name = sought.Add(rContact->VBPropValue(VBVariant(kFullNameKey)).ToString());
            if (isEmailMatched) {
                const QString email = rContact->VBPropValue(VBVariant(kEmailKey)).ToString();
                if (!email.isEmpty())
                    known.email = sought.Add(email);
            }
        }
        return {it->second.name, it->second.email};
    }

    CVBPropsTokenIndex::Sought sought;
    bool isEmailMatched;

private:
    struct Ids
    {
        CVBPropsRef contact; // held, so that its address stays its own
        qint32 name = -1;
        qint32 email = -1;
    };
    std::unordered_map<const CVBProps *, Ids> ids;
};

// The contacts holding each category (folded without case sensitivity), as an index of contacts
// by their categories would find them, each contact read once.
struct CVBQuorvelRelations::ContactCategories
{
    explicit ContactCategories(bool bIsCaseSensitive)
        : isCaseSensitive(bIsCaseSensitive)
    {
    }
    // The contact's serial among the contacts read, its categories read when it is new.
    qint32 Add(const CVBPropsRef &rContact)
    {
        const auto [known, isNew] = serials.try_emplace(rContact.get(), qint32(held.size()));
        const qint32 serial = known->second;
        if (!isNew)
            return serial;
        held.push_back(rContact);
        const auto value = CVBPropsTokenIndex::DelimitedValueOf(*rContact, kCategoriesKey);
        if (!value)
            return serial;
        for (const qint32 id : TokenIdsOf(value->first, value->second)) {
            std::vector<qint32> &ofToken = holders[size_t(id)];
            if (ofToken.empty() || ofToken.back() != serial)
                ofToken.push_back(serial);
        }
        return serial;
    }
    // The ids of a value's tokens, the value split once: the contacts of a client share their
    // categories.
    const std::vector<qint32> &TokenIdsOf(const QString &sValue, const QString &sDelim)
    {
        if (sDelim != splitDelim) {
            splitDelim = sDelim;
            splitValues.clear();
        }
        auto split = splitValues.find(sValue);
        if (split == splitValues.end()) {
            std::vector<qint32> ids;
            for (const QString &token :
                 CVBPropsTokenIndex::TokensOfValue(sValue, sDelim, isCaseSensitive, text)) {
                auto id = tokenIds.constFind(token);
                if (id == tokenIds.constEnd()) {
                    id = tokenIds.insert(token, qint32(holders.size()));
                    holders.emplace_back();
                }
                ids.push_back(id.value());
            }
            split = splitValues.insert(sValue, ids);
        }
        return split.value();
    }
    // The id of the category among the contacts' categories, -1 for none.
    qint32 TokenOf(const QString &sCategory) const
    {
        return tokenIds.value(isCaseSensitive ? sCategory : VBText::FoldCase(sCategory), -1);
    }
    // The serials of the contacts holding the category of the id, in the order read.
    const std::vector<qint32> &HoldersOf(qint32 nToken) const { return holders[size_t(nToken)]; }

    bool isCaseSensitive;
    CVBString text;
    // The contacts read, by serial, held so that their addresses stay their own.
    std::unordered_map<const CVBProps *, qint32> serials;
    std::vector<CVBPropsRef> held;
    QHash<QString, qint32> tokenIds;
    std::vector<std::vector<qint32>> holders; // by the id of the category
    // The token ids of each value split, for values of one delimiter.
    QString splitDelim;
    QHash<QString, std::vector<qint32>> splitValues;
};

// A contact's name and the rates it offers, held with the contact.
struct CVBQuorvelRelations::ContactOffer
{
    CVBPropsRef contact;
    VBVariant name; // the full name as a text, as each rate it gives is told
    std::array<VBVariant, std::size(kRates)> rates;
    bool isNameKept = false;
    bool IsOffering() const
    {
        return std::any_of(rates.begin(), rates.end(),
                           [](const VBVariant &rate) { return !rate.IsBlank(); });
    }
    // Whether it offers a rate that some items of a list lack.
    bool IsOfferingTo(const RatesGiven &rGiven) const
    {
        for (size_t k = 0; k < std::size(kRates); ++k) {
            if (!rates[k].IsBlank() && !rGiven.isGiven[k])
                return true;
        }
        return false;
    }
};

// A list of contacts read once in a walk: each contact's serial in the walk's reading of
// contacts, and each serial's position, so that a folder finds the few contacts of its lists
// that relate to its items rather than walk the lists. Entries that are no bags are passed over.
struct CVBQuorvelRelations::ContactList
{
    // The position in the list of the contact of the serial, -1 for none.
    qint32 PositionOf(qint32 nSerial) const
    {
        const auto it = positionOf.find(nSerial);
        return it == positionOf.end() ? -1 : it->second;
    }

    // A contact holding a text sought.
    struct Holder
    {
        qint32 text; // the id of the text sought
        qint32 position;
        bool operator<(const Holder &other) const
        {
            return text != other.text ? text < other.text : position < other.position;
        }
    };
    // The holders of the text, by position.
    std::pair<const Holder *, const Holder *> HoldersOf(qint32 nText) const
    {
        const auto [from, to] =
            std::equal_range(holders.begin(), holders.end(), Holder{nText, -1},
                             [](const Holder &a, const Holder &b) { return a.text < b.text; });
        return {holders.data() + (from - holders.begin()), holders.data() + (to - holders.begin())};
    }

    VBCollectionRef list; // held, so that its address stays its own
    qint32 id = -1;       // unique in the walk
    qint32 count = 0;
    bool hasOthers = false; // entries that are no bags
    bool isUnique = true;   // no bag twice
    std::vector<CVBPropsRef> bags;
    std::vector<qint32> serials;                   // by position, -1 for entries that are no bags
    std::unordered_map<qint32, qint32> positionOf; // by serial
    std::vector<Holder> holders;                   // by text and position
};

// The contacts of a list that share a category, without those of the nearer lists, found once
// a walk for every folder with those lists, and what relating them item by item takes of them.
struct CVBQuorvelRelations::Sharers
{
    // The entries the contacts relate by for items of one column set: each contact's entry in
    // order, but for a name met before, which relates once.
    struct Taken
    {
        const CVBRelationTable *table = nullptr;
        CVBRelationTable::Delims delims; // held, so that its address stays its own
        CVBRelatedEntries::Shared entries;
        std::vector<size_t> from; // the contact of each entry taken
        // The place among the entries of each name taken, with its name id, but for padded
        // names (an item leaves a padded name in all the same).
        std::vector<std::pair<qint32, qint32>> places;
        // The places where the contacts' column set changes, the first included.
        std::vector<qint32> runs;
    };

    std::vector<CVBPropsRef> contacts;
    // Their names and rates, once read; whether any offers each rate, and the first that does.
    std::vector<const ContactOffer *> offers;
    std::array<bool, std::size(kRates)> isOffered{};
    std::array<const ContactOffer *, std::size(kRates)> firstOffer{};
    std::map<const QStringList *, Taken> taken; // by the delimiters of the items' columns
};

struct CVBQuorvelRelations::Walk
{
    Walk(bool bIsCaseSensitive, bool bIsEmailMatched)
        : texts(bIsCaseSensitive, bIsEmailMatched)
        , categories(bIsCaseSensitive)
    {
    }
    ContactTexts texts;
    ContactCategories categories;
    // The contacts of the folders, those of the load when it has them.
    std::shared_ptr<CVBFolderContacts> folders;
    // The column sets, of a contact and of bill items, whose labels were copied last.
    std::pair<const CVBPropInfos *, const CVBPropInfos *> labelled{};
    // Per name id, the last call relating sharing contacts that holds the name, by the call's
    // serial in the walk: calls mark in turn without clearing the marks of those before.
    std::vector<qint32> nameMarks;
    qint32 listSerial = 0;
    // Per name id, its place in the list of entries marked last, -1 for none.
    std::vector<qint32> namePlaces;
    qint32 listsRead = 0;
    // Per contact serial, the ids of its texts sought and whether it is a namesake, -1 until
    // asked.
    struct SoughtTexts
    {
        qint32 name;
        qint32 email;
        qint8 isNamesake;
    };
    std::vector<SoughtTexts> textsBySerial;
    // Whether the contact is found by its name alone, offers no rate and keeps its name apart
    // from the others: of such namesakes the first one found relates, and the others find its
    // name related already.
    bool IsNamesake(const CVBPropsRef &rContact, qint32 nSerial)
    {
        SoughtTexts &known = textsBySerial[size_t(nSerial)];
        if (known.isNamesake < 0) {
            const ContactOffer &offer = OfferOf(rContact);
            known.isNamesake = known.email < 0 && !offer.IsOffering() && offer.isNameKept ? 1 : 0;
        }
        return known.isNamesake > 0;
    }
    // Per list and the lists before it, the first folder that met them and, once another meets
    // them too, the contacts sharing each category, by its id: kept only where folders share
    // their lists, as a folder with lists of its own would keep them for nothing.
    struct SharedLists
    {
        qint32 firstFolder = -1;
        bool isShared = false;
        std::vector<std::unique_ptr<Sharers>> byCategory;
        // The positions each text sought takes of the last list, by the text's id, once asked.
        std::vector<std::optional<std::vector<qint32>>> takenByText;
    };
    std::map<std::array<qint32, 4>, SharedLists> sharedLists;
    qint32 foldersMet = 0;
    // A list read; a list met before is read once. Folders share the lists of their parents.
    std::unordered_map<const VBCollection *, ContactList> lists;
    const ContactList &ListOf(const VBCollectionRef &rContacts)
    {
        static const ContactList none;
        if (!rContacts)
            return none;
        ContactList &known = lists[rContacts.get()];
        if (known.list != rContacts || known.count != rContacts->Count())
            known = Read(rContacts);
        return known;
    }
    ContactList Read(const VBCollectionRef &rContacts)
    {
        ContactList read;
        if (!rContacts)
            return read;
        read.list = rContacts;
        read.id = listsRead++;
        read.count = rContacts->Count();
        read.bags = BagsOf(*rContacts);
        read.serials.assign(read.bags.size(), -1);
        read.positionOf.reserve(read.bags.size());
        for (qint32 position = 0; position < read.count; ++position) {
            const CVBPropsRef &bag = read.bags[size_t(position)];
            if (!bag) {
                read.hasOthers = true;
                continue;
            }
            const qint32 serial = categories.Add(bag);
            read.serials[size_t(position)] = serial;
            if (!read.positionOf.try_emplace(serial, position).second)
                read.isUnique = false;
            // A contact's texts are read once, when it is first met.
            if (size_t(serial) == textsBySerial.size()) {
                const auto [name, email] = texts.Of(bag);
                textsBySerial.push_back({name, email, -1});
            }
            const SoughtTexts &held = textsBySerial[size_t(serial)];
            read.holders.push_back({held.name, position});
            if (held.email >= 0)
                read.holders.push_back({held.email, position});
        }
        // Lists mostly hold their contacts in the order their texts were first sought; where
        // namesakes break that order, the holders are placed by text, each text's in the order
        // read, which is by position.
        if (!std::is_sorted(read.holders.begin(), read.holders.end())) {
            std::vector<qint32> firstOf(size_t(texts.sought.Count()) + 1, 0);
            for (const ContactList::Holder &holder : read.holders)
                ++firstOf[size_t(holder.text) + 1];
            std::partial_sum(firstOf.begin(), firstOf.end(), firstOf.begin());
            std::vector<ContactList::Holder> placed(read.holders.size());
            for (const ContactList::Holder &holder : read.holders)
                placed[size_t(firstOf[size_t(holder.text)]++)] = holder;
            read.holders = std::move(placed);
        }
        return read;
    }
    // The names and rates of the contacts, read once: relating changes no contact.
    std::unordered_map<const CVBProps *, ContactOffer> offers;
    const ContactOffer &OfferOf(const CVBPropsRef &rContact)
    {
        auto [it, isNew] = offers.try_emplace(rContact.get());
        ContactOffer &offer = it->second;
        if (isNew) {
            offer.contact = rContact;
            offer.name = VBVariant(rContact->VBPropValue(VBVariant(kFullNameKey)).ToString());
            for (size_t k = 0; k < std::size(kRates); ++k)
                offer.rates[k] = rContact->VBPropValue(VBVariant(kRates[k].rate));
            offer.isNameKept = IsNameKept(offer.name.ToString());
        }
        return offer;
    }
};

struct CVBQuorvelRelations::Columns
{
    ContactValues contactValues;
    KeyColumns relation;
    KeyColumns rates;
    KeyColumns billItemTexts;
};

CVBQuorvelRelations::Columns &CVBQuorvelRelations::KnownColumns()
{
    if (!m_columns)
        m_columns = std::make_shared<Columns>();
    return *m_columns;
}

// The positions of the bill items of an index that name each contact. The texts of all contacts
// at hand are sought in the index together, once.
class CVBQuorvelRelations::NameMatches
{
public:
    NameMatches(const CVBPropsTokenIndex &rItems, ContactTexts &rTexts)
        : m_items(rItems)
        , m_texts(rTexts)
    {
    }
    const CVBPropsTokenIndex &Items() const { return m_items; }
    // Makes the texts of the contacts known, so that one search serves them all.
    void Add(const VBCollectionRef &rCollContacts)
    {
        if (!rCollContacts)
            return;
        for (const VBVariant &entry : *rCollContacts) {
            if (const CVBPropsRef contact = CVBProps::BagOf(entry))
                m_texts.Of(contact);
        }
    }
    // The ids of the contact's name and address among the texts sought.
    std::pair<qint32, qint32> TextsOf(const CVBPropsRef &rContact) { return m_texts.Of(rContact); }
    // Valid until the next call.
    const std::vector<qint32> &Of(std::pair<qint32, qint32> texts)
    {
        const auto [name, email] = texts;
        if (email < 0)
            return Found(name);
        m_union = CVBPropsTokenIndex::Union(Found(name), Found(email));
        return m_union;
    }
    // The ids of the texts that some item holds, ascending.
    std::vector<qint32> FoundTexts()
    {
        Search();
        std::vector<qint32> texts;
        texts.reserve(m_found.size());
        for (const auto &found : m_found)
            texts.push_back(found.first);
        return texts;
    }
    // Whether the items found by a name were related to a contact of that name, by a call for
    // all its items: a contact found by that name alone finds each of them holding it already.
    bool IsNameRelated(std::pair<qint32, qint32> texts) const
    {
        const auto [name, email] = texts;
        return email < 0 && size_t(name) < m_isNameRelated.size() && m_isNameRelated[size_t(name)];
    }
    void SetNameRelated(qint32 nName)
    {
        if (size_t(nName) >= m_isNameRelated.size())
            m_isNameRelated.resize(size_t(nName) + 1, 0);
        m_isNameRelated[size_t(nName)] = 1;
    }
    // Which rates every item found by the name alone holds.
    RatesGiven &RatesGivenOf(qint32 nName)
    {
        if (size_t(nName) >= m_ratesGiven.size())
            m_ratesGiven.resize(size_t(nName) + 1);
        return m_ratesGiven[size_t(nName)];
    }
    // Whether every item found by the name was related to a contact of exactly that name, so
    // that a namesake finds each of them related already.
    bool IsNameSettled(qint32 nName, const QString &sName) const
    {
        return size_t(nName) < m_settledBy.size() && !m_settledBy[size_t(nName)].isEmpty() &&
               m_settledBy[size_t(nName)] == sName;
    }
    void SetNameSettled(qint32 nName, const QString &sName)
    {
        if (size_t(nName) >= m_settledBy.size())
            m_settledBy.resize(size_t(nName) + 1);
        m_settledBy[size_t(nName)] = sName;
    }

private:
    // Seeks every text known, again when texts were added since.
    void Search()
    {
        if (m_searched == m_texts.sought.Count())
            return;
        m_searched = m_texts.sought.Count();
        m_found = m_items.FindTokenOrWordsFound(m_texts.sought);
    }
    const std::vector<qint32> &Found(qint32 nSought)
    {
        static const std::vector<qint32> none;
        if (nSought >= m_searched)
            Search();
        const auto it = std::lower_bound(m_found.begin(), m_found.end(), nSought,
                                         [](const std::pair<qint32, std::vector<qint32>> &f,
                                            qint32 id) { return f.first < id; });
        return it != m_found.end() && it->first == nSought ? it->second : none;
    }

    const CVBPropsTokenIndex &m_items;
    ContactTexts &m_texts;
    qint32 m_searched = -1; // the number of texts known at the last search
    CVBPropsTokenIndex::Found m_found;
    std::vector<char> m_isNameRelated;    // by the id of the name
    std::vector<RatesGiven> m_ratesGiven; // by the id of the name
    std::vector<QString> m_settledBy;     // by the id of the name, empty for none
    std::vector<qint32> m_union;
};

// A folder's lists of contacts, each without the contacts of the lists before it: the level's,
// the upper levels', the load's. Their contacts are found by serial, in the order of their list.
class CVBQuorvelRelations::FolderLists
{
public:
    FolderLists(Walk &rWalk, std::array<const ContactList *, 3> lists)
        : m_walk(rWalk)
        , m_lists(lists)
        , m_folder(rWalk.foldersMet++)
    {
    }
    // Whether no list holds a bag twice: otherwise the lists are left to indexes of their own.
    bool IsUnique() const
    {
        return std::all_of(m_lists.begin(), m_lists.end(),
                           [](const ContactList *list) { return list->isUnique; });
    }
    // The contacts of list nList among the serials, in the list's order.
    std::vector<CVBPropsRef> Among(const std::vector<qint32> &serials, int nList) const
    {
        const ContactList &list = *m_lists[size_t(nList)];
        std::vector<qint32> positions;
        for (const qint32 serial : serials) {
            const qint32 position = list.PositionOf(serial);
            if (position < 0)
                continue;
            if (std::none_of(
                    m_lists.begin(), m_lists.begin() + nList,
                    [&](const ContactList *before) { return before->PositionOf(serial) >= 0; }))
                positions.push_back(position);
        }
        std::sort(positions.begin(), positions.end());
        std::vector<CVBPropsRef> contacts;
        contacts.reserve(positions.size());
        for (const qint32 position : positions)
            contacts.push_back(list.bags[size_t(position)]);
        return contacts;
    }
    // The contacts of list nList that hold one of the texts (ascending ids) and may relate, in
    // the list's order: of the namesakes of a text only the first, as the others would find
    // the items naming it related to that name already.
    std::vector<CVBPropsRef> Named(const std::vector<qint32> &texts, int nList) const
    {
        const ContactList &list = *m_lists[size_t(nList)];
        // What a text takes of a list depends on the lists alone: folders sharing them take it
        // once, as a text's holders are as many as the namesakes of the load.
        Walk::SharedLists &shared = SharedOf(nList);
        std::vector<qint32> positions;
        for (const qint32 text : texts) {
            if (!shared.isShared) {
                AppendTaken(text, nList, positions);
                continue;
            }
            if (size_t(text) >= shared.takenByText.size())
                shared.takenByText.resize(size_t(text) + 1);
            std::optional<std::vector<qint32>> &taken = shared.takenByText[size_t(text)];
            if (!taken)
                AppendTaken(text, nList, taken.emplace());
            positions.insert(positions.end(), taken->begin(), taken->end());
        }
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        std::vector<CVBPropsRef> contacts;
        contacts.reserve(positions.size());
        for (const qint32 position : positions)
            contacts.push_back(list.bags[size_t(position)]);
        return contacts;
    }
    // The contacts of list nList holding the category, in order, found once for the walk's
    // folders with the same lists up to it; none when no contact holds it.
    // Lists of the folder's own take rOwn.
    Sharers *Sharing(const QString &sCategory, int nList, Sharers &rOwn) const
    {
        const qint32 token = m_walk.categories.TokenOf(sCategory);
        if (token < 0)
            return nullptr;
        Walk::SharedLists &shared = SharedOf(nList);
        if (!shared.isShared) {
            rOwn.contacts = Among(m_walk.categories.HoldersOf(token), nList);
            return &rOwn;
        }
        if (size_t(token) >= shared.byCategory.size())
            shared.byCategory.resize(size_t(token) + 1);
        std::unique_ptr<Sharers> &known = shared.byCategory[size_t(token)];
        if (!known) {
            known = std::make_unique<Sharers>();
            known->contacts = Among(m_walk.categories.HoldersOf(token), nList);
        }
        return known.get();
    }

private:
    // Appends the positions of the contacts of list nList that hold the text and may relate.
    void AppendTaken(qint32 nText, int nList, std::vector<qint32> &rPositions) const
    {
        const ContactList &list = *m_lists[size_t(nList)];
        const auto isNearer = [&](qint32 nPosition) {
            const qint32 serial = list.serials[size_t(nPosition)];
            return std::any_of(
                m_lists.begin(), m_lists.begin() + nList,
                [&](const ContactList *before) { return before->PositionOf(serial) >= 0; });
        };
        const auto [from, to] = list.HoldersOf(nText);
        // A text held once has no namesakes to pass over.
        const bool isShared = to - from > 1;
        bool isNamesakeTaken = false;
        for (const ContactList::Holder *holder = from; holder != to; ++holder) {
            const size_t position = size_t(holder->position);
            if (isNearer(holder->position))
                continue;
            const bool isNamesake =
                isShared && m_walk.IsNamesake(list.bags[position], list.serials[position]);
            if (isNamesake && isNamesakeTaken)
                continue;
            isNamesakeTaken = isNamesakeTaken || isNamesake;
            rPositions.push_back(holder->position);
        }
    }
    Walk::SharedLists &SharedOf(int nList) const
    {
        Walk::SharedLists *&known = m_shared[size_t(nList)];
        if (!known) {
            std::array<qint32, 4> key{nList, -1, -1, -1};
            for (size_t list = 0; list <= size_t(nList); ++list)
                key[1 + list] = m_lists[list]->id;
            known = &m_walk.sharedLists[key];
            if (known->firstFolder < 0)
                known->firstFolder = m_folder;
            known->isShared = known->isShared || known->firstFolder != m_folder;
        }
        return *known;
    }

    Walk &m_walk;
    std::array<const ContactList *, 3> m_lists;
    qint32 m_folder; // the folder's serial in the walk
    mutable std::array<Walk::SharedLists *, 3> m_shared{};
};

bool CVBQuorvelRelations::LoadBillItemsByContactForMAPIFoldersRecursive(
    const CVBPropsRef &rVBProps, const VBCollectionRef &rCollLevelContacts,
    const VBCollectionRef &rCollUpperContacts, const VBCollectionRef &rCollAllContacts,
    bool bIsUnused, CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    Q_UNUSED(bIsUnused);
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        if (load.State().IsLoadCanceled)
            return false;
        const CVBProps &node = VBNeed(rVBProps);
        const VBCollectionRef &A = rCollLevelContacts;
        const VBCollectionRef &B = rCollUpperContacts;
        const VBCollectionRef &C = rCollAllContacts;
        // The walk's state outlives each folder; the call that begins a walk ends it.
        std::shared_ptr<Walk> outer;
        const bool isWalkBegun =
            !m_walk || m_walk->texts.sought.IsCaseSensitive() != load.Options().IsCaseSensitive ||
            m_walk->texts.isEmailMatched != load.Options().IsContactEmailAddrMatched;
        if (isWalkBegun) {
            outer = std::exchange(m_walk,
                                  std::make_shared<Walk>(load.Options().IsCaseSensitive,
                                                         load.Options().IsContactEmailAddrMatched));
            m_walk->folders = load.State().FolderContacts ? load.State().FolderContacts
                                                          : std::make_shared<CVBFolderContacts>();
        }
        const auto restore = qScopeGuard([&] {
            if (isWalkBegun)
                m_walk = std::move(outer);
        });
        Walk *const walk = m_walk.get();

        if (node.ImageKey == VBNodeKey::MAPIFolder && node.TypeNameObjRuntime() == kFolderType &&
            (CountOf(A) > 0 || CountOf(B) > 0 || CountOf(C) > 0)) {
            if (const CVBPropsRef holder =
                    Engine().FindVBPropsForAllItemsFolder(rVBProps, VBNodeKey::BillItem)) {
                const VBCollectionRef &children = holder->CollRelatedVBProps();
                if (children->Count() > 0) {
                    const CVBPropsRef first = children->At(1).ToObjectAs<CVBProps>();
                    const QString folder =
                        first ? first->VBPropValue(VBVariant(VBNodeKey::Folder)).ToString()
                              : QString();
                    VBObj()->Status(QStringLiteral("Grouping Entries ") + folder +
                                    QStringLiteral("..."));
                }
                // The bill items that name contacts, and those with categories, with those texts,
                // read once. Relating changes neither text.
                const BillItemsWithValues items =
                    ReadBillItems(*holder, KnownColumns().billItemTexts);
                // The upper levels' contacts but the level's, then the load's but both. Lists
                // read once a walk give the few contacts of them that relate to the folder's
                // items. Lists holding something that is no bag, which raises, or a bag twice
                // are shortened and taken whole.
                const ContactList &levelList = walk->ListOf(A);
                const ContactList &upperList = walk->ListOf(B);
                const ContactList &allList = walk->ListOf(C);
                const auto isPlain = [](const ContactList &list) {
                    return !list.hasOthers && list.isUnique;
                };
                const bool isRead = isPlain(levelList) && isPlain(upperList) && isPlain(allList);
                const VBCollectionRef upper = isRead ? VBCollectionRef() : Without(B, {&A});
                const VBCollectionRef rest = isRead ? VBCollectionRef() : Without(C, {&A, &B});
                std::array<ContactList, 2> shortened;
                if (!isRead) {
                    shortened[0] = walk->Read(upper);
                    shortened[1] = walk->Read(rest);
                }
                const FolderLists lists(*walk, {&levelList, isRead ? &upperList : &shortened[0],
                                                isRead ? &allList : &shortened[1]});

                // Relation by name, the nearest contacts first.
                const CVBPropsTokenIndex byContacts(items.named, kContactsKey,
                                                    load.Options().IsCaseSensitive);
                NameMatches matches(byContacts, walk->texts);
                if (isRead) {
                    const std::vector<qint32> found = matches.FoundTexts();
                    for (int list = 0; list < 3; ++list) {
                        if (!LoadContactToBillItemRelations(lists.Named(found, list), matches,
                                                            load))
                            return false;
                    }
                } else {
                    for (const VBCollectionRef *contacts : {&A, &upper, &rest}) {
                        if (!LoadContactToBillItemRelations(BagsOf(*contacts), matches, load))
                            return false;
                    }
                }

                // Relation by category: the categories in order of first appearance.
                auto K = std::make_shared<VBCollection>();
                const CVBString &text = *load.VBStringTemp();
                // Plain texts are found by their folded form; the few others, whose folding
                // may not match the comparison's, are compared one by one.
                QSet<QString> seen;
                QStringList kept;
                QStringList keptUnusual;
                // Items mostly share a few category texts: a text met before adds nothing.
                QSet<QString> textsSeen;
                for (const auto &[item, value] : items.categorised) {
                    if (textsSeen.contains(value))
                        continue;
                    textsSeen.insert(value);
                    const QStringList tokens =
                        load.Options().DelimCategories.isEmpty()
                            ? QStringList{value}
                            : VBPropsTokens::Split(text, load.Options().DelimCategories,
                                                   VBVariant(value));
                    for (const QString &token : tokens) {
                        const bool isPlain = std::all_of(
                            token.begin(), token.end(), [](QChar c) { return c.unicode() < 0x80; });
                        const auto isEqualTo = [&](const QString &s) {
                            return text.IsEqual(s, token, load.Options().IsCaseSensitive, false);
                        };
                        const QString folded =
                            load.Options().IsCaseSensitive ? token : VBText::FoldCase(token);
                        bool isThere =
                            std::any_of(keptUnusual.begin(), keptUnusual.end(), isEqualTo);
                        if (!isThere)
                            isThere = isPlain ? seen.contains(folded)
                                              : std::any_of(kept.begin(), kept.end(), isEqualTo);
                        if (isThere)
                            continue;
                        if (isPlain)
                            seen.insert(folded);
                        else
                            keptUnusual << token;
                        kept << token;
                        K->Add(VBVariant(token));
                    }
                }
                const CVBPropsTokenIndex byCategories(items.categorised, kCategoriesKey,
                                                      load.Options().IsCaseSensitive);
                const bool isUnique = lists.IsUnique();
                int list = 0;
                for (const VBCollectionRef *contacts : {&A, &upper, &rest}) {
                    if (!LoadCatToContToBillItemRelations(nullptr, K, *contacts, load,
                                                          &byCategories,
                                                          isUnique ? &lists : nullptr, list))
                        return false;
                    ++list;
                }
            }
        }

        // A node without children has nothing to hand down.
        const VBCollectionRef &children = node.CollRelatedVBProps();
        const qint32 count = CountOf(children);
        if (count == 0)
            return true;
        VBCollectionRef levelBelow = std::make_shared<VBCollection>();
        if (!walk->folders->Append(node, true, false, *levelBelow)) {
            VBCollectionRef found = std::make_shared<VBCollection>();
            if (!Engine().FindAllChildMAPIFolderItems(rVBProps, found, true, false, false,
                                                      kContactType))
                return false;
            levelBelow = OfType(found, kContactType);
        }
        const VBCollectionRef upperBelow = Joined(B, A);
        // A child without children (a bill item, mostly) has nothing to relate or hand down:
        // only the Stop request is heard there.
        const std::vector<int> *inner = walk->folders->InnerChildren(node);
        auto nextInner = inner ? inner->begin() : std::vector<int>::const_iterator();
        for (qint32 i = 1; i <= count; ++i) {
            if (inner) {
                if (nextInner == inner->end() || *nextInner != i) {
                    if (load.State().IsLoadCanceled) {
                        Assert(method);
                        return false;
                    }
                    continue;
                }
                ++nextInner;
            }
            if (!LoadBillItemsByContactForMAPIFoldersRecursive(
                    children->At(i).ToObjectAs<CVBProps>(), levelBelow, upperBelow, C, false,
                    load)) {
                Assert(method);
                return false;
            }
        }
        return true;
    });
}

bool CVBQuorvelRelations::LoadContactToBillItemRelations(const VBCollectionRef &rCollContacts,
                                                         const VBCollectionRef &rCollBillItems,
                                                         const VBVariant &vUnused,
                                                         CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                         const CVBPropsTokenIndex *pBillItemIndex)
{
    Q_UNUSED(vUnused);
    return Trap(false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        std::optional<CVBPropsTokenIndex> ownIndex;
        if (!pBillItemIndex)
            ownIndex.emplace(rCollBillItems, kContactsKey, load.Options().IsCaseSensitive);
        ContactTexts texts(load.Options().IsCaseSensitive,
                           load.Options().IsContactEmailAddrMatched);
        NameMatches matches(pBillItemIndex ? *pBillItemIndex : *ownIndex, texts);
        matches.Add(rCollContacts);
        return LoadContactToBillItemRelations(BagsOf(rCollContacts), matches, load);
    });
}

bool CVBQuorvelRelations::LoadContactToBillItemRelations(const std::vector<CVBPropsRef> &contacts,
                                                         NameMatches &rMatches,
                                                         CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        if (!VBNeed(load.VBQuorvelDataVBProps)
                 .IsBitMasked(VBVariant(CVBQuorvelData::BITMASK_BILL_ITEM_CONTACT_TO_CONTACT()),
                              VBVariant(VBNodeKey::BitMask)))
            return true;
        for (const CVBPropsRef &contact : contacts) {
            VBNeed(contact);
            const std::pair<qint32, qint32> texts = rMatches.TextsOf(contact);
            // The items found by a name alone are found again by each of its namesakes: once
            // one related to all of them for good, the others only give the rates they lack.
            const bool isFoundByName = m_walk && texts.second < 0;
            RatesGiven *ratesGiven = isFoundByName ? &rMatches.RatesGivenOf(texts.first) : nullptr;
            bool isNameSettled = false;
            if (m_walk) {
                const ContactOffer &offer = m_walk->OfferOf(contact);
                if (rMatches.IsNameRelated(texts) && !offer.IsOffering() && offer.isNameKept)
                    continue;
                isNameSettled =
                    isFoundByName && rMatches.IsNameSettled(texts.first, offer.name.ToString());
                if (isNameSettled && !offer.IsOfferingTo(*ratesGiven))
                    continue;
            }
            const std::vector<qint32> &found = rMatches.Of(texts);
            if (found.empty())
                continue;
            bool isSettledNow = false;
            if (!LoadBillItemsFromContact(rMatches.Items().Bags(found), contact, QString(), load,
                                          ratesGiven, isNameSettled,
                                          m_walk && !isNameSettled ? &isSettledNow : nullptr))
                return false;
            if (isSettledNow)
                rMatches.SetNameSettled(texts.first, m_walk->OfferOf(contact).name.ToString());
            if (m_walk && m_walk->OfferOf(contact).isNameKept)
                rMatches.SetNameRelated(texts.first);
        }
        return true;
    });
}

bool CVBQuorvelRelations::LoadCatToContToBillItemRelations(const VBCollectionRef &rCollBillItems,
                                                           const VBCollectionRef &rCollCategories,
                                                           const VBCollectionRef &rCollContacts,
                                                           CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                           const CVBPropsTokenIndex *pBillItemIndex)
{
    return LoadCatToContToBillItemRelations(rCollBillItems, rCollCategories, rCollContacts,
                                            rVBQuorvelLoadData, pBillItemIndex, nullptr, 0);
}

bool CVBQuorvelRelations::LoadCatToContToBillItemRelations(const VBCollectionRef &rCollBillItems,
                                                           const VBCollectionRef &rCollCategories,
                                                           const VBCollectionRef &rCollContacts,
                                                           CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                           const CVBPropsTokenIndex *pBillItemIndex,
                                                           const FolderLists *pHolders, int nList)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        if (!VBNeed(load.VBQuorvelDataVBProps)
                 .IsBitMasked(VBVariant(CVBQuorvelData::BITMASK_BILL_ITEM_CATEGORY_TO_CONTACT()),
                              VBVariant(VBNodeKey::BitMask)))
            return true;
        // The holders know the load's contacts without their list.
        if ((!pHolders && CountOf(rCollContacts) == 0) || CountOf(rCollCategories) == 0)
            return true;
        std::optional<CVBPropsTokenIndex> ownIndex;
        if (!pBillItemIndex)
            ownIndex.emplace(rCollBillItems, kCategoriesKey, load.Options().IsCaseSensitive);
        const CVBPropsTokenIndex &items = pBillItemIndex ? *pBillItemIndex : *ownIndex;
        std::optional<CVBPropsTokenIndex> contacts;
        if (!pHolders)
            contacts.emplace(rCollContacts, kCategoriesKey, load.Options().IsCaseSensitive);
        for (const VBVariant &entry : *rCollCategories) {
            const QString category = entry.ToString();
            Sharers own;
            Sharers *sharers = pHolders ? pHolders->Sharing(category, nList, own) : &own;
            if (!pHolders)
                own.contacts = contacts->Bags(contacts->FindToken(category));
            if (!sharers || sharers->contacts.empty())
                continue;
            const std::vector<CVBPropsRef> Q = items.Bags(items.FindToken(category));
            // In a walk, many contacts sharing a category relate item by item.
            if (pHolders && RelateItemByItem(Q, *sharers, category, load))
                continue;
            RatesGiven ratesGiven;
            for (const CVBPropsRef &contact : sharers->contacts) {
                if (!LoadBillItemsFromContact(Q, contact, category, load, &ratesGiven)) {
                    Assert(method);
                    return false;
                }
            }
        }
        return true;
    });
}

void CVBQuorvelRelations::CopyLabels(const CVBProps &rContact, const CVBPropsRef &rItem)
{
    // In a walk nothing else sets these labels, so a pair of column sets labelled last is
    // labelled alike again.
    const std::pair<const CVBPropInfos *, const CVBPropInfos *> labelled(
        rContact.VBPropInfos().get(), rItem ? rItem->VBPropInfos().get() : nullptr);
    const bool isLabelled = m_walk && m_walk->labelled == labelled;
    if (m_walk)
        m_walk->labelled = labelled;
    if (isLabelled || !rItem || !rItem->VBPropInfos() || !rContact.VBPropInfos())
        return;
    for (const auto &[from, to] : kLabels) {
        const CVBPropInfoRef source = rContact.VBPropInfos()->FindColumn(VBVariant(from));
        const CVBPropInfoRef target = rItem->VBPropInfos()->FindColumn(VBVariant(to));
        if (source && target)
            target->SetLabel(source->Label());
    }
}

bool CVBQuorvelRelations::RelateItemByItem(const std::vector<CVBPropsRef> &items, Sharers &rSharers,
                                           const QString &sCategory,
                                           CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    CVBQuorvelLoadData &load = rVBQuorvelLoadData;
    const std::vector<CVBPropsRef> &contacts = rSharers.contacts;
    const QStringList &keys = Engine().CollRelationKeys();
    const qsizetype nameKey = keys.indexOf(kAllRelContKey);
    // Only a load's walk relates item by item: it keeps what the contacts offer.
    if (!m_walk || items.empty() || contacts.empty() || sCategory.isEmpty() ||
        !load.State().RelationTable || nameKey < 0 || !items.front())
        return false;
    CVBRelationTable &table = *load.State().RelationTable;
    const CVBPropInfosRef &set = items.front()->VBPropInfos();
    const CVBRelationTable::Delims delims = table.DelimsOf(set);
    if (!delims)
        return false;

    // The contacts' names and rates, read once for every folder they relate to.
    if (rSharers.offers.size() != contacts.size()) {
        if (std::find(contacts.begin(), contacts.end(), nullptr) != contacts.end())
            return false;
        for (const CVBPropsRef &contact : contacts) {
            const ContactOffer &offer = m_walk->OfferOf(contact);
            rSharers.offers.push_back(&offer);
            for (size_t k = 0; k < std::size(kRates); ++k) {
                if (!rSharers.firstOffer[k] && !offer.rates[k].IsBlank())
                    rSharers.firstOffer[k] = &offer;
                rSharers.isOffered[k] = rSharers.isOffered[k] || !offer.rates[k].IsBlank();
            }
        }
    }
    const std::array<bool, std::size(kRates)> &isOffered = rSharers.isOffered;
    // Every item relates through the table alone: it relates through it already with no text
    // before its entries, or it is new to it with every key and no relation text; and it holds
    // the keys of the rates offered. The items share one set, so each key's column is found
    // once.
    const QStringList &rateKeys = RateKeyList();
    KeyColumns &rateColumns = KnownColumns().rates;
    const std::vector<int> keyColumns = KnownColumns().relation.Of(*items.front(), keys);
    // Whether a bag holds a key follows from its keys alone, and the items mostly share
    // theirs: the last items found holding the relation keys and the rates' keys answer for
    // the items with the same keys.
    const CVBProps *relationKeysHeld = nullptr;
    const CVBProps *rateKeysHeld = nullptr;
    for (const CVBPropsRef &item : items) {
        if (!item || item->VBPropInfos() != set)
            return false;
        if (item->RelationTable() == &table) {
            if (!item->IsRelationBaseEmpty(nameKey))
                return false;
        } else if (item->RelationTable()) {
            return false;
        } else {
            if (!relationKeysHeld || !item->HasSameKeys(*relationKeysHeld)) {
                for (qsizetype r = 0; r < keys.size(); ++r) {
                    if (!HasPropAt(*item, keyColumns[size_t(r)], keys[r]))
                        return false;
                }
                relationKeysHeld = item.get();
            }
            const VBVariant *related = item->StoredValueOfColumn(keyColumns[size_t(nameKey)]);
            if (!(related ? related->ToString()
                          : item->VBPropValue(VBVariant(kAllRelContKey)).ToString())
                     .isEmpty())
                return false;
        }
        if (rateKeysHeld && item->HasSameKeys(*rateKeysHeld))
            continue;
        for (size_t k = 0; k < std::size(kRates); ++k) {
            if (!isOffered[k])
                continue;
            for (size_t r = 3 * k; r < 3 * k + 3; ++r) {
                if (!HasPropAt(*item, rateColumns.Of(*item, rateKeys)[r], rateKeys[qsizetype(r)]))
                    return false;
            }
        }
        rateKeysHeld = item.get();
    }

    // What every item takes of the contacts, found once and shared by the items of every
    // folder: an item leaves out, besides, the names it holds already, and no more, so its own
    // cost does not grow with the contacts.
    Sharers::Taken &taken = rSharers.taken[delims.get()];
    if (taken.table != &table) {
        taken = Sharers::Taken{};
        taken.table = &table;
        taken.delims = delims;
        // The contacts' entries, made in their order as contact after contact makes them.
        std::vector<qint32> entries;
        std::vector<char> isPadded;
        for (const CVBPropsRef &contact : contacts) {
            qint32 entry = table.Find(contact, delims);
            if (entry < 0)
                entry = AddEntry(table, contact, delims, nameKey,
                                 KnownColumns().contactValues.Of(*contact, keys));
            entries.push_back(entry);
            // Entries are compared as trimmed tokens, which a name with blanks around is not.
            const QString &sought = table.Value(entry, nameKey);
            isPadded.push_back(!sought.isEmpty() &&
                               (sought.front() == u' ' || sought.back() == u' '));
        }
        const qint32 *ids = table.NameIds(load.Options().IsCaseSensitive);
        // Each name's place but a padded one's: a padded name is taken each time, a name met
        // before it is not. Names met are marked with a serial of the walk.
        std::vector<qint32> &isMet = m_walk->nameMarks;
        isMet.resize(std::max(isMet.size(), size_t(table.Count())), 0);
        const qint32 met = ++m_walk->listSerial;
        auto list = std::make_shared<std::vector<qint32>>();
        for (size_t c = 0; c < contacts.size(); ++c) {
            const size_t id = size_t(ids[entries[c]]);
            const bool isNew = isMet[id] != met;
            if (!isNew && !isPadded[c])
                continue;
            isMet[id] = met;
            if (isNew && !isPadded[c])
                taken.places.emplace_back(qint32(id), qint32(list->size()));
            if (taken.from.empty() ||
                contacts[c]->VBPropInfos() != contacts[taken.from.back()]->VBPropInfos())
                taken.runs.push_back(qint32(list->size()));
            list->push_back(entries[c]);
            taken.from.push_back(c);
        }
        taken.entries = std::move(list);
    }
    const qint32 *ids = table.NameIds(load.Options().IsCaseSensitive);
    // The names' places are marked with the call's serial, so that an item finds each of its
    // entries' places at once.
    std::vector<qint32> &markedFor = m_walk->nameMarks;
    std::vector<qint32> &placeOf = m_walk->namePlaces;
    markedFor.resize(std::max(markedFor.size(), size_t(table.Count())), 0);
    placeOf.resize(markedFor.size(), -1);
    const qint32 stamp = ++m_walk->listSerial;
    for (const auto &[id, place] : taken.places) {
        markedFor[size_t(id)] = stamp;
        placeOf[size_t(id)] = place;
    }

    const std::shared_ptr<const CVBRelationTable> relatedBy = load.State().RelationTable;
    const VBVariant category(sCategory);
    // Per place, the items that left it out.
    std::vector<size_t> leftOutBy(taken.from.size(), 0);
    std::vector<qint32> skipped;
    for (const CVBPropsRef &item : items) {
        skipped.clear();
        if (item->RelationTable() == &table) {
            for (qint32 entry : item->RelatedEntries()) {
                const size_t id = size_t(ids[entry]);
                if (markedFor[id] == stamp)
                    skipped.push_back(placeOf[id]);
            }
            std::sort(skipped.begin(), skipped.end());
            skipped.erase(std::unique(skipped.begin(), skipped.end()), skipped.end());
            for (const qint32 place : skipped)
                ++leftOutBy[size_t(place)];
        }
        item->RelateTo(relatedBy, delims, taken.entries, skipped);
        for (size_t k = 0; k < std::size(kRates); ++k) {
            const ContactOffer *first = rSharers.firstOffer[k];
            if (!first)
                continue;
            // Writes may reach subscribers, so the columns are checked for each item.
            if (!IsBlankAt(*item, rateColumns.Of(*item, rateKeys)[3 * k], kRates[k].rate))
                continue;
            GiveRate(*item, rateColumns, k, first->rates[k], first->name, category);
        }
    }
    // The items' columns take the labels of the contacts some item related to, in order; of a
    // run of contacts of one column set the first gives them.
    if (std::none_of(leftOutBy.begin(), leftOutBy.end(),
                     [&](size_t count) { return count == items.size(); })) {
        for (const qint32 place : taken.runs)
            CopyLabels(*contacts[taken.from[size_t(place)]], items.front());
        return true;
    }
    for (size_t place = 0; place < taken.from.size(); ++place) {
        if (leftOutBy[place] < items.size())
            CopyLabels(*contacts[taken.from[place]], items.front());
    }
    return true;
}

bool CVBQuorvelRelations::LoadBillItemsFromContact(const VBCollectionRef &rCollBillItems,
                                                   const CVBPropsRef &rVBPropsContact,
                                                   const QString &sCategory,
                                                   CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        if (!rCollBillItems || !rVBPropsContact)
            return true;
        return LoadBillItemsFromContact(BagsOf(*rCollBillItems), rVBPropsContact, sCategory,
                                        rVBQuorvelLoadData, nullptr);
    });
}

bool CVBQuorvelRelations::LoadBillItemsFromContact(const std::vector<CVBPropsRef> &items,
                                                   const CVBPropsRef &rVBPropsContact,
                                                   const QString &sCategory,
                                                   CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                   RatesGiven *pRatesGiven, bool bIsNameSettled,
                                                   bool *pIsNameSettled)
{
    const VBRoutine method = VBHere();
    return Trap(method, false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        if (!rVBPropsContact)
            return true;
        if (items.empty()) {
            Assert(method);
            return true;
        }
        const CVBProps &contact = *rVBPropsContact;
        // In a walk the contact's name and rates are read once for all its calls.
        const ContactOffer *offer = m_walk ? &m_walk->OfferOf(rVBPropsContact) : nullptr;
        const QString name = offer ? offer->name.ToString()
                                   : contact.VBPropValue(VBVariant(kFullNameKey)).ToString();
        if (name.isEmpty() && sCategory.isEmpty()) {
            Assert(method);
            return true;
        }
        const CVBString &text = *load.VBStringTemp();
        if (!load.State().RelationTable)
            load.State().RelationTable =
                std::make_shared<CVBRelationTable>(Engine().CollRelationKeys());
        CVBRelationTable &table = *load.State().RelationTable;
        const qsizetype nameKey = Engine().CollRelationKeys().indexOf(kAllRelContKey);

        // The contact's values, read when an entry is first made of them: most calls find the
        // contact's entry made already.
        std::optional<QStringList> values;
        const auto valuesOf = [&]() -> const QStringList & {
            if (!values)
                values = KnownColumns().contactValues.Of(contact, Engine().CollRelationKeys());
            return *values;
        };
        // The contact's entry in the table for items whose columns take those delimiters. The
        // entry and the column set's delimiters of the item met last are kept: the items of a
        // list mostly share one column set.
        CVBRelationTable::Delims lastEntryDelims;
        qint32 lastEntry = -1;
        const CVBPropInfos *lastSet = nullptr;
        CVBRelationTable::Delims lastSetDelims;
        const auto entryFor = [&](const CVBRelationTable::Delims &delims) {
            if (delims == lastEntryDelims && lastEntry >= 0)
                return lastEntry;
            qint32 entry = table.Find(rVBPropsContact, delims);
            if (entry < 0)
                entry = AddEntry(table, rVBPropsContact, delims, nameKey, valuesOf());
            lastEntryDelims = delims;
            lastEntry = entry;
            return entry;
        };
        // Items that relate through the table hold every relation key; others keep text.
        const CVBRelationTable::Delims noDelims;
        const QStringList &relationKeys = Engine().CollRelationKeys();
        KeyColumns &relationColumns = KnownColumns().relation;
        // Whether an item holds every relation key follows from its keys: the last item of the
        // set found holding them answers for the items with the same keys.
        const CVBProps *keysHeld = nullptr;
        const auto delimsFor = [&](const CVBProps &item) -> const CVBRelationTable::Delims & {
            if (item.VBPropInfos().get() != lastSet) {
                lastSet = item.VBPropInfos().get();
                lastSetDelims = table.DelimsOf(item.VBPropInfos());
                keysHeld = nullptr;
            }
            const CVBRelationTable::Delims &delims = lastSetDelims;
            if (!delims || nameKey < 0 || item.RelationTable() == &table)
                return delims;
            if (keysHeld && item.HasSameKeys(*keysHeld))
                return delims;
            const std::vector<int> &columns = relationColumns.Of(item, relationKeys);
            for (qsizetype r = 0; r < relationKeys.size(); ++r) {
                if (!HasPropAt(item, columns[size_t(r)], relationKeys[r]))
                    return noDelims;
            }
            keysHeld = &item;
            return delims;
        };

        // Relation keys, once per contact name: an item already related to a contact of that
        // name is left out. The entries of the table are compared by the ids of their names.
        const auto isRelated = [&](const CVBPropsRef &item,
                                   const CVBRelationTable::Delims &delims) {
            if (!delims || item->RelationTable() != &table || !item->IsRelationBaseEmpty(nameKey)) {
                // An item relating through no table mostly has no relation text yet, and an
                // empty text holds no token.
                if (!item->RelationTable() && nameKey >= 0) {
                    const int column = relationColumns.Of(*item, relationKeys)[size_t(nameKey)];
                    const VBVariant *related = item->StoredValueOfColumn(column);
                    if (related && related->ToString().isEmpty())
                        return false;
                }
                return HasToken(*item, kAllRelContKey, name, load.Options().IsCaseSensitive, text);
            }
            // Entries are compared as trimmed tokens, which a name with blanks around is not.
            const qint32 own = entryFor(delims);
            const QString &sought = table.Value(own, nameKey);
            if (!sought.isEmpty() && (sought.front() == u' ' || sought.back() == u' '))
                return false;
            const qint32 *ids = table.NameIds(load.Options().IsCaseSensitive);
            const qint32 id = ids[own];
            const CVBRelatedEntries &related = item->RelatedEntries();
            return std::any_of(related.begin(), related.end(),
                               [&](qint32 e) { return ids[e] == id; });
        };
        // Each unrelated item with the delimiters it relates by through the table, if any.
        std::vector<std::pair<CVBPropsRef, CVBRelationTable::Delims>> unrelated;
        // Whether every item ends related through the table by the id of the contact's name,
        // which entries added later keep: a namesake then finds each of them related.
        bool isSettled = pIsNameSettled && sCategory.isEmpty() && nameKey >= 0;
        const auto isRelatedById = [&](const CVBProps &item) {
            return item.RelationTable() == &table && item.IsRelationBaseEmpty(nameKey);
        };
        for (size_t i = 0; !bIsNameSettled && i < items.size(); ++i) {
            const CVBPropsRef &item = items[i];
            if (!item) {
                isSettled = false;
                unrelated.emplace_back();
                continue;
            }
            const CVBRelationTable::Delims &delims = delimsFor(*item);
            if (!isRelated(item, delims))
                unrelated.emplace_back(item, delims);
            else
                isSettled = isSettled && delims && isRelatedById(*item);
        }
        if (!unrelated.empty()) {

            const std::shared_ptr<const CVBRelationTable> relatedBy = load.State().RelationTable;
            // The items' columns take the contacts' labels; a missing column changes nothing.
            const CVBPropsRef firstItem = [&] {
                for (const auto &[item, delims] : unrelated) {
                    if (item)
                        return item;
                }
                return CVBPropsRef();
            }();
            CopyLabels(contact, firstItem);

            // The delimiters of the items' columns, read once per column set; a missing column
            // is reported and its entries closed by a tab.
            const CVBPropInfos *delimsOf = nullptr;
            std::vector<std::optional<QString>> delims;
            QStringList entries;
            for (const auto &[item, relationDelims] : unrelated) {
                if (!item) {
                    Assert(method, QStringLiteral("rVBProps Is Nothing"));
                    continue;
                }
                if (relationDelims) {
                    const qint32 entry = entryFor(relationDelims);
                    item->RelateTo(relatedBy, relationDelims, entry);
                    // An entry padded with blanks is never found related.
                    const QString &related = table.Value(entry, nameKey);
                    isSettled =
                        isSettled && isRelatedById(*item) &&
                        (related.isEmpty() || (related.front() != u' ' && related.back() != u' '));
                    continue;
                }
                isSettled = false;
                if (item->VBPropInfos().get() != delimsOf) {
                    delimsOf = item->VBPropInfos().get();
                    delims.clear();
                    for (const QString &key : Engine().CollRelationKeys()) {
                        const CVBPropInfoRef column = delimsOf->FindColumn(VBVariant(key));
                        delims.push_back(column ? std::optional<QString>(column->Delimiter)
                                                : std::nullopt);
                    }
                    entries.clear();
                    for (qsizetype r = 0; r < Engine().CollRelationKeys().size(); ++r)
                        entries << RelationEntry(Engine().CollRelationKeys()[r], valuesOf()[r],
                                                 delims[r].value_or(QStringLiteral("\t")));
                }
                for (qsizetype r = 0; r < Engine().CollRelationKeys().size(); ++r) {
                    const VBVariant index(Engine().CollRelationKeys()[r]);
                    if (!delims[r])
                        Assert(method, QStringLiteral("rVBPropInfo Is Nothing"));
                    const QString delim = delims[r].value_or(QStringLiteral("\t"));
                    // The entry and its delimiter go on the end of the relation text at once.
                    QString related = item->VBPropValue(index).ToString();
                    related.reserve(related.size() + entries[r].size() + delim.size());
                    related += entries[r];
                    related += delim;
                    item->SetVBPropValue(index, VBVariant(related));
                }
            }
        }

        // Rates go to every item that has none yet, related earlier or not. A rate once given
        // stays, so items that all hold one are not read again for it.
        KeyColumns &rateColumns = KnownColumns().rates;
        const VBVariant contactName(name);
        const VBVariant category(sCategory);
        for (size_t k = 0; k < std::size(kRates); ++k) {
            const RateKeys &keys = kRates[k];
            if (pRatesGiven && pRatesGiven->isGiven[k])
                continue;
            const VBVariant rate =
                offer ? offer->rates[k] : contact.VBPropValue(VBVariant(keys.rate));
            if (rate.IsBlank())
                continue;
            bool isEveryItemRated = true;
            for (const CVBPropsRef &item : items) {
                if (!item) {
                    Assert(method, QStringLiteral("rVBPropsBillItem Is Nothing"));
                    isEveryItemRated = false;
                    continue;
                }
                if (!IsBlankAt(*item, rateColumns.Of(*item, RateKeyList())[3 * k], keys.rate))
                    continue;
                GiveRate(*item, rateColumns, k, rate, contactName, category);
                isEveryItemRated =
                    isEveryItemRated &&
                    HasPropAt(*item, rateColumns.Of(*item, RateKeyList())[3 * k], keys.rate);
            }
            if (pRatesGiven)
                pRatesGiven->isGiven[k] = isEveryItemRated;
        }
        if (pIsNameSettled)
            *pIsNameSettled = isSettled;
        return true;
    });
}
