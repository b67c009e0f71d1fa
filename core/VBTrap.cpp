/*
 * Rethrows the exception in hand to sort it by type. Call it only inside a catch block: a bare
 * throw with no exception active ends the program.
 */
#include "VBTrap.h"

VBErr VBErrFromCurrentException()
{
    try {
        throw;
    } catch (const VBRuntimeError &e) {
        return e.Err();
    } catch (const std::bad_alloc &) {
        return VBErr{7, QStringLiteral("Out of memory"), QStringLiteral("Quorvel")};
    } catch (const std::exception &e) {
        return VBErr{51, QString::fromUtf8(e.what()), QStringLiteral("Quorvel")};
    } catch (...) {
        return VBErr{51, QStringLiteral("Internal error"), QStringLiteral("Quorvel")};
    }
}
