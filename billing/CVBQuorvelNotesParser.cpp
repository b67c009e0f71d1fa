#include "CVBQuorvelNotesParser.h"

#include "CVBContactFields.h"
#include "CVBQuorvelAmounts.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "CVBQuorvelLoadFilters.h"
#include "VBPropsTokens.h"
#include "VBText.h"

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
    QString text = notes.mid(from, to - from);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return VBPropsTokens::TrimBlanks(text);
}

// The notes convention: every occurrence of a keyword, anywhere, starts a candidate pair that
// runs to the next pair delimiter; a candidate with the equal sign gives a name (the text before
// it) and a value (the text after it). Names found are the keywords that occur, in list order,
// then every other name read; the first value read for a name wins, reading keyword by keyword
// and for one keyword in order of occurrence. Each keyword costs one pass over the notes, so
// huge notes take no more than their length.
void ReadNotesPairs(const QString &notes, const VBCollection &keywords, const QString &equalSign,
                    const QString &delim, bool bIsCaseSensitive, VBCollection &names,
                    VBCollection &values)
{
    const auto keyOf = [bIsCaseSensitive](const QString &name) {
        return bIsCaseSensitive ? name : VBText::FoldCase(name);
    };
    const Qt::CaseSensitivity cs = bIsCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    struct Candidate
    {
        qsizetype at, end;
    };
    std::vector<Candidate> candidates;
    for (const VBVariant &item : keywords) {
        const QString keyword = item.ToString();
        if (keyword.isEmpty())
            continue;
        qsizetype end = -1;
        for (qsizetype at = notes.indexOf(keyword, 0, cs); at >= 0;
             at = notes.indexOf(keyword, at + keyword.size(), cs)) {
            if (at >= end) {
                end = delim.isEmpty() ? -1 : notes.indexOf(delim, at);
                if (end < 0)
                    end = notes.size();
            }
            candidates.push_back({at, end});
            if (!names.HasKey(keyOf(keyword)))
                names.Add(VBVariant(keyword), keyOf(keyword));
        }
    }
    if (equalSign.isEmpty())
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
        if (!names.HasKey(key))
            names.Add(VBVariant(name), key);
        if (values.HasKey(key))
            continue;
        if (valueOfEqualAt != equalAt) {
            value = PairText(notes, equalAt + equalSign.size(), c.end);
            valueOfEqualAt = equalAt;
        }
        values.Add(VBVariant(value), key);
    }
}

void Fold(CVBContactFields &record, qint32 nField, const QString &value)
{
    const QString field = record.Field(nField);
    record.SetField(nField, field.isEmpty() ? value : field + kFoldDelim + value);
}

} // namespace

bool CVBQuorvelNotesParser::ParseNotesFieldForBillingInfo(
    VBCollectionRef &rCollNames, VBCollectionRef &rCollValues,
    const CVBQuorvelLoadData &rVBQuorvelLoadData, const QString &sNotes, QString &sBillInfo,
    QString &sCategories, bool bIsBillItem)
{
    return Trap(false, [&] {
        const CVBQuorvelLoadData &load = rVBQuorvelLoadData;
        rCollNames = std::make_shared<VBCollection>();
        rCollValues = std::make_shared<VBCollection>();
        const bool isSearched = bIsBillItem ? load.Options().IsBillItemNotesSearchedForFields()
                                            : load.Options().IsContactNotesSearchedForFields();
        const VBCollectionRef &keywords = bIsBillItem ? load.Options().CollNotesKeysForBillItem
                                                      : load.Options().CollNotesKeysForContact;
        // Only the keywords are looked for: without any, notes tell nothing.
        if (!isSearched || !keywords || keywords->Count() == 0 || sNotes.isEmpty())
            return true;

        const CVBStringRef &text = load.VBStringTemp();
        ReadNotesPairs(sNotes, *keywords, load.Options().EqualSign,
                       load.Options().DelimNameValuePairs, load.Options().IsCaseSensitive,
                       *rCollNames, *rCollValues);
        for (const VBVariant &item : *rCollNames) {
            const QString name = item.ToString();
            const QString key = load.Options().IsCaseSensitive ? name : VBText::FoldCase(name);
            if (!rCollValues->HasKey(key))
                continue;
            const QString value = rCollValues->Item(VBVariant(key)).ToString();
            if (name == load.Options().BillingInfoKey) {
                if (!sBillInfo.isEmpty())
                    sBillInfo += load.Options().DelimNameValuePairs;
                sBillInfo += value;
            }
            if (name == load.Options().CategoryKey) {
                // A category the entry already has would count it twice in that group's totals.
                VBCollectionRef categories;
                text->ParseIntoTokens(load.Options().DelimCategories, kCategoriesMax,
                                      VBVariant(value), categories, false);
                for (const VBVariant &category : *categories) {
                    const QString entry = VBPropsTokens::TrimBlanks(category.ToString());
                    if (entry.isEmpty() ||
                        Engine().Filters().IsCategoryInCategories(sCategories, entry, text,
                                                                  load.Options().IsCaseSensitive,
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
        const auto set = [&node](const QString &key, const QString &value) {
            node.SetVBPropValue(VBVariant(key), VBVariant(value));
        };
        const auto trimmed = [&record](qint32 nField) {
            return VBPropsTokens::TrimBlanks(record.Field(nField));
        };

        set(VBNodeKey::Categories, record.Field(F::FieldCategories));
        set(VBNodeKey::Folder, record.Field(F::FieldFolder));
        set(VBNodeKey::FullName, trimmed(F::FieldFullName));
        set(VBNodeKey::CompanyName, trimmed(F::FieldCompany));
        const QString address = record.FullAddr(text);
        record.SetField(F::FieldMailingAddress, address);
        set(VBNodeKey::MailingAddress, address);
        set(VBNodeKey::Email, trimmed(F::FieldEmail));
        set(VBNodeKey::Dept, trimmed(F::FieldDepartment));
        set(VBNodeKey::Office, trimmed(F::FieldOffice));
        set(VBNodeKey::Notes, record.Field(F::FieldNotes));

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

        set(VBNodeKey::MileageInfo, record.Field(F::FieldMileageInfo));
        set(VBNodeKey::BillInfo, record.Field(F::FieldBillInfo));
        set(VBNodeKey::AccountString, record.Field(F::FieldAccountInfo));
        Engine().Amounts().BillingParseForContact(
            rVBProps, record, text, load.Options().HourlyRateKey, load.Options().MileageRateKey);
        set(VBNodeKey::ContactFields, record.ConcatFields(QStringLiteral("|")));
        return true;
    });
}
