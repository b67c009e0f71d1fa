#pragma once

#include "VBCurrency.h"
#include "VBDate.h"
#include "VBObject.h"

#include <QString>
#include <variant>

// Value type codes; property columns store them as their value type.
enum VBVarType : qint16 {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbSingle = 4,
    vbDouble = 5,
    vbCurrency = 6,
    vbDate = 7,
    vbString = 8,
    vbObject = 9,
    vbError = 10,
    vbBoolean = 11,
    vbVariant = 12,
};

// A value of any of the platform's kinds. Conversions that cannot be made raise the runtime
// errors Type mismatch or Overflow; the routine's trap reports them.
class VBVariant
{
public:
    struct NullTag
    {
        bool operator==(const NullTag &) const = default;
    };

    VBVariant() = default;
    VBVariant(qint16 v)
        : m_v(v)
    {
    }
    VBVariant(qint32 v)
        : m_v(v)
    {
    }
    VBVariant(float v)
        : m_v(v)
    {
    }
    VBVariant(double v)
        : m_v(v)
    {
    }
    VBVariant(VBCurrency v)
        : m_v(v)
    {
    }
    VBVariant(VBDate v)
        : m_v(v)
    {
    }
    VBVariant(const QString &v)
        : m_v(v)
    {
    }
    VBVariant(const char *v)
        : m_v(QString::fromUtf8(v))
    {
    }
    VBVariant(const char16_t *v)
        : m_v(QString::fromUtf16(v))
    {
    }
    VBVariant(bool v)
        : m_v(v)
    {
    }
    VBVariant(VBObjectRef v)
        : m_v(std::move(v))
    {
    }
    template <class T>
    requires std::is_base_of_v<VBObject, T> VBVariant(std::shared_ptr<T> v)
        : m_v(VBObjectRef(std::move(v)))
    {
    }

    static VBVariant Null() { return VBVariant(NullTag{}); }

    VBVarType VarType() const;
    // "Empty", "Null", "Integer", ..., or the object's own type name.
    QString TypeName() const;

    bool IsEmpty() const { return m_v.index() == 0; }
    bool IsNull() const { return std::holds_alternative<NullTag>(m_v); }
    bool IsObject() const { return std::holds_alternative<VBObjectRef>(m_v); }
    bool IsString() const { return std::holds_alternative<QString>(m_v); }
    bool IsNumberKind() const;
    // Empty or a zero-length text.
    bool IsBlank() const;
    // True for numbers, Booleans, Empty and texts the regional parsing reads as a number.
    bool IsNumeric() const;
    // True for dates and texts the regional parsing reads as a date.
    bool IsDate() const;

    QString ToString() const;
    // The text held, without a copy; nullptr when the value is no text.
    const QString *StringIf() const { return std::get_if<QString>(&m_v); }
    // The object held, without a copy; nullptr when the value is no object.
    const VBObjectRef *ObjectIf() const { return std::get_if<VBObjectRef>(&m_v); }
    double ToDouble() const;
    // The number as the decimal it shows: a Single keeps its own seven significant digits, so
    // 1.1 stays 1.1 and not 1.10000002384186; every other value as ToDouble.
    double ToDoubleAsShown() const;
    float ToSingle() const;
    qint16 ToInteger() const; // rounds half to even
    qint32 ToLong() const;    // rounds half to even
    VBCurrency ToCurrency() const;
    VBDate ToDate() const;
    bool ToBool() const;
    VBObjectRef ToObject() const;
    template <class T> std::shared_ptr<T> ToObjectAs() const
    {
        return std::dynamic_pointer_cast<T>(ToObject());
    }

    // The value converted to the kind of the type code (Empty and Variant keep it as it is).
    VBVariant ConvertTo(VBVarType type) const;

    // Equality of values: numbers by value across kinds, texts exactly, objects by identity,
    // Empty equal to 0 and to "". A number never equals a text.
    bool operator==(const VBVariant &o) const;

    // Ordering for sorting: numbers and dates by value, texts by the given case rule; Empty
    // before everything. Returns -1, 0 or 1.
    static int Compare(const VBVariant &a, const VBVariant &b, bool caseSensitive = true);

private:
    explicit VBVariant(NullTag t)
        : m_v(t)
    {
    }

    using Storage = std::variant<std::monostate, NullTag, qint16, qint32, float, double, VBCurrency,
                                 VBDate, QString, VBObjectRef, bool>;
    Storage m_v;
};
