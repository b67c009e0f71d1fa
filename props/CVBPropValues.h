#pragma once

#include "VBVariant.h"

#include <QtGlobal>
#include <cstddef>
#include <vector>

// The values of a bag's properties by position. Most properties of most bags hold Empty (a bill
// item fills about a third of its columns), so only the other values are kept, in order: bit p of
// a mask says whether property p holds one. Properties from position 64 on, beyond the mask,
// always keep theirs. The number of properties is the bag's (its layout's keys): the calls that
// need it are given it.
//
// The kept values lie in one block behind its count and room, so that a bag holds two words.
// A value written where none was kept moves the values after it; they are moved as bytes, as Qt
// moves the relocatable values of its lists: a VBVariant holds its alternative in place, and none
// of them (numbers, dates, QString, std::shared_ptr) points into itself.
class CVBPropValues
{
public:
    static constexpr size_t kMasked = 64;

    CVBPropValues() = default;
    CVBPropValues(const CVBPropValues &rOther);
    CVBPropValues(CVBPropValues &&rOther) noexcept;
    CVBPropValues &operator=(const CVBPropValues &rOther);
    CVBPropValues &operator=(CVBPropValues &&rOther) noexcept;
    ~CVBPropValues();

    // The value at nProp, Empty for one not kept. The reference holds until the next change.
    const VBVariant &At(size_t nProp) const
    {
        if (nProp < kMasked) {
            const quint64 bit = quint64(1) << nProp;
            return (m_present & bit) != 0 ? Values()[KeptBefore(bit)] : kEmpty;
        }
        return Values()[MaskedCount() + (nProp - kMasked)];
    }
    // Sets the value at nProp, an existing property; nHint is room to take when the kept values
    // must grow, so that bags filled alike grow once.
    void Set(size_t nProp, const VBVariant &vValue, size_t nHint = 0);
    // The same, the value moved in rather than copied.
    void Set(size_t nProp, VBVariant &&vValue, size_t nHint = 0);
    // Adds the value of a new last property at nProp, the number of properties before it.
    void Append(size_t nProp, const VBVariant &vValue);
    // Every value in order, for nCount properties; and the reverse, from such a list.
    std::vector<VBVariant> Dense(size_t nCount) const;
    void Assign(const std::vector<VBVariant> &values);
    // A copy of another's values with room for at least nRoom: a bag made from a pattern is
    // written at once, and would grow at its first write.
    void AssignWithRoom(const CVBPropValues &rOther, size_t nRoom);
    // Marks a bag that a load makes for its tree, while the load runs on this thread: its values
    // are then kept in the load's pieces (VBLoadBlocks). Before its first value only.
    void TakeFromLoad();
    // Drops every value; the room stays.
    void Clear();
    void Reserve(size_t nCount);
    // How many values are kept, and room for how many.
    size_t KeptCount() const { return m_block ? m_block->size : 0; }
    size_t Capacity() const { return m_block ? m_block->capacity : 0; }

private:
    struct Head
    {
        quint32 size;
        quint32 capacity : 31;
        // Taken from a load's pieces (VBLoadBlocks), and given back there.
        quint32 isPooled : 1;
    };
    static_assert(sizeof(Head) % alignof(VBVariant) == 0);

    // Constant-initialised, so that a read of a property not kept needs neither a call nor a
    // guard: most reads are of such properties.
    static const VBVariant kEmpty;
    // The block of a load's bag before its first value: never written, never freed.
    static Head kLoadEmpty;
    // A block for nCapacity values, to replace the bag's present one.
    Head *Allocate(size_t nCapacity) const;
    static void Free(Head *pBlock);
    static VBVariant *ValuesOf(Head *pBlock) { return reinterpret_cast<VBVariant *>(pBlock + 1); }
    VBVariant *Values() const { return ValuesOf(m_block); }
    size_t KeptBefore(quint64 bit) const { return BitCount(m_present & (bit - 1)); }
    size_t MaskedCount() const { return BitCount(m_present); }
    // The bits set, counted in place: for plain x86-64 std::popcount is a library call, and
    // every read and write of a value counts them.
    static size_t BitCount(quint64 bits)
    {
        bits -= (bits >> 1) & 0x5555555555555555ULL;
        bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
        bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
        return size_t((bits * 0x0101010101010101ULL) >> 56);
    }
    // The block made to hold nCapacity values, the kept ones moved into it.
    void Regrow(size_t nCapacity);
    template <class V> void Insert(size_t nAt, V &&vValue, size_t nHint);
    template <class V> void SetValue(size_t nProp, V &&vValue, size_t nHint);
    void Erase(size_t nAt);
    void Release();

    quint64 m_present = 0;
    Head *m_block = nullptr;
};
