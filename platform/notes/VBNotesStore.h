#pragma once

#include "VBVariant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <vector>

// The documents of one database in one block: the items of every document in one list, their
// values in another, each item name and each repeated text kept once. A document is a stretch
// of the items, an item a stretch of the values; a big database would otherwise cost a heap
// node for every item and value.
class VBNotesStore
{
public:
    VBNotesStore() { m_documents.push_back(0); }

    // Building, one document after the other: its items in order, each followed by its values.
    // The number of a name, known or new.
    quint32 NameNumber(const QString &name);
    void AddItem(quint32 name);
    // A text, a number, a date or nothing; other kinds are not kept.
    void AddValue(const VBVariant &value);
    // A text kept before by KeepText, by its number.
    void AddText(quint32 text);
    quint32 KeepText(const QString &text);
    // Ends the document being built; DropDocument forgets it instead.
    void EndDocument();
    void DropDocument();
    // Gives back the room that building left over.
    void Squeeze();

    qsizetype Count() const { return qsizetype(m_documents.size()) - 1; }
    qsizetype FirstItem(qsizetype document) const { return m_documents[size_t(document)]; }
    qsizetype EndItem(qsizetype document) const { return m_documents[size_t(document) + 1]; }
    // The first item of the document with that name whatever its case; -1 when there is none.
    qsizetype FindItem(qsizetype document, const QString &name) const;
    const QString &ItemName(qsizetype item) const { return m_names[m_items[size_t(item)].name]; }
    qsizetype FirstValue(qsizetype item) const { return m_items[size_t(item)].firstValue; }
    qsizetype EndValue(qsizetype item) const
    {
        return size_t(item) + 1 < m_items.size() ? qsizetype(m_items[size_t(item) + 1].firstValue)
                                                 : qsizetype(m_values.size());
    }
    VBVariant Value(qsizetype value) const;
    // The text of a value; nullptr when it is no text.
    const QString *Text(qsizetype value) const
    {
        const Stored &stored = m_values[size_t(value)];
        return stored.kind == vbString ? &m_texts[stored.text] : nullptr;
    }

private:
    struct Item
    {
        quint32 name;
        quint32 firstValue;
    };
    struct Stored
    {
        double number = 0;
        quint32 text = 0;
        VBVarType kind = vbEmpty;
    };

    // The number of the name that stands for all names equal to it whatever their case.
    qint64 FoldedNumber(const QString &name) const;

    std::vector<quint32> m_documents;
    std::vector<Item> m_items;
    std::vector<Stored> m_values;
    QList<QString> m_names;
    // For each name, the number of the first name equal to it whatever its case.
    QList<quint32> m_folded;
    QHash<QString, quint32> m_nameNumbers;
    QList<QString> m_texts;
    // The names asked for, as asked, with their folded numbers (-1: no such name).
    mutable QHash<QString, qint64> m_sought;
    // The same for the names asked for last, found by where their text lies without hashing
    // it: a reader asks for the same few names, each written once in its code, in every
    // document.
    struct Asked
    {
        QString name;
        qint64 folded = -1;
    };
    mutable std::array<Asked, 32> m_asked;
};
