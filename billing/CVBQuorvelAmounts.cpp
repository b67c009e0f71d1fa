#include "CVBQuorvelAmounts.h"

#include "CVBContactFields.h"
#include "CVBPropInfos.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBFormat.h"
#include "VBNodeChild_p.h"
#include "VBRegional.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Money = std::optional<VBCurrency>;

VBVariant ValueOf(const Money &m)
{
    return m ? VBVariant(*m) : VBVariant();
}

VBCurrency ZeroIfEmpty(const Money &m)
{
    return m.value_or(VBCurrency());
}

// A quantity times a rate, multiplied as real numbers and turned into money once, so that 40
// minutes at 90 an hour are 60, not 0.6667 hours times 90.
VBCurrency AmountOf(double quantity, const VBVariant &rate, std::optional<double> rateNumber)
{
    if (rate.VarType() == vbCurrency)
        return rate.ToCurrency() * quantity;
    return VBCurrency::FromDouble(quantity * rateNumber.value_or(0));
}

// What a value read by a column it may lack gives: a column the set did not have may have been
// added since, and is looked up by key.
VBVariant ValueOfColumn(const CVBProps &rItem, int nColumn, const QString &sKey)
{
    return nColumn >= 0 ? rItem.VBPropValueOfColumn(nColumn, sKey)
                        : rItem.VBPropValue(VBVariant(sKey));
}

// The same without a copy where the item holds the value plainly: the reference holds until a
// value of the item is written. Another value is read as ValueOfColumn reads it, into rHeld.
__attribute__((always_inline)) inline const VBVariant &
ReadOfColumn(const CVBProps &rItem, int nColumn, const QString &sKey, VBVariant &rHeld)
{
    if (const VBVariant *stored = rItem.StoredValueOfColumn(nColumn))
        return *stored;
    rHeld = ValueOfColumn(rItem, nColumn, sKey);
    return rHeld;
}

} // namespace

// A number of a property as a real number; none for a blank value or one that is no number.
// A single-precision value keeps its own digits, so that 1.1 hours stay 1.1, not 1.10000002;
// reading them costs a text and its parse, as reading a text does, and the same few values
// (hours in quarters, distances) come back item after item, so each is read once a load.
std::optional<double> CVBQuorvelAmounts::NumberOf(const VBVariant &v, NumbersRead &rRead)
{
    if (v.IsBlank())
        return std::nullopt;
    // A text is read once, to tell whether it is a number and which.
    if (const QString *text = v.StringIf()) {
        // Texts read as the regional settings read numbers when they were read.
        const VBRegional &regional = VBRegional::Current();
        if (regional.DecimalSep != rRead.decimalSep || regional.GroupSep != rRead.groupSep ||
            regional.CurrencySymbol != rRead.currencySymbol) {
            rRead.texts.clear();
            rRead.decimalSep = regional.DecimalSep;
            rRead.groupSep = regional.GroupSep;
            rRead.currencySymbol = regional.CurrencySymbol;
        }
        if (const auto known = rRead.texts.constFind(*text); known != rRead.texts.constEnd())
            return known.value();
        double number = 0;
        const std::optional<double> read =
            VBFormat::ParseNumber(*text, &number) ? std::optional<double>(number) : std::nullopt;
        rRead.texts.insert(*text, read);
        return read;
    }
    if (v.VarType() == vbSingle) {
        const float single = v.ToSingle();
        quint32 bits = 0;
        std::memcpy(&bits, &single, sizeof bits);
        if (const auto known = rRead.singles.constFind(bits); known != rRead.singles.constEnd())
            return known.value();
        const double shown = v.ToDoubleAsShown();
        rRead.singles.insert(bits, shown);
        return shown;
    }
    if (!v.IsNumeric())
        return std::nullopt;
    return v.ToDoubleAsShown();
}

