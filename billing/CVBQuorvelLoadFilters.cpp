// During a load names compare without regard to case.

#include "CVBQuorvelLoadFilters.h"

#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelNotesParser.h"
#include "VBPropsTokens.h"
#include "VBText.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kListMax = 1024;
constexpr int kWordsMax = 2048;
// The platform's range of dates; a serial outside it holds no date.
constexpr double kDateSerialMin = -657434.0;
constexpr double kDateSerialMax = 2958465.99999;

CVBString &TextOf(const CVBStringRef &rLent, CVBStringRef &rHolder)
{
    return VBPropsTokens::Scratch(rLent, rHolder);
}

CVBProps &SettingsOf(const CVBQuorvelLoadData &load)
{
    return VBNeed(load.VBQuorvelDataVBProps);
}

// The date part of a value that holds a date of the platform's range; none otherwise.
std::optional<VBDate> DayOf(const VBVariant &v)
{
    if (!v.IsDate())
        return std::nullopt;
    const VBDate date = v.ToDate();
    if (!(date.Serial() >= kDateSerialMin && date.Serial() <= kDateSerialMax))
        return std::nullopt;
    return date.DatePart();
}

// A text that could match another: one with more than blanks.
bool IsMatchable(QStringView s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c != u' '; });
}

using ListEntries = CVBQuorvelLoadFilters::ListEntries;

// The entries of a list text as the text service's ParseIntoTokens gives them (line breaks
// kept): the whole text trimmed of blanks, each entry from its first non-blank to the next
// delimiter; views into the text, each handed to fn until fn returns false.
template <class F>
void ForEachListEntry(const QString &sText, const QString &sDelim, int nMax, F &&fn)
{
    if (nMax <= 0 || sText.isEmpty())
        return;
    if (sDelim.isEmpty()) {
        fn(QStringView(sText));
        return;
    }
    const QStringView work = VBPropsTokens::Trimmed(sText);
    // A delimiter of one character, as lists mostly have, is sought as that character: the
    // search for a text costs more than the short entries it finds.
    const bool isOneChar = sDelim.size() == 1;
    qsizetype pos = 0;
    for (int count = 0; count < nMax; ++count) {
        while (pos < work.size() && work[pos] == u' ')
            ++pos;
        const qsizetype at =
            isOneChar ? work.indexOf(sDelim.front(), pos) : work.indexOf(sDelim, pos);
        if (at < 0) {
            if (pos < work.size())
                fn(work.sliced(pos));
            return;
        }
        if (!fn(work.sliced(pos, at - pos)))
            return;
        pos = at + sDelim.size();
    }
}

ListEntries ListEntriesOf(const QString &sText, const QString &sDelim, int nMax)
{
    ListEntries entries;
    ForEachListEntry(sText, sDelim, nMax, [&entries](QStringView entry) {
        entries.append(entry);
        return true;
    });
    return entries;
}

// The match of an entry of a list with a category, as IsSortByFieldsMatching compares them
// without words: neither only blanks, and equal as they stand.
bool IsEntryMatching(QStringView entry, const QString &sCategory, bool bIsCaseSensitive)
{
    if (!IsMatchable(entry))
        return false;
    return bIsCaseSensitive ? entry == sCategory
                            : entry.compare(sCategory, Qt::CaseInsensitive) == 0;
}

// Whether some entry of a list matches one of the selected names: the list split once for
// all of them.
bool IsOneOfEntriesSelected(const ListEntries &entries, const VBCollection &selection,
                            bool bIsCaseSensitive)
{
    if (entries.isEmpty())
        return false;
    for (const VBVariant &item : selection) {
        const QString selected = item.ToString();
        if (!IsMatchable(selected))
            continue;
        for (const QStringView entry : entries) {
            if (IsEntryMatching(entry, selected, bIsCaseSensitive))
                return true;
        }
    }
    return false;
}

using VBText::ViewEqual;

