/*
 * Carries a name fixed at construction; the namespace makes a new one each time the current user
 * is asked for.
 */
#pragma once

#include "VBObject.h"

#include <QString>

// The user the store belongs to.
class VBOLRecipient : public VBObject
{
public:
    explicit VBOLRecipient(QString name)
        : m_name(std::move(name))
    {
    }

    QString TypeName() const override { return QStringLiteral("Recipient"); }

    QString Name() const { return m_name; }

private:
    QString m_name;
};
