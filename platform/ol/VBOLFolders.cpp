/*
 * Fetches a folder by position, where 1 is the vector's element 0.
 */
#include "VBOLFolders.h"

VBOLFolderRef VBOLFolders::Item(qint32 index) const
{
    if (index < 1 || index > Count())
        VBRaise(vbErrSubscript, TypeName());
    return m_folders[size_t(index - 1)];
}