// An exact hash of short names, four characters at a time: every category and contact of
// every entry is looked up, and the general hash's set-up costs more than the names.
struct NameHash
{
    using is_transparent = void;
    static quint64 Mix(quint64 hash, quint64 word)
    {
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        return hash ^ (hash >> 32);
    }
    size_t operator()(QStringView s) const
    {
        const char16_t *at = s.utf16();
        qsizetype left = s.size();
        quint64 hash = 0x9E3779B97F4A7C15ULL ^ quint64(left);
        for (; left >= 4; left -= 4, at += 4) {
            quint64 word = 0;
            std::memcpy(&word, at, sizeof word);
            hash = Mix(hash, word);
        }
        if (left > 0) {
            quint64 word = 0;
            for (qsizetype i = 0; i < left; ++i)
                word |= quint64(at[i]) << (16 * i);
            hash = Mix(hash, word);
        }
        return size_t(hash);
    }
};

// Names met in exactly one form, found by their hash in open slots: the same names come back
// entry after entry, and each look-up is one probe and one comparison, where a set of nodes
// would also divide and follow a pointer.
class MetNames
{
public:
    bool Contains(QStringView name) const
    {
        if (m_slots.empty())
            return false;
        const size_t hash = NameHash()(name);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask; m_slots[i].place != 0; i = (i + 1) & mask) {
            if (m_slots[i].hash == quint32(hash >> 32) &&
                IsSame(m_names[m_slots[i].place - 1], name))
                return true;
        }
        return false;
    }
    // Adds a name not held yet.
    void Add(const QString &name)
    {
        if (2 * (m_names.size() + 1) > m_slots.size()) {
            // Twice the slots, every name placed again: the names hold what the slots held.
            m_slots.assign(std::max<size_t>(64, 2 * m_slots.size()), Slot());
            for (size_t n = 0; n < m_names.size(); ++n)
                Place(NameHash()(m_names[n]), quint32(n + 1));
        }
        m_names.push_back(name);
        Place(NameHash()(name), quint32(m_names.size()));
    }

private:
    struct Slot
    {
        quint32 hash = 0;
        quint32 place = 0; // 1-based in m_names; 0 for a free slot
    };
    static bool IsSame(const QString &held, QStringView name)
    {
        return held.size() == name.size() &&
               std::memcmp(held.constData(), name.data(), size_t(name.size()) * sizeof(QChar)) == 0;
    }
    void Place(size_t hash, quint32 place)
    {
        const size_t mask = m_slots.size() - 1;
        size_t i = hash & mask;
        while (m_slots[i].place != 0)
            i = (i + 1) & mask;
        m_slots[i] = {quint32(hash >> 32), place};
    }

    std::vector<QString> m_names;
    std::vector<Slot> m_slots;
};

// Texts under the comparison of the load filters: exact, or without regard to case.
struct TextHash
{
    bool isCaseSensitive;
    size_t operator()(const QString &s) const
    {
        return isCaseSensitive ? qHash(s) : VBText::HashNoCase(s);
    }
};

struct TextEqual
{
    bool isCaseSensitive;
    bool operator()(const QString &a, const QString &b) const
    {
        return isCaseSensitive ? a == b : VBText::EqualsNoCase(a, b);
    }
};

// Words in lower case when every character of them is ASCII, else none: between texts all in
// ASCII a search without case is an exact search of their lower case, which no other
// character's folding can enter.
std::vector<std::u16string> AsciiLowered(const std::vector<QString> &words)
{
    std::vector<std::u16string> lowered;
    lowered.reserve(words.size());
    for (const QString &word : words) {
        std::u16string low(size_t(word.size()), u' ');
        for (qsizetype i = 0; i < word.size(); ++i) {
            const char16_t c = word[i].unicode();
            if (c >= 0x80)
                return {};
            low[size_t(i)] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        }
        lowered.push_back(std::move(low));
    }
    return lowered;
}

// A matchable text of a list with its words, split as the match by words splits them.
struct TextWords
{
    QString text;
    std::vector<QString> words;
    std::vector<std::u16string> lowered; // AsciiLowered(words)
};

std::vector<QString> WordsOf(const CVBString &rText, const QString &s)
{
    const VBCollectionRef tokens =
        rText.ParseIntoTokensEx(QStringLiteral(" "), kWordsMax, VBVariant(s), false);
    std::vector<QString> words;
    words.reserve(size_t(tokens->Count()));
    for (const VBVariant &word : *tokens)
        words.push_back(word.ToString());
    return words;
}

