#pragma once

#include "VBNotesStore.h"
#include "VBObject.h"
#include "VBVariant.h"

#include <QList>
#include <QString>
#include <iterator>
#include <memory>
#include <utility>

// One document of a Notes database: named items, each a list of values (texts, numbers or
// dates). Item names are found whatever their case, as Notes finds them. The document is a
// view of its database's store, which it keeps alive.
class VBNotesDocument : public VBObject
{
public:
    using Item = std::pair<QString, QList<VBVariant>>;

    VBNotesDocument(std::shared_ptr<const VBNotesStore> store, qsizetype index)
        : m_store(std::move(store))
        , m_index(index)
    {
    }
    QString TypeName() const override { return QStringLiteral("NotesDocument"); }

    // Every value of the item in its order; empty when the document has no such item.
    QList<VBVariant> GetItemValue(const QString &name) const;
    bool HasItem(const QString &name) const;
    // Every item with its values, in order.
    QList<Item> Items() const;

    // Calls f(const VBVariant &) for every value of the item in its order, without a list.
    template <class F> void ForEachItemValue(const QString &name, F &&f) const
    {
        const qsizetype item = m_store->FindItem(m_index, name);
        if (item < 0)
            return;
        for (qsizetype v = m_store->FirstValue(item), end = m_store->EndValue(item); v < end; ++v)
            f(m_store->Value(v));
    }

private:
    std::shared_ptr<const VBNotesStore> m_store;
    qsizetype m_index;
};

using VBNotesDocumentRef = std::shared_ptr<VBNotesDocument>;

// Every document of a store, in its order; each document is made when it is asked for.
class VBNotesDocuments
{
public:
    class Iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = VBNotesDocumentRef;
        using difference_type = qsizetype;

        Iterator(const VBNotesDocuments *documents, qsizetype index)
            : m_documents(documents)
            , m_index(index)
        {
        }
        VBNotesDocumentRef operator*() const { return (*m_documents)[m_index]; }
        Iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const Iterator &other) const { return m_index == other.m_index; }

    private:
        const VBNotesDocuments *m_documents;
        qsizetype m_index;
    };

    VBNotesDocuments()
        : m_store(std::make_shared<VBNotesStore>())
    {
    }
    explicit VBNotesDocuments(std::shared_ptr<VBNotesStore> store)
        : m_store(std::move(store))
    {
    }

    const std::shared_ptr<VBNotesStore> &Store() const { return m_store; }
    qsizetype size() const { return m_store->Count(); }
    bool isEmpty() const { return size() == 0; }
    VBNotesDocumentRef operator[](qsizetype index) const
    {
        return std::make_shared<VBNotesDocument>(m_store, index);
    }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    std::shared_ptr<VBNotesStore> m_store;
};
