/*
 * Derives key bytes from a password by chaining HMAC-SHA-256 over the salt, and compares byte
 * strings without stopping at the first difference.
 */
#include "VBPbkdf2.h"

#include <QMessageAuthenticationCode>

QByteArray VBPbkdf2::Sha256(QByteArrayView password, QByteArrayView salt, int rounds, int length)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password.toByteArray());
    QByteArray out;
    // Blocks count from 1 and enter the MAC high byte first. Each adds 32 bytes, so a length of 40
    // takes two blocks and truncate drops the last 24.
    for (quint32 block = 1; out.size() < length; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        mac.reset();
        mac.addData(salt.data(), salt.size());
        mac.addData(index, 4);
        QByteArray u = mac.result();
        QByteArray t = u;
        for (int r = 1; r < rounds; ++r) {
            mac.reset();
            mac.addData(u);
            u = mac.result();
            for (qsizetype i = 0; i < t.size(); ++i)
                t[i] = char(t[i] ^ u[i]);
        }
        out += t;
    }
    out.truncate(length);
    return out;
}

bool VBPbkdf2::EqualConstantTime(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    uchar diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= uchar(a[i] ^ b[i]);
    return diff == 0;
}
