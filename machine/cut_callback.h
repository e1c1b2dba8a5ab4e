// The callback channel between the program and our external cut program: one socket, one
// request at a time. The external program writes its news into the shared run block (heat
// request, positions, speed), sends a request and waits for the answer; the program serves the
// request with the block in hand and answers. Nothing else crosses the socket, so a request is
// only a function number in a fixed frame:
//   request  "J8CQ", u16 version (1), u16 function      8 bytes, little-endian
//   answer   "J8CA", u16 status, u16 function echoed    8 bytes
// A frame of any other length, magic or version is malformed and refused, and so is an unknown
// function; neither reaches the machine.
//
// A caller that asks with CALLBACK_UPDATE_LIVE takes keep-alives: while the program serves the
// request (an output function may wait its relay times, minutes long), it sends an answer frame
// with the status CALLBACK_WORKING at least every kKeepAliveIntervalMs, and the real answer
// last. The caller then bounds the silence, not the whole callback. CALLBACK_UPDATE is served as
// before, without keep-alives.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr size_t kCallbackFrameSize = 8;
constexpr uint16_t kCallbackVersion = 1;
using CallbackFrame = std::array<uint8_t, kCallbackFrameSize>;

// Functions of a request.
enum : uint16_t {
    CALLBACK_UPDATE = 1,      // the block holds new heat, positions and speed: act on them
    CALLBACK_UPDATE_LIVE = 3, // the same, and the caller takes keep-alives while it waits
};

// Status of an answer.
enum : uint16_t {
    CALLBACK_DONE = 0,
    CALLBACK_MALFORMED = 1,        // not a request frame
    CALLBACK_UNKNOWN_FUNCTION = 2, // a well-formed request of a function we do not serve
    CALLBACK_WORKING = 3,          // no answer yet: the program is still serving the request
};

// How often a keep-alive goes out while a request of CALLBACK_UPDATE_LIVE is served.
constexpr int64_t kKeepAliveIntervalMs = 1000;

CallbackFrame EncodeCallbackRequest(uint16_t function);
CallbackFrame EncodeCallbackAnswer(uint16_t status, uint16_t function);

// Checks a received request; on CALLBACK_DONE `function` is the one asked for.
uint16_t CheckCallbackRequest(const uint8_t *data, size_t size, uint16_t &function);
// Reads an answer; false when it is not an answer frame.
bool DecodeCallbackAnswer(const uint8_t *data, size_t size, uint16_t &status, uint16_t &function);

// Wall-clock milliseconds of a monotonic clock, for the waits of both sides of the channel.
int64_t MonotonicMs();

// The external program's side: sends one request on the socket and waits for its answer. The
// wait ends without an answer when silenceMs milliseconds of wall-clock time pass with nothing
// from the program (-1: no limit; every keep-alive starts the silence anew), and stopGraceMs
// after *stop was set (a stop of the external program: an answer under way is still taken, a
// program that hangs is not waited for). Returns the
// answer's status, CALLBACK_GONE when the socket failed (the program is gone),
// CALLBACK_NO_ANSWER when the program fell silent (it hangs) or CALLBACK_STOPPED when a stop
// ended the wait.
constexpr int CALLBACK_GONE = -1;
constexpr int CALLBACK_NO_ANSWER = -2;
constexpr int CALLBACK_STOPPED = -3;
constexpr int64_t kStopGraceMs = 300;
int CallCutProgramCallback(int socketFd, uint16_t function, int64_t silenceMs = -1,
                           const std::atomic<int> *stop = nullptr,
                           int64_t stopGraceMs = kStopGraceMs);

// The program's side of keep-alives: while a request that takes them is served, the channel
// and the function to echo are set here (KeepAliveChannel; -1 ends it). CallbackKeepAlive
// sends a keep-alive when the last one is kKeepAliveIntervalMs old; long waits inside a
// callback (the output functions' relay times) call it. Without a channel it does nothing.
void KeepAliveChannel(int socketFd, uint16_t function);
void CallbackKeepAlive();
// Whether a keep-alive channel is open (a request that takes them is being served).
bool CallbackKeepAliveOpen();
