#pragma once

#include "CVBPropInfos.h"
#include "CVBProps.h"
#include "ReportRecorder.h"

#include <QString>
#include <initializer_list>
#include <utility>

// Small trees for the grouping, summary and matching tests.
namespace PropsTestBags {

// A bag of the type, attached to the registry, holding the keys in order (values Empty).
inline CVBPropsRef Bag(const QString &type, const VBCollectionRef &registry,
                       std::initializer_list<const char *> keys)
{
    auto bag = std::make_shared<CVBProps>();
    bag->VBPropInfosInit(type, registry);
    for (const char *key : keys)
        bag->VBPropAdd(QString::fromLatin1(key), VBVariant());
    return bag;
}

inline CVBPropInfo &Column(const CVBPropsRef &bag, const char *key)
{
    return *bag->VBPropInfo(VBVariant(QString::fromLatin1(key)));
}

inline void Set(const CVBPropsRef &bag, const char *key, const VBVariant &value)
{
    bag->SetVBPropValue(VBVariant(QString::fromLatin1(key)), value);
}

inline VBVariant Get(const CVBPropsRef &bag, const char *key)
{
    return bag->VBPropValue(VBVariant(QString::fromLatin1(key)));
}

inline VBVariant Money(const char *text)
{
    VBCurrency c;
    VBCurrency::FromDecimalText(QString::fromLatin1(text), &c);
    return VBVariant(c);
}

} // namespace PropsTestBags
