#pragma once

#include "VBCollection.h"
#include "VBSilentTrap.h"

#include <memory>

// The steps the export settings share when they copy themselves.
namespace VBExportCopy {

// A list member that is made empty on its first read.
inline const VBCollectionRef &MadeOnRead(VBCollectionRef &rColl)
{
    if (!rColl)
        rColl = std::make_shared<VBCollection>();
    return rColl;
}

// A copy into `self` from `src`: nothing for a copy onto itself (clearing first would lose what
// is to be copied); otherwise `body` runs in the silent trap, so a failure keeps what was copied.
template <class T, class F> void Copy(T &self, const T &src, F &&body)
{
    if (&src == &self)
        return;
    VBSilentTrap(std::forward<F>(body));
}

// Appends a deep copy of each object of `from`, a list of T, to `to`.
template <class T> void AppendCopies(const VBCollection &from, VBCollection &to)
{
    for (const VBVariant &item : from) {
        const std::shared_ptr<T> source = item.ToObjectAs<T>();
        auto copy = std::make_shared<T>();
        copy->Copy(VBNeed(source));
        to.Add(copy);
    }
}

// Appends each value of `from` to `to`.
inline void AppendValues(const VBCollection &from, VBCollection &to)
{
    for (const VBVariant &value : from)
        to.Add(value);
}

} // namespace VBExportCopy
