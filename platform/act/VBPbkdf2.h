#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Password hashing for the users of a shared database: PBKDF2 with HMAC-SHA-256.
namespace VBPbkdf2 {

QByteArray Sha256(QByteArrayView password, QByteArrayView salt, int rounds, int length);
// Equal in a time that does not tell where the first difference lies.
bool EqualConstantTime(QByteArrayView a, QByteArrayView b);

} // namespace VBPbkdf2
