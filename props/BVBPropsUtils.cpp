/*
 * Gives a property bag a caption, a date or a start and end date in two steps: one routine adds
 * the keys, a second sets up their columns. Columns are looked up by key, so the keys come first.
 * Column routines hand their work to Run, which turns a failure into false; add routines return
 * the bag's own result.
 */
#include "BVBPropsUtils.h"

#include "CVBObj.h"
#include "CVBPropInfos.h"
#include "VBTrap.h"

#include <initializer_list>
#include <unordered_map>

namespace {

// A module of free routines has no reporter of its own.
class Module : public VBObject
{
public:
    QString TypeName() const override { return QStringLiteral("BVBPropsUtils"); }
};

} // namespace

namespace VBPropsDefaults {

bool AddAll(CVBProps &rVBProps, std::initializer_list<QString> keys)
{
    bool ok = true;
    // The add stands left of &&, so an earlier failure does not skip it.
    for (const QString &key : keys)
        ok = rVBProps.VBPropAdd(key, VBVariant()) && ok;
    return ok;
}

bool Run(const std::function<void()> &body, const std::source_location &where)
{
    bool ok = true;
    VBTrapReport(
        [&](const VBErr &err) {
            ok = false;
            const Module module;
            // The default argument is evaluated at the call of Run, so this names the routine that
            // called it.
            const QString name = VBRoutineName(where);
            std::make_shared<CVBObj>()->HandleAssert(&module, name,
                                                     CVBObj::BuildErrMsg(&err, &module, name));
        },
        body);
    return ok;
}

CVBPropInfo &ShownColumn(CVBProps &rVBProps, const QString &sKey, qint16 nVarType,
                         const QString &sLabel)
{
    CVBPropInfo &column = VBNeed(rVBProps.VBPropInfo(VBVariant(sKey)));
    column.SetVarType(nVarType);
    // Loading stored columns hides one that is not allowed.
    column.SetIsVisibleAllowed(true);
    // A blank caption read from a settings file falls back to this label.
    column.LabelDefault = sLabel;
    column.SetLabel(sLabel);
    column.SetIsVisible(true);
    column.SetIsVisiblePrint(true);
    return column;
}

} // namespace VBPropsDefaults

using VBPropsDefaults::AddAll;
using VBPropsDefaults::Run;
using VBPropsDefaults::ShownColumn;

bool g_VBPropsAddDefaultBase(CVBProps &rVBProps)
{
    // Unlike the date keys, the caption starts filled, with the bag's type name.
    return rVBProps.VBPropAdd(QStringLiteral("Caption"), VBVariant(rVBProps.TypeNameObjRuntime()));
}

bool g_VBPropInfosSetDefaultBase(CVBProps &rVBProps)
{
    return Run([&] {
        rVBProps.VBPropInfos()->IndexForCaptionProp = VBVariant(QStringLiteral("Caption"));
        CVBPropInfo &c = ShownColumn(rVBProps, QStringLiteral("Caption"), vbString,
                                     rVBProps.TypeNameObjRuntime());
        c.SummaryType = vbSummaryNoArithmetic;
    });
}

bool g_VBPropsAddDefaultDate(CVBProps &rVBProps)
{
    return AddAll(rVBProps, {QStringLiteral("dDate")});
}

bool g_VBPropInfosSetDefaultDate(CVBProps &rVBProps)
{
    return Run([&] {
        // Today is taken once, when this runs; the default does not move on at midnight.
        ShownColumn(rVBProps, QStringLiteral("dDate"), vbDate, QStringLiteral("Date"))
            .ValueDefault = VBVariant(VBDate::Today());
    });
}

bool g_VBPropsAddDefaultDateRange(CVBProps &rVBProps)
{
    return AddAll(rVBProps, {QStringLiteral("dStart"), QStringLiteral("dEnd")});
}

// If the second column fails, the first stays set up although the result is false.
bool g_VBPropInfosSetDefaultDateRange(CVBProps &rVBProps)
{
    return Run([&] {
        ShownColumn(rVBProps, QStringLiteral("dStart"), vbDate, QStringLiteral("Start"))
            .ValueDefault = VBVariant(VBDate::Today());
        // Run on 28 March, this gives 4 April, without a time of day.
        ShownColumn(rVBProps, QStringLiteral("dEnd"), vbDate, QStringLiteral("End")).ValueDefault =
            VBVariant(VBDate::Now().AddDays(7).DatePart());
    });
}
