// The kit's resource storage: opening and checking a resource file, the object stream and the
// writer. The layout is described in storage.h.
#include "platform/kit/storage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Both pointers start null, and opening a ZIL_STORAGE does not set them, so whoever opens the
// default storage has to assign it here as well.
ZIL_STORAGE *kitResourceStorage = nullptr;
ZIL_STORAGE *kitLanguageStorage = nullptr;

namespace {

uint16_t Get16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Each byte is widened to an unsigned 32-bit value before shifting. Otherwise it would be promoted
// to int, and a top byte of 0x80 or more shifted by 24 would reach the sign bit.
uint32_t Get32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void Put16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The lowest byte goes first whatever the machine's own byte order: 0x12345678 becomes 78 56 34
// 12, which Get32 turns back into the same number.
void Put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A zero-padded name field: its text, or false when it has no terminator within the field.
bool NameField(const uint8_t *p, int size, std::string *out) {
    // The search stops at the field's size, so an unterminated name cannot run into the next
    // field. A 16-byte field therefore holds at most 15 characters, and whatever follows the
    // terminator is ignored.
    const uint8_t *end = static_cast<const uint8_t *>(std::memchr(p, 0, size));
    if (!end) return false;
    out->assign(reinterpret_cast<const char *>(p), end - p);
    return true;
}

// "/~UI_ERROR" and "~UI_ERROR" name the same directory; "/", "~" and "" the top.
std::string NormaliseDirectory(const char *path) {
    // A null path counts as the top. Only slashes at the two ends are removed, while inner ones
    // stay part of the name. Normalising a result again changes nothing, which lets Find pass
    // currentDirectory through here a second time.
    std::string dir = path ? path : "";
    while (!dir.empty() && (dir.front() == '/' || dir.front() == '\\'))
        dir.erase(0, 1);
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    if (dir == "~") dir.clear();
    return dir;
}

bool ReadWholeFile(const char *name, std::vector<uint8_t> *out) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

// Table-driven CRC that consumes one byte per step, low bit first. The start value and the final
// inversion are both 0xFFFFFFFF, as zip requires; the text "123456789" gives 0xCBF43926. Parse and
// Build must both use it over the same range, or every file written would be refused.
uint32_t ZilCrc32(const uint8_t *data, size_t size) {
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            // Runs the eight single-bit steps for one byte value in advance. For i = 128, seven
            // shifts bring the bit down to 1 and the eighth step yields 0xEDB88320, which becomes
            // t[128].
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; i++)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// ---- ZIL_STORAGE ----

ZIL_STORAGE::ZIL_STORAGE(const char *name, int mode) : fileName(name ? name : "") {
    // The mode is checked before the disk is touched. A refused mode leaves an empty storage with
    // storageError set, because a constructor has no return value to report it with.
    if (mode != UIS_READ) {
        Fail(ZIL_STORAGE_BAD_MODE, "resource files are opened for reading only");
        return;
    }
    bool opened = name && ReadWholeFile(name, &bytes);
    // Only a bare name is searched for: one with a slash, backslash or colon already says where
    // the file is. The first folder that yields a readable file wins, and fileName then becomes
    // the full candidate, so FileName() tells which file was really opened.
    if (!opened && name && std::strpbrk(name, "/\\:") == nullptr) {
        for (const std::string &folder : SearchPath()) {
            const std::string candidate = folder + "/" + name;
            if (ReadWholeFile(candidate.c_str(), &bytes)) {
                fileName = candidate;
                opened = true;
                break;
            }
        }
    }
    if (!opened) {
        Fail(ZIL_STORAGE_CANNOT_OPEN, "cannot open " + fileName);
        return;
    }
    Parse();
}

// The list is built on the first call and shared by all storages. It is returned by reference, so
// folders a caller adds apply to every later open. If the link to the running program cannot be
// read, the list starts out empty.
std::vector<std::string> &ZIL_STORAGE::SearchPath() {
    static std::vector<std::string> folders = [] {
        std::vector<std::string> list;
        std::error_code error;
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/self/exe", error);
        if (!error && program.has_parent_path()) list.push_back(program.parent_path().string());
        return list;
    }();
    return folders;
}

ZIL_STORAGE::ZIL_STORAGE(const uint8_t *data, size_t size) : bytes(data, data + size) {
    Parse();
}

// Dropping the entries together with the bytes keeps lookups from returning an entry whose data is
// gone. Pointers into bytes are invalid afterwards, so Parse returns at once after each call.
void ZIL_STORAGE::Fail(int error, std::string text) {
    storageError = error;
    errorText = std::move(text);
    entries.clear();
    bytes.clear();
}

// The checks run in an order where each makes the next one possible: the signature and header size
// come before any header field is read, the length and directory size before the checksum, and the
// checksum before single entries. A new check that reads at some offset belongs behind the one
// that proves the offset exists.
void ZIL_STORAGE::Parse() {
    const size_t size = bytes.size();
    const uint8_t *p = bytes.data();
    if (size < ZIL_STORAGE_SIGNATURE_LENGTH ||
        std::memcmp(p, ZIL_STORAGE_SIGNATURE, ZIL_STORAGE_SIGNATURE_LENGTH) != 0)
        return Fail(ZIL_STORAGE_BAD_SIGNATURE, "not a resource file of this program");
    if (size < ZIL_STORAGE_HEADER_SIZE)
        return Fail(ZIL_STORAGE_TRUNCATED, "the header is cut short");
    if (Get16(p + 14) != ZIL_STORAGE_VERSION || Get16(p + 18) != ZIL_STORAGE_ENTRY_SIZE ||
        Get16(p + 28) != ZIL_STORAGE_CODE_PAGE_LATIN1)
        return Fail(ZIL_STORAGE_BAD_HEADER, "unknown format version, entry size or code page");
    const uint16_t count = Get16(p + 16);
    if (Get32(p + 20) != size)
        return Fail(ZIL_STORAGE_TRUNCATED, "the file length differs from its header");
    // With two entries the directory ends at 40 + 2 * 60 = 160, which is also the lowest offset an
    // object may have. The count is widened first so that the product is computed as size_t.
    const size_t directoryEnd =
        ZIL_STORAGE_HEADER_SIZE + static_cast<size_t>(count) * ZIL_STORAGE_ENTRY_SIZE;
    if (directoryEnd > size)
        return Fail(ZIL_STORAGE_TRUNCATED, "the directory runs past the end of the file");
    if (ZilCrc32(p + ZIL_STORAGE_HEADER_SIZE, size - ZIL_STORAGE_HEADER_SIZE) != Get32(p + 24))
        return Fail(ZIL_STORAGE_BAD_CHECKSUM, "the checksum does not match: the file is damaged");
    std::vector<ZIL_STORAGE_ENTRY> parsed;
    parsed.reserve(count);
    for (uint16_t i = 0; i < count; i++) {
        const uint8_t *e = p + ZIL_STORAGE_HEADER_SIZE + i * ZIL_STORAGE_ENTRY_SIZE;
        ZIL_STORAGE_ENTRY entry;
        if (!NameField(e, 16, &entry.directory) || !NameField(e + 16, 32, &entry.name) ||
            entry.directory.empty() || entry.name.empty())
            return Fail(ZIL_STORAGE_BAD_DIRECTORY,
                        "entry " + std::to_string(i) + " has a bad directory or name");
        entry.number = Get16(e + 48);
        entry.objectClass = static_cast<int16_t>(Get16(e + 50));
        entry.offset = Get32(e + 52);
        entry.length = Get32(e + 56);
        // The offset is tested before the subtraction, so size - offset cannot wrap, and no sum of
        // offset and length is formed that could overflow. In a file of 1000 bytes, offset 900
        // with length 200 is refused because only 100 bytes are left. An empty object may sit
        // exactly at the end.
        if (entry.offset < directoryEnd || entry.offset > size ||
            entry.length > size - entry.offset)
            return Fail(ZIL_STORAGE_BAD_DIRECTORY,
                        "entry " + entry.directory + "/" + entry.name + " lies outside the file");
        parsed.push_back(std::move(entry));
    }
    // The list is handed over only after every entry has passed, so a bad entry late in the
    // directory never leaves the earlier ones visible.
    entries = std::move(parsed);
}

// Parse refuses entries without a directory name, so changing to the top always returns -1,
// although the change itself takes effect.
int ZIL_STORAGE::ChDir(const char *path) {
    currentDirectory = NormaliseDirectory(path);
    for (const ZIL_STORAGE_ENTRY &entry : entries)
        if (entry.directory == currentDirectory) return 0;
    return -1;
}

const ZIL_STORAGE_ENTRY *ZIL_STORAGE::Find(const char *name, int16_t objectClass) const {
    return Find(currentDirectory.c_str(), name, objectClass);
}

// A linear search in file order in which the first match wins. Names are compared exactly,
// including upper and lower case. The pointer refers into entries and is valid as long as the
// storage lives.
const ZIL_STORAGE_ENTRY *ZIL_STORAGE::Find(const char *directory, const char *name,
                                           int16_t objectClass) const {
    if (!name) return nullptr;
    const std::string dir = NormaliseDirectory(directory);
    for (const ZIL_STORAGE_ENTRY &entry : entries)
        if (entry.directory == dir && entry.name == name &&
            (objectClass == ZIL_CLASS_ANY || entry.objectClass == objectClass))
            return &entry;
    return nullptr;
}

// Many objects may carry number 0, so looking for 0 merely gives the first such entry in the
// directory. Numbers are useful as keys only where they are set, as for messages.
const ZIL_STORAGE_ENTRY *ZIL_STORAGE::FindNumber(uint16_t number) const {
    for (const ZIL_STORAGE_ENTRY &entry : entries)
        if (entry.directory == currentDirectory && entry.number == number) return &entry;
    return nullptr;
}

// ---- ZIL_STORAGE_OBJECT ----

ZIL_STORAGE_OBJECT::ZIL_STORAGE_OBJECT(const ZIL_STORAGE &storage, const char *name,
                                       int16_t objectClass) {
    const ZIL_STORAGE_ENTRY *found = storage.Find(name, objectClass);
    if (!found) {
        objectError = true;
        return;
    }
    // The entry and its bytes are copied, so the object stays readable after the storage is
    // destroyed.
    entry = *found;
    const uint8_t *p = storage.Data(*found);
    data.assign(p, p + found->length);
}

// The entry must belong to this very storage. Data only adds the entry's offset to the start of
// the storage's bytes, and the bounds were checked against that file alone.
ZIL_STORAGE_OBJECT::ZIL_STORAGE_OBJECT(const ZIL_STORAGE &storage, const ZIL_STORAGE_ENTRY &e)
    : entry(e) {
    const uint8_t *p = storage.Data(e);
    data.assign(p, p + e.length);
}

ZIL_STORAGE_OBJECT::ZIL_STORAGE_OBJECT(const uint8_t *bytes, size_t size)
    : data(bytes, bytes + size) {
    entry.length = static_cast<uint32_t>(size);
}

// Every numeric and raw load ends up here. An error is sticky: once set, later reads fail too and
// give zeros, so callers may read a whole record and test objectError once at the end. A failed
// read leaves position where it was, which keeps position within the data and Remaining() from
// wrapping.
bool ZIL_STORAGE_OBJECT::Take(void *out, size_t count) {
    if (objectError || count > Remaining()) {
        objectError = true;
        std::memset(out, 0, count);
        return false;
    }
    if (count) std::memcpy(out, data.data() + position, count);
    position += count;
    return true;
}

// The signed loads go through their unsigned twins and only reinterpret the bits, so 0xFF becomes
// -1. The local is set even on failure, because Take fills it with zero.
int ZIL_STORAGE_OBJECT::Load(int8_t *value) {
    uint8_t b;
    int r = Load(&b);
    *value = static_cast<int8_t>(b);
    return r;
}

int ZIL_STORAGE_OBJECT::Load(uint8_t *value) {
    return Take(value, 1) ? 1 : -1;
}

int ZIL_STORAGE_OBJECT::Load(int16_t *value) {
    uint16_t v;
    int r = Load(&v);
    *value = static_cast<int16_t>(v);
    return r;
}

int ZIL_STORAGE_OBJECT::Load(uint16_t *value) {
    uint8_t b[2];
    bool ok = Take(b, 2);
    *value = Get16(b);
    return ok ? 2 : -1;
}

int ZIL_STORAGE_OBJECT::Load(int32_t *value) {
    uint32_t v;
    int r = Load(&v);
    *value = static_cast<int32_t>(v);
    return r;
}

int ZIL_STORAGE_OBJECT::Load(uint32_t *value) {
    uint8_t b[4];
    bool ok = Take(b, 4);
    *value = Get32(b);
    return ok ? 4 : -1;
}

// The bit pattern is copied rather than converted: the stored bytes 00 00 80 3F form 0x3F800000,
// which is 1.0 as a float.
int ZIL_STORAGE_OBJECT::Load(float *value) {
    uint32_t bits;
    int r = Load(&bits);
    std::memcpy(value, &bits, 4);
    return r;
}

int ZIL_STORAGE_OBJECT::Load(double *value) {
    uint8_t b[8];
    bool ok = Take(b, 8);
    uint64_t bits = 0;
    // Runs from the last byte down to the first, so that b[7] ends up as the highest byte of the
    // little-endian value.
    for (int i = 7; i >= 0; i--)
        bits = bits << 8 | b[i];
    std::memcpy(value, &bits, 8);
    return ok ? 8 : -1;
}

int ZIL_STORAGE_OBJECT::Load(void *buffer, int size, int count) {
    if (size < 0 || count < 0) {
        objectError = true;
        return -1;
    }
    const size_t total = static_cast<size_t>(size) * static_cast<size_t>(count);
    return Take(buffer, total) ? static_cast<int>(total) : -1;
}

// Reads a stored string into text (8-bit characters); returns 2 + the stored bytes or -1.
int ZIL_STORAGE_OBJECT::LoadStringBytes(std::string *text) {
    text->clear();
    uint16_t length;
    if (Load(&length) < 0) return -1;
    // A length word of 0x8003 means three wide characters: count is 3, stored is 6 and the result
    // is 8. The word 0x0003 means three single bytes and gives 5.
    const bool wide = length & 0x8000;
    const size_t count = length & 0x7FFF;
    const size_t stored = wide ? 2 * count : count;
    // Tested before the text is resized or copied, since the length comes from the file and may
    // claim more than is there. The text stays empty then, as it was cleared at the start.
    if (stored > Remaining()) {
        objectError = true;
        return -1;
    }
    const uint8_t *p = data.data() + position;
    text->resize(count);
    for (size_t i = 0; i < count; i++)
        (*text)[i] = static_cast<char>(wide ? p[2 * i] : p[i]);
    position += stored;
    return static_cast<int>(2 + stored);
}

// A text that does not fit returns -1 without setting objectError, and position already stands
// behind it, so the next field still loads correctly. Four characters need a bufferSize of at
// least 5.
int ZIL_STORAGE_OBJECT::Load(char *buffer, int bufferSize) {
    if (bufferSize > 0) buffer[0] = '\0';
    std::string text;
    int r = LoadStringBytes(&text);
    if (r < 0) return -1;
    // No room for the text and its terminator: the buffer stays empty and the text is skipped.
    if (bufferSize <= 0 || text.size() >= static_cast<size_t>(bufferSize)) return -1;
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return r;
}

// Null alone does not mean failure: an empty string returns 2 with a null pointer, while a failed
// read returns -1 with one.
int ZIL_STORAGE_OBJECT::Load(char **text) {
    *text = nullptr;
    std::string s;
    int r = LoadStringBytes(&s);
    if (r < 0 || s.empty()) return r;
    *text = new char[s.size() + 1];
    std::memcpy(*text, s.c_str(), s.size() + 1);
    return r;
}

int ZIL_STORAGE_OBJECT::Load(std::string *text) {
    return LoadStringBytes(text);
}

// ---- ZIL_STORE_BUFFER ----

void ZIL_STORE_BUFFER::Store(uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void ZIL_STORE_BUFFER::Store(uint32_t value) {
    for (int i = 0; i < 4; i++)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ZIL_STORE_BUFFER::Store(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    Store(bits);
}

// Writes the lowest byte first, the order in which the matching load puts the eight bytes together
// again.
void ZIL_STORE_BUFFER::Store(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    for (int i = 0; i < 8; i++)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// Appends the bare bytes without a length, so the reader has to know the size from elsewhere.
// StoreString writes its length word first for that reason.
void ZIL_STORE_BUFFER::Store(const void *data, size_t size) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    bytes.insert(bytes.end(), p, p + size);
}

void ZIL_STORE_BUFFER::StoreString(const std::string &text) {
    // The cut keeps bit 15 of the length word clear. With that bit set, LoadStringBytes would take
    // the text for 16-bit characters and read twice as many bytes.
    const size_t length = std::min<size_t>(text.size(), 0x7FFF);
    Store(static_cast<uint16_t>(length));
    Store(text.data(), length);
}

// ---- ZIL_STORAGE_WRITER ----

bool ZIL_STORAGE_WRITER::Add(const std::string &directory, const std::string &name, uint16_t number,
                             int16_t objectClass, const std::vector<uint8_t> &data,
                             std::string *error) {
    // Names are stored in the normalised form that Find compares with, so "/~LOGO" is kept as
    // "~LOGO". A path that means the top becomes empty and is refused below.
    const std::string dir = NormaliseDirectory(directory.c_str());
    auto refuse = [&](const std::string &why) {
        if (error) *error = dir + "/" + name + ": " + why;
        return false;
    };
    if (dir.empty() || dir.size() > ZIL_STORAGE_DIRECTORY_LENGTH ||
        dir.find('\0') != std::string::npos)
        return refuse("the directory name must have 1 to 15 characters");
    if (name.empty() || name.size() > ZIL_STORAGE_NAME_LENGTH ||
        name.find('\0') != std::string::npos)
        return refuse("the name must have 1 to 31 characters");
    if (data.size() > 0x7FFFFFFF) return refuse("the object is too large");
    // The header holds the entry count in 16 bits, so 65535 objects are the limit.
    if (items.size() >= 0xFFFF) return refuse("too many objects in one file");
    // Names and numbers need to be unique only within one directory. Number 0 stands for "no
    // number" and may repeat. Nothing is added until all checks have passed, so a refused object
    // leaves the writer unchanged.
    for (const Item &item : items) {
        if (item.entry.directory != dir) continue;
        if (item.entry.name == name) return refuse("the name is used twice in this directory");
        if (number != 0 && item.entry.number == number)
            return refuse("number " + std::to_string(number) + " is used twice (also by " +
                          item.entry.name + ")");
    }
    Item item;
    item.entry.directory = dir;
    item.entry.name = name;
    item.entry.number = number;
    item.entry.objectClass = objectClass;
    item.data = data;
    items.push_back(std::move(item));
    return true;
}

// Lays out header, directory and object bytes in the order of the Add calls. Two objects of 10 and
// 5 bytes give a directory end of 160, offsets 160 and 170, and a total of 175.
std::vector<uint8_t> ZIL_STORAGE_WRITER::Build() const {
    const size_t directoryEnd = ZIL_STORAGE_HEADER_SIZE + items.size() * ZIL_STORAGE_ENTRY_SIZE;
    size_t total = directoryEnd;
    for (const Item &item : items)
        total += item.data.size();
    // The zero fill supplies the name padding, the terminators and the reserved header bytes, none
    // of which are written separately below.
    std::vector<uint8_t> out(total, 0);
    std::memcpy(out.data(), ZIL_STORAGE_SIGNATURE, ZIL_STORAGE_SIGNATURE_LENGTH);
    Put16(&out[14], ZIL_STORAGE_VERSION);
    Put16(&out[16], static_cast<uint16_t>(items.size()));
    Put16(&out[18], ZIL_STORAGE_ENTRY_SIZE);
    Put32(&out[20], static_cast<uint32_t>(total));
    Put16(&out[28], ZIL_STORAGE_CODE_PAGE_LATIN1);
    size_t offset = directoryEnd;
    for (size_t i = 0; i < items.size(); i++) {
        const Item &item = items[i];
        uint8_t *e = &out[ZIL_STORAGE_HEADER_SIZE + i * ZIL_STORAGE_ENTRY_SIZE];
        std::memcpy(e, item.entry.directory.data(), item.entry.directory.size());
        std::memcpy(e + 16, item.entry.name.data(), item.entry.name.size());
        Put16(e + 48, item.entry.number);
        Put16(e + 50, static_cast<uint16_t>(item.entry.objectClass));
        Put32(e + 52, static_cast<uint32_t>(offset));
        Put32(e + 56, static_cast<uint32_t>(item.data.size()));
        // The test matters for an empty object at the very end, where offset equals the size of
        // out and out[offset] would not exist.
        if (!item.data.empty()) std::memcpy(&out[offset], item.data.data(), item.data.size());
        offset += item.data.size();
    }
    // Has to come last, because the checksum covers the finished directory and all object bytes.
    // The header lies outside the range, so storing the result there does not alter it.
    Put32(&out[24],
          ZilCrc32(out.data() + ZIL_STORAGE_HEADER_SIZE, total - ZIL_STORAGE_HEADER_SIZE));
    return out;
}

bool ZIL_STORAGE_WRITER::Save(const std::string &path, std::string *error) const {
    const std::vector<uint8_t> out = Build();
    const std::string temp = path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (file)
            file.write(reinterpret_cast<const char *>(out.data()),
                       static_cast<std::streamsize>(out.size()));
        // The flush brings out write errors that buffering would hide, such as a full disk. The
        // file is closed before it is removed, and the enclosing block closes it before the rename
        // on success.
        if (!file || !file.flush()) {
            file.close();
            std::remove(temp.c_str());
            if (error) *error = "cannot write " + temp;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        if (error) *error = "cannot rename " + temp + " to " + path;
        return false;
    }
    return true;
}

// ---- CheckResourceFile ----

int CheckResourceFile(const char *name, char (&fileName)[80], uint16_t *languageCode) {
    // Limits the name to 79 characters, which is what makes the later strcpy into fileName fit.
    if (!name || std::strlen(name) >= sizeof(fileName)) return 0;
    std::FILE *file = std::fopen(name, "rb");
    if (!file) return 0;
    char header[ZIL_STORAGE_HEADER_SIZE];
    const size_t got = std::fread(header, 1, sizeof(header), file);
    std::fclose(file);
    // A whole header must be present, but only its signature is compared. A return of 1 therefore
    // does not promise that ZIL_STORAGE will accept the file.
    if (got < sizeof(header) ||
        std::memcmp(header, ZIL_STORAGE_SIGNATURE, ZIL_STORAGE_SIGNATURE_LENGTH) != 0)
        return 0;
    std::strcpy(fileName, name);
    // The language letters stand behind "RES_" in the file's own name, also when a folder
    // precedes it.
    const char *base = name;
    for (const char *p = name; *p; p++)
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    // Six characters are required so that base[4] and base[5] exist. For "RES_DE.DAT" they are D
    // and E, giving 0x4445. The casts keep characters above 127 from reaching isalpha as negative
    // numbers. Without two letters, languageCode keeps its value and the result is still 1.
    if (std::strlen(base) >= 6 && std::isalpha(static_cast<unsigned char>(base[4])) &&
        std::isalpha(static_cast<unsigned char>(base[5])) && languageCode)
        *languageCode =
            static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(base[4])) << 8 |
                                  std::toupper(static_cast<unsigned char>(base[5])));
    return 1;
}

// ---- ZIL_STORED_OBJECT ----

bool ZIL_STORED_OBJECT::LoadBody(ZIL_STORAGE_OBJECT &object, uint16_t *childCount) {
    // The order of these loads is the file format and must match Store. The type of each field
    // selects the overload and thereby the number of bytes read, so changing a field's type
    // changes the format too.
    object.Load(&number);
    object.Load(&name);
    object.Load(&left);
    object.Load(&top);
    object.Load(&right);
    object.Load(&bottom);
    object.Load(&regionUnit);
    object.Load(&flags);
    object.Load(&advancedFlags);
    object.Load(&status);
    object.Load(&classFlags);
    object.Load(&helpContext);
    object.Load(&font);
    object.Load(&text);
    object.Load(&userObjectName);
    object.Load(&userFunctionName);
    uint16_t count = 0;
    object.Load(&count);
    properties.clear();
    // The error test ends the loop early in a damaged record, which could otherwise add up to
    // 65535 empty properties.
    for (uint16_t i = 0; i < count && !object.objectError; i++) {
        std::pair<std::string, std::string> property;
        object.Load(&property.first);
        object.Load(&property.second);
        properties.push_back(std::move(property));
    }
    object.Load(childCount);
    // The count is cleared on any error, so a caller that ignores the return value still does not
    // go looking for children.
    if (object.objectError) *childCount = 0;
    return !object.objectError;
}

// Reads depth first, each child as a complete record directly behind its parent's body. The root
// has depth 0, so a record at depth 33 is refused, which bounds the recursion. On failure the
// children read so far remain, so the tree is usable only when this returns true.
bool ZIL_STORED_OBJECT::LoadTree(ZIL_STORAGE_OBJECT &object, int depth) {
    children.clear();
    if (depth > maxDepth) {
        object.objectError = true;
        return false;
    }
    object.Load(&objectClass);
    uint16_t count = 0;
    if (!LoadBody(object, &count)) return false;
    for (uint16_t i = 0; i < count; i++) {
        // Every child takes at least its class number and body, so a count beyond what is left
        // ends at the first child that runs out of bytes.
        ZIL_STORED_OBJECT child;
        if (!child.LoadTree(object, depth + 1)) return false;
        children.push_back(std::move(child));
    }
    return true;
}

// The mirror image of LoadTree: the class number, the body in LoadBody's order, then each child
// recursively. A field added here has to be added at the same place there.
void ZIL_STORED_OBJECT::Store(ZIL_STORE_BUFFER &buffer) const {
    buffer.Store(objectClass);
    buffer.Store(number);
    buffer.StoreString(name);
    buffer.Store(left);
    buffer.Store(top);
    buffer.Store(right);
    buffer.Store(bottom);
    buffer.Store(regionUnit);
    buffer.Store(flags);
    buffer.Store(advancedFlags);
    buffer.Store(status);
    buffer.Store(classFlags);
    buffer.Store(helpContext);
    buffer.Store(font);
    buffer.StoreString(text);
    buffer.StoreString(userObjectName);
    buffer.StoreString(userFunctionName);
    buffer.Store(static_cast<uint16_t>(properties.size()));
    for (const auto &property : properties) {
        buffer.StoreString(property.first);
        buffer.StoreString(property.second);
    }
    buffer.Store(static_cast<uint16_t>(children.size()));
    for (const ZIL_STORED_OBJECT &child : children)
        child.Store(buffer);
}

// If a key occurs twice, the first one wins. The pointer refers to the stored string, so it holds
// only while properties is unchanged. An empty value gives an empty string, not null.
const char *ZIL_STORED_OBJECT::Property(const char *key) const {
    for (const auto &property : properties)
        if (property.first == key) return property.second.c_str();
    return nullptr;
}
