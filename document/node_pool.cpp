// The node pool.
#include "document/node_pool.h"

#include <algorithm>

// Serves fixed-size nodes from large slabs: released nodes go out first, then fresh ones from the
// current slab, and releasing the last live node rewinds the pool to its first slab.
NodePool::NodePool(size_t nodeSize, size_t retainedSlabs, size_t alignment)
    : size((std::max(nodeSize, sizeof(FreeNode)) + alignment - 1) / alignment * alignment),
      retained(retainedSlabs) {}

void *NodePool::AllocateSlow() {
    ++live;
    if (free) {
        FreeNode *node = free;
        free = node->next;
        return node;
    }
    if (end - cut < std::ptrdiff_t(size)) {
        // With no slab yet, cut is null and the index stays 0; otherwise it moves on, reusing a
        // slab that Restart kept before allocating another.
        if (cut) ++slab;
        if (slab == slabs.size()) slabs.emplace_back(new std::byte[kSlabBytes]);
        cut = slabs[slab].get();
        end = cut + kSlabBytes / size * size;
    }
    void *node = cut;
    cut += size;
    return node;
}

void NodePool::Release(void *node) {
    FreeNode *f = static_cast<FreeNode *>(node);
    f->next = free;
    free = f;
    if (--live == 0) Restart();
}

void NodePool::Restart() {
    free = nullptr;
    if (slabs.size() > retained) slabs.resize(retained);
    slab = 0;
    cut = slabs.empty() ? nullptr : slabs[0].get();
    end = cut ? cut + kSlabBytes / size * size : nullptr;
}
