#pragma once

#include "VBObject.h"
#include "VBVariant.h"

#include <QList>
#include <QString>
#include <memory>
#include <utility>

// One document of a Notes database: named items, each a list of values (texts, numbers or
// dates). Item names are found whatever their case, as Notes finds them.
class VBNotesDocument : public VBObject
{
public:
    using Item = std::pair<QString, QList<VBVariant>>;

    explicit VBNotesDocument(QList<Item> items)
        : m_items(std::move(items))
    {
    }
    QString TypeName() const override { return QStringLiteral("NotesDocument"); }

    // Every value of the item in its order; empty when the document has no such item.
    QList<VBVariant> GetItemValue(const QString &name) const;
    bool HasItem(const QString &name) const;
    const QList<Item> &Items() const { return m_items; }

private:
    const Item *Find(const QString &name) const;

    QList<Item> m_items;
};

using VBNotesDocumentRef = std::shared_ptr<VBNotesDocument>;
