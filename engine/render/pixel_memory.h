// Where pixel buffers live, so that a freed sheet's pages go back to the system.
//
// Every thread allocates from the one main heap: a decoded sheet freed on the main thread
// otherwise stays in the heap of the loader thread that decoded it, whose free top the C
// library never hands back (a window run held a sky sheet's 12 MB there for good). After a
// sheet's decoded pixels are freed, the free pages of the heap go back to the system. Large
// buffers are not simply mapped from the system one by one: SDL's software renderer makes a
// window-sized scratch picture for every scaled copy that reaches past the window's edge, in
// every frame, and a fresh mapping would be faulted in again each time.
#pragma once

namespace stage {

// Idempotent; every renderer calls it as it is made, before any pixels are decoded for it.
void keepPixelBuffersInOneHeap();
// Hands the heap's free pages back to the system; after a sheet's pixels are freed.
void returnFreedPixelMemory();

}  // namespace stage
