/*
 * Turns an error number into a thrown VBRuntimeError: VBRaise fills a VBErr, taking VBErrorText's
 * wording where the caller gives none, and the exception carries that record to whoever catches
 * it.
 */
#include "VBError.h"

// The text is converted once and kept because what() hands out a pointer into it. It is read from
// m_err, since err has been moved from by then; this relies on m_err being declared before m_what.
VBRuntimeError::VBRuntimeError(VBErr err)
    : m_err(std::move(err))
    , m_what(m_err.Description.toStdString())
{
}

QString VBErrorText(qint32 number)
{
    switch (number) {
    case vbErrInvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case vbErrOverflow:
        return QStringLiteral("Overflow");
    case vbErrSubscript:
        return QStringLiteral("Subscript out of range");
    case vbErrDivByZero:
        return QStringLiteral("Division by zero");
    case vbErrTypeMismatch:
        return QStringLiteral("Type mismatch");
    case vbErrFileNotFound:
        return QStringLiteral("File not found");
    case vbErrPathNotFound:
        return QStringLiteral("Path not found");
    case vbErrObjectNotSet:
        return QStringLiteral("Object variable or With block variable not set");
    case vbErrInvalidNull:
        return QStringLiteral("Invalid use of Null");
    case vbErrCantCreate:
        return QStringLiteral("ActiveX component can't create object");
    case vbErrDuplicateKey:
        return QStringLiteral("This key is already associated with an element of this "
                              "collection");
    // vbErrApplication has no case of its own and ends here with the unlisted numbers.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

void VBRaise(qint32 number, const QString &source, const QString &description)
{
    VBErr err;
    err.Number = number;
    // An empty description counts as none given: VBRaise(11) carries "Division by zero".
    err.Description = description.isEmpty() ? VBErrorText(number) : description;
    err.Source = source.isEmpty() ? QStringLiteral("Quorvel") : source;
    throw VBRuntimeError(err);
}