// The match of two names by IsSortByFieldsMatching with words, the first one's words read
// before: equal texts, or every word of the second inside some word of the first.
bool IsNameMatching(const TextWords &first, const QString &second,
                    const std::vector<QString> &secondWords,
                    const std::vector<std::u16string> &secondLowered, bool bIsCaseSensitive)
{
    if (bIsCaseSensitive ? first.text == second : VBText::EqualsNoCase(first.text, second))
        return true;
    if (first.words.size() < secondWords.size())
        return false;
    if (!bIsCaseSensitive && first.lowered.size() == first.words.size() &&
        secondLowered.size() == secondWords.size()) {
        // Both in ASCII: their lower cases are searched exactly.
        return std::all_of(
            secondLowered.begin(), secondLowered.end(), [&](const std::u16string &sought) {
                return std::any_of(first.lowered.begin(), first.lowered.end(),
                                   [&](const std::u16string &word) {
                                       return word.find(sought) != std::u16string::npos;
                                   });
            });
    }
    const Qt::CaseSensitivity cs = bIsCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return std::all_of(secondWords.begin(), secondWords.end(), [&](const QString &sought) {
        return std::any_of(first.words.begin(), first.words.end(),
                           [&](const QString &word) { return word.contains(sought, cs); });
    });
}

// The matchable texts of one list, current while the list's version is the one recorded, and
// their words, read when first asked for and again after the list changed.
struct ListTexts
{
    std::weak_ptr<VBCollection> list;
    quint64 version = 0;
    std::unordered_set<QString, TextHash, TextEqual> texts;
    // Texts met in exactly this form, each equal to one of texts: the same names come back
    // entry after entry, and finding them exactly spares the comparison without case.
    MetNames met;
    std::vector<TextWords> words;
    quint64 wordsVersion = 0;
    bool isWordsRead = false;

    const std::vector<TextWords> &Words(const CVBString &rText)
    {
        const VBCollectionRef held = list.lock();
        if (isWordsRead && held && wordsVersion == held->Version())
            return words;
        words.clear();
        if (held) {
            for (const VBVariant &item : *held) {
                const QString text = item.ToString();
                if (IsMatchable(text)) {
                    std::vector<QString> textWords = WordsOf(rText, text);
                    std::vector<std::u16string> lowered = AsciiLowered(textWords);
                    words.push_back(TextWords{text, std::move(textWords), std::move(lowered)});
                }
            }
            wordsVersion = held->Version();
        }
        isWordsRead = true;
        return words;
    }

    ListTexts(const VBCollectionRef &rList, bool bIsCaseSensitive)
        : list(rList)
        , texts(16, TextHash{bIsCaseSensitive}, TextEqual{bIsCaseSensitive})
    {
    }
    bool IsCaseSensitive() const { return texts.hash_function().isCaseSensitive; }
};

} // namespace

struct CVBQuorvelLoadFilters::HeldTexts
{
    std::unordered_map<const VBCollection *, ListTexts> lists;

    // Whether billing texts hold the exclusion key, one text a slot by where its characters
    // lie: an item's billing text is mostly its reader's shared copy, and the same few come
    // back item after item. The copy keeps the characters in place; the texts are compared
    // all the same. For one key and case rule; asked under others, forgotten.
    struct Excluded
    {
        QString text;
        bool isExcluded = false;
    };
    std::vector<Excluded> excluded;
    QString excludeKey;
    bool isExcludeCaseSensitive = false;

    Excluded &ExcludedSlot(const QString &sBillInfo, const QString &sKey, bool bIsCaseSensitive)
    {
        constexpr int kSlotBits = 7;
        if (excluded.empty() || sKey != excludeKey || bIsCaseSensitive != isExcludeCaseSensitive) {
            excluded.assign(size_t(1) << kSlotBits, Excluded());
            excludeKey = sKey;
            isExcludeCaseSensitive = bIsCaseSensitive;
        }
        return excluded[VBText::SlotOfCharacters(sBillInfo, kSlotBits)];
    }

