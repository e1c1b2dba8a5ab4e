// Frames of the callback channel and the external program's half of a call.
#include "machine/cut_callback.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>

#include "machine/cut_bytes.h"

namespace {
// Builds and checks the eight-byte frames of the callback socket and carries a caller's request
// through to its answer. CallCutProgramCallback sends one frame, then AwaitAnswer polls in slices
// until an answer, a silence, a stop or a broken channel ends the wait. On the serving side
// KeepAliveChannel sets three variables, from which CallbackKeepAlive tells whether a further
// working frame is due.
constexpr char kRequestMagic[4] = {'J', '8', 'C', 'Q'};
constexpr char kAnswerMagic[4] = {'J', '8', 'C', 'A'};

CallbackFrame Frame(const char magic[4], uint16_t word1, uint16_t word2) {
    CallbackFrame frame{};
    std::memcpy(frame.data(), magic, 4);
    cutbytes::PutU16(frame.data(), 4, word1);
    cutbytes::PutU16(frame.data(), 6, word2);
    return frame;
}
} // namespace

CallbackFrame EncodeCallbackRequest(uint16_t function) {
    return Frame(kRequestMagic, kCallbackVersion, function);
}

CallbackFrame EncodeCallbackAnswer(uint16_t status, uint16_t function) {
    return Frame(kAnswerMagic, status, function);
}

uint16_t CheckCallbackRequest(const uint8_t *data, size_t size, uint16_t &function) {
    // The size is compared first, so a short frame is not read past its end. A malformed frame
    // leaves function untouched; an unknown function is still filled in.
    if (size != kCallbackFrameSize || std::memcmp(data, kRequestMagic, 4) != 0 ||
        cutbytes::GetU16(data, 4) != kCallbackVersion) {
        return CALLBACK_MALFORMED;
    }
    function = cutbytes::GetU16(data, 6);
    if (function != CALLBACK_UPDATE && function != CALLBACK_UPDATE_LIVE)
        return CALLBACK_UNKNOWN_FUNCTION;
    return CALLBACK_DONE;
}

bool DecodeCallbackAnswer(const uint8_t *data, size_t size, uint16_t &status, uint16_t &function) {
    if (size != kCallbackFrameSize || std::memcmp(data, kAnswerMagic, 4) != 0) return false;
    status = cutbytes::GetU16(data, 4);
    function = cutbytes::GetU16(data, 6);
    return true;
}

int64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

namespace {
// Waits for the answer to the request of `function`, taking keep-alives on the way.
int AwaitAnswer(int socketFd, uint16_t function, int64_t silenceMs, const std::atomic<int> *stop,
                int64_t stopGraceMs) {
    int64_t heard = MonotonicMs();
    int64_t stopDeadline = -1;
    for (;;) {
        int64_t now = MonotonicMs();
        // Fixed once, at the first look that finds the flag set, so later rounds and keep-alives
        // do not push the stop deadline back.
        if (stop && stop->load() && stopDeadline < 0) stopDeadline = now + stopGraceMs;
        int64_t deadline = silenceMs >= 0 ? heard + silenceMs : -1;
        // The earlier limit ends the wait, and a tie goes to the stop. Last heard at 5000 with
        // silenceMs 2000 and a stop seen at 6800 with 300 grace: the limits are 7000 and 7100, so
        // the result is CALLBACK_NO_ANSWER.
        bool byStop = stopDeadline >= 0 && (deadline < 0 || stopDeadline <= deadline);
        if (byStop) deadline = stopDeadline;
        if (deadline >= 0 && deadline <= now) return byStop ? CALLBACK_STOPPED : CALLBACK_NO_ANSWER;
        // A stop arrives as a signal, which ends the poll; the slice only bounds a stop that
        // came between the look at the flag and the poll.
        int64_t slice = deadline >= 0 ? std::min<int64_t>(deadline - now, 100) : 100;
        pollfd channel{socketFd, POLLIN, 0};
        int ready = poll(&channel, 1, static_cast<int>(slice));
        if (ready < 0 && errno != EINTR) return CALLBACK_GONE;
        if (ready <= 0) continue;
        // One byte more than a frame, so that a longer packet reads as 9 bytes and fails the size
        // check instead of passing as a cut-off 8.
        uint8_t answer[kCallbackFrameSize + 1];
        ssize_t got;
        do {
            got = recv(socketFd, answer, sizeof answer, MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        uint16_t status = 0, echoed = 0;
        // A read of 0 means the other end has closed. An answer that echoes another function means
        // the two sides are out of step, which counts as a lost channel too.
        if (got <= 0 || !DecodeCallbackAnswer(answer, static_cast<size_t>(got), status, echoed) ||
            echoed != function) {
            return CALLBACK_GONE;
        }
        if (status != CALLBACK_WORKING) return status;
        heard = MonotonicMs();
    }
}
} // namespace

int CallCutProgramCallback(int socketFd, uint16_t function, int64_t silenceMs,
                           const std::atomic<int> *stop, int64_t stopGraceMs) {
    CallbackFrame request = EncodeCallbackRequest(function);
    ssize_t sent;
    do {
        sent = send(socketFd, request.data(), request.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(request.size())) return CALLBACK_GONE;
    return AwaitAnswer(socketFd, function, silenceMs, stop, stopGraceMs);
}

namespace {
int keepAliveFd = -1;
uint16_t keepAliveFunction = 0;
int64_t keepAliveSentMs = 0;
} // namespace

void KeepAliveChannel(int socketFd, uint16_t function) {
    keepAliveFd = socketFd;
    keepAliveFunction = function;
    keepAliveSentMs = MonotonicMs();
}

bool CallbackKeepAliveOpen() {
    return keepAliveFd >= 0;
}

void CallbackKeepAlive() {
    if (keepAliveFd < 0) return;
    int64_t now = MonotonicMs();
    // Due after half the interval, 500 of 1000 ms, so a wait loop may be up to 500 ms late with
    // its next call and still keep the interval.
    if (now - keepAliveSentMs < kKeepAliveIntervalMs / 2) return;
    keepAliveSentMs = now;
    CallbackFrame frame = EncodeCallbackAnswer(CALLBACK_WORKING, keepAliveFunction);
    // A full socket drops this keep-alive rather than holding up the wait that called; the next
    // one is due half an interval later.
    send(keepAliveFd, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}
