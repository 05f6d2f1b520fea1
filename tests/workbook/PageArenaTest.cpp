/*
 * Checks how the arena rounds requests to size classes, then how it hands out, takes back and
 * reuses blocks. The class functions are tested first on their own, since allocation and reuse are
 * described in terms of them. The later tests write patterns through real blocks, directly and
 * through standard vectors, and read them back once many others have been handed out.
 */
#include "PageArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(PageArena, EveryRequestGetsTheSmallestClassThatHoldsIt)
{
    // Each size is tried up to 70000, then every 97th, which keeps the loop short.
    for (std::size_t bytes = 1; bytes <= PageArena::kDedicated; bytes += (bytes < 70000 ? 1 : 97)) {
        const unsigned sizeClass = ArenaClassOf(bytes);
        ASSERT_GE(ArenaClassSize(sizeClass), bytes) << bytes;
        if (sizeClass > 0) {
            ASSERT_LT(ArenaClassSize(sizeClass - 1), bytes) << bytes;
        }
        ASSERT_EQ(ArenaClassSize(sizeClass) % 16, 0u) << "blocks stay 16-aligned";
        if (bytes > 128) {
            // Compares in whole numbers: 129 bytes get 144, and 144 * 8 = 1152 is within 129 * 9 =
            // 1161.
            ASSERT_LE(ArenaClassSize(sizeClass) * 8, bytes * 9) << "at most an eighth wasted";
        }
    }
}

TEST(PageArena, ClassBoundaries)
{
    const struct {
        std::size_t bytes;
        std::size_t classSize;
    } cases[] = {{0, 16},
                 {1, 16},
                 {16, 16},
                 {17, 32},
                 {128, 128},
                 {129, 144},
                 {256, 256},
                 {257, 288},
                 {1680, 1792},
                 {2048, 2048},
                 {PageArena::kDedicated, PageArena::kDedicated}};
    for (const auto& c : cases) EXPECT_EQ(ArenaClassSize(ArenaClassOf(c.bytes)), c.classSize) << c.bytes;
}

TEST(PageArena, BlocksDoNotOverlapAndFreedOnesAreReusedByTheirClass)
{
    PageArena arena;
    struct Block {
        unsigned char* start;
        std::size_t bytes;
    };
    std::vector<Block> blocks;
    // Enough to need several regions, some huge-page sized, and blocks with their own mapping.
    for (int i = 0; i < 3000; ++i) {
        const std::size_t bytes = (i % 50 == 0) ? 3 * 1024 * 1024 + 5 : 16 + static_cast<std::size_t>(i) * 13 % 20000;
        auto* start = static_cast<unsigned char*>(arena.Allocate(bytes));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(start) % 16, 0u);
        // Neighbouring blocks get different fill bytes, so an overlap shows at the first or last
        // byte read below.
        std::memset(start, i & 0xFF, bytes);
        blocks.push_back({start, bytes});
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        ASSERT_EQ(b.start[0], i & 0xFF) << "block " << i << " was overwritten";
        ASSERT_EQ(b.start[b.bytes - 1], i & 0xFF) << "block " << i << " was overwritten";
    }

    void* freed = blocks[7].start;
    // The caller passes the size it asked for; block 7 has 16 + 7 * 13 = 107 bytes.
    arena.Free(freed, blocks[7].bytes);
    void* again = arena.Allocate(blocks[7].bytes);
    if (!TFG_ARENA_CHECKED) {
        EXPECT_EQ(again, freed) << "the same class takes the freed block";
    }
    arena.Free(blocks[50].start, blocks[50].bytes);  // a block of its own goes back to the system
    arena.Free(nullptr, 100);
}

TEST(PageArena, ServesStandardContainers)
{
    // Declared before the vectors, so it is destroyed after they have given their memory back.
    PageArena arena;
    std::vector<std::vector<int, ArenaAllocator<int>>> columns;
    for (int c = 0; c < 200; ++c) {
        columns.emplace_back(ArenaAllocator<int>(arena));
        for (int r = 0; r < c * 7; ++r) columns.back().push_back(c * 100000 + r);
    }
    for (int c = 0; c < 200; ++c) {
        ASSERT_EQ(columns[c].size(), static_cast<std::size_t>(c * 7));
        for (int r = 0; r < c * 7; ++r) ASSERT_EQ(columns[c][r], c * 100000 + r);
    }
}

}  // namespace
