#include "CVBQuorvelNotesParser.h"

#include "CVBColumnWriter.h"
#include "CVBContactFields.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelAmounts.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelLoadFilters.h"
#include "VBPropsTokens.h"
#include "VBText.h"

#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kCategoriesMax = 1024;

// Texts of one contact joined from several sources; "; " keeps the first number of the
// source's own text the first number of the whole, where "," would merge "100" and "50".
const QString kFoldDelim = QStringLiteral("; ");

// A text between a keyword and a far equal sign is free text, not the name of a pair.
constexpr qsizetype kNameMax = 255;

QString PairText(const QString &notes, qsizetype from, qsizetype to)
{
    // A line break inside a pair counts as one blank; only the pair delimiter ends a pair.
    const QStringView pair = QStringView(notes).sliced(from, to - from);
    if (!pair.contains(u"\r\n")) {
        // Without a line break the blanks go before the text is copied.
        return VBPropsTokens::Trimmed(pair).toString();
    }
    QString text = pair.toString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return VBPropsTokens::TrimBlanks(text);
}

// A keyword as the notes are searched for it.
struct Keyword
{
    QString text;
    // The name's key in the collections of names and values.
    QString key;
    // Its form in a text of plain ASCII folded to lower case, where it is found exactly: each
    // character folded as the comparison without case folds it. Empty when some character folds
    // to none of ASCII, so that no plain text holds it.
    QString asciiFolded;
};

QString AsciiFolded(const QString &keyword)
{
    QString folded(keyword.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < keyword.size(); ++i) {
        const char16_t u = keyword[i].unicode();
        if (QChar::isSurrogate(u))
            return {};
        const char32_t f = QChar::toCaseFolded(char32_t(u));
        if (f >= 0x80)
            return {};
        folded[i] = QChar(char16_t(f));
    }
    return folded;
}

// The text in lower case into rOut when it is plain ASCII; false otherwise.
bool LowerAscii(QStringView text, QString &rOut)
{
    rOut.resize(text.size());
    char16_t *out = reinterpret_cast<char16_t *>(rOut.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x80)
            return false;
        out[i] = u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    }
    return true;
}

// The names read from one note, each with its value once one is read, under the collections'
// rule for keys (without regard to case): a note names a few, but a huge one may name many.
class NotesPairs
{
public:
    struct Named
    {
        QString name, key, value;
        bool hasValue = false;
    };

    // The entry of the key, added with its name when new.
    Named &Add(const QString &name, const QString &key)
    {
        if (const int at = Find(key); at >= 0)
            return m_named[size_t(at)];
        m_named.push_back({name, key, {}, false});
        if (!m_index.empty() || m_named.size() > kScanned)
            Index();
        return m_named.back();
    }
    // The value under the key its own name gives.
    void SetValue(Named &named, const QString &value, const QString &key)
    {
        named.value = value;
        named.hasValue = true;
        m_valueOrder.push_back({int(&named - m_named.data()), key});
    }
    const std::vector<Named> &Names() const { return m_named; }

    // Into the collections: names in the order first met, values in the order read.
    void Write(VBCollection &names, VBCollection &values) const
    {
        for (const Named &named : m_named)
            names.Add(VBVariant(named.name), named.key);
        for (const auto &[at, key] : m_valueOrder)
            values.Add(VBVariant(m_named[size_t(at)].value), key);
    }

private:
    static constexpr size_t kScanned = 8;

    int Find(const QString &key) const
    {
        if (!m_index.empty()) {
            const auto it = m_index.find(key);
            return it == m_index.end() ? -1 : it->second;
        }
        for (size_t i = 0; i < m_named.size(); ++i) {
            if (VBText::EqualsFolded(m_named[i].key, key))
                return int(i);
        }
        return -1;
    }
    void Index()
    {
        for (size_t i = m_index.size(); i < m_named.size(); ++i)
            m_index.emplace(m_named[i].key, int(i));
    }

    std::vector<Named> m_named;
    std::vector<std::pair<int, QString>> m_valueOrder;
    std::unordered_map<QString, int, VBText::FoldedHash, VBText::FoldedEqual> m_index;
};

