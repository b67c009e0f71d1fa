#include "VBLoadBlocks.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VB_LOAD_BLOCKS_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VB_LOAD_BLOCKS_POISONED 1
#endif
#endif
#ifdef VB_LOAD_BLOCKS_POISONED
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr size_t kPieceBytes = size_t(2) << 20;
constexpr size_t kBlockAlign = alignof(std::max_align_t);

// At the start of its piece, which is aligned to its size, so that a block finds it.
struct alignas(kBlockAlign) Piece
{
    // The blocks taken and not given back, and one more while a thread takes from it.
    std::atomic<size_t> holds{1};
};

std::atomic<size_t> g_piecesHeld{0};

thread_local int t_scopes = 0;
thread_local Piece *t_piece = nullptr;
thread_local size_t t_used = 0;

// Under AddressSanitizer the room of a piece that is not handed out is poisoned, so that a
// use of a block given back, or of room past a block, fails as it would on the heap.
void Poison(void *pStart, size_t nBytes)
{
#ifdef VB_LOAD_BLOCKS_POISONED
    ASAN_POISON_MEMORY_REGION(pStart, nBytes);
#else
    (void)pStart;
    (void)nBytes;
#endif
}

void Unpoison(void *pStart, size_t nBytes)
{
#ifdef VB_LOAD_BLOCKS_POISONED
    ASAN_UNPOISON_MEMORY_REGION(pStart, nBytes);
#else
    (void)pStart;
    (void)nBytes;
#endif
}

// Where the piece that holds an address starts: pieces are aligned to their size.
size_t OffsetInPiece(const void *pAddress)
{
    return reinterpret_cast<std::uintptr_t>(pAddress) & (kPieceBytes - 1);
}

Piece *NewPiece()
{
    // Twice the size, so that an aligned piece lies inside; the rest goes back at once.
    void *mapped =
        mmap(nullptr, 2 * kPieceBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char *start = static_cast<char *>(mapped);
    const size_t offset = OffsetInPiece(start);
    char *aligned = offset == 0 ? start : start + (kPieceBytes - offset);
    if (aligned > start)
        munmap(start, size_t(aligned - start));
    if (char *end = start + 2 * kPieceBytes; end > aligned + kPieceBytes)
        munmap(aligned + kPieceBytes, size_t(end - aligned - kPieceBytes));
#ifdef MADV_HUGEPAGE
    madvise(aligned, kPieceBytes, MADV_HUGEPAGE);
#endif
    g_piecesHeld.fetch_add(1, std::memory_order_relaxed);
    Poison(aligned + sizeof(Piece), kPieceBytes - sizeof(Piece));
    return new (aligned) Piece;
}

void Drop(Piece *pPiece) noexcept
{
    if (pPiece->holds.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    pPiece->~Piece();
    // The addresses may be mapped again by anyone.
    Unpoison(pPiece, kPieceBytes);
    munmap(pPiece, kPieceBytes);
    g_piecesHeld.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace

VBLoadBlocks::Scope::Scope()
{
    ++t_scopes;
}

VBLoadBlocks::Scope::~Scope()
{
    // The piece in use is let go; its blocks keep it until they are given back.
    if (--t_scopes == 0 && t_piece) {
        Drop(std::exchange(t_piece, nullptr));
        t_used = 0;
    }
}

bool VBLoadBlocks::IsActive()
{
    return t_scopes > 0;
}

void *VBLoadBlocks::Take(size_t nBytes)
{
    const size_t size = (std::max<size_t>(nBytes, 1) + kBlockAlign - 1) & ~(kBlockAlign - 1);
    if (!t_piece || t_used + size > kPieceBytes) {
        Piece *piece = NewPiece();
        if (t_piece)
            Drop(t_piece);
        t_piece = piece;
        t_used = sizeof(Piece);
    }
    void *block = reinterpret_cast<char *>(t_piece) + t_used;
    t_used += size;
    t_piece->holds.fetch_add(1, std::memory_order_relaxed);
    Unpoison(block, nBytes);
    return block;
}

void VBLoadBlocks::Give(void *pBlock, size_t nBytes) noexcept
{
    char *block = static_cast<char *>(pBlock);
    Poison(block, nBytes);
    Drop(reinterpret_cast<Piece *>(block - OffsetInPiece(block)));
}

size_t VBLoadBlocks::PiecesHeld()
{
    return g_piecesHeld.load(std::memory_order_relaxed);
}
