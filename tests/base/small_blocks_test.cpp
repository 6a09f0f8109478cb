#include "engine/base/small_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace stage {
namespace {

struct Block {
    void* address;
    std::size_t bytes;
};

// Enough blocks of each size to fill several slabs of it.
std::vector<Block> allocateEverySize(int perSize) {
    std::vector<Block> blocks;
    for (std::size_t bytes = 1; bytes <= kLargestSmallBlockBytes + 16; bytes += 7) {
        for (int i = 0; i < perSize; ++i) {
            void* address = allocateSmallBlock(bytes);
            // Each block is the caller's whole: filling it must not touch a neighbour.
            std::memset(address, static_cast<int>(bytes & 0xff), bytes);
            blocks.push_back({address, bytes});
        }
    }
    return blocks;
}

TEST(SmallBlocksTest, BlocksAreAlignedDistinctAndKeepTheirBytes) {
    std::vector<Block> blocks = allocateEverySize(300);
    std::set<void*> distinct;
    for (const Block& block : blocks) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.address) % 16, 0u) << block.bytes;
        distinct.insert(block.address);
        const auto* bytes = static_cast<const unsigned char*>(block.address);
        for (std::size_t i = 0; i < block.bytes; ++i)
            ASSERT_EQ(bytes[i], block.bytes & 0xff) << "a block of " << block.bytes << " bytes";
    }
    EXPECT_EQ(distinct.size(), blocks.size());
    for (const Block& block : blocks) releaseSmallBlock(block.address, block.bytes);
}

TEST(SmallBlocksTest, FreedSlabsGoBackToTheCLibrary) {
    if (!smallBlocksArePooled())
        GTEST_SKIP() << "AddressSanitizer builds take every block from operator new";
    const std::size_t before = smallBlockSlabCount();
    std::vector<Block> blocks = allocateEverySize(2000);
    const std::size_t held = smallBlockSlabCount();
    EXPECT_GT(held, before + 100);
    // Freed in the order made, then the other way round: either way every slab empties.
    for (std::size_t i = 0; i < blocks.size(); i += 2)
        releaseSmallBlock(blocks[i].address, blocks[i].bytes);
    for (std::size_t i = blocks.size(); i-- > 0;) {
        if (i % 2 == 1)
            releaseSmallBlock(blocks[i].address, blocks[i].bytes);
    }
    // One empty slab of each size may be kept for the next block.
    const std::size_t sizes = (kLargestSmallBlockBytes + 8 + 15) / 16;
    EXPECT_LE(smallBlockSlabCount(), before + sizes);
}

TEST(SmallBlocksTest, AFreedBlockIsHandedOutAgain) {
    if (!smallBlocksArePooled())
        GTEST_SKIP() << "AddressSanitizer builds take every block from operator new";
    void* kept = allocateSmallBlock(48);
    void* freed = allocateSmallBlock(48);
    releaseSmallBlock(freed, 48);
    void* again = allocateSmallBlock(48);
    EXPECT_EQ(again, freed);
    releaseSmallBlock(again, 48);
    releaseSmallBlock(kept, 48);
}

}  // namespace
}  // namespace stage