// The notes convention: every occurrence of a keyword, anywhere, starts a candidate pair that
// runs to the next pair delimiter; a candidate with the equal sign gives a name (the text before
// it) and a value (the text after it). Names found are the keywords that occur, in list order,
// then every other name read; the first value read for a name wins, reading keyword by keyword
// and for one keyword in order of occurrence. Each keyword costs one pass over the notes, so
// huge notes take no more than their length. A note without the equal sign names only the
// keywords it holds.
void ReadNotesPairs(const QString &notes, const std::vector<Keyword> &keywords,
                    const QString &equalSign, const QString &delim, bool bIsCaseSensitive,
                    QString &rLowered, NotesPairs &pairs)
{
    const auto keyOf = [bIsCaseSensitive](const QString &name) {
        return bIsCaseSensitive ? name : VBText::FoldCase(name);
    };
    // Without regard to case a plain note is searched in lower case, exactly: far cheaper than
    // folding each character at every comparison, and the same places.
    const bool isLowered = !bIsCaseSensitive && LowerAscii(notes, rLowered);
    const Qt::CaseSensitivity cs = bIsCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const auto find = [&](const Keyword &keyword, qsizetype from) -> qsizetype {
        if (!isLowered)
            return notes.indexOf(keyword.text, from, cs);
        if (keyword.asciiFolded.isEmpty())
            return -1;
        // Short keywords in short notes: a plain walk costs less than the general search.
        const size_t at = std::u16string_view(reinterpret_cast<const char16_t *>(rLowered.utf16()),
                                              size_t(rLowered.size()))
                              .find(reinterpret_cast<const char16_t *>(keyword.asciiFolded.utf16()),
                                    size_t(from), size_t(keyword.asciiFolded.size()));
        return at == std::u16string_view::npos ? -1 : qsizetype(at);
    };
    const bool isPaired = !equalSign.isEmpty() && notes.contains(equalSign);

    struct Candidate
    {
        qsizetype at, end;
    };
    std::vector<Candidate> candidates;
    for (const Keyword &keyword : keywords) {
        qsizetype at = find(keyword, 0);
        if (at < 0)
            continue;
        pairs.Add(keyword.text, keyword.key);
        if (!isPaired)
            continue;
        qsizetype end = -1;
        for (; at >= 0; at = find(keyword, at + keyword.text.size())) {
            if (at >= end) {
                end = delim.isEmpty() ? -1 : notes.indexOf(delim, at);
                if (end < 0)
                    end = notes.size();
            }
            candidates.push_back({at, end});
        }
    }
    if (!isPaired)
        return;

    // The equal sign after a candidate's start; candidates of one keyword come in order, so the
    // search moves forward only.
    qsizetype searchedFrom = notes.size() + 1;
    qsizetype equalAt = -1;
    qsizetype valueOfEqualAt = -1;
    QString value;
    for (const Candidate &c : candidates) {
        if (c.at < searchedFrom || (equalAt >= 0 && equalAt < c.at)) {
            searchedFrom = c.at;
            equalAt = notes.indexOf(equalSign, c.at);
        }
        if (equalAt < 0 || equalAt >= c.end || equalAt - c.at > kNameMax)
            continue;
        const QString name = PairText(notes, c.at, equalAt);
        if (name.isEmpty())
            continue;
        const QString key = keyOf(name);
        NotesPairs::Named &named = pairs.Add(name, key);
        if (named.hasValue)
            continue;
        if (valueOfEqualAt != equalAt) {
            value = PairText(notes, equalAt + equalSign.size(), c.end);
            valueOfEqualAt = equalAt;
        }
        pairs.SetValue(named, value, key);
    }
}

void Fold(CVBContactFields &record, qint32 nField, const QString &value)
{
    const QString field = record.Field(nField);
    record.SetField(nField, field.isEmpty() ? value : field + kFoldDelim + value);
}

} // namespace

struct CVBQuorvelNotesParser::KeywordLists
{
    struct List
    {
        std::weak_ptr<VBCollection> list;
        quint64 version = 0;
        bool isCaseSensitive = false;
        std::vector<Keyword> keywords;
    };
    // A bill item's and a contact's.
    List lists[2];
    // The note in lower case, kept for its room.
    QString lowered;

