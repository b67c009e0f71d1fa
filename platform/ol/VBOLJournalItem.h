#pragma once

#include "VBOLItem.h"
#include "VBOLLinks.h"

#include <utility>
#include <vector>

// A journal entry.
class VBOLJournalItem : public VBOLItem
{
public:
    VBOLJournalItem(MakerKey, const Texts &texts)
        : VBOLItem(texts)
    {
    }

    QString TypeName() const override { return QStringLiteral("JournalItem"); }

    VBDate Start() const { return m_start; }
    VBDate End() const { return m_end; }
    qint32 Duration() const { return m_duration; } // minutes
    QString Type() const { return m_type; }        // "Phone call", "Meeting", ...
    // The contacts (CONTACT) and then the other items (X-QV-LINK) the entry is linked to.
    VBOLLinksRef Links() const;
    // The names of the entry's attendees joined with "; ".
    QString ContactNames() const { return m_contactNames; }

    VBDate DateMember(const QString &name) const override;

private:
    friend struct VBOLItemMaker;

    VBDate m_start;
    VBDate m_end;
    qint32 m_duration = 0;
    QString m_type;
    QString m_contactNames;
    std::vector<std::pair<qint32, QString>> m_links;
};
