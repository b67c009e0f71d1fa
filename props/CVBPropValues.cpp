/*
 * Keeps a bag's values packed in one block, beside a mask whose bits tell which of the first 64
 * properties hold one. A write counts the mask's bits below the property's to find its place, then
 * overwrites, inserts or erases there, and mask and count have to change together or later reads
 * land on a neighbour's value. Growing takes a new block, moves the values over as bytes and frees
 * the old block without destroying them. A block comes from the heap or from a load's pieces and
 * remembers which, so that Free returns it to the right one.
 */
#include "CVBPropValues.h"

#include "VBLoadBlocks.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

namespace {

// Moves nCount values from pFrom to pTo, which may overlap, as bytes (see the header): the
// values at pFrom are not destroyed, and those at pTo not constructed.
void Relocate(VBVariant *pTo, const VBVariant *pFrom, size_t nCount)
{
    // Inserting at the end or erasing the last value gives a count of 0.
    if (nCount != 0)
        std::memmove(static_cast<void *>(pTo), static_cast<const void *>(pFrom),
                     nCount * sizeof(VBVariant));
}

} // namespace

CVBPropValues::CVBPropValues(const CVBPropValues &rOther)
    : m_present(rOther.m_present)
{
    const size_t size = rOther.KeptCount();
    if (size == 0)
        return;
    // Exactly the other's values: a pattern's copies are many.
    m_block = Allocate(size);
    std::uninitialized_copy_n(rOther.Values(), size, Values());
    m_block->size = quint32(size);
}

CVBPropValues::CVBPropValues(CVBPropValues &&rOther) noexcept
    : m_present(std::exchange(rOther.m_present, 0))
    , m_block(std::exchange(rOther.m_block, nullptr))
{
}

CVBPropValues &CVBPropValues::operator=(const CVBPropValues &rOther)
{
    if (this == &rOther)
        return *this;
    const size_t size = rOther.KeptCount();
    // The copy is finished before this bag changes, so a failure while copying leaves the old
    // values. The copy starts without a block, so its new one is from the heap even if this bag's
    // was pooled.
    if (size > Capacity()) {
        CVBPropValues copy(rOther);
        return *this = std::move(copy);
    }
    // Room enough: kept, as a list's assignment keeps it.
    Clear();
    if (size != 0) {
        std::uninitialized_copy_n(rOther.Values(), size, Values());
        m_block->size = quint32(size);
    }
    m_present = rOther.m_present;
    return *this;
}

CVBPropValues &CVBPropValues::operator=(CVBPropValues &&rOther) noexcept
{
    if (this != &rOther) {
        Release();
        m_present = std::exchange(rOther.m_present, 0);
        m_block = std::exchange(rOther.m_block, nullptr);
    }
    return *this;
}

CVBPropValues::~CVBPropValues()
{
    Release();
}

constinit const VBVariant CVBPropValues::kEmpty{};
// Size 0, room 0, pooled: no room makes the first write allocate, and the pooled mark sends that
// allocation to the load's pieces.
constinit CVBPropValues::Head CVBPropValues::kLoadEmpty{0, 0, 1};

// Gives a block with size 0; the caller fills it and sets the size. The pooled mark is read from
// the present block, so a bag whose values once went to the heap stays there when it grows again.
CVBPropValues::Head *CVBPropValues::Allocate(size_t nCapacity) const
{
    const size_t bytes = sizeof(Head) + nCapacity * sizeof(VBVariant);
    // Only the load's own bags take from its pieces: the others outlive its tree (the settings,
    // the formats, the patterns) and would hold them.
    const bool isPooled =
        m_block && m_block->isPooled && bytes <= VBLoadBlocks::kLargest && VBLoadBlocks::IsActive();
    auto *block = static_cast<Head *>(isPooled ? VBLoadBlocks::Take(bytes) : ::operator new(bytes));
    block->size = 0;
    block->capacity = quint32(nCapacity);
    block->isPooled = isPooled ? 1 : 0;
    return block;
}

// Frees the memory only: the values must have been destroyed or moved out before.
void CVBPropValues::Free(Head *pBlock)
{
    if (pBlock == &kLoadEmpty)
        return;
    // The byte count is worked out as in Allocate, so a block's capacity must stay as it was
    // allocated.
    if (pBlock->isPooled)
        VBLoadBlocks::Give(pBlock, sizeof(Head) + pBlock->capacity * sizeof(VBVariant));
    else
        ::operator delete(pBlock);
}

// Leaves the mask as it is; a caller that goes on using the bag sets it anew.
void CVBPropValues::Release()
{
    if (!m_block)
        return;
    std::destroy_n(Values(), KeptCount());
    Free(m_block);
    m_block = nullptr;
}

void CVBPropValues::TakeFromLoad()
{
    if (!m_block && VBLoadBlocks::IsActive())
        m_block = &kLoadEmpty;
}

void CVBPropValues::Clear()
{
    // The test for size 0 also keeps the shared kLoadEmpty from being written.
    if (m_block && m_block->size != 0) {
        std::destroy_n(Values(), KeptCount());
        m_block->size = 0;
    }
    m_present = 0;
}

void CVBPropValues::Regrow(size_t nCapacity)
{
    Head *grown = Allocate(nCapacity);
    const size_t size = KeptCount();
    if (m_block) {
        Relocate(ValuesOf(grown), Values(), size);
        Free(m_block);
    }
    grown->size = quint32(size);
    m_block = grown;
}

