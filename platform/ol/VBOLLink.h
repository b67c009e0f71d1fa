#pragma once

#include "VBObject.h"

#include <QString>

// What a journal entry is linked to: a contact (Type 40) or an item of another kind.
class VBOLLink : public VBObject
{
public:
    VBOLLink(qint32 type, QString name)
        : m_type(type)
        , m_name(std::move(name))
    {
    }

    QString TypeName() const override { return QStringLiteral("Link"); }

    qint32 Type() const { return m_type; }
    QString Name() const { return m_name; }

private:
    qint32 m_type;
    QString m_name;
};

using VBOLLinkRef = std::shared_ptr<VBOLLink>;
