#include "VBNotesStore.h"

#include "VBText.h"

quint32 VBNotesStore::NameNumber(const QString &name)
{
    if (const auto found = m_nameNumbers.constFind(name); found != m_nameNumbers.cend())
        return found.value();
    const auto number = quint32(m_names.size());
    quint32 folded = number;
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (VBText::EqualsNoCase(m_names[i], name)) {
            folded = m_folded[i];
            break;
        }
    }
    m_names << name;
    m_folded << folded;
    m_nameNumbers.insert(name, number);
    m_sought.clear();
    m_asked = {};
    return number;
}

void VBNotesStore::AddItem(quint32 name)
{
    m_items.push_back({name, quint32(m_values.size())});
}

void VBNotesStore::AddValue(const VBVariant &value)
{
    Stored stored;
    stored.kind = value.VarType();
    if (value.IsString()) {
        stored.text = KeepText(value.ToString());
    } else if (value.IsDate()) {
        stored.number = value.ToDate().Serial();
    } else if (stored.kind == vbDouble) {
        stored.number = value.ToDouble();
    } else {
        stored.kind = vbEmpty;
    }
    m_values.push_back(stored);
}

void VBNotesStore::AddText(quint32 text)
{
    Stored stored;
    stored.kind = vbString;
    stored.text = text;
    m_values.push_back(stored);
}

quint32 VBNotesStore::KeepText(const QString &text)
{
    m_texts << text;
    return quint32(m_texts.size() - 1);
}

void VBNotesStore::EndDocument()
{
    m_documents.push_back(quint32(m_items.size()));
}

void VBNotesStore::DropDocument()
{
    const size_t first = m_documents.back();
    if (first < m_items.size())
        m_values.resize(m_items[first].firstValue);
    m_items.resize(first);
}

void VBNotesStore::Squeeze()
{
    m_documents.shrink_to_fit();
    m_items.shrink_to_fit();
    m_values.shrink_to_fit();
    m_texts.squeeze();
    // Only the reading looks names up by their exact text.
    m_nameNumbers = {};
}

qint64 VBNotesStore::FoldedNumber(const QString &name) const
{
    // The slot of the name's place; the text is still compared, as a text made of raw data
    // may change in place.
    Asked &asked = m_asked[(quintptr(name.constData()) >> 4) % m_asked.size()];
    if (asked.name.constData() == name.constData() && asked.name == name)
        return asked.folded;
    if (const auto found = m_sought.constFind(name); found != m_sought.cend()) {
        asked = {name, found.value()};
        return found.value();
    }
    qint64 folded = -1;
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (VBText::EqualsNoCase(m_names[i], name)) {
            folded = m_folded[i];
            break;
        }
    }
    m_sought.insert(name, folded);
    asked = {name, folded};
    return folded;
}

qsizetype VBNotesStore::FindItem(qsizetype document, const QString &name) const
{
    const qint64 folded = FoldedNumber(name);
    if (folded < 0)
        return -1;
    for (qsizetype item = FirstItem(document), end = EndItem(document); item < end; ++item) {
        if (m_folded[m_items[size_t(item)].name] == folded)
            return item;
    }
    return -1;
}

VBVariant VBNotesStore::Value(qsizetype value) const
{
    const Stored &stored = m_values[size_t(value)];
    switch (stored.kind) {
    case vbString:
        return VBVariant(m_texts[stored.text]);
    case vbDate:
        return VBVariant(VBDate(stored.number));
    case vbDouble:
        return VBVariant(stored.number);
    default:
        return VBVariant();
    }
}
