#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <map>

// A control array: controls (widgets, or menu actions) of one kind reached by a whole-number
// index that need not start at 0 or be contiguous. The array does not own its elements; their
// Qt parent does. An element destroyed elsewhere drops out of the array.
class VBControlArray
{
public:
    // Raises Object already loaded (360) when the index is taken.
    void Load(int index, QObject *control);
    // Removes the element, hides it and deletes it once control returns to the event loop, so
    // that an element may unload itself from its own handler. Raises 340 for a missing index.
    void Unload(int index);
    bool Exists(int index) const;
    int Count() const;
    // Lowest and highest index; raise 340 on an empty array.
    int LBound() const;
    int UBound() const;
    QList<int> Indexes() const; // ascending
    // Raises Control array element does not exist (340) for a missing index.
    QObject *Item(int index) const;
    template <class T> T *ItemAs(int index) const { return qobject_cast<T *>(Item(index)); }

private:
    void Prune() const;

    mutable std::map<int, QPointer<QObject>> m_items;
};
