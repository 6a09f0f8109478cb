#include "engine/render/pixel_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the C library that has mallopt

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace stage {
namespace {

// The C library's own starting threshold; setting it also stops the library from moving it.
constexpr int kMappedFromBytes = 128 * 1024;

}  // namespace

void keepPixelBuffersOutOfTheHeap() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
#endif
}

}  // namespace stage
