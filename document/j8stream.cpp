// The binary streams over DOS-style handles or memory.
#include "document/j8stream.h"

#include <algorithm>
#include <cstring>

#include "document/byte_order.h"
#include "platform/dos/file.h"

namespace {

// Buffer sizes: streams on a named file move whole drawings, those attached to the undo and
// redo handles short records.
constexpr size_t kFileBufferSize = 256 * 1024;
constexpr size_t kHandleBufferSize = 4096;
// A named file's bytes are sent on to the disk whenever this many more have been written.
constexpr int32_t kWriteBackWindow = 4 * 1024 * 1024;
// The program's magic; its digits one and three places behind the "V" give the version.
constexpr char kOwnMagic[] = "J8TKX V3.1/V4R6";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Takes the digits behind the first V of the magic: "V3.1" gives 10 * 3 + 1 = 31, on the same
// scale that ReadHeader uses for a file.
int16_t j8ifstream::OwnVersion() {
    const char *v = std::strchr(kOwnMagic, 'V');
    return int16_t(10 * (v[1] - '0') + (v[3] - '0'));
}

j8ifstream::j8ifstream(const char *fileName) : source(Source::File) {
    handle = DosOpen(fileName, DOS_OPEN_READ);
    if (handle < 0) {
        errorFlag = 1;
        return;
    }
    ownBuffer.resize(kFileBufferSize);
    buffer = ownBuffer.data();
    ReadHeader();
}

j8ifstream::j8ifstream(int attachTo) : source(Source::Handle), sourceHandle(int16_t(attachTo)) {
    fileVersion = OwnVersion();
    int32_t pos = DosTell(attachTo);
    handle = pos < 0 ? -1 : DosDup(attachTo);
    if (handle < 0) {
        errorFlag = 1;
        return;
    }
    // Starting at the handle's position makes Tell and Seek count from the start of the file, not
    // from the point of attachment.
    bufferStart = pos;
    ownBuffer.resize(kHandleBufferSize);
    buffer = ownBuffer.data();
}

j8ifstream::j8ifstream(const void *bytes, size_t size) : source(Source::Memory) {
    buffer = static_cast<const uint8_t *>(bytes);
    // Positions are int32_t, so bytes beyond INT32_MAX are left out of reach.
    bufferEnd = std::min(size, size_t(INT32_MAX));
    ReadHeader();
}

j8ifstream::~j8ifstream() {
    if (handle < 0) return;
    // Buffering has read ahead of what was delivered, so the handle is set back to Tell() and its
    // next user continues right behind the last item taken. With 4096 bytes buffered from position
    // 100 and 10 consumed, that is 110.
    if (source == Source::Handle) DosSeek(sourceHandle, Tell(), DOS_SEEK_SET);
    DosClose(handle);
}

// The version digits stand at offsets 7 and 9: "J8TKX V3.1" gives 31. If either is missing the
// version is 0. Bytes come through Fill, so a file shorter than a header ends the loop without
// setting the error flag.
void j8ifstream::ReadHeader() {
    // One byte at a time, up to and including a NUL, at most 20 bytes.
    while (headerLength < 20) {
        uint8_t c;
        if (Fill(&c, 1) != 1) break;
        headerText[headerLength++] = char(c);
        if (c == 0) break;
    }
    headerText[headerLength] = 0;
    fileVersion = 0;
    if (headerLength > 7 && IsDigit(headerText[7])) {
        fileVersion = int16_t(10 * (headerText[7] - '0'));
        if (headerLength > 9 && IsDigit(headerText[9]))
            fileVersion = int16_t(fileVersion + (headerText[9] - '0'));
        else
            fileVersion = 0;
    }
    tooNew = fileVersion > 60;
}

// Copies across buffer refills until n bytes are delivered or the source ends. A shortfall shows
// in the return value alone; raising the error is left to ReadSlow.
size_t j8ifstream::Fill(uint8_t *out, size_t n) {
    size_t done = 0;
    while (done < n) {
        if (bufferPos == bufferEnd) {
            if (source == Source::Memory || handle < 0) break;
            // The length of the used-up buffer is added to bufferStart before the indexes are
            // cleared, which keeps Tell unchanged across the refill.
            bufferStart += int32_t(bufferEnd);
            bufferPos = bufferEnd = 0;
            int32_t got = DosRead(handle, ownBuffer.data(), int32_t(ownBuffer.size()));
            if (got <= 0) break;
            bufferEnd = size_t(got);
        }
        size_t take = std::min(n - done, bufferEnd - bufferPos);
        std::memcpy(out + done, buffer + bufferPos, take);
        bufferPos += take;
        done += take;
    }
    return done;
}

j8ifstream &j8ifstream::ReadSlow(void *out, size_t n) {
    uint8_t *bytes = static_cast<uint8_t *>(out);
    if (n == 0) return *this;
    // The sum is made in 64 bits so that it cannot wrap and slip under the limit. Ending exactly
    // at the limit is allowed: at position 90 with limit 100, 10 bytes pass and 11 fail.
    bool fits = errorFlag == 0 && (limit < 0 || int64_t(Tell()) + int64_t(n) <= limit);
    if (!fits || Fill(bytes, n) != n) {
        std::memset(bytes, 0, n);
        errorFlag = 1;
    }
    return *this;
}

j8ifstream &j8ifstream::ReadDouble(double &v) {
    uint8_t b[8];
    Read(b, 8);
    v = DoubleFromBits(GetLE64(b));
    return *this;
}

// The length byte includes the writer's NUL: "abc" is stored as 4 and four bytes. If the length
// cannot be read, n is 0 and the target becomes an empty string.
j8ifstream &j8ifstream::ReadCountedString(char *target, size_t size) {
    uint8_t n = 0;
    ReadByte(n);
    uint8_t text[256];
    Read(text, n);
    if (size == 0) return *this;
    // With size 4 and 10 stored bytes, 3 are kept and the NUL goes to target[3]; the stream has
    // already moved past the 10.
    size_t keep = std::min(size_t(n), size - 1);
    std::memcpy(target, text, keep);
    target[keep] = 0;
    return *this;
}

j8ifstream &j8ifstream::ReadCountedString(std::string &target) {
    char text[256];
    ReadCountedString(text, sizeof text);
    target = text;
    return *this;
}

void j8ifstream::Seek(int32_t pos) {
    if (pos < 0) {
        errorFlag = 1;
        return;
    }
    if (source == Source::Memory) {
        // Seeking past the end is allowed; the next read then fails.
        bufferPos = size_t(pos);
        if (bufferPos > bufferEnd) {
            bufferPos = bufferEnd;
            // The index stays inside the buffer while bufferStart carries the excess, so Tell
            // still reports pos: 120 in a file of 100 bytes becomes 20 + 100.
            bufferStart = pos - int32_t(bufferEnd);
        } else {
            bufferStart = 0;
        }
        return;
    }
    if (handle < 0) return;
    // A target within the buffered bytes moves the index alone. The end of the buffer counts as
    // inside, because the handle already stands there and Fill simply reads on.
    if (pos >= bufferStart && pos <= bufferStart + int32_t(bufferEnd)) {
        bufferPos = size_t(pos - bufferStart);
        return;
    }
    if (DosSeek(handle, pos, DOS_SEEK_SET) != pos) {
        errorFlag = 1;
        return;
    }
    bufferStart = pos;
    bufferPos = bufferEnd = 0;
}

// ---------------------------------------------------------------------------------------------

std::string SaveTemporaryName(const std::string &target) {
    return target + ".$$$";
}

void RemoveStaleSaveTemporary(const std::string &target) {
    DosDelete(SaveTemporaryName(target).c_str());
}

j8ofstream::j8ofstream(const char *fileName, const char *header, int, int) : sink(Sink::File) {
    target = fileName;
    temporary = SaveTemporaryName(target);
    // What a save that was cut off left there goes first.
    RemoveStaleSaveTemporary(target);
    handle = DosCreate(temporary.c_str());
    if (handle < 0) {
        sink = Sink::Closed;
        state |= STATE_FAIL | STATE_BAD;
        return;
    }
    pending.resize(kFileBufferSize);
    WriteHeader(header);
}

j8ofstream::j8ofstream(int attachTo, char *, int size) : sink(Sink::Handle), handle(attachTo) {
    pending.resize(size > 0 ? size_t(size) : kHandleBufferSize);
    int32_t pos = DosTell(attachTo);
    if (pos < 0) {
        sink = Sink::Closed;
        state |= STATE_FAIL | STATE_BAD;
        pending.clear();
        return;
    }
    position = bufferBase = handlePos = pos;
}

j8ofstream::j8ofstream() : sink(Sink::Memory) {}

j8ofstream::~j8ofstream() {
    if (sink == Sink::Handle) {
        Flush();
        // A Seek with no write after it has not moved the handle yet, so the handle is brought to
        // the logical position for its next user.
        if (handlePos != position) DosSeek(handle, position, DOS_SEEK_SET);
    } else if (sink == Sink::File) {
        // Never committed: the target keeps its old content.
        DosClose(handle);
        DosDelete(temporary.c_str());
    }
}

void j8ofstream::PutSlow(const uint8_t *bytes, size_t n) {
    if (n == 0) return;
    if (sink == Sink::Closed) {
        state |= STATE_FAIL | STATE_BAD;
        return;
    }
    if (int64_t(position) + int64_t(n) > INT32_MAX) {
        state |= STATE_FAIL | STATE_BAD;
        return;
    }
    if (sink == Sink::Memory) {
        size_t end = size_t(position) + n;
        // After a Seek back, bytes are overwritten in place and the size stays; a gap left by a
        // Seek past the end is filled with zeros by resize.
        if (memory.size() < end) memory.resize(end);
        std::memcpy(memory.data() + position, bytes, n);
        position += int32_t(n);
        return;
    }
    // Fill the buffer, write it out whenever it is full.
    while (n > 0) {
        size_t take = std::min(n, pending.size() - pendingUsed);
        std::memcpy(pending.data() + pendingUsed, bytes, take);
        pendingUsed += take;
        position += int32_t(take);
        bytes += take;
        n -= take;
        if (pendingUsed == pending.size()) Flush();
    }
}

bool j8ofstream::Flush() {
    if (sink == Sink::Memory) return !Bad();
    if (sink == Sink::Closed) return false;
    if (pendingUsed == 0) return !Bad();
    bool ok = true;
    if (handlePos != bufferBase) {
        int32_t at = DosSeek(handle, bufferBase, DOS_SEEK_SET);
        ok = at == bufferBase;
        handlePos = at;
    }
    size_t done = 0;
    while (ok && done < pendingUsed) {
        // A write may take fewer bytes than asked, so the rest is offered again until the buffer
        // is out; a result of zero or less counts as failure.
        int32_t put = DosWrite(handle, pending.data() + done, int32_t(pendingUsed - done));
        if (put <= 0) {
            ok = false;
            break;
        }
        done += size_t(put);
        handlePos += put;
    }
    // A drawing's bytes start on their way to the disk in large windows while the rest is
    // written, so that the commit on closing waits for less.
    int32_t written = bufferBase + int32_t(pendingUsed);
    if (ok && sink == Sink::File && written - writeBackFrom >= kWriteBackWindow) {
        DosStartWriteBack(handle, writeBackFrom, written - writeBackFrom);
        writeBackFrom = written;
    }
    pendingUsed = 0;
    bufferBase = position;
    if (!ok) state |= STATE_BAD;
    return ok && !Bad();
}

void j8ofstream::Seek(int32_t pos) {
    if (pos < 0) {
        state |= STATE_FAIL;
        return;
    }
    if (sink == Sink::Memory) {
        position = pos;
        return;
    }
    // The waiting bytes belong at the old bufferBase, so they must go out before it changes. The
    // handle itself follows at the next Flush that has bytes to write.
    Flush();
    position = bufferBase = pos;
}

bool j8ofstream::Close() {
    if (sink == Sink::Closed) return false;
    bool ok = Flush();
    // Without a buffer every later write takes the slow path, which refuses it.
    pending.clear();
    if (sink == Sink::Memory) {
        sink = Sink::Closed;
        return ok;
    }
    if (sink == Sink::Handle) {
        if (handlePos != position) DosSeek(handle, position, DOS_SEEK_SET);
        sink = Sink::Closed;
        return ok;
    }
    // The commit comes before the rename, so the target is not replaced by bytes that have yet to
    // reach the medium. The calls stand left of "&& ok" so that they run even after an earlier
    // failure and the handle is closed in either case.
    ok = DosCommit(handle) == 0 && ok;
    ok = DosClose(handle) == 0 && ok;
    handle = -1;
    sink = Sink::Closed;
    if (ok) ok = DosRename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        state |= STATE_BAD;
        DosDelete(temporary.c_str());
    }
    return ok;
}

j8ofstream &j8ofstream::WriteHeader(const char *text) {
    Put(reinterpret_cast<const uint8_t *>(text), std::strlen(text));
    WriteByte(0x1A);
    WriteByte(0x00);
    return *this;
}

j8ofstream &j8ofstream::WriteDouble(double v) {
    uint8_t b[8];
    PutLE64(b, DoubleBits(v));
    Put(b, 8);
    return *this;
}

j8ofstream &j8ofstream::WriteCountedString(const char *text) {
    // Null is a lone 0 byte, while an empty text is a length of 1 and its NUL; ReadCountedString
    // returns an empty string for both.
    if (!text) return WriteByte(0);
    size_t n = std::strlen(text);
    if (n >= 255) {
        // The length byte cannot hold it; writing a cut length would corrupt the record.
        state |= STATE_FAIL | STATE_BAD;
        return *this;
    }
    WriteByte(uint8_t(n + 1));
    Put(reinterpret_cast<const uint8_t *>(text), n + 1);
    return *this;
}
