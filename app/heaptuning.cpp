#include "app/heaptuning.h"

#include <cstdlib> // defines __GLIBC__ with glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantorel {

namespace {

// Blocks up to this size come from the heap, not from a mapping of their
// own (glibc's largest allowed).
constexpr int HeapBlockBytes = 32 * 1024 * 1024;
// Free memory the heap keeps rather than giving it back to the system:
// several edits' worth at 100,000 rows (each makes and frees some 20 MB:
// the save's text and key list, the list's new rows), in the gaps between
// the blocks the edit history keeps.
constexpr int KeptFreeBytes = 128 * 1024 * 1024;

} // namespace

void tuneHeapForLargeLists()
{
#if defined(__GLIBC__)
    // By default glibc maps each block of more than 128 KiB (a threshold
    // that rises with the blocks freed) from the system on its own, and
    // gives the top of the heap back once twice that is free. Every edit
    // of a long list makes buffers of megabytes while the edit history
    // keeps earlier ones, so edits kept taking fresh pages from the
    // system: page faults that made a drag of 100,000 rows take half as
    // long again.
    mallopt(M_MMAP_THRESHOLD, HeapBlockBytes);
    mallopt(M_TRIM_THRESHOLD, KeptFreeBytes);
#endif
}

} // namespace vantorel
