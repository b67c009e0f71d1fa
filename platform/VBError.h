#pragma once

#include <QString>
#include <exception>
#include <string>

// The error record a routine's trap sees: number, description and source.
struct VBErr
{
    qint32 Number = 0;
    QString Description;
    QString Source;
};

// Runtime error numbers of the value layer and the collections.
enum VBErrNumber : qint32 {
    vbErrInvalidCall = 5,
    vbErrOverflow = 6,
    vbErrSubscript = 9,
    vbErrDivByZero = 11,
    vbErrTypeMismatch = 13,
    vbErrFileNotFound = 53,
    vbErrPathNotFound = 76,
    vbErrObjectNotSet = 91,
    vbErrInvalidNull = 94,
    vbErrCantCreate = 429,
    vbErrDuplicateKey = 457,
    vbErrApplication = static_cast<qint32>(0x80040001),
};

// A runtime failure travelling from the failing statement to the routine's trap.
class VBRuntimeError : public std::exception
{
public:
    explicit VBRuntimeError(VBErr err);
    const VBErr &Err() const { return m_err; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    VBErr m_err;
    std::string m_what;
};

// The platform's text for a runtime error number ("Overflow" for 6).
QString VBErrorText(qint32 number);

// Marks a routine that lets a runtime failure travel on to its caller's trap instead of
// trapping it: `VBRaises<QString> Name(...)` returns a QString.
template <class T> using VBRaises = T;

[[noreturn]] void VBRaise(qint32 number, const QString &source = QString(),
                          const QString &description = QString());
