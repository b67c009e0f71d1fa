#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// One content line of a vCard, unfolded and decoded.
struct VBVCardProperty
{
    QString group; // "item1" of item1.EMAIL; empty when there is none
    QString name;  // upper case
    // Parameter names upper case, values unquoted as written. A bare 2.1 parameter (TEL;WORK)
    // is kept as TYPE, a bare QUOTED-PRINTABLE or BASE64 as ENCODING.
    QList<std::pair<QString, QStringList>> parameters;
    QString value; // escapes resolved; structured values keep their ';' between the parts

    // Every value of every parameter of that name, in order.
    QStringList parameter(const QString &name) const;
    // The TYPE values in lower case, "work,voice" split into two.
    QStringList types() const;
    // A PREF parameter or TYPE=pref.
    bool isPreferred() const;
};
