#include "engine/render/pixel_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the C library that has mallopt

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace stage {

void keepPixelBuffersInOneHeap() {
#ifdef __GLIBC__
    mallopt(M_ARENA_MAX, 1);
#endif
}

void returnFreedPixelMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace stage
