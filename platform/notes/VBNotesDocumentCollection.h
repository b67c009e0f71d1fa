#pragma once

#include "VBNotesDocument.h"

#include <QList>
#include <memory>

// The documents a search found, counted from 1.
class VBNotesDocumentCollection : public VBObject
{
public:
    explicit VBNotesDocumentCollection(QList<VBNotesDocumentRef> documents)
        : m_documents(std::move(documents))
    {
    }
    QString TypeName() const override { return QStringLiteral("NotesDocumentCollection"); }

    qint32 Count() const { return qint32(m_documents.size()); }
    // Raises for a position outside 1 to Count.
    VBNotesDocumentRef GetNthDocument(qint32 n) const
    {
        if (n < 1 || n > Count())
            VBRaise(vbErrSubscript, TypeName());
        return m_documents[n - 1];
    }

private:
    QList<VBNotesDocumentRef> m_documents;
};

using VBNotesDocumentCollectionRef = std::shared_ptr<VBNotesDocumentCollection>;