VBVariant CVBQuorvelAmounts::GetWagePerHourCurrency(const QString &sBillInfo,
                                                    const CVBQuorvelLoadData *rVBQuorvelLoadData)
{
    return Trap(VBVariant(), [&] {
        if (!rVBQuorvelLoadData)
            return VBVariant();
        CVBString &text = *rVBQuorvelLoadData->VBStringTemp();
        text.Str = sBillInfo;
        return ParsedBillInfo(sBillInfo, rVBQuorvelLoadData->Options().HourlyRateKey, text).rate;
    });
}

void CVBQuorvelAmounts::ColumnsRead::Sync(const CVBProps &rItem)
{
    const CVBPropInfos &itemSet = *rItem.VBPropInfos();
    if (set == &itemSet && layout == itemSet.LayoutVersion())
        return;
    set = &itemSet;
    layout = itemSet.LayoutVersion();
    billInfo = itemSet.ColumnPosition(VBNodeKey::BillInfo);
    fixed = itemSet.ColumnPosition(VBNodeKey::BillFixed);
    payment = itemSet.ColumnPosition(VBNodeKey::BillPayment);
    rate = itemSet.ColumnPosition(VBNodeKey::WagePerHour);
    hours = itemSet.ColumnPosition(VBNodeKey::Hours);
    mileage = itemSet.ColumnPosition(VBNodeKey::Mileage);
    mileageRate = itemSet.ColumnPosition(VBNodeKey::MileageRate);
    hourly = itemSet.ColumnPosition(VBNodeKey::BillHourly);
    subTotal = itemSet.ColumnPosition(VBNodeKey::BillSubTotal);
}

CVBQuorvelAmounts::BillInfoNumbers &CVBQuorvelAmounts::ParsedBillInfo(const QString &sBillInfo,
                                                                      const QString &sHourlyRateKey,
                                                                      CVBString &rText)
{
    BillInfoTable &table = m_billInfoNumbers;
    if (table.rateKey != sHourlyRateKey) {
        table.clear();
        table.rateKey = sHourlyRateKey;
    }
    BillInfoTable::Recent &recent = table.RecentOf(sBillInfo);
    if (recent.numbers && recent.text.constData() == sBillInfo.constData() &&
        recent.text == sBillInfo)
        return *recent.numbers;
    if (const auto known = table.texts.find(sBillInfo); known != table.texts.end()) {
        recent = {sBillInfo, &known->second};
        return known->second;
    }
    rText.Str = sBillInfo;
    // The rate is read from the number found first, not by a second search of the text.
    QString number = rText.GetNumber();
    VBVariant rate = rText.GetWagePerHourCurrency(sHourlyRateKey, number);
    BillInfoNumbers numbers{std::move(number), std::move(rate), {}, {}};
    BillInfoNumbers &added = table.texts.emplace(sBillInfo, std::move(numbers)).first->second;
    recent = {sBillInfo, &added};
    return added;
}

void CVBQuorvelAmounts::BillInfoTable::ForgetCostKinds(const QString &sCostKey)
{
    for (auto &[text, numbers] : texts)
        numbers.isCost.reset();
    costKey = sCostKey;
}

bool CVBQuorvelAmounts::IsCostText(BillInfoNumbers &rNumbers, const QString &sBillInfo,
                                   const QString &sCostKey, const CVBString &rText)
{
    BillInfoTable &table = m_billInfoNumbers;
    if (table.costKey != sCostKey)
        table.ForgetCostKinds(sCostKey);
    if (!rNumbers.isCost)
        rNumbers.isCost = rText.InStrEx(1, sBillInfo, sCostKey, false, false) > 0;
    return *rNumbers.isCost;
}

