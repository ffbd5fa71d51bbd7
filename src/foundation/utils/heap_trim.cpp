#include "foundation/utils/heap_trim.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qel {

void returnFreedHeapToSystem()
{
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

}  // namespace qel
