#include "CVBQuorvelAmounts.h"

#include "CVBContactFields.h"
#include "CVBQuorvelData.h"
#include "CVBQuorvelLoadData.h"
#include "VBNodeChild_p.h"

#include <QSet>

#include <optional>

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

// A number of a property as a real number; none for a blank value or one that is no number.
// A single-precision value keeps its own digits, so that 1.1 hours stay 1.1, not 1.10000002.
std::optional<double> NumberOf(const VBVariant &v)
{
    if (v.IsBlank() || !v.IsNumeric())
        return std::nullopt;
    return v.ToDoubleAsShown();
}

// A quantity times a rate, multiplied as real numbers and turned into money once, so that 40
// minutes at 90 an hour are 60, not 0.6667 hours times 90.
VBCurrency AmountOf(double quantity, const VBVariant &rate)
{
    if (rate.VarType() == vbCurrency)
        return rate.ToCurrency() * quantity;
    return VBCurrency::FromDouble(quantity * NumberOf(rate).value_or(0));
}

} // namespace

VBVariant CVBQuorvelAmounts::GetWagePerHourCurrency(const QString &sBillInfo,
                                                    const CVBQuorvelLoadData *rVBQuorvelLoadData)
{
    return Trap(VBVariant(), [&] {
        if (!rVBQuorvelLoadData)
            return VBVariant();
        CVBString &text = *rVBQuorvelLoadData->VBStringTemp();
        text.Str = sBillInfo;
        return ParsedBillInfo(sBillInfo, rVBQuorvelLoadData->HourlyRateKey, text).rate;
    });
}

CVBQuorvelAmounts::BillInfoNumbers CVBQuorvelAmounts::ParsedBillInfo(const QString &sBillInfo,
                                                                     const QString &sHourlyRateKey,
                                                                     CVBString &rText)
{
    const std::pair<QString, QString> source(sBillInfo, sHourlyRateKey);
    if (const auto known = m_billInfoNumbers.constFind(source);
        known != m_billInfoNumbers.constEnd())
        return known.value();
    rText.Str = sBillInfo;
    BillInfoNumbers numbers{rText.GetNumber(), rText.GetWagePerHourCurrency(sHourlyRateKey)};
    m_billInfoNumbers.insert(source, numbers);
    return numbers;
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
        const VBVariant keyFixed(VBNodeKey::BillFixed);
        const VBVariant keyPayment(VBNodeKey::BillPayment);
        const VBVariant keyRate(VBNodeKey::WagePerHour);

        text.Str.clear();
        const QString billInfo = item.VBPropValue(VBVariant(VBNodeKey::BillInfo)).ToString();
        QString number;
        VBVariant rate;
        if (!billInfo.isEmpty()) {
            const BillInfoNumbers numbers = ParsedBillInfo(billInfo, sHourlyRateKey, text);
            text.Str = billInfo;
            number = numbers.number;
            if (!number.isEmpty())
                rate = numbers.rate;
        }

        Money fixed, payment, flatFee, hourly;
        // A number that is an hourly rate is the rate and nothing else; otherwise it is exactly
        // one of fixed cost, payment and flat fee.
        if (!number.isEmpty() && rate.IsBlank()) {
            const VBCurrency amount = VBVariant(number).ToCurrency();
            const bool isCost = text.InStrEx(1, billInfo, sCostKey, false, false) > 0;
            if (item.VBPropValue(keyFixed).IsBlank() && amount >= VBCurrency() && isCost)
                fixed = amount;
            if (item.VBPropValue(keyPayment).IsBlank() && amount < VBCurrency())
                payment = amount;
            if (amount >= VBCurrency() && !isCost)
                flatFee = amount;
        }
        if (!billInfo.isEmpty() && item.VBPropValue(keyRate).IsBlank() && !rate.IsBlank())
            item.SetVBPropValue(keyRate, rate);

        // Hours or a rate that cannot be read as numbers give no hourly amount; the item keeps
        // whatever else its texts tell.
        const std::optional<double> hours = NumberOf(item.VBPropValue(VBVariant(VBNodeKey::Hours)));
        const VBVariant wage = item.VBPropValue(keyRate);
        const std::optional<double> wageNumber = NumberOf(wage);
        if (hours && wageNumber && *hours > 0 && *wageNumber > 0)
            hourly = AmountOf(*hours, wage);

        // No mileage gives no mileage amount; a mileage without a rate counts the rate as 0.
        const VBVariant mileage = item.VBPropValue(VBVariant(VBNodeKey::Mileage));
        const VBVariant mileageRate = item.VBPropValue(VBVariant(VBNodeKey::MileageRate));
        if (!mileage.IsBlank() && mileage.IsNumeric() &&
            (mileageRate.IsBlank() || mileageRate.IsNumeric()))
            fixed = ZeroIfEmpty(fixed) + AmountOf(*NumberOf(mileage), mileageRate);

        item.SetVBPropValue(keyFixed, ValueOf(fixed));
        item.SetVBPropValue(keyPayment, ValueOf(payment));
        item.SetVBPropValue(VBVariant(VBNodeKey::BillHourly),
                            VBVariant(ZeroIfEmpty(flatFee) + ZeroIfEmpty(hourly)));
        const VBCurrency subTotal =
            ZeroIfEmpty(fixed) + ZeroIfEmpty(payment) + ZeroIfEmpty(flatFee) + ZeroIfEmpty(hourly);
        item.SetVBPropValue(VBVariant(VBNodeKey::BillSubTotal), VBVariant(subTotal));
        cSubTotal = subTotal;
    });
}

bool CVBQuorvelAmounts::LoadBillItemFieldsForAllBillItems(const CVBPropsRef &rVBPropsRoot,
                                                          const CVBStringRef &rVBString,
                                                          CVBQuorvelLoadData &rVBQuorvelLoadData)
{
    return Trap(false, [&] {
        const QString hourlyRateKey = rVBQuorvelLoadData.HourlyRateKey;
        const QString costKey = rVBQuorvelLoadData.CostKey;
        const CVBProps &root = VBNeed(rVBPropsRoot);
        VBCollectionRef items;
        if (const CVBPropsRef summary = VBNodeChildUnder(root, VBNodeKey::SubFolderSummary)) {
            items = summary->CollRelatedVBProps();
        } else if (!Engine().FindAllChildMAPIFolderItems(rVBPropsRoot, items, false, true, false,
                                                         VBNodeKey::BillItem)) {
            return false;
        }
        // An item computed twice would lose its fixed cost and payment, and a holder may also
        // hold contacts: each bill item is computed once.
        QSet<const CVBProps *> done;
        for (const VBVariant &entry : VBNeed(items)) {
            const CVBPropsRef item = entry.ToObjectAs<CVBProps>();
            if (!item || item->TypeNameObjRuntime() != VBNodeKey::BillItem ||
                done.contains(item.get()))
                continue;
            done.insert(item.get());
            VBCurrency subTotal;
            LoadBillItemTotalCalcForVBProps(item, rVBString, hourlyRateKey, costKey, subTotal);
        }
        return true;
    });
}