void CVBQuorvelAmounts::BillingParseForContact(const CVBPropsRef &rVBProps,
                                               CVBContactFields &rContactFields,
                                               const CVBStringRef &rVBString,
                                               const QString &sHourlyRateKey,
                                               const QString &sMileageRateKey)
{
    Trap([&] {
        CVBProps &node = VBNeed(rVBProps);
        CVBString &text = VBNeed(rVBString);

        text.Str = node.VBPropValue(VBVariant(VBNodeKey::AccountString)).ToString();
        VBVariant value = text.GetCurrency();
        node.SetVBPropValue(VBVariant(VBNodeKey::BillAccount), value);
        rContactFields.SetField(CVBContactFields::FieldPreviousBalance, value.ToString());

        text.Str = node.VBPropValue(VBVariant(VBNodeKey::BillInfo)).ToString();
        value = text.GetWagePerHourCurrency(sHourlyRateKey);
        node.SetVBPropValue(VBVariant(VBNodeKey::WagePerHour), value);
        rContactFields.SetField(CVBContactFields::FieldHourlyRate, value.ToString());

        text.Str = node.VBPropValue(VBVariant(VBNodeKey::MileageInfo)).ToString();
        value = text.GetWagePerHourCurrency(sMileageRateKey);
        node.SetVBPropValue(VBVariant(VBNodeKey::MileageRate), value);
        rContactFields.SetField(CVBContactFields::FieldMileageRate, value.ToString());
    });
}

void CVBQuorvelAmounts::LoadBillItemTotalCalcForVBProps(const CVBPropsRef &rVBProps,
                                                        const CVBStringRef &rVBString,
                                                        const QString &sHourlyRateKey,
                                                        const QString &sCostKey,
                                                        VBCurrency &cSubTotal)
{
    cSubTotal = VBCurrency();
    Trap([&] {
        CVBProps &item = VBNeed(rVBProps);
        CVBString &text = VBNeed(rVBString);
        ColumnsRead &columns = m_columnsRead;
        columns.Sync(item);
        // Each value by its column as the item's set is at that write: a write may reach
        // subscribers.
        const auto write = [&](int ColumnsRead::*column, const QString &sKey,
                               const VBVariant &value) {
            columns.Sync(item);
            item.SetVBPropValueOfColumn(columns.*column, sKey, value);
        };
        // Values read in place until the first write; those that cannot be are held here.
        VBVariant held[3];
        // Inlined at each read: a load reads several values of every item.
        const auto read = [&](int column, const QString &sKey, VBVariant &rHeld)
            __attribute__((always_inline))
        {
            return ReadOfColumn(item, column, sKey, rHeld);
        };

        text.Str.clear();
        const QString billInfo = read(columns.billInfo, VBNodeKey::BillInfo, held[0]).ToString();
        QString number;
        VBVariant rate;
        BillInfoNumbers *numbers = nullptr;
        if (!billInfo.isEmpty()) {
            numbers = &ParsedBillInfo(billInfo, sHourlyRateKey, text);
            text.Str = billInfo;
            number = numbers->number;
            if (!number.isEmpty())
                rate = numbers->rate;
        }

        Money fixed, payment, flatFee, hourly;
        // A number that is an hourly rate is the rate and nothing else; otherwise it is exactly
        // one of fixed cost, payment and flat fee.
        if (!number.isEmpty() && rate.IsBlank()) {
            if (!numbers->amount)
                numbers->amount = VBVariant(number).ToCurrency();
            const VBCurrency amount = *numbers->amount;
            const bool isCost = IsCostText(*numbers, billInfo, sCostKey, text);
            if (read(columns.fixed, VBNodeKey::BillFixed, held[0]).IsBlank() &&
                amount >= VBCurrency() && isCost)
                fixed = amount;
            if (read(columns.payment, VBNodeKey::BillPayment, held[0]).IsBlank() &&
                amount < VBCurrency())
                payment = amount;
            if (amount >= VBCurrency() && !isCost)
                flatFee = amount;
        }
        if (!billInfo.isEmpty() && read(columns.rate, VBNodeKey::WagePerHour, held[0]).IsBlank() &&
            !rate.IsBlank())
            write(&ColumnsRead::rate, VBNodeKey::WagePerHour, rate);

        // Hours or a rate that cannot be read as numbers give no hourly amount; the item keeps
        // whatever else its texts tell.
        const std::optional<double> hours =
            NumberOf(read(columns.hours, VBNodeKey::Hours, held[0]), m_numbersRead);
        const VBVariant &wage = read(columns.rate, VBNodeKey::WagePerHour, held[1]);
        const std::optional<double> wageNumber = NumberOf(wage, m_numbersRead);
        if (hours && wageNumber && *hours > 0 && *wageNumber > 0)
            hourly = AmountOf(*hours, wage, wageNumber);

        // No mileage gives no mileage amount; a mileage without a rate counts the rate as 0.
        const std::optional<double> mileage =
            NumberOf(read(columns.mileage, VBNodeKey::Mileage, held[0]), m_numbersRead);
        const VBVariant &mileageRate = read(columns.mileageRate, VBNodeKey::MileageRate, held[2]);
        if (mileage) {
            const std::optional<double> mileageRateNumber = NumberOf(mileageRate, m_numbersRead);
            if (mileageRate.IsBlank() || mileageRateNumber)
                fixed = ZeroIfEmpty(fixed) + AmountOf(*mileage, mileageRate, mileageRateNumber);
        }

        write(&ColumnsRead::fixed, VBNodeKey::BillFixed, ValueOf(fixed));
        write(&ColumnsRead::payment, VBNodeKey::BillPayment, ValueOf(payment));
        write(&ColumnsRead::hourly, VBNodeKey::BillHourly,
              VBVariant(ZeroIfEmpty(flatFee) + ZeroIfEmpty(hourly)));
        const VBCurrency subTotal =
            ZeroIfEmpty(fixed) + ZeroIfEmpty(payment) + ZeroIfEmpty(flatFee) + ZeroIfEmpty(hourly);
        write(&ColumnsRead::subTotal, VBNodeKey::BillSubTotal, VBVariant(subTotal));
        cSubTotal = subTotal;
    });
}

