#pragma once

#include "VBError.h"

#include <QString>
#include <memory>

// Base of every object the program hands around by reference: bags, column sets, collections,
// reporters, windows. Its type name is what error texts and reports show.
class VBObject : public std::enable_shared_from_this<VBObject>
{
public:
    virtual ~VBObject() = default;
    virtual QString TypeName() const = 0;
};

using VBObjectRef = std::shared_ptr<VBObject>;

// Use of a missing object is a reported runtime error, never a crash.
template <class T> T &VBNeed(const std::shared_ptr<T> &p)
{
    if (!p)
        VBRaise(vbErrObjectNotSet);
    return *p;
}

template <class T> T &VBNeed(T *p)
{
    if (!p)
        VBRaise(vbErrObjectNotSet);
    return *p;
}
