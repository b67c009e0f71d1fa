#pragma once

#include "VBOLItem.h"
#include "VBVariant.h"

// A task. Its dates are days without a time of day.
class VBOLTaskItem : public VBOLItem
{
public:
    VBOLTaskItem(MakerKey, const Texts &texts)
        : VBOLItem(texts)
    {
    }

    QString TypeName() const override { return QStringLiteral("TaskItem"); }

    VBDate StartDate() const { return m_startDate; }
    VBDate DueDate() const { return m_dueDate; }
    VBDate DateCompleted() const { return m_dateCompleted; }
    // Empty without a contact, the name as text for one, a collection of the names (texts, in
    // file order) for more: callers must look at each value.
    VBVariant Contacts() const;
    qint32 PercentComplete() const { return m_percentComplete; }
    qint32 Importance() const { return m_importance; }
    qint32 ActualWork() const { return m_actualWork; } // minutes
    qint32 TotalWork() const { return m_totalWork; }   // minutes

    VBDate DateMember(const QString &name) const override;

private:
    friend struct VBOLItemMaker;

    VBDate m_startDate;
    VBDate m_dueDate;
    VBDate m_dateCompleted;
    QStringList m_contacts;
    qint32 m_percentComplete = 0;
    qint32 m_importance = 1;
    qint32 m_actualWork = 0;
    qint32 m_totalWork = 0;
};
