// The callback channel between the program and our external cut program: one socket, one
// request at a time. The external program writes its news into the shared run block (heat
// request, positions, speed), sends a request and waits for the answer; the program serves the
// request with the block in hand and answers. Nothing else crosses the socket, so a request is
// only a function number in a fixed frame:
//   request  "J8CQ", u16 version (1), u16 function      8 bytes, little-endian
//   answer   "J8CA", u16 status, u16 function echoed    8 bytes
// A frame of any other length, magic or version is malformed and refused, and so is an unknown
// function; neither reaches the machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr size_t kCallbackFrameSize = 8;
constexpr uint16_t kCallbackVersion = 1;
using CallbackFrame = std::array<uint8_t, kCallbackFrameSize>;

// Functions of a request.
enum : uint16_t {
    CALLBACK_UPDATE = 1, // the block holds new heat, positions and speed: act on them
};

// Status of an answer.
enum : uint16_t {
    CALLBACK_DONE = 0,
    CALLBACK_MALFORMED = 1,        // not a request frame
    CALLBACK_UNKNOWN_FUNCTION = 2, // a well-formed request of a function we do not serve
};

CallbackFrame EncodeCallbackRequest(uint16_t function);
CallbackFrame EncodeCallbackAnswer(uint16_t status, uint16_t function);

// Checks a received request; on CALLBACK_DONE `function` is the one asked for.
uint16_t CheckCallbackRequest(const uint8_t *data, size_t size, uint16_t &function);
// Reads an answer; false when it is not an answer frame.
bool DecodeCallbackAnswer(const uint8_t *data, size_t size, uint16_t &status, uint16_t &function);

// The external program's side: sends one request on the socket and waits for its answer, at
// most timeoutMs milliseconds of wall-clock time (-1: no limit). Returns the answer's status,
// CALLBACK_GONE when the socket failed (the program is gone) or CALLBACK_NO_ANSWER when no
// answer came in time (the program hangs).
// Wall-clock milliseconds of a monotonic clock, for the waits of both sides of the channel.
int64_t MonotonicMs();

constexpr int CALLBACK_GONE = -1;
constexpr int CALLBACK_NO_ANSWER = -2;
int CallCutProgramCallback(int socketFd, uint16_t function, int64_t timeoutMs = -1);
