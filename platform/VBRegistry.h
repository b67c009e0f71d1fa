#pragma once

#include <QString>
#include <QtGlobal>

// The registry stand-in. Linux has no registry, so every read answers "not found" unless a value
// was put into the store first; tests fill it, nothing in the program does. Key paths and value
// names match without regard to case, as the registry's do.
namespace VBRegistry {

constexpr qint32 ErrorSuccess = 0;
constexpr qint32 ErrorFileNotFound = 2;

// The registry's value type codes.
enum ValueType : qint32 {
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDword = 4,
};

struct Value
{
    qint32 Type = RegNone;
    QString Text;      // RegSz and RegExpandSz
    qint32 Number = 0; // RegDword
};

// ErrorSuccess and the value, or ErrorFileNotFound with *out untouched.
qint32 Query(qint32 root, const QString &keyPath, const QString &valueName, Value *out);
void SetValue(qint32 root, const QString &keyPath, const QString &valueName, const Value &value);
void Clear();

} // namespace VBRegistry
