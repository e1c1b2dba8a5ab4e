// The binary streams of drawing files, chunk payloads, undo and redo records and the drawing
// import: j8ifstream reads, j8ofstream writes. Values are little-endian, field by field.
//
// Both open a file by name, attach to an open handle (the undo and redo files, which are read
// and written alternately by raw handle access and by short-lived streams), or work on bytes in
// memory (tests and the fuzzer). Neither reports errors itself: j8ifstream collects them in its
// error flag, j8ofstream in its state word, and the chunk reader and writer test them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "document/byte_order.h"

class j8ifstream {
public:
    // Opens the file and reads its header (up to and including a NUL, at most 20 bytes).
    explicit j8ifstream(const char *fileName);
    // Attaches to an open handle at its position; no header, the program's own version.
    explicit j8ifstream(int handle);
    // Reads the bytes of a whole file held in memory, header first; the bytes must outlive the
    // stream.
    j8ifstream(const void *bytes, size_t size);
    j8ifstream(const j8ifstream &) = delete;
    j8ifstream &operator=(const j8ifstream &) = delete;
    // A handle-attached stream hands its logical position back to the handle.
    ~j8ifstream();

    bool Good() const { return errorFlag == 0; }
    int16_t ErrorFlag() const { return errorFlag; }
    void SetError() { errorFlag = 1; }
    int16_t FileVersion() const { return fileVersion; }
    bool TooNew() const { return tooNew != 0; }
    // The header bytes as read, always terminated (a header without NUL in its 20 bytes is cut
    // there); HeaderLength counts the stored bytes, the NUL included when there was one.
    const char *HeaderText() const { return headerText; }
    int HeaderLength() const { return headerLength; }

    // Reads n bytes as one item. A short read (or one that would cross the limit) sets the
    // error flag and leaves zeros in the whole item; after an error every read gives zeros.
    j8ifstream &Read(void *out, size_t n) {
        // Items that lie whole in the buffer are taken from it directly (n - 1 wraps for an
        // empty item, which takes the slow path).
        if (n - 1 < bufferEnd - bufferPos && errorFlag == 0 &&
            (limit < 0 || int64_t(Tell()) + int64_t(n) <= limit)) {
            std::memcpy(out, buffer + bufferPos, n);
            bufferPos += n;
            return *this;
        }
        return ReadSlow(out, n);
    }
    // Bytes the next reads can take straight from the buffer: those buffered before the limit,
    // none after an error. Take(n), with n at most that, hands them out where they lie and moves
    // past them; record loops decode whole runs of records this way.
    size_t Buffered() const {
        if (errorFlag != 0) return 0;
        size_t n = bufferEnd - bufferPos;
        if (limit >= 0) {
            int64_t room = int64_t(limit) - int64_t(Tell());
            n = room <= 0 ? 0 : std::min(n, size_t(room));
        }
        return n;
    }
    const uint8_t *Take(size_t n) {
        const uint8_t *at = buffer + bufferPos;
        bufferPos += n;
        return at;
    }
    j8ifstream &ReadByte(uint8_t &v) { return Read(&v, 1); }
    j8ifstream &ReadByte(int8_t &v) { return Read(&v, 1); }
    j8ifstream &ReadByte(char &v) { return Read(&v, 1); }
    j8ifstream &ReadShort(uint16_t &v) {
        uint8_t b[2];
        Read(b, 2);
        v = GetLE16(b);
        return *this;
    }
    j8ifstream &ReadShort(int16_t &v) {
        uint16_t u;
        ReadShort(u);
        v = int16_t(u);
        return *this;
    }
    j8ifstream &ReadLong(uint32_t &v) {
        uint8_t b[4];
        Read(b, 4);
        v = GetLE32(b);
        return *this;
    }
    j8ifstream &ReadLong(int32_t &v) {
        uint32_t u;
        ReadLong(u);
        v = int32_t(u);
        return *this;
    }
    j8ifstream &ReadLong(float &v) {
        uint32_t u;
        ReadLong(u);
        v = FloatFromBits(u);
        return *this;
    }
    j8ifstream &ReadDouble(double &v);
    // A length byte n, then n bytes (the writer's text and its NUL). At most size - 1 bytes are
    // kept and the target is always terminated; the rest of the string is consumed.
    j8ifstream &ReadCountedString(char *target, size_t size);
    // The same into a string, cut at its first NUL.
    j8ifstream &ReadCountedString(std::string &target);

    // Absolute position of the next byte the stream delivers.
    int32_t Tell() const { return bufferStart + int32_t(bufferPos); }
    // Moves to an absolute position; a failed seek sets the error flag.
    void Seek(int32_t position);
    // Reads that would go past `position` fail (the chunk reader bounds each payload this way);
    // a negative limit removes the bound.
    void SetLimit(int32_t position) { limit = position; }
    // The bound set last; negative when there is none.
    int32_t Limit() const { return limit; }

    // The drawing-file version of this program's own streams.
    static int16_t OwnVersion();

private:
    enum class Source { File, Handle, Memory };
    void ReadHeader();
    size_t Fill(uint8_t *out, size_t n); // bytes delivered, up to n
    j8ifstream &ReadSlow(void *out, size_t n);

    Source source;
    int handle = -1;          // the stream's own handle (a duplicate when attached)
    int16_t sourceHandle = 0; // the handle attached to, 0 when opened by name
    int16_t errorFlag = 0;
    int16_t fileVersion = 0;
    int16_t tooNew = 0;
    char headerText[21] = {};
    int headerLength = 0;
    int32_t limit = -1;

