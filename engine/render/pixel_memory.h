// Pixel buffers of a sheet's size (decoded images, the renderers' copies of them) are taken from
// the system and handed back to it when freed, whichever thread frees them.
//
// Left alone, the C library raises the size from which it maps a buffer of its own to the
// largest buffer freed so far, and from then on serves such buffers from its heaps, which keep
// their pages: a window run held a decoded sky sheet's 12 MB for good in the heap of the thread
// that had decoded it, beside the renderer's copy. Holding the threshold where it starts keeps
// every buffer of 128 KiB or more out of the heaps.
#pragma once

namespace stage {

// Idempotent; every renderer calls it as it is made, before any pixels are decoded for it.
void keepPixelBuffersOutOfTheHeap();

}  // namespace stage
