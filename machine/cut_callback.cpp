// Frames of the callback channel and the external program's half of a call.
#include "machine/cut_callback.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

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

int CallCutProgramCallback(int socketFd, uint16_t function) {
    CallbackFrame request = EncodeCallbackRequest(function);
    ssize_t sent;
    do {
        sent = send(socketFd, request.data(), request.size(), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != static_cast<ssize_t>(request.size())) return -1;
    uint8_t answer[kCallbackFrameSize + 1];
    ssize_t got;
    do {
        got = recv(socketFd, answer, sizeof answer, 0);
    } while (got < 0 && errno == EINTR);
    uint16_t status = 0, echoed = 0;
    if (got <= 0 || !DecodeCallbackAnswer(answer, static_cast<size_t>(got), status, echoed) ||
        echoed != function) {
        return -1;
    }
    return status;
}
