// The allocation routine: zero-byte requests, a failing heap, the installed new-handler.
#include "document/allocation.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

#include "document/document_ui.h"

namespace {

struct OutOfMemory {};

void ThrowOutOfMemory() {
    throw OutOfMemory{};
}

void *NoBlock(size_t) {
    return nullptr;
}

TEST(Allocation, ZeroBytesGiveADistinctBlock) {
    void *a = J8Allocate(0);
    void *b = J8Allocate(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    std::free(a);
    std::free(b);
}

TEST(Allocation, AnExhaustedHeapRunsTheOutOfMemoryPath) {
    documentUi.outOfMemory = ThrowOutOfMemory; // stands in for saving and ending the program
    EXPECT_THROW(J8Allocate(16, NoBlock), OutOfMemory);
    documentUi.outOfMemory = nullptr;
}

TEST(Allocation, TheNewHandlerIsInstalled) {
    std::new_handler before = std::get_new_handler();
    InstallAllocationHandler();
    EXPECT_EQ(std::get_new_handler(), &AllocationFailed);
    std::set_new_handler(before);
}

} // namespace
