/*
 * Gives a bill item's bag its six billing properties and describes a column for each: type,
 * caption, width and summary. The two functions list the same six keys separately, so a change to
 * one list usually needs the other changed too.
 */
#include "BVBBillItemDefaults.h"

#include "BVBPropsUtils.h"
#include "CVBPropInfos.h"
#include "VBNodeKeys.h"

bool g_VBPropsAddDefaultBillItem(CVBProps &rVBProps)
{
    using namespace VBNodeKey;
    return VBPropsDefaults::AddAll(
        rVBProps, {BillPayment, WagePerHour, Hours, BillHourly, BillFixed, BillSubTotal});
}

bool g_VBPropInfosSetDefaultBillItem(CVBProps &rVBProps)
{
    return VBPropsDefaults::Run([&] {
        const struct
        {
            const QString &key;
            qint16 type;
            const char *label;
            // In twips, 1440 to the inch: 1000 is about 0.69 inch.
            qint32 width;
            // Hours and amounts add up but a rate does not: items at 50 and 70 an hour would total
            // a meaningless 120, so WagePerHour has vbSummaryNone.
            qint16 summary;
        } columns[] = {
            {VBNodeKey::Hours, vbSingle, "Hours", 770, vbSummarySum},
            {VBNodeKey::BillSubTotal, vbCurrency, "Sub Total", 1000, vbSummarySum},
            {VBNodeKey::BillFixed, vbCurrency, "Costs", 1000, vbSummarySum},
            {VBNodeKey::BillHourly, vbCurrency, "Fees", 1000, vbSummarySum},
            {VBNodeKey::BillPayment, vbCurrency, "Payments", 1000, vbSummarySum},
            {VBNodeKey::WagePerHour, vbCurrency, "Hourly Rate", 1000, vbSummaryNone},
        };
        for (const auto &c : columns) {
            // Must stay a reference, or the settings below would change only a copy.
            CVBPropInfo &column =
                VBPropsDefaults::ShownColumn(rVBProps, c.key, c.type, QString::fromLatin1(c.label));
            column.SetWidthTwipsDefault(c.width);
            column.SummaryType = c.summary;
            column.SetJustify(1);
        }
    });
}
