#include "BVBPropsUtils.h"

#include "CVBObj.h"
#include "CVBPropInfos.h"
#include "VBTrap.h"

#include <initializer_list>
#include <unordered_map>

namespace {

// A module of free routines has no reporter of its own: a failure is raised as an assertion on
// a reporter made for that one report, which no window hears.
class Module : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("BVBPropsUtils"); }
};

template <class F> bool Run(const char *routine, F &&body)
{
    try {
        body();
        return true;
    } catch (...) {
        const VBErr err = VBErrFromCurrentException();
        const Module module;
        const QString name = QString::fromLatin1(routine);
        std::make_shared<CVBObj>()->HandleAssert(&module, name,
                                                 CVBObj::BuildErrMsg(&err, &module, name));
        return false;
    }
}

bool AddAll(CVBProps &bag, std::initializer_list<const char *> keys)
{
    bool ok = true;
    for (const char *key : keys)
        ok = bag.VBPropAdd(g_VBPropKeyText(key), VBVariant()) && ok;
    return ok;
}

// Looks the column up, makes it allowed, labels it and shows it on screen and in print.
CVBPropInfo &ShownColumn(CVBProps &bag, const QString &key, qint16 varType, const QString &label)
{
    CVBPropInfo &column = VBNeed(bag.VBPropInfo(VBVariant(key)));
    column.SetVarType(varType);
    column.SetIsVisibleAllowed(true);
    column.LabelDefault = label;
    column.SetLabel(label);
    column.SetIsVisible(true);
    column.SetIsVisiblePrint(true);
    return column;
}

void MoneyColumn(CVBProps &bag, const char *key, qint16 varType, const char *label, qint32 width,
                 qint16 summary)
{
    CVBPropInfo &c =
        ShownColumn(bag, QString::fromLatin1(key), varType, QString::fromLatin1(label));
    c.SetWidthTwips(width);
    c.SummaryType = summary;
    c.SetJustify(1);
}

} // namespace

QString g_VBPropKeyText(const char *sKey)
{
    thread_local std::unordered_map<const char *, QString> texts;
    const auto it = texts.find(sKey);
    if (it != texts.end())
        return it->second;
    return texts.emplace(sKey, QString::fromLatin1(sKey)).first->second;
}

bool g_VBPropsAddDefaultBase(CVBProps &rVBProps)
{
    return rVBProps.VBPropAdd(QStringLiteral("Caption"), VBVariant(rVBProps.TypeNameObjRuntime()));
}

bool g_VBPropInfosSetDefaultBase(CVBProps &rVBProps)
{
    return Run("g_VBPropInfosSetDefaultBase", [&] {
        rVBProps.VBPropInfos()->IndexForCaptionProp = VBVariant(QStringLiteral("Caption"));
        CVBPropInfo &c = ShownColumn(rVBProps, QStringLiteral("Caption"), vbString,
                                     rVBProps.TypeNameObjRuntime());
        c.SummaryType = vbSummaryNoArithmetic;
    });
}

bool g_VBPropsAddDefaultDate(CVBProps &rVBProps)
{
    return AddAll(rVBProps, {"dDate"});
}

bool g_VBPropInfosSetDefaultDate(CVBProps &rVBProps)
{
    return Run("g_VBPropInfosSetDefaultDate", [&] {
        ShownColumn(rVBProps, QStringLiteral("dDate"), vbDate, QStringLiteral("Date"))
            .ValueDefault = VBVariant(VBDate::Today());
    });
}

bool g_VBPropsAddDefaultDateRange(CVBProps &rVBProps)
{
    return AddAll(rVBProps, {"dStart", "dEnd"});
}

bool g_VBPropInfosSetDefaultDateRange(CVBProps &rVBProps)
{
    return Run("g_VBPropInfosSetDefaultDateRange", [&] {
        ShownColumn(rVBProps, QStringLiteral("dStart"), vbDate, QStringLiteral("Start"))
            .ValueDefault = VBVariant(VBDate::Today());
        ShownColumn(rVBProps, QStringLiteral("dEnd"), vbDate, QStringLiteral("End")).ValueDefault =
            VBVariant(VBDate::Now().AddDays(7).DatePart());
    });
}

bool g_VBPropsAddDefaultBillItem(CVBProps &rVBProps)
{
    return AddAll(rVBProps, {"BillPayment", "WagePerHour", "Hours", "BillHourly", "BillFixed",
                             "BillSubTotal"});
}

bool g_VBPropInfosSetDefaultBillItem(CVBProps &rVBProps)
{
    return Run("g_VBPropInfosSetDefaultBillItem", [&] {
        MoneyColumn(rVBProps, "Hours", vbSingle, "Hours", 770, vbSummarySum);
        MoneyColumn(rVBProps, "BillSubTotal", vbCurrency, "Sub Total", 1000, vbSummarySum);
        MoneyColumn(rVBProps, "BillFixed", vbCurrency, "Costs", 1000, vbSummarySum);
        MoneyColumn(rVBProps, "BillHourly", vbCurrency, "Fees", 1000, vbSummarySum);
        MoneyColumn(rVBProps, "BillPayment", vbCurrency, "Payments", 1000, vbSummarySum);
        MoneyColumn(rVBProps, "WagePerHour", vbCurrency, "Hourly Rate", 1000, vbSummaryNone);
    });
}
