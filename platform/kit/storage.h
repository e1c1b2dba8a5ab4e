// The kit's resource storage: a read-only file of named, numbered objects in directories, the
// stream through which objects are read field by field, and the writer that the resource compiler
// and the tests use to build such files.
//
// File layout (all numbers little-endian):
//   header, 40 bytes:
//     0  14 bytes  signature "J8CUT RES FILE" (no terminator)
//     14 u16       format version (1)
//     16 u16       number of directory entries
//     18 u16       size of one entry (60)
//     20 u32       length of the whole file in bytes
//     24 u32       CRC-32 (the zip polynomial) of every byte behind the header
//     28 u16       code page of the texts (1: Latin-1 with the program's own glyphs)
//     30 10 bytes  reserved, zero
//   directory, one 60-byte entry per object, right behind the header:
//     0  16 bytes  directory name, zero padded ("~UI_ERROR"; at most 15 characters)
//     16 32 bytes  object name, zero padded (at most 31 characters)
//     48 u16       object number (the message number in "~UI_ERROR", else usually 0)
//     50 i16       object class (1007 for a window, 4000 for an image, ...)
//     52 u32       offset of the object's bytes in the file
//     56 u32       length of the object's bytes
//   object bytes, anywhere behind the directory.
// A file that breaks any of these rules is refused as a whole when it is opened, so the readers of
// single objects only have to cope with objects that end early.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The signature every resource file of this program starts with (14 characters).
inline constexpr char ZIL_STORAGE_SIGNATURE[] = "J8CUT RES FILE";
inline constexpr int ZIL_STORAGE_SIGNATURE_LENGTH = 14;
inline constexpr int ZIL_STORAGE_HEADER_SIZE = 40;
inline constexpr int ZIL_STORAGE_ENTRY_SIZE = 60;
inline constexpr uint16_t ZIL_STORAGE_VERSION = 1;
inline constexpr uint16_t ZIL_STORAGE_CODE_PAGE_LATIN1 = 1;
inline constexpr int ZIL_STORAGE_DIRECTORY_LENGTH = 15; // characters, without the terminator
inline constexpr int ZIL_STORAGE_NAME_LENGTH = 31;      // characters, without the terminator

// Open modes. Only reading is supported: the program never changes its resource file.
inline constexpr int UIS_READ = 1;

// Directories of the resource file, and the stored form of their objects:
//   "~UIW_WINDOW"   windows by name, class = the window's class number: ZIL_STORED_OBJECT below.
//   "~UI_BITMAP"    class 4000: u16 width, u16 height, width x height bytes (a colour per pixel,
//                   255 transparent), row by row.
//   "~LOGO"         class 4000: u16 (skipped by the readers), the graphics library's 86-byte
//                   image header, then the packed pixels padded to size / 2 + 1 16-bit words
//                   (size = the header's 32-bit value at offset 36).
//   "~UI_ERROR"     class 4001, number = the message number: string format, string icon,
//                   u16 button count, u16 sum of the button widths, string title, per button
//                   u16 answer code, string label, string bitmap, u16 width; last a string of
//                   the format's argument types, one letter each: 's' text, 'i' 16-bit int,
//                   'l' 32-bit long, 'd' double.
//   "~UI_LANGUAGE"  class 4002, named after the table ("MESSAGES", "UI_KIT"): see language.h.
inline constexpr char ZIL_DIRECTORY_WINDOW[] = "~UIW_WINDOW";
inline constexpr char ZIL_DIRECTORY_BITMAP[] = "~UI_BITMAP";
inline constexpr char ZIL_DIRECTORY_LOGO[] = "~LOGO";
inline constexpr char ZIL_DIRECTORY_ERROR[] = "~UI_ERROR";
inline constexpr char ZIL_DIRECTORY_LANGUAGE[] = "~UI_LANGUAGE";

// Object classes of the entries that are not windows. Windows carry their own class number.
inline constexpr int16_t ZIL_CLASS_ANY = -1;
inline constexpr int16_t ZIL_CLASS_IMAGE = 4000;
inline constexpr int16_t ZIL_CLASS_MESSAGE = 4001;
inline constexpr int16_t ZIL_CLASS_LANGUAGE = 4002;

// CRC-32 as zip computes it, over the bytes behind the header.
uint32_t ZilCrc32(const uint8_t *data, size_t size);

struct ZIL_STORAGE_ENTRY {
    std::string directory;
    std::string name;
    uint16_t number = 0;
    int16_t objectClass = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
};