void CVBPropValues::Reserve(size_t nCount)
{
    if (nCount > Capacity())
        Regrow(nCount);
}

// Puts a value at kept position nAt, moving those behind it up by one. The caller sets the mask
// bit. With 3 values in a full block, no hint gives room for 4 and a hint of 10 room for 10.
template <class V> void CVBPropValues::Insert(size_t nAt, V &&vValue, size_t nHint)
{
    const size_t size = KeptCount();
    if (size == Capacity()) {
        // Grown by the hint, else one at a time: a bag keeps few values, and doubling would
        // leave a third of them unused. The value is made before the old block goes, as it
        // may be one of its values.
        Head *grown = Allocate(std::max(size + 1, nHint));
        VBVariant *to = ValuesOf(grown);
        new (to + nAt) VBVariant(std::forward<V>(vValue));
        if (m_block) {
            Relocate(to, Values(), nAt);
            Relocate(to + nAt + 1, Values() + nAt, size - nAt);
            Free(m_block);
        }
        grown->size = quint32(size + 1);
        m_block = grown;
        return;
    }
    VBVariant *values = Values();
    // std::less orders pointers into unrelated blocks too, which the plain operator does not
    // promise.
    const std::less<const VBVariant *> before;
    if (!before(&vValue, values) && before(&vValue, values + size)) {
        // One of the values about to move.
        VBVariant copy(std::forward<V>(vValue));
        Relocate(values + nAt + 1, values + nAt, size - nAt);
        new (values + nAt) VBVariant(std::move(copy));
    } else {
        // The value that lay at nAt now lives one place on, so the new one is constructed over its
        // old bytes without destroying them.
        Relocate(values + nAt + 1, values + nAt, size - nAt);
        new (values + nAt) VBVariant(std::forward<V>(vValue));
    }
    m_block->size = quint32(size + 1);
}

void CVBPropValues::Erase(size_t nAt)
{
    VBVariant *values = Values();
    std::destroy_at(values + nAt);
    Relocate(values + nAt, values + nAt + 1, KeptCount() - nAt - 1);
    --m_block->size;
}

// With the mask 1011 in binary, property 2 has two bits below its own: its value goes to place 2
// and that of property 3 moves from 2 to 3.
template <class V> void CVBPropValues::SetValue(size_t nProp, V &&vValue, size_t nHint)
{
    // With 5 masked values kept, property 66 lies at 5 + 2 = 7. It is written in place even when
    // Empty.
    if (nProp >= kMasked) {
        Values()[MaskedCount() + (nProp - kMasked)] = std::forward<V>(vValue);
        return;
    }
    const quint64 bit = quint64(1) << nProp;
    const size_t at = KeptBefore(bit);
    if ((m_present & bit) != 0) {
        if (vValue.IsEmpty()) {
            Erase(at);
            m_present &= ~bit;
        } else {
            Values()[at] = std::forward<V>(vValue);
        }
        return;
    }
    if (vValue.IsEmpty())
        return;
    Insert(at, std::forward<V>(vValue), nHint);
    // Set only after Insert, so that a failed allocation leaves the mask matching the values.
    m_present |= bit;
}

void CVBPropValues::Set(size_t nProp, const VBVariant &vValue, size_t nHint)
{
    SetValue(nProp, vValue, nHint);
}

void CVBPropValues::Set(size_t nProp, VBVariant &&vValue, size_t nHint)
{
    SetValue(nProp, std::move(vValue), nHint);
}

void CVBPropValues::Append(size_t nProp, const VBVariant &vValue)
{
    if (nProp < kMasked && vValue.IsEmpty())
        return;
    // Doubled, as a list grows: bags given their keys one by one are few (patterns, summaries).
    const size_t size = KeptCount();
    // The newest property has the highest position, so its value goes last. Room grows 1, 2, 4, 8.
    Insert(size, vValue, std::max<size_t>(1, 2 * size));
    if (nProp < kMasked)
        m_present |= quint64(1) << nProp;
}

std::vector<VBVariant> CVBPropValues::Dense(size_t nCount) const
{
    std::vector<VBVariant> values;
    values.reserve(nCount);
    for (size_t p = 0; p < nCount; ++p)
        values.push_back(At(p));
    return values;
}

void CVBPropValues::Assign(const std::vector<VBVariant> &values)
{
    Clear();
    size_t kept = 0;
    for (size_t p = 0; p < values.size(); ++p)
        kept += p >= kMasked || !values[p].IsEmpty() ? 1 : 0;
    Reserve(kept);
    for (size_t p = 0; p < values.size(); ++p)
        Append(p, values[p]);
}

void CVBPropValues::AssignWithRoom(const CVBPropValues &rOther, size_t nRoom)
{
    if (this == &rOther)
        return;
    const size_t size = rOther.KeptCount();
    const size_t room = std::max(size, nRoom);
    if (room > Capacity()) {
        // Allocated before Release, since Allocate asks the present block whether to take from the
        // load.
        Head *fresh = Allocate(room);
        Release();
        m_block = fresh;
    } else {
        Clear();
    }
    if (size != 0) {
        std::uninitialized_copy_n(rOther.Values(), size, Values());
        m_block->size = quint32(size);
    }
    m_present = rOther.m_present;
}