bool CVBQuorvelAmounts::LoadBillItemFieldsForAllBillItems(const CVBPropsRef &rVBPropsRoot,
                                                          const CVBStringRef &rVBString,
                                                          CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        const QString hourlyRateKey = rVBQuorvelLoadData.Options().HourlyRateKey;
        const QString costKey = rVBQuorvelLoadData.Options().CostKey;
        const CVBProps &root = VBNeed(rVBPropsRoot);
        VBCollectionRef items;
        if (const CVBPropsRef summary = VBNodeChildUnder(root, VBNodeKey::SubFolderSummary)) {
            items = summary->CollRelatedVBProps();
        } else if (!Engine().FindAllChildMAPIFolderItems(rVBPropsRoot, items, false, true, false,
                                                         VBNodeKey::BillItem)) {
            return false;
        }
        // An item computed twice would lose its fixed cost and payment, and a holder may also
        // hold contacts: each bill item is computed once, in the holder's order.
        std::vector<CVBPropsRef> billItems;
        billItems.reserve(size_t(VBNeed(items).Count()));
        for (const VBVariant &entry : VBNeed(items)) {
            CVBPropsRef item = CVBProps::BagOf(entry);
            if (item && item->TypeNameObjRuntime() == VBNodeKey::BillItem)
                billItems.push_back(std::move(item));
        }
        // Items met twice are rare: sorted copies of their addresses tell whether any is, and
        // only then is each looked up among those done.
        std::vector<const CVBProps *> sorted(billItems.size());
        std::transform(billItems.begin(), billItems.end(), sorted.begin(),
                       [](const CVBPropsRef &item) { return item.get(); });
        std::sort(sorted.begin(), sorted.end());
        const bool isRepeated = std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
        sorted = {};
        QSet<const CVBProps *> done;
        for (const CVBPropsRef &item : billItems) {
            if (isRepeated) {
                const qsizetype doneBefore = done.size();
                done.insert(item.get());
                if (done.size() == doneBefore)
                    continue;
            }
            VBCurrency subTotal;
            LoadBillItemTotalCalcForVBProps(item, rVBString, hourlyRateKey, costKey, subTotal);
        }
        return true;
    });
}
