// A pool for the nodes of the geometry's intrusive lists (points and chain segments), which are
// made and dropped by the hundred thousand when a contour is prepared or a drawing loaded.
//
// Nodes are cut one after the other from large slabs, so that a list built in order lies in
// memory in order, and a dropped node is reused by the next one made. When the last node of a
// pool is gone the pool starts again at the beginning of its first slab; slabs beyond a
// retained total go back to the system then. One pool serves one thread: the nodes of the
// drawing and its geometry are made and dropped on the program's own thread only.
//
// Builds with AddressSanitizer take every node from the system, so that the sanitizer sees each
// one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define J8_NODE_POOL_ENABLED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define J8_NODE_POOL_ENABLED 0
#endif
#endif
#ifndef J8_NODE_POOL_ENABLED
#define J8_NODE_POOL_ENABLED 1
#endif

class NodePool {
public:
    // Nodes of nodeSize bytes, rounded up to a multiple of the alignment (that of any object
    // unless given); at most retainedSlabs slabs are kept while no node is in use.
    explicit NodePool(size_t nodeSize, size_t retainedSlabs = kRetainedSlabs,
                      size_t alignment = alignof(std::max_align_t));
    NodePool(const NodePool &) = delete;
    NodePool &operator=(const NodePool &) = delete;

    void *Allocate() {
        // A list built in order takes one node after the other from the slab.
        if (!free && end - cut >= std::ptrdiff_t(size)) {
            ++live;
            void *node = cut;
            cut += size;
            return node;
        }
        return AllocateSlow();
    }
    void Release(void *node);

    size_t Live() const { return live; }
    size_t SlabCount() const { return slabs.size(); }

    static constexpr size_t kSlabBytes = 256 * 1024;
    static constexpr size_t kRetainedSlabs = 1024; // 256 MiB: a pair of 300,000-point contours

private:
    struct FreeNode {
        FreeNode *next;
    };
    void *AllocateSlow();
    void Restart();

    size_t size;
    size_t retained;
    std::vector<std::unique_ptr<std::byte[]>> slabs;
    size_t slab = 0;          // the slab that new nodes are cut from
    std::byte *cut = nullptr; // next unused byte of that slab
    std::byte *end = nullptr; // end of its usable part
    FreeNode *free = nullptr; // dropped nodes, the last dropped first
    size_t live = 0;
};

// Class-specific allocation through a pool of its own for a node class T; a derived class of
// another size takes the system's allocation.
template <class T> struct PooledNode {
    static NodePool &Pool() {
        static_assert(alignof(T) <= alignof(std::max_align_t), "slabs align no stricter");
        // Never destroyed: nodes of static lists may outlive every other static object.
        static NodePool *pool = new NodePool(sizeof(T), NodePool::kRetainedSlabs,
                                             std::max(alignof(T), alignof(void *)));
        return *pool;
    }
    static void *operator new(size_t n) {
        if (!J8_NODE_POOL_ENABLED || n != sizeof(T)) return ::operator new(n);
        return Pool().Allocate();
    }
    static void operator delete(void *p, size_t n) {
        if (!p) return;
        if (!J8_NODE_POOL_ENABLED || n != sizeof(T))
            ::operator delete(p);
        else
            Pool().Release(p);
    }
};