    const std::vector<Keyword> &For(const VBCollectionRef &rList, bool bIsCaseSensitive,
                                    bool bIsBillItem)
    {
        List &held = lists[bIsBillItem ? 0 : 1];
        if (held.list.lock() == rList && held.version == rList->Version() &&
            held.isCaseSensitive == bIsCaseSensitive)
            return held.keywords;
        held = {rList, rList->Version(), bIsCaseSensitive, {}};
        for (const VBVariant &item : *rList) {
            QString text = item.ToString();
            if (text.isEmpty())
                continue;
            QString key = bIsCaseSensitive ? text : VBText::FoldCase(text);
            QString folded = AsciiFolded(text);
            held.keywords.push_back({std::move(text), std::move(key), std::move(folded)});
        }
        return held.keywords;
    }
};

namespace {

// The collections of a note that tells nothing, as most entries' do: every caller only reads
// them, so one pair serves them all rather than two made and freed per entry.
struct EmptyPairs
{
    VBCollectionRef names = std::make_shared<VBCollection>();
    VBCollectionRef values = std::make_shared<VBCollection>();
};

const EmptyPairs &NoPairs()
{
    static const EmptyPairs none;
    return none;
}

} // namespace

CVBQuorvelNotesParser::CVBQuorvelNotesParser(CVBQuorvelData &rEngine)
    : CVBQuorvelDataPart(rEngine)
{
}

CVBQuorvelNotesParser::~CVBQuorvelNotesParser() = default;

bool CVBQuorvelNotesParser::ParseNotesFieldForBillingInfo(
    VBCollectionRef &rCollNames, VBCollectionRef &rCollValues,
    const CVBQuorvelLoadData &rVBQuorvelLoadData, const QString &sNotes, QString &sBillInfo,
    QString &sCategories, bool bIsBillItem)
{
    return Trap(false, [&] {
        const CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        const bool isSearched = bIsBillItem ? load.Options().IsBillItemNotesSearchedForFields()
                                            : load.Options().IsContactNotesSearchedForFields();
        const VBCollectionRef &keywordList = bIsBillItem ? load.Options().CollNotesKeysForBillItem
                                                         : load.Options().CollNotesKeysForContact;
        // Only the keywords are looked for: without any, notes tell nothing.
        if (!isSearched || !keywordList || keywordList->Count() == 0 || sNotes.isEmpty()) {
            rCollNames = NoPairs().names;
            rCollValues = NoPairs().values;
            return true;
        }
        rCollNames = std::make_shared<VBCollection>();
        rCollValues = std::make_shared<VBCollection>();

        if (!m_keywords)
            m_keywords = std::make_unique<KeywordLists>();
        const bool isCaseSensitive = load.Options().IsCaseSensitive;
        NotesPairs pairs;
        ReadNotesPairs(sNotes, m_keywords->For(keywordList, isCaseSensitive, bIsBillItem),
                       load.Options().EqualSign, load.Options().DelimNameValuePairs,
                       isCaseSensitive, m_keywords->lowered, pairs);
        pairs.Write(*rCollNames, *rCollValues);
        const CVBStringRef &text = load.VBStringTemp();
        for (const NotesPairs::Named &named : pairs.Names()) {
            if (!named.hasValue)
                continue;
            if (named.name == load.Options().BillingInfoKey) {
                if (!sBillInfo.isEmpty())
                    sBillInfo += load.Options().DelimNameValuePairs;
                sBillInfo += named.value;
            }
            if (named.name == load.Options().CategoryKey) {
                // A category the entry already has would count it twice in that group's totals.
                VBCollectionRef categories;
                text->ParseIntoTokens(load.Options().DelimCategories, kCategoriesMax,
                                      VBVariant(named.value), categories, false);
                for (const VBVariant &category : *categories) {
                    const QString entry = VBPropsTokens::TrimBlanks(category.ToString());
                    if (entry.isEmpty() || Engine().Filters().IsCategoryInCategories(
                                               sCategories, entry, text, isCaseSensitive,
                                               load.Options().DelimCategories))
                        continue;
                    if (!sCategories.isEmpty())
                        sCategories += load.Options().DelimCategories;
                    sCategories += entry;
                }
            }
        }
        return true;
    });
}