    // The texts of a list of texts, rebuilt when the list changed since they were taken;
    // nullptr for a list holding other values, whose texts only a walk finds the way it must.
    ListTexts *For(const VBCollectionRef &rList, bool bIsCaseSensitive)
    {
        auto it = lists.find(rList.get());
        // While the list held is alive no other one can have its address: its expiry alone
        // tells it apart, without taking a share of it for every look-up.
        if (it != lists.end() && !it->second.list.expired() &&
            it->second.version == rList->Version() &&
            it->second.IsCaseSensitive() == bIsCaseSensitive)
            return &it->second;
        std::erase_if(lists, [](const auto &entry) { return entry.second.list.expired(); });
        ListTexts held(rList, bIsCaseSensitive);
        for (const VBVariant &item : *rList) {
            if (item.IsEmpty())
                continue;
            if (!item.IsString())
                return nullptr;
            const QString text = item.ToString();
            if (IsMatchable(text))
                held.texts.insert(text);
        }
        held.version = rList->Version();
        return &lists.insert_or_assign(rList.get(), std::move(held)).first->second;
    }
};

CVBQuorvelLoadFilters::CVBQuorvelLoadFilters(CVBQuorvelData &rEngine)
    : CVBQuorvelDataPart(rEngine)
{
}

CVBQuorvelLoadFilters::~CVBQuorvelLoadFilters() = default;

bool CVBQuorvelLoadFilters::ParseAndFilterCatsOrContsPrimative(
    const QString &sList, const CVBStringRef &rVBString, QString &sListOut, const QString &sDelim,
    const VBCollectionRef &rCollStrsToRemove, bool bIsCaseSensitive, VBCollectionRef &rColl)
{
    return Trap(false, [&] {
        CVBStringRef holder;
        CVBString &text = TextOf(rVBString, holder);
        sListOut = sList;
        QString list = sList;
        if (rCollStrsToRemove && rCollStrsToRemove->Count() > 0)
            list = text.ReplaceSubStrings(rCollStrsToRemove, nullptr, bIsCaseSensitive, list);
        return text.ParseIntoTokens(sDelim, kListMax, VBVariant(list), rColl, false);
    });
}

bool CVBQuorvelLoadFilters::ParseCategoriesIntoColl(const QString &sList, const QString &sDelim,
                                                    VBCollectionRef &rColl,
                                                    const CVBStringRef &rVBString)
{
    return Trap(false, [&] {
        QString listOut;
        return ParseAndFilterCatsOrContsPrimative(sList, rVBString, listOut, sDelim, nullptr, false,
                                                  rColl);
    });
}

bool CVBQuorvelLoadFilters::IsSortByFieldsMatching(const QString &s1, const QString &s2,
                                                   bool bIsCaseSensitive, bool bIsWordMatched,
                                                   const QString &sWordDelim,
                                                   const CVBStringRef &rVBString) const
{
    return Trap(false, [&] {
        if (VBPropsTokens::TrimBlanks(s1).isEmpty() || VBPropsTokens::TrimBlanks(s2).isEmpty())
            return false;
        CVBStringRef holder;
        CVBString &text = TextOf(rVBString, holder);
        if (text.IsEqual(s1, s2, bIsCaseSensitive, false))
            return true;
        if (!bIsWordMatched)
            return false;
        // Names match by words: every word sought lies inside some word of the first text.
        const VBCollectionRef words1 =
            text.ParseIntoTokensEx(sWordDelim, kWordsMax, VBVariant(s1), false);
        const VBCollectionRef words2 =
            text.ParseIntoTokensEx(sWordDelim, kWordsMax, VBVariant(s2), false);
        return text.IsTokensMatching(words1, words2, bIsCaseSensitive, true, false);
    });
}

bool CVBQuorvelLoadFilters::LoadCollStrsUnique(const VBCollectionRef &rCollFrom,
                                               const VBCollectionRef &rCollTo,
                                               bool bIsCaseSensitive, const CVBStringRef &rVBString)
{
    QStringList texts;
    if (!Trap(false, [&] {
            for (const VBVariant &item : VBNeed(rCollFrom))
                texts << item.ToString();
            return true;
        }))
        return false;
    ListEntries entries;
    for (const QString &text : texts)
        entries.append(text);
    return LoadStrsUnique(entries, rCollTo, bIsCaseSensitive, rVBString);
}

