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
    if (size != kCallbackFrameSize || std::memcmp(data, kRequestMagic, 4) != 0 ||
        cutbytes::GetU16(data, 4) != kCallbackVersion) {
        return CALLBACK_MALFORMED;
    }
    function = cutbytes::GetU16(data, 6);
    if (function != CALLBACK_UPDATE) return CALLBACK_UNKNOWN_FUNCTION;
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
// Waits until the socket has something to read; false when the deadline passed first.
bool AwaitAnswer(int socketFd, int64_t deadlineMs) {
    for (;;) {
        int waitMs = -1;
        if (deadlineMs >= 0) {
            int64_t left = deadlineMs - MonotonicMs();
            if (left <= 0) return false;
            waitMs = static_cast<int>(std::min<int64_t>(left, 1000));
        }
        pollfd channel{socketFd, POLLIN, 0};
        int ready = poll(&channel, 1, waitMs);
        if (ready > 0) return true; // data, or an error or hang-up that recv reports
        if (ready < 0 && errno != EINTR) return true;
    }
}
} // namespace

int CallCutProgramCallback(int socketFd, uint16_t function, int64_t timeoutMs) {
    int64_t deadline = timeoutMs >= 0 ? MonotonicMs() + timeoutMs : -1;
    CallbackFrame request = EncodeCallbackRequest(function);
    ssize_t sent;
    do {
        sent = send(socketFd, request.data(), request.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(request.size())) return CALLBACK_GONE;
    if (!AwaitAnswer(socketFd, deadline)) return CALLBACK_NO_ANSWER;
    uint8_t answer[kCallbackFrameSize + 1];
    ssize_t got;
    do {
        got = recv(socketFd, answer, sizeof answer, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    uint16_t status = 0, echoed = 0;
    if (got <= 0 || !DecodeCallbackAnswer(answer, static_cast<size_t>(got), status, echoed) ||
        echoed != function) {
        return CALLBACK_GONE;
    }
    return status;
}