// Why a storage could not be opened.
enum ZIL_STORAGE_ERROR : int {
    ZIL_STORAGE_OK = 0,
    ZIL_STORAGE_CANNOT_OPEN = 1,   // the file is missing or unreadable
    ZIL_STORAGE_BAD_SIGNATURE = 2, // not a resource file of this program
    ZIL_STORAGE_BAD_HEADER = 3,    // unknown version, entry size or code page
    ZIL_STORAGE_TRUNCATED = 4,     // shorter (or longer) than its header says
    ZIL_STORAGE_BAD_CHECKSUM = 5,  // the bytes behind the header were changed
    ZIL_STORAGE_BAD_DIRECTORY = 6, // an entry with a bad name or one pointing outside the file
    ZIL_STORAGE_BAD_MODE = 7,      // a mode other than UIS_READ
};

// An opened resource file, held in memory. After a failed open the storage holds no entries and
// storageError tells why; every lookup then finds nothing.
class ZIL_STORAGE {
public:
    // Opens the file as named; a bare name that is not in the current directory is looked for
    // in the folders of SearchPath() in turn, as the kit always did.
    ZIL_STORAGE(const char *fileName, int mode = UIS_READ);
    // A storage over bytes already in memory (tests, windows carried by filter libraries).
    ZIL_STORAGE(const uint8_t *data, size_t size);
    ZIL_STORAGE(const ZIL_STORAGE &) = delete;
    ZIL_STORAGE &operator=(const ZIL_STORAGE &) = delete;

    int storageError = ZIL_STORAGE_OK;
    const std::string &ErrorText() const { return errorText; }
    const std::string &FileName() const { return fileName; }

    // Changes the current directory: "~UI_ERROR", "/~UI_ERROR", or "/" and "~" for the top.
    // Returns 0 when the directory holds entries, else -1; the directory is changed either way,
    // so that a later lookup in a missing directory finds nothing rather than a stray object.
    int ChDir(const char *path);
    const std::string &CurrentDirectory() const { return currentDirectory; }

    // Lookups in the current directory; null when there is none.
    const ZIL_STORAGE_ENTRY *Find(const char *name, int16_t objectClass = ZIL_CLASS_ANY) const;
    const ZIL_STORAGE_ENTRY *FindNumber(uint16_t number) const;
    // Lookup in a named directory, independent of the current one.
    const ZIL_STORAGE_ENTRY *Find(const char *directory, const char *name,
                                  int16_t objectClass = ZIL_CLASS_ANY) const;

    const std::vector<ZIL_STORAGE_ENTRY> &Entries() const { return entries; }
    // The folders searched for bare names; at first the folder of the running program.
    static std::vector<std::string> &SearchPath();
    // The bytes of an entry of this storage.
    const uint8_t *Data(const ZIL_STORAGE_ENTRY &entry) const {
        return bytes.data() + entry.offset;
    }

private:
    void Parse();
    void Fail(int error, std::string text);

    std::string fileName;
    std::string errorText;
    std::string currentDirectory;
    std::vector<uint8_t> bytes;
    std::vector<ZIL_STORAGE_ENTRY> entries;
};

// Reads one object field by field, little-endian. Reading past the end of the object sets
// objectError, yields zeros and returns -1; every later read fails as well.
class ZIL_STORAGE_OBJECT {
public:
    // Opens the object of that name (and class, unless ZIL_CLASS_ANY) in the storage's current
    // directory. A missing object sets objectError and reads nothing.
    ZIL_STORAGE_OBJECT(const ZIL_STORAGE &storage, const char *name,
                       int16_t objectClass = ZIL_CLASS_ANY);
    ZIL_STORAGE_OBJECT(const ZIL_STORAGE &storage, const ZIL_STORAGE_ENTRY &entry);
    // An object over bytes in memory; the bytes are copied.
    ZIL_STORAGE_OBJECT(const uint8_t *data, size_t size);

    bool objectError = false;
    const ZIL_STORAGE_ENTRY &Entry() const { return entry; }

    // Each numeric load returns the number of bytes read, or -1.
    int Load(int8_t *value);
    int Load(uint8_t *value);
    int Load(int16_t *value);
    int Load(uint16_t *value);
    int Load(int32_t *value);
    int Load(uint32_t *value);
    int Load(float *value);
    int Load(double *value);
    // count items of size bytes each; returns size * count or -1 (the buffer is then zeroed).
    int Load(void *buffer, int size, int count);
    // Strings are a 16-bit length and that many characters without terminator; with bit 15 of
    // the length set each character is a 16-bit unit whose low byte is kept.
    // Into a buffer of bufferSize bytes, terminated: the buffer is emptied first; a string that
    // does not fit with its terminator returns -1 and is skipped. Returns 2 + the stored bytes.
    int Load(char *buffer, int bufferSize);
    // Into a new allocation (delete[]); an empty string gives null.
    int Load(char **text);
    int Load(std::string *text);