    // Buffered bytes: buffer[bufferPos..bufferEnd) start at file position bufferStart +
    // bufferPos. In memory the whole file is the buffer.
    std::vector<uint8_t> ownBuffer;
    const uint8_t *buffer = nullptr;
    size_t bufferPos = 0;
    size_t bufferEnd = 0;
    int32_t bufferStart = 0;
};

// The file a save by name writes before it replaces its target: the target's name with ".$$$"
// appended. A save that was cut off (killed program, power cut) leaves it behind.
std::string SaveTemporaryName(const std::string &target);
// Removes such a leftover beside the target, if there is one.
void RemoveStaleSaveTemporary(const std::string &target);

class j8ofstream {
public:
    // State bits, as the run time's stream state word has them.
    enum : uint16_t {
        STATE_EOF = 0x01,
        STATE_FAIL = 0x02,
        STATE_BAD = 0x04,
        STATE_HARDFAIL = 0x80
    };

    // Creates the named file and writes the header. The bytes go to a temporary file beside the
    // target, which replaces the target only when Close succeeds, so a failed save leaves the
    // previous file as it was. Open mode and protection are kept for the callers' sake; the
    // file is always created new and binary.
    j8ofstream(const char *fileName, const char *header, int openMode = 0, int protection = 0);
    // Attaches to an open handle and writes at its position through a buffer of bufferSize
    // bytes (the caller's buffer is not needed here); destroying the stream flushes it.
    j8ofstream(int handle, char *callerBuffer, int bufferSize);
    // Writes into memory (Bytes); no header.
    j8ofstream();
    j8ofstream(const j8ofstream &) = delete;
    j8ofstream &operator=(const j8ofstream &) = delete;
    // Flushes an attached stream; a named stream that was not closed successfully is dropped
    // and its temporary file deleted.
    ~j8ofstream();

    // The text without its NUL, then 0x1A and 0x00.
    j8ofstream &WriteHeader(const char *text);
    j8ofstream &Write(const void *bytes, size_t n) {
        Put(static_cast<const uint8_t *>(bytes), n);
        return *this;
    }
    // Room for bytes written straight into the buffer (none for a stream in memory or closed).
    // Claim(n), with n at most that, returns where the n bytes go and counts them as written;
    // the caller fills them before the next write.
    size_t Room() const {
        return std::min(pending.size() - pendingUsed, size_t(INT32_MAX - position));
    }
    uint8_t *Claim(size_t n) {
        uint8_t *at = pending.data() + pendingUsed;
        pendingUsed += n;
        position += int32_t(n);
        return at;
    }
    j8ofstream &WriteByte(uint8_t v) {
        Put(&v, 1);
        return *this;
    }
    j8ofstream &WriteShort(uint16_t v) {
        uint8_t b[2];
        PutLE16(b, v);
        Put(b, 2);
        return *this;
    }
    j8ofstream &WriteShort(int16_t v) { return WriteShort(uint16_t(v)); }
    j8ofstream &WriteLong(uint32_t v) {
        uint8_t b[4];
        PutLE32(b, v);
        Put(b, 4);
        return *this;
    }
    j8ofstream &WriteLong(int32_t v) { return WriteLong(uint32_t(v)); }
    j8ofstream &WriteLong(float v) { return WriteLong(FloatBits(v)); }
    j8ofstream &WriteDouble(double v);
    // A length byte (text length + 1, or 0 for a null text), the text and its NUL. Texts of 255
    // characters or more do not fit: the stream turns bad and nothing is written.
    j8ofstream &WriteCountedString(const char *text);

    bool Bad() const { return (state & (STATE_BAD | STATE_HARDFAIL)) != 0; }
    uint16_t State() const { return state; }
    void SetState(uint16_t bits) { state |= bits; }

    int32_t Tell() const { return position; }
    // Moves to an absolute position inside what was written.
    void Seek(int32_t position);
    // Writes the buffer out; false when that failed (the bad bit is then set).
    bool Flush();
    // Flushes and closes. A named stream is committed to the medium and renames its temporary
    // file over the target; true only when all of that succeeded.
    bool Close();

    // What a memory stream holds.
    const std::vector<uint8_t> &Bytes() const { return memory; }

private:
    enum class Sink { File, Handle, Memory, Closed };
    // Items that fit into the write buffer are copied there directly (n - 1 wraps for an empty
    // item, which takes the slow path).
    void Put(const uint8_t *bytes, size_t n) {
        if (n - 1 < pending.size() - pendingUsed && int64_t(position) + int64_t(n) <= INT32_MAX) {
            std::memcpy(pending.data() + pendingUsed, bytes, n);
            pendingUsed += n;
            position += int32_t(n);
            return;
        }
        PutSlow(bytes, n);
    }
    void PutSlow(const uint8_t *bytes, size_t n);

    Sink sink;
    int handle = -1;
    std::string target;    // named stream: the file to replace
    std::string temporary; // named stream: where the bytes go first
    uint16_t state = 0;
    int32_t position = 0;      // logical position of the next byte
    int32_t bufferBase = 0;    // file position of pending[0]
    int32_t handlePos = 0;     // where the handle stands
    int32_t writeBackFrom = 0; // named stream: bytes before this are on their way to the disk
    // The write buffer of a file or handle sink: pending[0..pendingUsed) wait to be written.
    std::vector<uint8_t> pending;
    size_t pendingUsed = 0;
    std::vector<uint8_t> memory;
};
