#include "VBHeap.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

bool VBHeap::TuneForLargeLoads()
{
#if defined(__GLIBC__)
    return mallopt(M_MXFAST, 0) == 1;
#else
    return false;
#endif
}
