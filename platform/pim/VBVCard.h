#pragma once

#include "VBVCardProperty.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One contact of a vCard file (versions 2.1, 3.0 and 4.0). The typed members are filled from
// the properties; every property, X- ones included, is also kept in `properties`.
struct VBVCard
{
    struct Name
    {
        QString family;
        QString given;
        QString additional;
        QString prefixes;
        QString suffixes;
    };
    struct Email
    {
        QString address;
        QStringList types; // lower case
        bool preferred = false;
    };
    struct Phone
    {
        QString number; // a "tel:" URI prefix removed
        QStringList types;
        bool preferred = false;
    };
    struct Address
    {
        QString poBox;
        QString extended;
        QString street;
        QString locality;
        QString region;
        QString postalCode;
        QString country;
        QStringList types;
        bool preferred = false;
    };

    QString version;
    Name name;             // N
    QString formattedName; // FN
    QString organization;  // ORG, first part
    QString department;    // ORG, second part
    QString title;
    QList<Email> emails;
    QList<Phone> phones;
    QList<Address> addresses;
    QString note;           // the first NOTE
    QStringList categories; // of every CATEGORIES line
    QDate birthday;         // invalid when BDAY is missing or holds no full date
    QStringList urls;
    QString uid;
    QList<VBVCardProperty> properties; // in file order, BEGIN and END left out

    // The value of the first property of that name; "" when there is none.
    QString value(const QString &name) const;
};
