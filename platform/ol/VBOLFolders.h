#pragma once

#include "VBOLFolder.h"

#include <QStringList>

#include <vector>

// The top folders of the stores, or the sub-folders of a folder, by name.
class VBOLFolders : public VBObject
{
public:
    explicit VBOLFolders(std::vector<VBOLFolderRef> folders, QStringList errors = {})
        : m_folders(std::move(folders))
        , m_errors(std::move(errors))
    {
    }

    QString TypeName() const override { return QStringLiteral("Folders"); }

    qint32 Count() const { return qint32(m_folders.size()); }
    // By position from 1; raises Subscript out of range outside 1..Count.
    VBOLFolderRef Item(qint32 index) const;
    auto begin() const { return m_folders.begin(); }
    auto end() const { return m_folders.end(); }

    // What keeps the folder above (or the root) from being read as it is, then the links to
    // folders that were left out, one message each.
    const QStringList &Errors() const { return m_errors; }

private:
    std::vector<VBOLFolderRef> m_folders;
    QStringList m_errors;
};

using VBOLFoldersRef = std::shared_ptr<VBOLFolders>;