bool CVBQuorvelLoadFilters::LoadStrsUnique(const ListEntries &rFrom, const VBCollectionRef &rCollTo,
                                           bool bIsCaseSensitive, const CVBStringRef &rVBString)
{
    // Reported as the routine that takes the texts as a collection.
    return Trap("LoadCollStrsUnique", false, [&] {
        VBCollection &to = VBNeed(rCollTo);
        if (!m_heldTexts)
            m_heldTexts = std::make_unique<HeldTexts>();
        // Each name is looked up among the held texts, equal by the rule a walk would use.
        if (ListTexts *held = m_heldTexts->For(rCollTo, bIsCaseSensitive)) {
            for (const QStringView entry : rFrom) {
                const bool isMatchable = IsMatchable(entry);
                if (isMatchable && held->met.Contains(entry))
                    continue;
                const QString sought = entry.toString();
                if (isMatchable) {
                    const bool isNew = held->texts.insert(sought).second;
                    held->met.Add(sought);
                    if (!isNew)
                        continue;
                }
                to.Add(VBVariant(sought));
                held->version = to.Version();
            }
            return true;
        }
        for (const QStringView entry : rFrom) {
            const QString sought = entry.toString();
            bool isThere = false;
            for (const VBVariant &held : to) {
                if (IsSortByFieldsMatching(held.ToString(), sought, bIsCaseSensitive, false,
                                           QString(), rVBString)) {
                    isThere = true;
                    break;
                }
            }
            if (!isThere)
                to.Add(VBVariant(sought));
        }
        return true;
    });
}

bool CVBQuorvelLoadFilters::IsCategoryInCategories(const QString &sCategories,
                                                   const QString &sCategory,
                                                   const CVBStringRef &rVBString,
                                                   bool bIsCaseSensitive, const QString &sDelim)
{
    Q_UNUSED(rVBString);
    return Trap(false, [&] {
        if (sCategories.isEmpty() || !IsMatchable(sCategory))
            return false;
        // The entries are compared where they lie in the text: a list may be long and grow by
        // one name at a time.
        bool isFound = false;
        ForEachListEntry(sCategories, sDelim, kListMax, [&](QStringView entry) {
            isFound = IsEntryMatching(entry, sCategory, bIsCaseSensitive);
            return !isFound;
        });
        return isFound;
    });
}

bool CVBQuorvelLoadFilters::IsOneOfCategoriesUserSelected(const QString &sCategories,
                                                          bool bIsCaseSensitive,
                                                          const VBCollectionRef &rCollSelected,
                                                          const CVBStringRef &rVBString,
                                                          const QString &sDelim)
{
    Q_UNUSED(rVBString);
    return Trap(false, [&] {
        const VBCollection &selection = VBNeed(rCollSelected);
        return IsOneOfEntriesSelected(ListEntriesOf(sCategories, sDelim, kListMax), selection,
                                      bIsCaseSensitive);
    });
}

bool CVBQuorvelLoadFilters::IsCategoryUserSelected(const QString &sCategory, const QString &sDelim,
                                                   const CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        const CVBStringRef &text = rVBQuorvelLoadData.VBStringTemp();
        VBCollectionRef entries;
        ParseCategoriesIntoColl(CategoriesUserSelected(rVBQuorvelLoadData), sDelim, entries, text);
        for (const VBVariant &entry : VBNeed(entries)) {
            if (IsCategoryInCategories(entry.ToString(), sCategory, text, false, sDelim))
                return true;
        }
        return false;
    });
}

