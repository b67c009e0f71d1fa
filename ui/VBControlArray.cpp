/*
 * Keeps the elements in a map ordered by index, through guarded pointers that turn null when Qt
 * destroys the object. Each query prunes the null entries first, so a destroyed element counts as
 * missing and its index can be loaded again.
 */
#include "VBControlArray.h"

#include "VBError.h"

#include <QAction>
#include <QWidget>

namespace {

constexpr int vbErrNoSuchElement = 340;
constexpr int vbErrAlreadyLoaded = 360;

[[noreturn]] void RaiseNoElement(int index)
{
    VBRaise(vbErrNoSuchElement, QStringLiteral("VBControlArray"),
            QStringLiteral("Control array element '%1' doesn't exist").arg(index));
}

} // namespace

void VBControlArray::Prune() const
{
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (it->second.isNull())
            it = m_items.erase(it);
        else
            ++it;
    }
}

void VBControlArray::Load(int index, QObject *control)
{
    if (!control)
        VBRaise(vbErrObjectNotSet);
    if (Exists(index))
        VBRaise(vbErrAlreadyLoaded, QStringLiteral("VBControlArray"),
                QStringLiteral("Object already loaded"));
    m_items[index] = control;
}

void VBControlArray::Unload(int index)
{
    QObject *item = Item(index);
    // Erased before the deletion, so the index is free at once: after Unload(3), Load may fill 3
    // again while the old control still waits for the event loop.
    m_items.erase(index);
    if (auto *w = qobject_cast<QWidget *>(item))
        w->hide();
    else if (auto *a = qobject_cast<QAction *>(item))
        a->setVisible(false);
    item->deleteLater();
}

bool VBControlArray::Exists(int index) const
{
    Prune();
    return m_items.count(index) > 0;
}

int VBControlArray::Count() const
{
    Prune();
    return static_cast<int>(m_items.size());
}

// With 2 and 7 loaded, the bounds are 2 and 7 but Count is 2, so a loop between the bounds must
// test Exists.
int VBControlArray::LBound() const
{
    Prune();
    if (m_items.empty())
        RaiseNoElement(0);
    return m_items.begin()->first;
}

int VBControlArray::UBound() const
{
    Prune();
    if (m_items.empty())
        RaiseNoElement(0);
    return m_items.rbegin()->first;
}

QList<int> VBControlArray::Indexes() const
{
    Prune();
    QList<int> out;
    for (const auto &entry : m_items)
        out.append(entry.first);
    return out;
}

QObject *VBControlArray::Item(int index) const
{
    if (!Exists(index))
        RaiseNoElement(index);
    // Exists has just pruned, so the entry is there and its pointer is not null.
    return m_items.at(index).data();
}
