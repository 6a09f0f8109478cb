#include "engine/base/small_blocks.h"

#include <cstdint>

namespace stage {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kSlabBytes = 16 * 1024;
constexpr std::size_t kAlignBytes = 16;

struct SizeClass;

// A slab: this header, then blocks of one stride. Each block starts with the slab's address
// (8 bytes, so a freed block finds its slab) followed by the caller's bytes, 16-byte aligned.
struct Slab {
    SizeClass* owner;
    Slab* previous;  // in the owner's list of slabs with room
    Slab* next;
    void* freeBlocks;         // freed blocks, each holding the next one's address
    std::uint32_t untouched;  // blocks from here on were never handed out
    std::uint32_t live;
};

struct SizeClass {
    std::size_t strideBytes = 0;
    std::uint32_t blocksPerSlab = 0;
    Slab* withRoom = nullptr;  // slabs with a free or untouched block
    Slab* spare = nullptr;     // an empty slab kept for the next one needed
};

constexpr std::size_t roundUp(std::size_t bytes) {
    return (bytes + kAlignBytes - 1) / kAlignBytes * kAlignBytes;
}
constexpr std::size_t kLinkBytes = sizeof(Slab*);
constexpr std::size_t kFirstBlockBytes = roundUp(sizeof(Slab) + kLinkBytes);  // its caller bytes
constexpr std::size_t kClassCount = roundUp(kLargestSmallBlockBytes + kLinkBytes) / kAlignBytes + 1;

struct Store {
    SizeClass classes[kClassCount];
    std::size_t slabs = 0;
};

Store& store() {
    // Never destroyed: nodes may still be released while static destructors run.
    static Store* made = new Store;
    return *made;
}

bool isFull(const Slab& slab) {
    return !slab.freeBlocks && slab.untouched == slab.owner->blocksPerSlab;
}

char* blockAt(Slab& slab, std::size_t index) {
    return reinterpret_cast<char*>(&slab) + kFirstBlockBytes + index * slab.owner->strideBytes;
}

void linkWithRoom(Slab& slab) {
    SizeClass& owner = *slab.owner;
    slab.previous = nullptr;
    slab.next = owner.withRoom;
    if (owner.withRoom)
        owner.withRoom->previous = &slab;
    owner.withRoom = &slab;
}

void unlinkWithRoom(Slab& slab) {
    if (slab.previous)
        slab.previous->next = slab.next;
    else
        slab.owner->withRoom = slab.next;
    if (slab.next)
        slab.next->previous = slab.previous;
}

Slab* emptySlab(SizeClass& owner) {
    Slab* slab = owner.spare;
    owner.spare = nullptr;
    if (!slab) {
        slab = static_cast<Slab*>(::operator new(kSlabBytes));
        ++store().slabs;
    }
    *slab = Slab{&owner, nullptr, nullptr, nullptr, 0, 0};
    return slab;
}

void giveBack(Slab& slab) {
    unlinkWithRoom(slab);
    SizeClass& owner = *slab.owner;
    if (!owner.spare) {
        owner.spare = &slab;
        return;
    }
    ::operator delete(&slab);
    --store().slabs;
}

SizeClass& classFor(std::size_t bytes) {
    SizeClass& owner = store().classes[roundUp(bytes + kLinkBytes) / kAlignBytes];
    if (owner.strideBytes == 0) {
        owner.strideBytes = roundUp(bytes + kLinkBytes);
        owner.blocksPerSlab = static_cast<std::uint32_t>(
            (kSlabBytes - kFirstBlockBytes + kLinkBytes) / owner.strideBytes);
    }
    return owner;
}

}  // namespace

void* allocateSmallBlock(std::size_t bytes) {
    if (!kPooled || bytes > kLargestSmallBlockBytes)
        return ::operator new(bytes);
    SizeClass& owner = classFor(bytes);
    if (!owner.withRoom)
        linkWithRoom(*emptySlab(owner));
    Slab& slab = *owner.withRoom;
    char* block;
    if (slab.freeBlocks) {
        block = static_cast<char*>(slab.freeBlocks);
        slab.freeBlocks = *reinterpret_cast<void**>(block);
    } else {
        block = blockAt(slab, slab.untouched++);
        *reinterpret_cast<Slab**>(block - kLinkBytes) = &slab;
    }
    ++slab.live;
    if (isFull(slab))
        unlinkWithRoom(slab);
    return block;
}

void releaseSmallBlock(void* block, std::size_t bytes) {
    if (!block)
        return;
    if (!kPooled || bytes > kLargestSmallBlockBytes) {
        ::operator delete(block);
        return;
    }
    Slab& slab = **reinterpret_cast<Slab**>(static_cast<char*>(block) - kLinkBytes);
    const bool wasFull = isFull(slab);
    *static_cast<void**>(block) = slab.freeBlocks;
    slab.freeBlocks = block;
    --slab.live;
    if (wasFull)
        linkWithRoom(slab);
    if (slab.live == 0)
        giveBack(slab);
}

std::size_t smallBlockSlabCount() {
    return store().slabs;
}

bool smallBlocksArePooled() {
    return kPooled;
}

}  // namespace stage
