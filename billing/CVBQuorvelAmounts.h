#pragma once

#include "CVBProps.h"
#include "CVBQuorvelDataPart.h"
#include "CVBString.h"
#include "VBCurrency.h"
#include "VBText.h"
#include "VBVariant.h"

#include <QHash>
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

class CVBContactFields;
class CVBPropInfos;
class CVBQuorvelLoadData;

// The money of bill items and the rates of contacts, read from the numbers users write into
// billing, account and mileage texts.
class CVBQuorvelAmounts : public CVBQuorvelDataPart
{
public:
    using CVBQuorvelDataPart::CVBQuorvelDataPart;

    // The values the amounts write into a bill item after the readers' passes: its hourly rate,
    // fixed cost, payment, hourly amount and sub-total. A reader that makes an item with room
    // for them spares the item a second block.
    static constexpr size_t kBillItemValuesWritten = 5;

    // The hourly rate a billing text gives under the load's rate keyword; Empty without a load.
    VBVariant GetWagePerHourCurrency(const QString &sBillInfo,
                                     const CVBQuorvelLoadData *rVBQuorvelLoadData);
    // A contact's previous balance, hourly rate and mileage rate, into its node and its record.
    void BillingParseForContact(const CVBPropsRef &rVBProps, CVBContactFields &rContactFields,
                                const CVBStringRef &rVBString, const QString &sHourlyRateKey,
                                const QString &sMileageRateKey);
    // A bill item's fixed cost, payment, hourly amount and sub-total; 0 in cSubTotal when the
    // item could not be computed, which has been reported.
    void LoadBillItemTotalCalcForVBProps(const CVBPropsRef &rVBProps, const CVBStringRef &rVBString,
                                         const QString &sHourlyRateKey, const QString &sCostKey,
                                         VBCurrency &cSubTotal);
    // The amounts of every bill item below the root, each item once.
    bool LoadBillItemFieldsForAllBillItems(const CVBPropsRef &rVBPropsRoot,
                                           const CVBStringRef &rVBString,
                                           CVBQuorvelLoadData &rVBQuorvelLoadData);
    // Billing texts are read anew in every load: the settings that read them may have changed.
    void ClearParsedBillInfo()
    {
        m_billInfoNumbers.clear();
        m_numbersRead = {};
    }

private:
    // The first number of a billing text and the hourly rate it gives, read once per text and
    // rate key in a load: at node creation and again for the item's amounts.
    struct BillInfoNumbers
    {
        QString number;
        VBVariant rate;
        // The number as money, and whether the text names the cost key of BillInfoTable, once
        // an item needs them.
        std::optional<VBCurrency> amount;
        std::optional<bool> isCost;
    };
    BillInfoNumbers &ParsedBillInfo(const QString &sBillInfo, const QString &sHourlyRateKey,
                                    CVBString &rText);
    // Whether a billing text names the cost key, as its number's kind is told.
    bool IsCostText(BillInfoNumbers &rNumbers, const QString &sBillInfo, const QString &sCostKey,
                    const CVBString &rText);

    // The columns of the values a bill item's amounts read, found once for the items of a
    // column set rather than by key at every read; -1 for a column the set lacks.
    struct ColumnsRead
    {
        const CVBPropInfos *set = nullptr;
        quint64 layout = 0;
        int billInfo = -1, fixed = -1, payment = -1, rate = -1, hours = -1, mileage = -1,
            mileageRate = -1, hourly = -1, subTotal = -1;
        void Sync(const CVBProps &rItem);
    };

    // The texts read under one rate key (a load has one); asked under another, they are read
    // anew. Their kinds are told for one cost key the same way.
    struct BillInfoTable
    {
        // Nodes, so that a text's numbers stay where they are as others are added.
        std::unordered_map<QString, BillInfoNumbers, VBText::ViewHash> texts;
        QString rateKey;
        QString costKey;
        // The texts found last, one a slot by where their characters lie: an item's billing
        // text is mostly its reader's shared copy, found so without being hashed. The copy
        // keeps the characters in place; the texts are compared all the same.
        struct Recent
        {
            QString text;
            BillInfoNumbers *numbers = nullptr;
        };
        static constexpr int kRecentBits = 10;
        std::vector<Recent> recent;
        Recent &RecentOf(const QString &sText)
        {
            if (recent.empty())
                recent.resize(size_t(1) << kRecentBits);
            return recent[VBText::SlotOfCharacters(sText, kRecentBits)];
        }
        void clear()
        {
            recent.clear();
            texts.clear();
        }
        // The kinds told for another cost key are told again.
        [[gnu::noinline]] void ForgetCostKinds(const QString &sCostKey);
    };
    BillInfoTable m_billInfoNumbers;
    // Values read as real numbers in a load, by what they are: single-precision values by
    // their bits, as the numbers they show, and texts as the numbers they give, if any.
    struct NumbersRead
    {
        QHash<quint32, double> singles;
        QHash<QString, std::optional<double>> texts;
        // The regional settings the texts were read under.
        QChar decimalSep;
        QChar groupSep;
        QString currencySymbol;
    };
    NumbersRead m_numbersRead;
    // A value as a real number, none for a blank value or one that is no number.
    static std::optional<double> NumberOf(const VBVariant &v, NumbersRead &rRead);
    ColumnsRead m_columnsRead;
};
