#pragma once

#include "VBOLLink.h"

#include <vector>

// The links of a journal entry, in the order the entry lists them.
class VBOLLinks : public VBObject
{
public:
    explicit VBOLLinks(std::vector<VBOLLinkRef> links)
        : m_links(std::move(links))
    {
    }

    QString TypeName() const override { return QStringLiteral("Links"); }

    qint32 Count() const { return qint32(m_links.size()); }
    // By position from 1; raises Subscript out of range outside 1..Count.
    VBOLLinkRef Item(qint32 index) const;

    auto begin() const { return m_links.begin(); }
    auto end() const { return m_links.end(); }

private:
    std::vector<VBOLLinkRef> m_links;
};

using VBOLLinksRef = std::shared_ptr<VBOLLinks>;