namespace {

// The keys a contact's record writes, in the order LoadContactFields writes them.
enum ContactKey : size_t {
    KeyCategories,
    KeyFolder,
    KeyFullName,
    KeyCompanyName,
    KeyMailingAddress,
    KeyEmail,
    KeyDept,
    KeyOffice,
    KeyNotes,
    KeyMileageInfo,
    KeyBillInfo,
    KeyAccountString,
    KeyContactFields,
    ContactKeysCount
};

// A contact's values by their keys, in ContactKey's order.
constexpr std::array<const QString *, ContactKeysCount> kContactKeys{
    &VBNodeKey::Categories,   &VBNodeKey::Folder,         &VBNodeKey::FullName,
    &VBNodeKey::CompanyName,  &VBNodeKey::MailingAddress, &VBNodeKey::Email,
    &VBNodeKey::Dept,         &VBNodeKey::Office,         &VBNodeKey::Notes,
    &VBNodeKey::MileageInfo,  &VBNodeKey::BillInfo,       &VBNodeKey::AccountString,
    &VBNodeKey::ContactFields};

} // namespace

struct CVBQuorvelNotesParser::ContactColumns : CVBColumnWriter<kContactKeys>
{
};

bool CVBQuorvelNotesParser::LoadContactFields(const CVBPropsRef &rVBProps,
                                              CVBContactFields &rContactFields,
                                              CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        using F = CVBContactFields;
        CVBProps &node = VBNeed(rVBProps);
        CVBContactFields &record = rContactFields;
        const CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        const CVBStringRef &text = load.VBStringTemp();
        if (!m_contactColumns)
            m_contactColumns = std::make_unique<ContactColumns>();
        ContactColumns &columns = *m_contactColumns;
        // Each key written by its column, as the node's set places it, without looking the key
        // up by name for every contact.
        const auto set = [&node, &columns](size_t nKey, const QString &value) {
            columns.Set(node, nKey, VBVariant(value));
        };
        const auto trimmed = [&record](qint32 nField) {
            return VBPropsTokens::TrimBlanks(record.Field(nField));
        };

        set(KeyCategories, record.Field(F::FieldCategories));
        set(KeyFolder, record.Field(F::FieldFolder));
        set(KeyFullName, trimmed(F::FieldFullName));
        set(KeyCompanyName, trimmed(F::FieldCompany));
        const QString address = record.FullAddr(text);
        record.SetField(F::FieldMailingAddress, address);
        set(KeyMailingAddress, address);
        set(KeyEmail, trimmed(F::FieldEmail));
        set(KeyDept, trimmed(F::FieldDepartment));
        set(KeyOffice, trimmed(F::FieldOffice));
        set(KeyNotes, record.Field(F::FieldNotes));

        if (load.Options().IsContactNotesSearchedForFields()) {
            // Working copies: a contact's own texts are extended by the fold below, and its
            // categories are not extended by its notes here.
            QString billInfo = record.Field(F::FieldBillInfo);
            QString categories = record.Field(F::FieldCategories);
            VBCollectionRef names, values;
            if (!ParseNotesFieldForBillingInfo(names, values, load, record.Field(F::FieldNotes),
                                               billInfo, categories, false))
                Assert();
            for (const VBVariant &item : VBNeed(names)) {
                const QString name = item.ToString();
                const QString key = load.Options().IsCaseSensitive ? name : VBText::FoldCase(name);
                if (!VBNeed(values).HasKey(key))
                    continue;
                const QString value = values->Item(VBVariant(key)).ToString();
                if (name == load.Options().AccountInfoKey)
                    Fold(record, F::FieldAccountInfo, value);
                else if (name == load.Options().BillingInfoKey)
                    Fold(record, F::FieldBillInfo, value);
                else if (name == load.Options().MileageInfoKey)
                    Fold(record, F::FieldMileageInfo, value);
            }
        }

        set(KeyMileageInfo, record.Field(F::FieldMileageInfo));
        set(KeyBillInfo, record.Field(F::FieldBillInfo));
        set(KeyAccountString, record.Field(F::FieldAccountInfo));
        Engine().Amounts().BillingParseForContact(
            rVBProps, record, text, load.Options().HourlyRateKey, load.Options().MileageRateKey);
        set(KeyContactFields, record.ConcatFields(QStringLiteral("|")));
        return true;
    });
}
