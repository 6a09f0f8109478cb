// Small blocks: the engine's own store for the many small pieces a scene is made of (nodes,
// actions, the scheduler's timers and the action runner's entries, and their indexes by node).
//
// Why: a node with two actions and two timers is a dozen blocks of 16 to 192 bytes. Given to the
// C library, a tear-down's freed blocks wait in its fast bins and are merged all at once, when
// something large is freed, over tens of megabytes no longer in the cache: destroying 100,000
// nodes cost 2.4x ten times 10,000. Here blocks of one size are carved from 16 KiB slabs, a freed
// block goes back to its own slab's free list at once, and a slab whose last block is freed goes
// back to the C library (one empty slab per size is kept, so a node made and dropped at a slab's
// edge trades nothing), so a torn-down scene's memory still returns.
//
// Blocks are 16-byte aligned. Sizes above kLargestSmallBlockBytes go to operator new.
// Main thread only, as everything it serves. Under AddressSanitizer every block comes from
// operator new, so that the sanitizer still finds a node used after it was freed, or leaked.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace stage {

constexpr std::size_t kLargestSmallBlockBytes = 256;

// A block of at least `bytes` bytes; hand it back with releaseSmallBlock and the same size.
void* allocateSmallBlock(std::size_t bytes);
void releaseSmallBlock(void* block, std::size_t bytes);
// Slabs held from the C library now, of every size (the kept empty ones included).
std::size_t smallBlockSlabCount();
// False under AddressSanitizer, where every block comes from operator new.
bool smallBlocksArePooled();

// Gives a class (and every class derived from it) its storage from the small blocks. Its
// destructor must be virtual wherever objects are deleted through a base, as for any sized
// delete.
struct SmallBlockAllocated {
    static void* operator new(std::size_t bytes) { return allocateSmallBlock(bytes); }
    static void operator delete(void* block, std::size_t bytes) { releaseSmallBlock(block, bytes); }
};

// The allocator for a standard container of the engine's (a map's nodes, a short list).
template <class T>
struct SmallBlockAllocator {
    using value_type = T;
    SmallBlockAllocator() = default;
    template <class U>
    SmallBlockAllocator(const SmallBlockAllocator<U>&) {}
    T* allocate(std::size_t count) {
        return static_cast<T*>(allocateSmallBlock(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) { releaseSmallBlock(block, count * sizeof(T)); }
    friend bool operator==(const SmallBlockAllocator&, const SmallBlockAllocator&) { return true; }
    friend bool operator!=(const SmallBlockAllocator&, const SmallBlockAllocator&) { return false; }
};

// unique_ptr for an object made with makeSmallBlock.
template <class T>
struct SmallBlockDelete {
    void operator()(T* object) const {
        object->~T();
        releaseSmallBlock(object, sizeof(T));
    }
};
template <class T>
using SmallBlockPtr = std::unique_ptr<T, SmallBlockDelete<T>>;

template <class T, class... Args>
SmallBlockPtr<T> makeSmallBlock(Args&&... args) {
    static_assert(alignof(T) <= 16, "small blocks are 16-byte aligned");
    void* block = allocateSmallBlock(sizeof(T));
    return SmallBlockPtr<T>(new (block) T(std::forward<Args>(args)...));
}

}  // namespace stage