void CVBQuorvelLoadFilters::SetIsCategoryUserSelected(const QString &sCategory,
                                                      const QString &sDelim,
                                                      CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                      bool bIsSelected)
{
    Trap(QStringLiteral("IsCategoryUserSelected"), [&] {
        const CVBStringRef &text = rVBQuorvelLoadData.VBStringTemp();
        VBCollectionRef entries;
        ParseCategoriesIntoColl(CategoriesUserSelected(rVBQuorvelLoadData), sDelim, entries, text);
        VBCollection &selection = VBNeed(entries);
        qint32 found = 0;
        for (qint32 i = 1; i <= selection.Count() && found == 0; ++i) {
            if (IsCategoryInCategories(selection.At(i).ToString(), sCategory, text, false, sDelim))
                found = i;
        }
        if (found > 0 && !bIsSelected) {
            selection.Remove(VBVariant(found));
        } else if (found == 0 && bIsSelected) {
            const QString category = VBPropsTokens::TrimBlanks(sCategory);
            if (!category.isEmpty())
                selection.Add(VBVariant(category));
        }
        SetCategoriesUserSelected(rVBQuorvelLoadData,
                                  text->ConcatFromTokens(entries, sDelim, true));
    });
}

QString CVBQuorvelLoadFilters::CategoriesUserSelected(const CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(QString(), [&] {
        return SettingsOf(rVBQuorvelLoadData)
            .VBPropValue(VBVariant(VBNodeKey::CatsUserSel))
            .ToString();
    });
}

void CVBQuorvelLoadFilters::SetCategoriesUserSelected(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                      const QString &sCategories)
{
    // The category groups stay those of the loaded tree: the load that reads the selection
    // makes it the groups' (CVBQuorvelLoadDriver::LoadVBQuorvelLoadData).
    Trap(QStringLiteral("CategoriesUserSelected"), [&] {
        SettingsOf(rVBQuorvelLoadData)
            .SetVBPropValue(VBVariant(VBNodeKey::CatsUserSel), VBVariant(sCategories));
    });
}

bool CVBQuorvelLoadFilters::IsAllCategoriesUserSelected(
    const CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    const VBVariant flag =
        SettingsOf(rVBQuorvelLoadData).VBPropValue(VBVariant(VBNodeKey::IsAllCatUserSel));
    return flag.ToBool() || CategoriesUserSelected(rVBQuorvelLoadData).isEmpty();
}

void CVBQuorvelLoadFilters::SetIsAllCategoriesUserSelected(CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                           bool bIsAllSelected)
{
    SettingsOf(rVBQuorvelLoadData)
        .SetVBPropValue(VBVariant(VBNodeKey::IsAllCatUserSel), VBVariant(bIsAllSelected));
    if (bIsAllSelected)
        SetCategoriesUserSelected(rVBQuorvelLoadData, QString());
}

bool CVBQuorvelLoadFilters::IsFolderToBeLoaded(const CVBQuorvelLoadData &rVBQuorvelLoadData,
                                               const QString &sFolderName)
{
    return Trap(false, [&] {
        const CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        if (!load.Options().CollFoldersExcludedFromLoad)
            return true;
        const CVBStringRef &text = load.VBStringTemp();
        for (const VBVariant &excluded : *load.Options().CollFoldersExcludedFromLoad) {
            if (text->IsEqual(excluded.ToString(), sFolderName, load.Options().IsCaseSensitive,
                              true))
                return false;
        }
        return true;
    });
}

bool CVBQuorvelLoadFilters::IsBillItemDateInRange(const CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                  VBVariant &vDate, bool bIsTask,
                                                  const VBVariant &vDateStart,
                                                  const VBVariant &vDateComp,
                                                  const VBVariant &vDateDue)
{
    return Trap(false, [&] {
        const CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        if (bIsTask) {
            switch (load.Options().TaskLoadDateType()) {
            case 1:
                vDate = vDateStart;
                break;
            case 2:
                vDate = vDateComp;
                break;
            case 3:
                vDate = vDateDue;
                break;
            default:
                Assert();
                vDate = vDateComp;
                break;
            }
        }
        // Days compared as the date span bounds them, an open end bounding nothing, without
        // a value made for each: every entry of a load is tested.
        const std::optional<VBDate> day = DayOf(vDate);
        if (!day)
            return false;
        const std::optional<VBDate> first = DayOf(load.Options().DateStart);
        if (first && *day < *first)
            return false;
        const std::optional<VBDate> last = DayOf(load.Options().DateEnd);
        return !(last && *day > *last);
    });
}

