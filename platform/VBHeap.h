#pragma once

// Process-wide settings of the C library's heap, made once at start-up.
namespace VBHeap {

// A load makes hundreds of thousands of small nodes and frees the parser's small blocks as it
// goes, while every bill item takes a block of over a kilobyte. glibc sweeps its fast lists
// into the free lists before each such request, so the sweeps cost more the larger the tree
// grows; without fast lists the small blocks go straight to the tcache and free lists.
// Returns whether the setting was taken (false where the C library has no such setting).
bool TuneForLargeLoads();

} // namespace VBHeap
