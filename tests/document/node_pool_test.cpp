// The node pool: reuse of dropped nodes, the restart when the last node goes, the slabs kept.
#include "document/node_pool.h"

#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(NodePool, NodesAreDistinctAlignedAndReused) {
    NodePool pool(40);
    std::vector<void *> nodes;
    // Keeps the addresses handed out so far; insert reports false if a node is given out a second
    // time while still in use.
    std::set<uintptr_t> seen;
    for (int i = 0; i < 20000; ++i) { // several slabs
        void *p = pool.Allocate();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(seen.insert(reinterpret_cast<uintptr_t>(p)).second) << i;
        nodes.push_back(p);
    }
    EXPECT_EQ(pool.Live(), 20000u);
    // 20000 nodes of 40 bytes need 800000 bytes, more than one slab holds.
    EXPECT_GT(pool.SlabCount(), 1u);
    pool.Release(nodes[7]);
    EXPECT_EQ(pool.Allocate(), nodes[7]) << "a dropped node serves the next one";
    for (void *p : nodes)
        pool.Release(p);
    EXPECT_EQ(pool.Live(), 0u);
    // Empty again: the pool starts over at its first node, in order.
    EXPECT_EQ(pool.Allocate(), nodes[0]);
    EXPECT_EQ(pool.Allocate(), nodes[1]);
}

TEST(NodePool, AGivenAlignmentPacksTheNodes) {
    // The third argument replaces the default alignment of std::max_align_t. The node size is
    // rounded up to a multiple of it, so 36 becomes 40.
    NodePool pool(36, NodePool::kRetainedSlabs, 8);
    char *first = static_cast<char *>(pool.Allocate());
    char *second = static_cast<char *>(pool.Allocate());
    EXPECT_EQ(second - first, 40) << "36 bytes rounded up to 8, not to the largest alignment";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(second) % 8, 0u);
    pool.Release(second);
    pool.Release(first);
}

TEST(NodePool, SlabsBeyondTheRetainedOnesAreGivenBack) {
    NodePool pool(64, 2);
    std::vector<void *> nodes;
    // 64 is already a multiple of the alignment, so kSlabBytes / 64 nodes fill a slab exactly and
    // five times as many need exactly five slabs.
    size_t perSlab = NodePool::kSlabBytes / 64;
    for (size_t i = 0; i < perSlab * 5; ++i)
        nodes.push_back(pool.Allocate());
    EXPECT_EQ(pool.SlabCount(), 5u);
    for (void *p : nodes)
        pool.Release(p);
    EXPECT_EQ(pool.SlabCount(), 2u);
    // The slabs kept include the first one, so the restart finds the same first node.
    EXPECT_EQ(pool.Allocate(), nodes[0]);
}

} // namespace
