// The help file: header, index and page records, read and written field by field.
#include "ui/help_file.h"

#include "document/byte_order.h"
#include "platform/dos/file.h"
#include "ui/status_line.h"

#include <algorithm>
#include <cctype>
#include <cstring>

const char helpFileMagic[] = "KAVRO HELP FILE Version 1.0";
static_assert(STATUS_HELP_HEADER_SIZE == HELP_HEADER_SIZE);

// -1 while no file is open. The index base and file end below describe the file behind this handle
// and are set along with it in HelpOpenFile.
int helpFileHandle = -1;
// Becomes 0 for a file that does not start with the known header; its index is then taken to begin
// at the first byte.
int32_t helpIndexBase = HELP_HEADER_SIZE;
// The file's length: it bounds page positions when reading, and HelpAppendPage puts the next page
// there.
int32_t helpFileEnd = 0;
std::string helpFileName;

namespace {

// Reads fields from a payload; once a field runs past the end, every further read gives 0 and
// the reader stays failed.
struct PayloadReader {
    const uint8_t *p;
    size_t n;
    size_t at = 0;
    bool failed = false;
    bool Take(size_t count) {
        // The position never passes n, so n - at can't wrap around, whatever count is asked for.
        if (failed || n - at < count) {
            failed = true;
            return false;
        }
        return true;
    }
    int16_t Word() {
        if (!Take(2)) return 0;
        int16_t v = int16_t(GetLE16(p + at));
        at += 2;
        return v;
    }
    // Returns a pointer into the payload, not a copy, so it is valid only as long as the caller's
    // buffer.
    const uint8_t *Bytes(size_t count) {
        if (!Take(count)) return nullptr;
        const uint8_t *q = p + at;
        at += count;
        return q;
    }
};

void PutWord(std::vector<uint8_t> &out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Reads a length-prefixed text into buffer (size bytes); false when the length runs past the
// payload or the text does not fit the buffer (then as much as fits is kept).
bool ReadText(PayloadReader &r, char *buffer, size_t size) {
    uint16_t length = uint16_t(r.Word());
    const uint8_t *bytes = r.Bytes(length);
    bool ok = bytes != nullptr;
    if (!bytes) {
        // When the stated length runs past the end, the rest of the payload serves as the text and
        // the result is false. With length 10 and 6 bytes left, those 6 are used.
        length = uint16_t(r.n - std::min(r.at, r.n));
        bytes = r.p + std::min(r.at, r.n);
    }
    size_t keep = std::min<size_t>(length, size - 1);
    // A stored text ends with its terminator; a text without one is kept up to its length.
    size_t end = std::find(bytes, bytes + keep, uint8_t(0)) - bytes;
    // An empty payload can leave bytes null, which memcpy must not be given even for a count of 0.
    if (end) std::memcpy(buffer, bytes, end);
    buffer[end] = 0;
    if (length > size) ok = false;
    return ok;
}

// The stored length counts the terminator: "ab" becomes the bytes 3, 0, 'a', 'b', 0. ReadText
// relies on this when it compares the length with the buffer size.
void PutText(std::vector<uint8_t> &out, const char *text) {
    size_t length = std::strlen(text) + 1;
    PutWord(out, uint16_t(length));
    out.insert(out.end(), text, text + length);
}

// A short write counts as a failure, as when the disk is full.
bool WriteAll(int handle, const void *data, int32_t n) {
    return DosWrite(handle, data, n) == n;
}

// Writes the header and an empty index into a new file name through a temporary file.
bool CreateEmptyFile(const std::string &name) {
    std::string temp = name + ".$$$";
    int h = DosCreate(temp.c_str());
    if (h < 0) return false;
    bool ok = WriteAll(h, statusHelpHeader, HELP_HEADER_SIZE);
    // An index entry of 0 means that the topic has no page, so a zeroed index is an empty help
    // file.
    std::vector<uint8_t> zeros(HELP_INDEX_SIZE, 0);
    ok = ok && WriteAll(h, zeros.data(), HELP_INDEX_SIZE) && DosCommit(h) == 0;
    // DosClose stands first in the condition so that the handle is released even after a failed
    // write. The rename follows only when everything was written, committed and closed.
    ok = DosClose(h) == 0 && ok;
    if (!ok || DosRename(temp.c_str(), name.c_str()) != 0) {
        DosDelete(temp.c_str());
        return false;
    }
    return true;
}

void StandardHeader() {
    std::memset(statusHelpHeader, 0, HELP_HEADER_SIZE);
    // With its terminator the magic text takes 28 bytes and so ends before the language name at
    // offset 32.
    std::memcpy(statusHelpHeader, helpFileMagic, sizeof helpFileMagic);
    std::memcpy(statusHelpHeader + 32, "DEUTSCH", 8);
}

} // namespace

hlp_element::hlp_element(uint8_t type) : type(type) {}

// HelpEncodePage leaves out elements for which this is false, so a text element that was emptied
// disappears from the saved page.
bool hlp_element::Storable() const {
    if (type == HELP_REC_TEXT) return text[0] != 0;
    if (type != HELP_REC_PICTURE || !text[0] || pictureData.empty()) return false;
    // The record's length field has 16 bits: a picture that does not fit stays unsaved
    // rather than leaving a record whose length lies about its end.
    size_t payload = 8 + 2 + std::strlen(text) + 1 + GFX_IMAGE_HEADER_SIZE + pictureData.size();
    return payload <= 0xFFFF;
}

// Store writes imageHeader and pictureData, not image, so the three must be set together.
void hlp_element::SetPicture(const GfxImage &picture) {
    image = picture;
    GfxEncodeImageHeader(picture, imageHeader);
    pictureData = picture.data;
}

// The order of the fields must match Load. A text element "ab" takes 8 bytes of position, 6 of
// colour, font and line height, and 5 for the text: 19 in all.
void hlp_element::Store(std::vector<uint8_t> &out) const {
    PutWord(out, uint16_t(left));
    PutWord(out, uint16_t(top));
    PutWord(out, uint16_t(right));
    PutWord(out, uint16_t(bottom));
    if (type == HELP_REC_TEXT) {
        PutWord(out, uint16_t(colour));
        PutWord(out, uint16_t(font));
        PutWord(out, uint16_t(lineHeight));
        PutText(out, text);
        return;
    }
    PutText(out, text);
    // The pointers are cleared in a copy, so the element's own header stays as it was.
    uint8_t header[GFX_IMAGE_HEADER_SIZE];
    std::memcpy(header, imageHeader, sizeof header);
    // Memory pointers mean nothing in a file; the size field tells how many bytes follow.
    for (int offset : GFX_IMAGE_POINTER_OFFSETS)
        PutLE32(header + offset, 0);
    PutLE32(header + GFX_IMAGE_SIZE_OFFSET, uint32_t(pictureData.size()));
    // Load looks at this field to decide whether pixels follow the header.
    if (!pictureData.empty()) PutLE16(header + GFX_IMAGE_PICTURE_OFFSET, GFX_IMAGE_MARK);
    out.insert(out.end(), header, header + sizeof header);
    out.insert(out.end(), pictureData.begin(), pictureData.end());
}

// The type must be set before, since it decides the layout. On false the element keeps the fields
// read so far, and a picture that failed has no pixels, because they are cleared first.
bool hlp_element::Load(const uint8_t *payload, size_t length) {
    PayloadReader r{payload, length};
    left = r.Word();
    top = r.Word();
    right = r.Word();
    bottom = r.Word();
    pictureData.clear();
    image = GfxImage{};
    if (type == HELP_REC_TEXT) {
        colour = r.Word();
        font = r.Word();
        lineHeight = r.Word();
        bool ok = ReadText(r, text, sizeof text);
        return ok && !r.failed;
    }
    bool ok = ReadText(r, text, sizeof text);
    const uint8_t *header = r.Bytes(GFX_IMAGE_HEADER_SIZE);
    if (!header) {
        std::memset(imageHeader, 0, sizeof imageHeader);
        return false;
    }
    std::memcpy(imageHeader, header, sizeof imageHeader);
    if (GetLE16(imageHeader + GFX_IMAGE_PICTURE_OFFSET) == 0) return ok;
    uint16_t size = uint16_t(GfxImageHeaderDataSize(imageHeader));
    const uint8_t *pixels = r.Bytes(size);
    if (!pixels) return false;
    GfxImage decoded;
    // Without the size comparison, copying DataSize() bytes below could read past the pixels in
    // the record.
    if (GfxDecodeImageHeader(imageHeader, decoded) != GFX_IMAGE_OK || decoded.DataSize() > size)
        return false;
    // All stored bytes are kept for saving, but the image takes only what its dimensions need: of
    // 1000 stored bytes with a DataSize() of 960, it gets 960.
    pictureData.assign(pixels, pixels + size);
    decoded.data.assign(pixels, pixels + decoded.DataSize());
    image = std::move(decoded);
    return ok;
}

void HelpPageContent::Clear() {
    elements.Destroy();
    title[0] = 0;
    prevArrow = nextArrow = 0;
}

// The high byte is the first letter: 0x4652 gives HELP_FR.DAT, and 0 gives HELP_DE.DAT.
std::string HelpFileNameFor(uint16_t languageCode) {
    char first = char(languageCode >> 8), second = char(languageCode & 0xFF);
    // Before a language is known the program speaks German.
    if (!std::isalpha(static_cast<unsigned char>(first)) ||
        !std::isalpha(static_cast<unsigned char>(second)))
        first = 'D', second = 'E';
    return std::string("HELP_") + first + second + ".DAT";
}

HelpOpenResult HelpOpenFile(const std::string &name, std::string *backupName) {
    HelpCloseFile();
    helpFileName = name;
    helpIndexBase = HELP_HEADER_SIZE;
    helpFileEnd = 0;
    HelpOpenResult result = HELP_OPEN_OK;
    int h = DosOpen(name.c_str(), DOS_OPEN_READWRITE);
    bool created = false;
    if (h < 0) {
        // The new file is still empty, so it takes the path for files that are too short below,
        // but without a backup.
        h = DosCreate(name.c_str());
        if (h < 0) return HELP_OPEN_NO_FILE;
        created = true;
    }
    std::memset(statusHelpHeader, 0, HELP_HEADER_SIZE);
    int32_t got = DosReadAt(h, 0, statusHelpHeader, HELP_HEADER_SIZE);
    if (got < HELP_HEADER_SIZE ||
        std::memcmp(statusHelpHeader, helpFileMagic, HELP_MAGIC_COMPARED) != 0) {
        // Only the header in memory is replaced; the file itself is not written here.
        StandardHeader();
        helpIndexBase = 0;
    }
    int32_t size = DosSeek(h, 0, DOS_SEEK_END);
    if (size >= 0 && size < HELP_MIN_FILE_SIZE) {
        // Too short to hold an index: replace it by an empty help file. A file that was there,
        // even an empty one, is kept under another name first and the replacement is told.
        DosClose(h);
        h = -1;
        if (!created) {
            std::string backup = name.substr(0, name.rfind('.')) + ".BAK";
            if (DosRename(name.c_str(), backup.c_str()) != 0) return HELP_OPEN_UNUSABLE;
            if (backupName) *backupName = backup;
            result = HELP_OPEN_REPLACED;
        } else if (created) {
            result = HELP_OPEN_CREATED;
        }
        // Writes the header now in memory: the one read from the short file if it was recognised,
        // otherwise the standard one. The index base is set again because it may have become 0
        // above.
        if (!CreateEmptyFile(name)) return HELP_OPEN_UNUSABLE;
        helpIndexBase = HELP_HEADER_SIZE;
        h = DosOpen(name.c_str(), DOS_OPEN_READWRITE);
        if (h < 0) return HELP_OPEN_UNUSABLE;
        size = DosSeek(h, 0, DOS_SEEK_END);
    }
    helpFileHandle = h;
    helpFileEnd = size;
    return HelpFileUsable() ? result : HELP_OPEN_UNUSABLE;
}

// May be called with no file open. The name and the end stay set, so HelpFileUsable checks the
// handle first.
void HelpCloseFile() {
    if (helpFileHandle >= 0) DosClose(helpFileHandle);
    helpFileHandle = -1;
}

bool HelpFileUsable() {
    return helpFileHandle >= 0 && helpFileEnd > HELP_MIN_FILE_SIZE;
}

// Entries are 4 bytes each, so topic 5 lies 20 bytes behind the index base. An invalid topic or a
// failed read also gives 0, which callers can't tell from a topic without a page.
int32_t HelpIndexEntry(int topic) {
    if (helpFileHandle < 0 || topic < 0 || topic >= HELP_TOPIC_COUNT) return 0;
    uint8_t entry[4];
    if (DosReadAt(helpFileHandle, helpIndexBase + 4 * topic, entry, 4) != 4) return 0;
    return int32_t(GetLE32(entry));
}

// Follows the index entry to a chain of records, each a type byte, a 16-bit length and the
// payload, up to the end record or the end of the file. When damage is found, the elements read
// before it stay in the page.
HelpReadResult HelpReadPage(int topic, HelpPageContent &page, bool textsOnly) {
    page.Clear();
    int32_t position = HelpIndexEntry(topic);
    if (position == 0) return HELP_READ_NO_PAGE;
    // A page lies behind the index and inside the file.
    if (position < helpIndexBase + HELP_INDEX_SIZE || position >= helpFileEnd)
        return HELP_READ_DAMAGED;
    std::vector<uint8_t> payload;
    while (position < helpFileEnd) {
        uint8_t head[3];
        int32_t got = DosReadAt(helpFileHandle, position, head, 3);
        if (got == 0) break;
        if (got != 3) return HELP_READ_DAMAGED;
        uint8_t type = head[0];
        uint16_t length = GetLE16(head + 1);
        if (type == HELP_REC_END) return HELP_READ_OK;
        // Summed in 64 bits, because a position near the 32-bit limit plus the length could
        // overflow.
        if (int64_t(position) + 3 + length > helpFileEnd) return HELP_READ_DAMAGED;
        bool wanted = type == HELP_REC_TEXT ||
                      (!textsOnly && (type == HELP_REC_PICTURE || type == HELP_REC_TITLE));
        if (wanted) {
            payload.resize(length);
            if (length && DosReadAt(helpFileHandle, position + 3, payload.data(), length) != length)
                return HELP_READ_DAMAGED;
        }
        // Records whose payload was not read go to the default branch, so an old payload is never
        // parsed for them. The arrows carry no data and are known by their type alone.
        switch (wanted ? type : 0) {
        case HELP_REC_TEXT:
        case HELP_REC_PICTURE: {
            auto *element = new hlp_element(type);
            bool ok = element->Load(payload.data(), length);
            // Added before the check, so that a damaged element still belongs to the page with
            // what could be read.
            page.elements.Add(element);
            if (!ok) return HELP_READ_DAMAGED;
            break;
        }
        case HELP_REC_TITLE: {
            PayloadReader r{payload.data(), length};
            if (!ReadText(r, page.title, sizeof page.title)) return HELP_READ_DAMAGED;
            break;
        }
        default:
            if (!textsOnly && type == HELP_REC_PREV) page.prevArrow = 1;
            if (!textsOnly && type == HELP_REC_NEXT) page.nextArrow = 1;
            break;
        }
        // The length also carries the loop past record types it does not know: a payload of 19
        // bytes moves it on by 22.
        position += 3 + length;
    }
    return HELP_READ_OK;
}

std::vector<uint8_t> HelpEncodePage(const HelpPageContent &page) {
    std::vector<uint8_t> out;
    if (page.title[0]) {
        size_t n = std::strlen(page.title);
        out.push_back(HELP_REC_TITLE);
        // The payload is the length word, the text and its terminator: a title of 5 characters
        // gives 8.
        PutWord(out, uint16_t(n + 1 + 2));
        PutText(out, page.title);
    }
    if (page.prevArrow) out.insert(out.end(), {HELP_REC_PREV, 0, 0});
    if (page.nextArrow) out.insert(out.end(), {HELP_REC_NEXT, 0, 0});
    for (auto *e = static_cast<hlp_element *>(page.elements.First()); e; e = e->Next()) {
        if (!e->Storable()) continue;
        size_t start = out.size();
        out.push_back(e->type);
        PutWord(out, 8); // provisional; the real length follows the payload
        e->Store(out);
        // Addressed by offset, since Store may make the vector move its memory. The 3 bytes of
        // type and length are not counted; Storable keeps pictures within 16 bits.
        PutLE16(out.data() + start + 1, uint16_t(out.size() - start - 3));
    }
    out.insert(out.end(), {HELP_REC_END, 0, 0});
    return out;
}

// Builds a full copy with the page added at the end and only then replaces the old file, so a
// failed write leaves that untouched. An earlier page of the topic stays in the file without an
// index entry, so each save makes the file longer.
bool HelpAppendPage(int topic, const std::vector<uint8_t> &records) {
    if (!HelpFileUsable() || topic < 0 || topic >= HELP_TOPIC_COUNT) return false;
    std::string temp = helpFileName + ".$$$";
    int t = DosCreate(temp.c_str());
    if (t < 0) return false;
    bool ok = true;
    std::vector<uint8_t> buffer(32768);
    int32_t copied = 0;
    while (ok && copied < helpFileEnd) {
        // The last piece is shorter: 70000 bytes are copied as 32768, 32768 and 4464.
        int32_t n = std::min<int32_t>(int32_t(buffer.size()), helpFileEnd - copied);
        ok = DosReadAt(helpFileHandle, copied, buffer.data(), n) == n &&
             WriteAll(t, buffer.data(), n);
        copied += n;
    }
    int32_t pagePosition = helpFileEnd;
    uint8_t entry[4];
    PutLE32(entry, uint32_t(pagePosition));
    ok = ok && WriteAll(t, records.data(), int32_t(records.size())) &&
         DosWriteAt(t, helpIndexBase + 4 * topic, entry, 4) == 4 && DosCommit(t) == 0;
    ok = DosClose(t) == 0 && ok;
    if (!ok) {
        DosDelete(temp.c_str());
        return false;
    }
    // The old file is closed only now, and opened again when the rename did not happen.
    DosClose(helpFileHandle);
    helpFileHandle = -1;
    bool renamed = DosRename(temp.c_str(), helpFileName.c_str()) == 0;
    if (!renamed) DosDelete(temp.c_str());
    helpFileHandle = DosOpen(helpFileName.c_str(), DOS_OPEN_READWRITE);
    // The new length is needed at once, as the limit for reading the added page and the place for
    // the next one.
    if (helpFileHandle >= 0) helpFileEnd = DosSeek(helpFileHandle, 0, DOS_SEEK_END);
    return renamed && helpFileHandle >= 0;
}