bool CVBQuorvelLoadFilters::IsBillItemToBeLoaded(const QString &sCategories,
                                                 const CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                 const QString &sDelim, const QString &sBillInfo,
                                                 bool bIsInRange)
{
    return IsBillItemToBeLoaded(sCategories, nullptr, rVBQuorvelLoadData, sDelim, sBillInfo,
                                bIsInRange);
}

bool CVBQuorvelLoadFilters::IsBillItemToBeLoaded(const QString &sCategories,
                                                 const ListEntries *pEntries,
                                                 const CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                 const QString &sDelim, const QString &sBillInfo,
                                                 bool bIsInRange)
{
    return Trap(false, [&] {
        const CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        if (load.IsRelationsOnlyLoaded || !bIsInRange)
            return false;
        const CVBStringRef &text = load.VBStringTemp();
        // A keyword of blanks only would be found in every text and exclude everything.
        if (!VBPropsTokens::Trimmed(load.Options().ExcludeKey).isEmpty() && !sBillInfo.isEmpty()) {
            if (!m_heldTexts)
                m_heldTexts = std::make_unique<HeldTexts>();
            HeldTexts::Excluded &known = m_heldTexts->ExcludedSlot(
                sBillInfo, load.Options().ExcludeKey, load.Options().IsCaseSensitive);
            if (known.text.constData() != sBillInfo.constData() || known.text != sBillInfo) {
                known.isExcluded = text->InStrEx(1, sBillInfo, load.Options().ExcludeKey, true,
                                                 load.Options().IsCaseSensitive) > 0;
                known.text = sBillInfo;
            }
            if (known.isExcluded)
                return false;
        }
        if (load.Options().IsAllItemsToBeLoaded)
            return true;
        if (pEntries) {
            return IsOneOfEntriesSelected(*pEntries,
                                          VBNeed(load.Options().CollCategoriesUserSelected),
                                          load.Options().IsCaseSensitive);
        }
        return IsOneOfCategoriesUserSelected(sCategories, load.Options().IsCaseSensitive,
                                             load.Options().CollCategoriesUserSelected, text,
                                             sDelim);
    });
}

bool CVBQuorvelLoadFilters::LoadCategoriesFromBillItemCategoryString(
    QString &sCategories, const QString &sContacts, CVBQuorvelLoadData &rVBQuorvelLoadData,
    bool &bIsIncluded, QString &sBillInfo, bool bIsInRange, const QString &sNotes,
    VBCollectionRef &rCollNames, VBCollectionRef &rCollValues)
{
    bIsIncluded = false;
    return Trap(false, [&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        if (!Engine().Notes().ParseNotesFieldForBillingInfo(rCollNames, rCollValues, load, sNotes,
                                                            sBillInfo, sCategories, true))
            Assert();
        // The categories are split once, for the selection and for the lists, and only when
        // something reads them.
        ListEntries categories;
        bool isSplit = false;
        if (bIsInRange && !load.Options().IsAllItemsToBeLoaded) {
            categories = ListEntriesOf(sCategories, load.Options().DelimCategories, kListMax);
            isSplit = true;
        }
        bIsIncluded = IsBillItemToBeLoaded(sCategories, &categories, load,
                                           load.Options().DelimCategories, sBillInfo, bIsInRange);

        // The lists hold what the entries of the date range carry, loaded or not; the category
        // dialog offers them as the categories of the range.
        if (!bIsInRange)
            return true;
        const CVBStringRef &text = load.VBStringTemp();
        struct List
        {
            const QString &text;
            const QString &delim;
            const VBCollectionRef &met;
            const VBCollectionRef &loaded;
        };
        const List lists[] = {
            {sCategories, load.Options().DelimCategories, load.State().CollCategories,
             load.State().CollCategoriesFromLoadedEntries},
            {sContacts, load.Options().DelimContacts, load.State().CollContacts,
             load.State().CollContactsFromLoadedEntries},
        };
        for (const List &list : lists) {
            if (list.text.isEmpty())
                continue;
            const ListEntries entries = &list.text == &sCategories && isSplit
                                            ? categories
                                            : ListEntriesOf(list.text, list.delim, kListMax);
            if (!LoadStrsUnique(entries, list.met, load.Options().IsCaseSensitive, text))
                return false;
            if (bIsIncluded &&
                !LoadStrsUnique(entries, list.loaded, load.Options().IsCaseSensitive, text))
                return false;
        }
        return true;
    });
}

