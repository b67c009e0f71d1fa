#pragma once

#include "VBOLFolder.h"

#include <vector>

// The top folders of the stores, or the sub-folders of a folder, by name.
class VBOLFolders : public VBObject
{
public:
    explicit VBOLFolders(std::vector<VBOLFolderRef> folders)
        : m_folders(std::move(folders))
    {
    }

    QString TypeName() const override { return QStringLiteral("Folders"); }

    qint32 Count() const { return qint32(m_folders.size()); }
    // By position from 1; raises Subscript out of range outside 1..Count.
    VBOLFolderRef Item(qint32 index) const;
    auto begin() const { return m_folders.begin(); }
    auto end() const { return m_folders.end(); }

private:
    std::vector<VBOLFolderRef> m_folders;
};

using VBOLFoldersRef = std::shared_ptr<VBOLFolders>;