    size_t Position() const { return position; }
    size_t Size() const { return data.size(); }
    size_t Remaining() const { return data.size() - position; }

private:
    bool Take(void *out, size_t count);
    int LoadStringBytes(std::string *text);

    ZIL_STORAGE_ENTRY entry;
    std::vector<uint8_t> data;
    size_t position = 0;
};

// Builds the bytes of one object, the counterpart of ZIL_STORAGE_OBJECT's loads.
class ZIL_STORE_BUFFER {
public:
    void Store(int8_t value) { Store(static_cast<uint8_t>(value)); }
    void Store(uint8_t value) { bytes.push_back(value); }
    void Store(int16_t value) { Store(static_cast<uint16_t>(value)); }
    void Store(uint16_t value);
    void Store(int32_t value) { Store(static_cast<uint32_t>(value)); }
    void Store(uint32_t value);
    void Store(float value);
    void Store(double value);
    void Store(const void *data, size_t size);
    // An 8-bit string; at most 0x7FFF characters (longer texts are cut there).
    void StoreString(const std::string &text);

    const std::vector<uint8_t> &Bytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

// Collects objects and writes a resource file. Add refuses what a reader would refuse (names too
// long, a directory or name used twice, a number used twice in one directory) with a message.
class ZIL_STORAGE_WRITER {
public:
    bool Add(const std::string &directory, const std::string &name, uint16_t number,
             int16_t objectClass, const std::vector<uint8_t> &data, std::string *error);
    std::vector<uint8_t> Build() const;
    // Writes to a temporary file beside path and renames it, so a failure leaves any old file.
    bool Save(const std::string &path, std::string *error) const;

private:
    struct Item {
        ZIL_STORAGE_ENTRY entry;
        std::vector<uint8_t> data;
    };
    std::vector<Item> items;
};

// Checks that a file starts with this program's signature. When it does, copies its name into
// fileName (80 characters with terminator) and, when the two characters behind "RES_" of the
// file's base name are letters, sets languageCode to them in upper case (first letter in the
// high byte). Returns 1 or 0; a name that does not fit fileName gives 0 and changes nothing.
int CheckResourceFile(const char *name, char (&fileName)[80], uint16_t *languageCode);

// The stored form of a window object, the same for every class. The kit's loader reads the class
// number, picks the factory and lets the object's constructor read the body; a window or group
// then reads its children one by one, each again class number and body.
//   i16 class number
//   body:
//     u16 number, string name,
//     i16 left, top, right, bottom, u16 region unit (0 character cells, 1 pixels),
//     u16 flags, u16 advanced flags, u16 status, u16 class flags, u16 help context, i16 font,
//     string text, string user-object name, string user-function name,
//     u16 property count, then per property: string key, string value,
//     u16 child count (the children follow, each a whole record).
// Properties carry what only some classes have ("value", "range" as "lo..hi", "maxLength",
// "bitmap", "compare", ...), as texts that the class parses.
struct ZIL_STORED_OBJECT {
    int16_t objectClass = 0;
    uint16_t number = 0;
    std::string name;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t regionUnit = 0;
    uint16_t flags = 0;
    uint16_t advancedFlags = 0;
    uint16_t status = 0;
    uint16_t classFlags = 0;
    uint16_t helpContext = 0;
    int16_t font = 0;
    std::string text;
    std::string userObjectName;
    std::string userFunctionName;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<ZIL_STORED_OBJECT> children;

    // Deepest nesting a reader accepts; deeper records are damaged files.
    static constexpr int maxDepth = 32;

    // Reads the body (after the class number) up to and including the child count. Returns
    // false when the object ended early.
    bool LoadBody(ZIL_STORAGE_OBJECT &object, uint16_t *childCount);
    // Reads class number, body and all children.
    bool LoadTree(ZIL_STORAGE_OBJECT &object, int depth = 0);
    void Store(ZIL_STORE_BUFFER &buffer) const;
    // The value of a property, null when it has none.
    const char *Property(const char *key) const;
};

// The storages the kit reads from by default: windows, images and messages, and language tables.
extern ZIL_STORAGE *kitResourceStorage;
extern ZIL_STORAGE *kitLanguageStorage;