bool CVBQuorvelLoadFilters::IsContactToBeLoaded(const QString &sFullName, QString &sCategories,
                                                CVBQuorvelLoadData &rVBQuorvelLoadData,
                                                const QString &sEmail, const QString &sNotes)
{
    bool isLoaded = false;
    Trap([&] {
        CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        const CVBProps &settings = SettingsOf(load);
        const CVBStringRef &text = load.VBStringTemp();
        const VBVariant bitMask(VBNodeKey::BitMask);

        if (!m_heldTexts)
            m_heldTexts = std::make_unique<HeldTexts>();
        if (VBNeed(load.State().CollContactsFromLoadedEntries).Count() > 0 &&
            settings.IsBitMasked(VBVariant(CVBQuorvelData::BITMASK_BILL_ITEM_CONTACT_TO_CONTACT()),
                                 bitMask)) {
            QStringList sought{sFullName};
            if (load.Options().IsContactEmailAddrMatched)
                sought << sEmail;
            // The names of the list with their words, read once while the list stays as it is.
            ListTexts *held = m_heldTexts->For(load.State().CollContactsFromLoadedEntries,
                                               load.Options().IsCaseSensitive);
            for (const QString &name : sought) {
                if (name.isEmpty())
                    continue;
                if (held) {
                    if (!IsMatchable(name))
                        continue;
                    // A loaded name equal to it matches at once; only others need the words.
                    if (held->texts.contains(name)) {
                        isLoaded = true;
                        return;
                    }
                    const std::vector<QString> nameWords = WordsOf(*text, name);
                    const std::vector<std::u16string> nameLowered = AsciiLowered(nameWords);
                    for (const TextWords &loaded : held->Words(*text)) {
                        if (IsNameMatching(loaded, name, nameWords, nameLowered,
                                           load.Options().IsCaseSensitive)) {
                            isLoaded = true;
                            return;
                        }
                    }
                    continue;
                }
                for (const VBVariant &loaded : *load.State().CollContactsFromLoadedEntries) {
                    if (IsSortByFieldsMatching(loaded.ToString(), name,
                                               load.Options().IsCaseSensitive, true,
                                               QStringLiteral(" "), text)) {
                        isLoaded = true;
                        return;
                    }
                }
            }
        }

        if (VBNeed(load.State().CollCategoriesFromLoadedEntries).Count() == 0 ||
            !settings.IsBitMasked(
                VBVariant(CVBQuorvelData::BITMASK_BILL_ITEM_CATEGORY_TO_CONTACT()), bitMask) ||
            (sCategories.isEmpty() && sNotes.isEmpty()))
            return;
        const auto isSharingCategory = [&] {
            // A category of the contact's list is looked up among the held texts.
            if (ListTexts *held = m_heldTexts->For(load.State().CollCategoriesFromLoadedEntries,
                                                   load.Options().IsCaseSensitive)) {
                if (sCategories.isEmpty())
                    return false;
                const VBCollectionRef entries = text->ParseIntoTokensEx(
                    load.Options().DelimCategories, kListMax, VBVariant(sCategories), false);
                return std::any_of(entries->begin(), entries->end(), [&](const VBVariant &e) {
                    const QString entry = e.ToString();
                    return IsMatchable(entry) && held->texts.contains(entry);
                });
            }
            for (const VBVariant &loaded : *load.State().CollCategoriesFromLoadedEntries) {
                if (IsCategoryInCategories(sCategories, loaded.ToString(), text,
                                           load.Options().IsCaseSensitive,
                                           load.Options().DelimCategories))
                    return true;
            }
            return false;
        };
        if (isSharingCategory()) {
            isLoaded = true;
            return;
        }
        // The categories in the contact's notes count as its own.
        QString billInfo;
        VBCollectionRef names, values;
        if (!Engine().Notes().ParseNotesFieldForBillingInfo(names, values, load, sNotes, billInfo,
                                                            sCategories, false)) {
            Assert();
            return;
        }
        isLoaded = isSharingCategory();
    });
    return isLoaded;
}
