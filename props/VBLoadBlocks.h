#pragma once

#include <cstddef>
#include <new>

// Memory for the small blocks a load makes by the hundred thousand: its bags and their values.
// Taken one by one from the heap, each new 4 KB page of them costs the kernel a fault, which was
// a third of a big load's time. While a Scope lives on a thread, the blocks that thread takes
// for the load's tree (its bags and their values, never those of bags that outlive it) come
// instead from 2 MB pieces of our own that ask for huge pages. A piece goes back to the system
// when its last block is given back: a load's blocks live and die with its tree, and nothing
// else is taken from pieces, so no freed room inside one is ever reused.
//
// Under AddressSanitizer the room of a piece not handed out, and every block given back, is
// poisoned, so that a use of it is caught as a use of freed heap memory would be.
class VBLoadBlocks
{
public:
    // Blocks larger than this never come from a piece.
    static constexpr size_t kLargest = 4096;

    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

    // Whether a Scope lives on this thread and pieces are in use: blocks of at most kLargest
    // bytes for the load's tree are then taken from them.
    static bool IsActive();
    // A block of nBytes, at most kLargest, from this thread's piece, aligned for any type; only
    // where IsActive.
    static void *Take(size_t nBytes);
    // Gives back a block of nBytes that Take gave, from any thread.
    static void Give(void *pBlock, size_t nBytes) noexcept;
    // The pieces not yet given back to the system, of every thread.
    static size_t PiecesHeld();
};

// An allocator that takes from the pieces when made inside a load's scope; for allocate_shared,
// which keeps the allocator it was given, so its blocks go back where they came from.
template <class T> class VBLoadAllocator
{
public:
    using value_type = T;

    VBLoadAllocator()
        : m_isPooled(VBLoadBlocks::IsActive())
    {
    }
    template <class U>
    VBLoadAllocator(const VBLoadAllocator<U> &rOther) noexcept
        : m_isPooled(rOther.IsPooled())
    {
    }

    T *allocate(size_t n)
    {
        if (FromPiece(n))
            return static_cast<T *>(VBLoadBlocks::Take(n * sizeof(T)));
        return static_cast<T *>(::operator new(n * sizeof(T)));
    }
    void deallocate(T *p, size_t n) noexcept
    {
        if (FromPiece(n))
            VBLoadBlocks::Give(p, n * sizeof(T));
        else
            ::operator delete(p);
    }

    bool IsPooled() const { return m_isPooled; }
    template <class U> bool operator==(const VBLoadAllocator<U> &rOther) const
    {
        return m_isPooled == rOther.IsPooled();
    }

private:
    bool FromPiece(size_t n) const { return m_isPooled && n <= VBLoadBlocks::kLargest / sizeof(T); }

    bool m_isPooled;
};
