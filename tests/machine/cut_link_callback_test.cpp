// The callback channel: the frames byte by byte, and that a malformed request or an unknown
// function is refused before anything of it reaches the machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/cut_callback.h"
#include "machine/cut_launcher.h"

namespace {

// Takes a std::string and not a char pointer, since the frames contain zero bytes; the callers
// give the length with each literal for the same reason.
std::vector<uint8_t> Bytes(const std::string &text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A frame has 8 bytes: four of magic, then two 16-bit numbers with the low byte first, so 0x0302
// goes out as 02 03. A request carries version and function, an answer carries status and
// function.
TEST(CutCallbackFrames, AreTheHandBuiltBytes) {
    const CallbackFrame request = EncodeCallbackRequest(CALLBACK_UPDATE);
    EXPECT_EQ(std::vector<uint8_t>(request.begin(), request.end()),
              Bytes(std::string("J8CQ\x01\x00\x01\x00", 8)));
    const CallbackFrame answer = EncodeCallbackAnswer(CALLBACK_UNKNOWN_FUNCTION, 0x0302);
    EXPECT_EQ(std::vector<uint8_t>(answer.begin(), answer.end()),
              Bytes(std::string("J8CA\x02\x00\x02\x03", 8)));
    uint16_t status = 0, function = 0;
    ASSERT_TRUE(DecodeCallbackAnswer(answer.data(), answer.size(), status, function));
    EXPECT_EQ(status, CALLBACK_UNKNOWN_FUNCTION);
    EXPECT_EQ(function, 0x0302);
    // A request is as long as an answer, so the magic has to tell them apart.
    EXPECT_FALSE(DecodeCallbackAnswer(request.data(), request.size(), status, function));
}

struct RequestCase {
    const char *name;
    std::string bytes;
    uint16_t status;
};

// A wrong length, magic or version makes a frame malformed; a well-formed frame with a function
// other than 1 or 3 is an unknown function. The values 0x0100 for version and function would pass
// as 1 if the two bytes were read in the wrong order.
const RequestCase kRequests[] = {
    {"update", std::string("J8CQ\x01\x00\x01\x00", 8), CALLBACK_DONE},
    {"update taking keep-alives", std::string("J8CQ\x01\x00\x03\x00", 8), CALLBACK_DONE},
    {"unknown function 2", std::string("J8CQ\x01\x00\x02\x00", 8), CALLBACK_UNKNOWN_FUNCTION},
    {"function 0", std::string("J8CQ\x01\x00\x00\x00", 8), CALLBACK_UNKNOWN_FUNCTION},
    {"function 0x0100", std::string("J8CQ\x01\x00\x00\x01", 8), CALLBACK_UNKNOWN_FUNCTION},
    {"one byte short", std::string("J8CQ\x01\x00\x01", 7), CALLBACK_MALFORMED},
    {"one byte long", std::string("J8CQ\x01\x00\x01\x00\x00", 9), CALLBACK_MALFORMED},
    {"empty", std::string(), CALLBACK_MALFORMED},
    {"answer magic", std::string("J8CA\x01\x00\x01\x00", 8), CALLBACK_MALFORMED},
    {"lower-case magic", std::string("j8cq\x01\x00\x01\x00", 8), CALLBACK_MALFORMED},
    {"version 2", std::string("J8CQ\x02\x00\x01\x00", 8), CALLBACK_MALFORMED},
    {"version 0x0100", std::string("J8CQ\x00\x01\x01\x00", 8), CALLBACK_MALFORMED},
};

TEST(CutCallbackRequests, OnlyTheKnownFrameIsServed) {
    CutBlockMemory memory;
    ASSERT_TRUE(memory.Create());
    CutSharedBlock shared;
    shared.heatValue = 3.5f;
    shared.positions[0] = 1234;
    memory.Store(shared);
    for (const RequestCase &c : kRequests) {
        SCOPED_TRACE(c.name);
        uint16_t function = 0;
        const auto *data = reinterpret_cast<const uint8_t *>(c.bytes.data());
        EXPECT_EQ(CheckCallbackRequest(data, c.bytes.size(), function), c.status);

        CutSharedBlock block; // the program's block before the call
        int served = 0;
        // The lambda runs between loading the child's block and storing it back, so what it sets
        // in the block must be found in the shared memory afterwards.
        uint16_t status = ServeCallbackRequest(data, c.bytes.size(), memory, block, [&] {
            ++served;
            block.cardInputs.state |= 1;
        });
        EXPECT_EQ(status, c.status);
        if (c.status == CALLBACK_DONE) {
            EXPECT_EQ(served, 1);
            EXPECT_EQ(block.heatValue, 3.5f); // the child's request arrived
            EXPECT_EQ(block.positions[0], 1234);
            CutSharedBlock back;
            ASSERT_TRUE(memory.Load(back));
            EXPECT_EQ(back.cardInputs.state & 1, 1); // and the answer went back
        } else {
            // The shared memory holds 3.5 and 1234 in every case, so the zeros here show that a
            // refused request copied nothing into the program's block.
            EXPECT_EQ(served, 0);
            EXPECT_EQ(block.heatValue, 0.0f);
            EXPECT_EQ(block.positions[0], 0);
        }
    }
}

TEST(CutCallbackRequests, ABlockTheChildDamagedIsRefused) {
    CutBlockMemory memory;
    ASSERT_TRUE(memory.Create());
    CutSharedBlock shared;
    // The request frame below is a valid one, so the refusal has to come from the check of the
    // block itself. The program's own block keeps its magic and its values.
    shared.magic = 0x1234; // not a run block any more
    shared.heatValue = 6.0f;
    memory.Store(shared);
    CutSharedBlock block;
    int served = 0;
    const CallbackFrame request = EncodeCallbackRequest(CALLBACK_UPDATE);
    EXPECT_EQ(
        ServeCallbackRequest(request.data(), request.size(), memory, block, [&] { ++served; }),
        CALLBACK_MALFORMED);
    EXPECT_EQ(served, 0);
    EXPECT_EQ(block.heatValue, 0.0f);
    EXPECT_EQ(block.magic, kCutBlockMagic);
}

TEST(CutBlockMemory, AttachSeesTheSameBytes) {
    CutBlockMemory program;
    ASSERT_TRUE(program.Create());
    CutSharedBlock block;
    block.speedOverride = 77;
    program.Store(block);
    CutBlockMemory child;
    // The duplicate gives the child a descriptor of its own, as a separate process would have, so
    // the two objects never share one descriptor number.
    ASSERT_TRUE(child.Attach(dup(program.Fd())));
    CutSharedBlock seen;
    ASSERT_TRUE(child.Load(seen));
    EXPECT_EQ(seen.speedOverride, 77);
    seen.heatValue = 1.5f;
    child.Store(seen);
    CutSharedBlock back;
    ASSERT_TRUE(program.Load(back));
    EXPECT_EQ(back.heatValue, 1.5f);
    // A descriptor of something else is refused.
    EXPECT_FALSE(CutBlockMemory().Attach(dup(STDIN_FILENO)));
}

} // namespace
