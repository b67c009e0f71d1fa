#pragma once

#include "VBNotesDocument.h"

#include <memory>
#include <vector>

// The documents a search found, counted from 1.
class VBNotesDocumentCollection : public VBObject
{
public:
    // The documents of the store at those places.
    VBNotesDocumentCollection(std::shared_ptr<const VBNotesStore> store, std::vector<quint32> found)
        : m_store(std::move(store))
        , m_found(std::move(found))
    {
    }
    QString TypeName() const override { return QStringLiteral("NotesDocumentCollection"); }

    qint32 Count() const { return qint32(m_found.size()); }
    // Raises for a position outside 1 to Count.
    VBNotesDocumentRef GetNthDocument(qint32 n) const
    {
        if (n < 1 || n > Count())
            VBRaise(vbErrSubscript, TypeName());
        return std::make_shared<VBNotesDocument>(m_store, m_found[size_t(n) - 1]);
    }

private:
    std::shared_ptr<const VBNotesStore> m_store;
    std::vector<quint32> m_found;
};

using VBNotesDocumentCollectionRef = std::shared_ptr<VBNotesDocumentCollection>;
