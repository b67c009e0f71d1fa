/*
 * Turns a position counted from 1 into a checked vector index.
 */
#include "VBOLLinks.h"

VBOLLinkRef VBOLLinks::Item(qint32 index) const
{
    if (index < 1 || index > Count())
        VBRaise(vbErrSubscript, TypeName());
    return m_links[size_t(index - 1)];
}
