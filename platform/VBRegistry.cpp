#include "VBRegistry.h"

#include "VBText.h"

#include <QHash>

namespace VBRegistry {

namespace {

// Root, key path and value name folded into one lookup key; "\" at either end of the path is
// no part of the key's name.
QString StoreKey(qint32 root, const QString &keyPath, const QString &valueName)
{
    QString path = keyPath;
    while (path.startsWith(u'\\'))
        path.remove(0, 1);
    while (path.endsWith(u'\\'))
        path.chop(1);
    return QString::number(root) + u'\n' + VBText::FoldCase(path) + u'\n' +
           VBText::FoldCase(valueName);
}

QHash<QString, Value> &Store()
{
    static QHash<QString, Value> store;
    return store;
}

} // namespace

qint32 Query(qint32 root, const QString &keyPath, const QString &valueName, Value *out)
{
    const auto it = Store().constFind(StoreKey(root, keyPath, valueName));
    if (it == Store().cend())
        return ErrorFileNotFound;
    if (out)
        *out = it.value();
    return ErrorSuccess;
}

void SetValue(qint32 root, const QString &keyPath, const QString &valueName, const Value &value)
{
    Store().insert(StoreKey(root, keyPath, valueName), value);
}

void Clear()
{
    Store().clear();
}

} // namespace VBRegistry
