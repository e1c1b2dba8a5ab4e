// The material database: record fields, the "MAT.DAT" operations and the "MAT.ASC" text form.
#include "document/material.h"
#include "document/document_ui.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/j8stream.h"

namespace {

// Keeps material records in a binary file of fixed-stride records behind a short header, and
// carries them to and from comma-separated text and drawing streams. Access starts by reading and
// checking the header; record n then lies at headerLength + n * recordLength. Changes that drop,
// reorder or convert records collect them in memory, write a complete copy and rename it over the
// database, so the old file stays until the new one is whole. The header last read is shared in
// materialHeader by the lookup, the append and the open database.
constexpr char kDataFile[] = "MAT.DAT";
constexpr char kCopyFile[] = "MAT.BAK";
constexpr char kDamagedCopy[] = "MAT.BAD";

struct FieldInfo {
    size_t offset;
    int width;
};
// The index into this table is the field number used throughout, and its order is also the order
// in the database record, the text form and the drawing stream, so moving an entry changes all
// three. The widths add up to 133 bytes: speed starts at byte 40, heat at 45 and the comment at
// 93.
constexpr FieldInfo kFields[kMaterialFieldCount] = {
    {offsetof(MaterialRecord, name), 40},     {offsetof(MaterialRecord, speed), 5},
    {offsetof(MaterialRecord, heat), 6},      {offsetof(MaterialRecord, value3), 6},
    {offsetof(MaterialRecord, timeValue), 6}, {offsetof(MaterialRecord, kerf100), 6},
    {offsetof(MaterialRecord, kerf80), 6},    {offsetof(MaterialRecord, kerf60), 6},
    {offsetof(MaterialRecord, kerf40), 6},    {offsetof(MaterialRecord, reserve), 6},
    {offsetof(MaterialRecord, comment), 40},
};

// The default target of materialReportError. A message is dropped when no text handler is
// installed, and a null argument reaches the handler as an empty text.
void ReportThroughMessages(int message, const char *argument) {
    if (documentUi.messageText) documentUi.messageText(message, argument ? argument : "");
}

// Measures by seeking to the end and then restores the position, so it can be called between other
// operations on the same file.
long FileLength(std::FILE *f) {
    long here = std::ftell(f);
    std::fseek(f, 0, SEEK_END);
    long length = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return length;
}

// A file shorter than the header gives false and leaves the caller's header as it was. The seek
// here, like those in WriteHeader, ReadAt and WriteAt, also serves streams opened for update,
// where C requires repositioning between reading and writing.
bool ReadHeader(std::FILE *f, MaterialFileHeader &header) {
    uint8_t bytes[kMaterialHeaderLength];
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(bytes, 1, sizeof bytes, f) != sizeof bytes) return false;
    header.FromBytes(bytes);
    return true;
}

bool WriteHeader(std::FILE *f, const MaterialFileHeader &header) {
    uint8_t bytes[kMaterialHeaderLength];
    header.ToBytes(bytes);
    std::fseek(f, 0, SEEK_SET);
    return std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes;
}

// A header the operations can position by.
bool HeaderUsable(const MaterialFileHeader &header) {
    // A header longer than the known one is accepted, because records are located by headerLength
    // and not by the constant. A record length of zero is refused, since the count divides by it.
    return header.MagicOk() && header.headerLength >= kMaterialHeaderLength &&
           header.recordLength > 0;
}

// Counts whole records only: with headerLength 15 and recordLength 133, a file of 300 bytes has
// 285 bytes of records, which makes 2, and the 19 left over are ignored. The cap keeps the result
// within int16_t.
int16_t RecordCount(std::FILE *f, const MaterialFileHeader &header) {
    long length = FileLength(f) - header.headerLength;
    if (length <= 0 || header.recordLength == 0) return 0;
    long n = length / header.recordLength;
    return int16_t(n > 32767 ? 32767 : n);
}

// A database whose last record was cut off is told, and kept as it is under its own name
// before anything is worked on, since every rewrite keeps the whole records only.
void KeepCutDatabase(std::FILE *f, const MaterialFileHeader &header) {
    long length = FileLength(f) - header.headerLength;
    if (length <= 0 || header.recordLength == 0 || length % header.recordLength == 0) return;
    std::vector<char> bytes(size_t(FileLength(f)));
    std::fseek(f, 0, SEEK_SET);
    bool ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::string temporary = std::string(kDamagedCopy) + ".$$$";
    // The bytes go to a temporary name first and take the final name only after a successful
    // close, so a half-written copy never appears under kDamagedCopy.
    if (ok) {
        std::FILE *copy = std::fopen(temporary.c_str(), "wb");
        ok = copy && std::fwrite(bytes.data(), 1, bytes.size(), copy) == bytes.size();
        if (copy && std::fclose(copy) != 0) ok = false;
        ok = ok && std::rename(temporary.c_str(), kDamagedCopy) == 0;
        if (!ok) std::remove(temporary.c_str());
    }
    materialReportError(MSG_MATERIAL_FILE_DAMAGED, kDataFile);
}

// Record n at the header's stride; a stride shorter than a record leaves blank fields behind.
MaterialRecord ReadAt(std::FILE *f, const MaterialFileHeader &header, int n) {
    MaterialRecord r;
    // Reads no more than one record's bytes but steps by the full stride, so the extra bytes of a
    // longer record are skipped. A position behind the end of the file reads nothing and returns
    // the record as constructed.
    int take = std::min<int>(header.recordLength, kMaterialRecordLength);
    uint8_t bytes[kMaterialRecordLength];
    long position = long(header.headerLength) + long(n) * header.recordLength;
    if (std::fseek(f, position, SEEK_SET) == 0) {
        size_t got = std::fread(bytes, 1, size_t(take), f);
        r.FromBytes(bytes, int(got));
    }
    return r;
}

// Writes kMaterialRecordLength bytes whatever stride the header names, so callers must have
// brought the file to the current layout. The flush makes a write error show in this result, and
// lets a lookup through its own file handle see the record.
bool WriteAt(std::FILE *f, long position, const MaterialRecord &record) {
    uint8_t bytes[kMaterialRecordLength];
    record.ToBytes(bytes);
    if (std::fseek(f, position, SEEK_SET) != 0) return false;
    return std::fwrite(bytes, 1, sizeof bytes, f) == sizeof bytes && std::fflush(f) == 0;
}

// Writes a complete database to the copy file; false when any step fails.
bool WriteCopy(const MaterialFileHeader &header, const std::vector<MaterialRecord> &records) {
    std::FILE *f = std::fopen(kCopyFile, "wb");
    if (!f) return false;
    MaterialFileHeader fresh = header;
    bool ok = WriteHeader(f, fresh);
    for (size_t k = 0; ok && k < records.size(); ++k)
        ok = WriteAt(f, long(fresh.headerLength) + long(k) * fresh.recordLength, records[k]);
    // Buffered data may fail to reach the disk only at the close, so its result counts too. An
    // incomplete copy is removed, so that it cannot be renamed over the database later.
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::remove(kCopyFile);
    return ok;
}

// Iso 8859-1 0x80..0xFF to code page 850. The printable Latin-1 characters go to their code page
// 850 places; the C1 controls take the box-drawing places that Latin-1 lacks, so the mapping is
// one to one and a text survives the round trip.
constexpr uint8_t kIsoToDos[128] = {
    0x9F, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB9, 0xBA, 0xBB, 0xBC, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4,
    0xC5, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xD5, 0xD9, 0xDA, 0xDB, 0xDC, 0xDF, 0xF2, 0xFE,
    0xFF, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE, 0xAA, 0xF0, 0xA9, 0xEE,
    0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA, 0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8,
    0xB7, 0xB5, 0xB6, 0xC7, 0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA, 0x9A, 0xED, 0xE8, 0xE1,
    0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0xD0, 0xA4, 0x95, 0xA2, 0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,
};

} // namespace

void (*materialReportError)(int message, const char *argument) = ReportThroughMessages;
// Used by ReplaceByCopy alone; the damaged copy and the text export call std::rename directly.
int (*materialRename)(const char *from, const char *to) = std::rename;

MaterialRecord currentMaterial;
MaterialRecord cutMaterial;
// The methods of an open database compute record positions from this header without reading it
// from the file again, so its two lengths must match the file behind the handle.
MaterialFileHeader materialHeader;
// FindMaterialRecord reads every record it examines into this buffer and returns its address on a
// match. The result therefore holds only until the next lookup.
MaterialRecord materialLookupRecord;

// --- the record ------------------------------------------------------------------------------

void MaterialRecord::Clear() {
    // Leaves the same bytes as SetField with an empty text, a terminator followed by blanks, so
    // that cleared and emptied fields compare equal.
    for (int n = 0; n < kMaterialFieldCount; ++n) {
        char *f = Field(n);
        std::memset(f, ' ', size_t(kFields[n].width));
        f[0] = '\0';
    }
}

// The pointer leads into the record itself. The text there need not end in a zero byte, because
// FromBytes copies file bytes unchanged; FieldText is the bounded way to read it.
char *MaterialRecord::Field(int n) {
    if (n < 0 || n >= kMaterialFieldCount) return nullptr;
    return reinterpret_cast<char *>(this) + kFields[n].offset;
}

const char *MaterialRecord::Field(int n) const {
    return const_cast<MaterialRecord *>(this)->Field(n);
}

int MaterialRecord::FieldWidth(int n) {
    return n < 0 || n >= kMaterialFieldCount ? 0 : kFields[n].width;
}

std::string MaterialRecord::FieldText(int n) const {
    const char *f = Field(n);
    if (!f) return {};
    size_t width = size_t(kFields[n].width);
    // The search stops at the field's width, so a field filled to its last byte yields its full
    // width instead of running into the next one.
    const void *nul = std::memchr(f, '\0', width);
    return std::string(f, nul ? size_t(static_cast<const char *>(nul) - f) : width);
}

void MaterialRecord::SetField(int n, const std::string &text) {
    char *f = Field(n);
    if (!f) return;
    size_t width = size_t(kFields[n].width);
    // One byte is kept for the terminator: the speed field of width 5 takes 4 characters, so
    // "12000" is stored as "1200". Blanking the whole field first removes the remains of a longer
    // old text, which the byte comparison of records would otherwise see.
    size_t length = std::min(text.size(), width - 1);
    std::memset(f, ' ', width);
    std::memcpy(f, text.data(), length);
    f[length] = '\0';
}

double MaterialRecord::FieldValue(int n) const {
    // An empty or non-numeric text gives 0, and reading stops at the first character that does not
    // belong to the number.
    return std::strtod(FieldText(n).c_str(), nullptr);
}

// Packs the fields without gaps in table order, so that the file layout does not depend on how the
// compiler lays out the structure.
void MaterialRecord::ToBytes(uint8_t out[kMaterialRecordLength]) const {
    size_t at = 0;
    for (int n = 0; n < kMaterialFieldCount; ++n) {
        std::memcpy(out + at, Field(n), size_t(kFields[n].width));
        at += size_t(kFields[n].width);
    }
}

// With fewer bytes than a whole record, the fields not reached keep their contents. A count of 42
// fills the name and the first 2 bytes of the speed and leaves the rest untouched.
void MaterialRecord::FromBytes(const uint8_t *bytes, int count) {
    int at = 0;
    for (int n = 0; n < kMaterialFieldCount && at < count; ++n) {
        int take = std::min(kFields[n].width, count - at);
        std::memcpy(Field(n), bytes + at, size_t(take));
        at += kFields[n].width;
    }
}

// Compares the stored bytes, including those behind each terminator, so two records with the same
// visible texts can still differ if their padding does.
bool operator==(const MaterialRecord &a, const MaterialRecord &b) {
    uint8_t x[kMaterialRecordLength], y[kMaterialRecordLength];
    a.ToBytes(x);
    b.ToBytes(y);
    return std::memcmp(x, y, sizeof x) == 0;
}

// --- the header ------------------------------------------------------------------------------

void MaterialFileHeader::SetFresh() {
    std::memcpy(magic, kMaterialMagic, sizeof magic);
    headerLength = kMaterialHeaderLength;
    recordLength = kMaterialRecordLength;
}

bool MaterialFileHeader::MagicOk() const {
    return std::memcmp(magic, kMaterialMagic, sizeof magic) == 0;
}

void MaterialFileHeader::ToBytes(uint8_t out[kMaterialHeaderLength]) const {
    std::memcpy(out, magic, 11);
    // Both lengths are stored low byte first, independent of the machine's byte order: 133 becomes
    // 0x85, 0x00. FromBytes must mirror these positions.
    out[11] = uint8_t(headerLength & 0xFF);
    out[12] = uint8_t(headerLength >> 8);
    out[13] = uint8_t(recordLength & 0xFF);
    out[14] = uint8_t(recordLength >> 8);
}

void MaterialFileHeader::FromBytes(const uint8_t in[kMaterialHeaderLength]) {
    std::memcpy(magic, in, 11);
    headerLength = uint16_t(in[11] | in[12] << 8);
    recordLength = uint16_t(in[13] | in[14] << 8);
}

// --- lookup and append -----------------------------------------------------------------------

MaterialRecord *FindMaterialRecord(const MaterialRecord &key, float heat) {
    // A lookup never creates the file: a missing database simply holds no material.
    std::FILE *f = std::fopen(kDataFile, "rb");
    if (!f) return nullptr;
    MaterialRecord *found = nullptr;
    if (ReadHeader(f, materialHeader) && HeaderUsable(materialHeader)) {
        // Another stride is reported and not searched; only MaterialDatabase::Open converts such a
        // file.
        if (materialHeader.recordLength != kMaterialRecordLength) {
            materialReportError(MSG_MATERIAL_OLD_LAYOUT, kDataFile);
        } else {
            std::string name = key.FieldText(0);
            int16_t count = RecordCount(f, materialHeader);
            for (int i = 0; i < count && !found; ++i) {
                materialLookupRecord = ReadAt(f, materialHeader, i);
                // The name must match exactly, but the heat is compared with a tolerance, because
                // a float such as 0.1 differs slightly from the number read out of the text. The
                // first match in file order wins.
                if (materialLookupRecord.FieldText(0) == name &&
                    std::abs(materialLookupRecord.FieldValue(2) - double(heat)) < 0.01)
                    found = &materialLookupRecord;
            }
        }
    }
    std::fclose(f);
    return found;
}

bool AppendMaterialRecord(const MaterialRecord &record) {
    // Opening for update comes first because "w+b" empties an existing file; it is tried only when
    // that fails. An empty file, whether just created or found so, then gets a fresh header.
    std::FILE *f = std::fopen(kDataFile, "r+b");
    if (!f) f = std::fopen(kDataFile, "w+b");
    if (!f) {
        materialReportError(MSG_FILE_ERROR, kDataFile);
        return false;
    }
    bool ok;
    if (FileLength(f) == 0) {
        materialHeader.SetFresh();
        ok = WriteHeader(f, materialHeader);
    } else if (!ReadHeader(f, materialHeader) || !HeaderUsable(materialHeader)) {
        materialReportError(MSG_MATERIAL_NOT_A_DATABASE, kDataFile);
        std::fclose(f);
        return false;
    } else if (materialHeader.recordLength != kMaterialRecordLength) {
        materialReportError(MSG_MATERIAL_OLD_LAYOUT, kDataFile);
        std::fclose(f);
        return false;
    } else {
        KeepCutDatabase(f, materialHeader);
        ok = true;
    }
    if (ok) {
        // Behind the last whole record, so that a cut-off tail cannot shift the records.
        long position = long(materialHeader.headerLength) +
                        long(RecordCount(f, materialHeader)) * materialHeader.recordLength;
        ok = WriteAt(f, position, record);
    }
    if (std::fclose(f) != 0) ok = false;
    if (!ok) materialReportError(MSG_FILE_ERROR, kDataFile);
    return ok;
}

int CompareMaterialRecords(const MaterialRecord &a, const MaterialRecord &b) {
    // Orders by name byte by byte, then by fields 3 and 2 as numbers, so "9" comes before "10". A
    // result of 0 means equal sort keys only; the other fields may differ.
    int c = std::strcmp(a.FieldText(0).c_str(), b.FieldText(0).c_str());
    if (c != 0) return c < 0 ? -1 : 1;
    float d = float(a.FieldValue(3) - b.FieldValue(3));
    if (d != 0) return d < 0 ? -1 : 1;
    d = float(a.FieldValue(2) - b.FieldValue(2));
    if (d != 0) return d < 0 ? -1 : 1;
    return 0;
}

// --- the database window's file --------------------------------------------------------------

namespace {

// Lets the written copy replace the database and opens the new one. When the rename fails,
// the copy is removed and the old database stays open with its count; message 7 is shown for
// any failure. False on failure.
bool ReplaceByCopy(std::FILE *&handle, int16_t &count) {
    if (materialRename(kCopyFile, kDataFile) != 0) {
        std::remove(kCopyFile);
        materialReportError(MSG_FILE_ERROR, kDataFile);
        return false;
    }
    // After the rename this handle still belongs to the replaced file, so it is closed and the new
    // file opened by name. The count is cleared before that, so that a failed reopening leaves no
    // count of records that cannot be read.
    if (handle) std::fclose(handle);
    count = 0;
    handle = std::fopen(kDataFile, "r+b");
    if (!handle || !ReadHeader(handle, materialHeader)) {
        if (handle) std::fclose(handle);
        handle = nullptr;
        materialReportError(MSG_FILE_ERROR, kDataFile);
        return false;
    }
    count = RecordCount(handle, materialHeader);
    return true;
}

} // namespace

// Returns 0 or the number of the message it has already reported, so callers need not report
// again. A database still open is closed first.
int MaterialDatabase::Open() {
    Close();
    handle = std::fopen(kDataFile, "r+b");
    if (!handle) handle = std::fopen(kDataFile, "w+b");
    if (!handle) {
        materialReportError(MSG_FILE_ERROR, kDataFile);
        return MSG_FILE_ERROR;
    }
    if (FileLength(handle) == 0) {
        materialHeader.SetFresh();
        if (!WriteHeader(handle, materialHeader) || std::fflush(handle) != 0) {
            Close();
            materialReportError(MSG_FILE_ERROR, kDataFile);
            return MSG_FILE_ERROR;
        }
    } else if (!ReadHeader(handle, materialHeader) || !HeaderUsable(materialHeader)) {
        // Some other file of that name: it is kept as it is and not worked on.
        Close();
        materialReportError(MSG_MATERIAL_NOT_A_DATABASE, kDataFile);
        return MSG_MATERIAL_NOT_A_DATABASE;
    } else {
        KeepCutDatabase(handle, materialHeader);
    }
    // Converts another layout by reading each record at the old stride and writing it at the
    // current one. The new header is kept apart in fresh because ReadAt still needs the old
    // lengths in materialHeader, which change only when ReplaceByCopy reads the new file.
    if (materialHeader.recordLength != kMaterialRecordLength) {
        int16_t stored = RecordCount(handle, materialHeader);
        std::vector<MaterialRecord> records;
        for (int i = 0; i < stored; ++i)
            records.push_back(ReadAt(handle, materialHeader, i));
        MaterialFileHeader fresh;
        fresh.SetFresh();
        if (!WriteCopy(fresh, records)) {
            Close();
            materialReportError(MSG_FILE_ERROR, kCopyFile);
            return MSG_FILE_ERROR;
        }
        if (!ReplaceByCopy(handle, count)) {
            // The old layout stays on disk as it was; it is not worked on.
            Close();
            return MSG_FILE_ERROR;
        }
    }
    count = RecordCount(handle, materialHeader);
    return 0;
}

void MaterialDatabase::Close() {
    // Clearing the handle makes a second call harmless and turns the other methods into no-ops
    // until the next Open.
    if (handle) std::fclose(handle);
    handle = nullptr;
}

MaterialRecord MaterialDatabase::ReadRecord(int n) {
    if (!handle || n < 0) return MaterialRecord();
    return ReadAt(handle, materialHeader, n);
}

bool MaterialDatabase::WriteRecord(int n, const MaterialRecord &record) {
    // Overwrites existing records only; the file grows through Append, which also raises the
    // count.
    if (!handle || n < 0 || n >= count) return false;
    return WriteAt(
        handle, long(materialHeader.headerLength) + long(n) * materialHeader.recordLength, record);
}

bool MaterialDatabase::Append(const MaterialRecord &record) {
    if (!handle) return false;
    // The count covers whole records only, so a cut-off tail is overwritten and the new record
    // stays in step with the stride.
    long position = long(materialHeader.headerLength) + long(count) * materialHeader.recordLength;
    if (!WriteAt(handle, position, record)) {
        materialReportError(MSG_FILE_ERROR, kDataFile);
        return false;
    }
    ++count;
    return true;
}

// Returns the count after the attempt, so an unchanged value means nothing was deleted. An n
// outside the records still rewrites the file, with all of them kept.
int MaterialDatabase::Delete(int n) {
    if (!handle) return count;
    std::vector<MaterialRecord> records;
    for (int i = 0; i < count; ++i)
        if (i != n) records.push_back(ReadAt(handle, materialHeader, i));
    if (!WriteCopy(materialHeader, records)) {
        materialReportError(MSG_FILE_ERROR, kCopyFile);
        return count;
    }
    // The outcome reaches the caller through count: unchanged if the rename failed, 0 if the new
    // file could not be opened.
    ReplaceByCopy(handle, count);
    return count;
}

// Takes the handle and the count by reference because ReplaceByCopy exchanges the open file and
// counts it again.
bool SortMaterialFile(std::FILE *&handle, int16_t &count) {
    if (!handle) return false;
    std::vector<MaterialRecord> records;
    for (int i = 0; i < count; ++i)
        records.push_back(ReadAt(handle, materialHeader, i));
    // Records with equal sort keys keep their order in the file.
    std::stable_sort(records.begin(), records.end(),
                     [](const MaterialRecord &a, const MaterialRecord &b) {
                         return CompareMaterialRecords(a, b) < 0;
                     });
    std::vector<MaterialRecord> kept;
    // Drops a record only if all its bytes equal those of the one kept just before it. Records
    // that share the sort keys but differ in a kerf value, for example, both stay.
    for (const MaterialRecord &r : records)
        if (kept.empty() || !(kept.back() == r)) kept.push_back(r);
    if (!WriteCopy(materialHeader, kept)) {
        materialReportError(MSG_FILE_ERROR, kCopyFile);
        return false;
    }
    return ReplaceByCopy(handle, count);
}

bool MaterialDatabase::Sort() {
    return SortMaterialFile(handle, count);
}

// --- the text form ---------------------------------------------------------------------------

std::string MaterialTextToDos(const std::string &iso) {
    std::string out = iso;
    for (char &c : out)
        if (uint8_t(c) >= 0x80) c = char(kIsoToDos[uint8_t(c) - 0x80]);
    return out;
}

std::string MaterialTextFromDos(const std::string &dos) {
    static uint8_t dosToIso[128];
    static bool built = false;
    if (!built) {
        // Builds the reverse table on the first call. This needs each entry of kIsoToDos to be at
        // least 0x80 and to occur once: a smaller one would index before the array, and a repeated
        // one would leave some byte without its counterpart.
        for (int i = 0; i < 128; ++i)
            dosToIso[kIsoToDos[i] - 0x80] = uint8_t(0x80 + i);
        built = true;
    }
    std::string out = dos;
    for (char &c : out)
        if (uint8_t(c) >= 0x80) c = char(dosToIso[uint8_t(c) - 0x80]);
    return out;
}

bool MaterialDatabase::ExportAscii(const char *fileName) {
    if (!handle) return false;
    std::string text;
    for (int i = 0; i < count; ++i) {
        MaterialRecord r = ReadAt(handle, materialHeader, i);
        std::string line;
        for (int n = 0; n < kMaterialFieldCount; ++n) {
            if (n) line += ',';
            line += r.FieldText(n);
        }
        // The line end is written out in full because the file is opened in binary mode, which
        // translates nothing.
        text += MaterialTextToDos(line) + "\r\n";
    }
    // Through a temporary file, so that a failed export leaves an older text form intact.
    std::string temp = std::string(fileName) + ".$$$";
    std::FILE *f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), fileName) != 0) ok = false;
    if (!ok) {
        std::remove(temp.c_str());
        materialReportError(MSG_FILE_ERROR, fileName);
    }
    return ok;
}

// Adds the lines behind the records already there, and stops at the first empty line or the end of
// the file. Records added before a failure stay in the database.
bool MaterialDatabase::ImportAscii(const char *fileName) {
    if (!handle) return false;
    std::FILE *f = std::fopen(fileName, "rb");
    if (!f) {
        materialReportError(MSG_FILE_ERROR, fileName);
        return false;
    }
    bool ok = true;
    for (;;) {
        std::string line;
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n')
            line += char(c);
        // Accepts lines ending in a line feed alone as well as in carriage return and line feed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        line = MaterialTextFromDos(line);
        // Each field runs to the next comma; what does not fit its width is dropped, so the
        // fields behind it stay in step. The comment takes the rest of the line.
        MaterialRecord r;
        size_t at = 0;
        // A short line fills only its leading fields: "ST,100" sets the name and the speed, then
        // at becomes 7, beyond the size of 6, and the loop ends. Equality is still allowed, so
        // that a trailing comma yields an empty last field.
        for (int n = 0; n < kMaterialFieldCount && at <= line.size(); ++n) {
            size_t end = n == kMaterialFieldCount - 1 ? line.size() : line.find(',', at);
            if (end == std::string::npos) end = line.size();
            r.SetField(n, line.substr(at, end - at));
            at = end + 1;
        }
        // Append has already reported the error, so the loop just ends.
        if (!Append(r)) {
            ok = false;
            break;
        }
        // Tested only after the record is added, so a last line without a line end is not lost.
        if (c == EOF) break;
    }
    std::fclose(f);
    return ok;
}

// --- drawing streams -------------------------------------------------------------------------

void ApplyMaterialToMachine(const MaterialRecord &record) {
    DocumentMachine *machine = CurrentDocumentMachine();
    if (!machine) return;
    // Field 4 is passed on in tenths, cut to a whole number: "2.5" becomes 25. Negative values and
    // those too large for 16 bits, such as "7000" giving 70000, are passed as 0, because
    // converting them directly would be undefined.
    double wait = record.FieldValue(4) * 10.0;
    machine->TakeMaterial(uint16_t(std::atoi(record.FieldText(1).c_str())),
                          float(record.FieldValue(2)),
                          wait > 0 && wait < 65536.0 ? uint16_t(wait) : 0);
}

void ReadMaterialStrings(j8ifstream &stream, MaterialRecord &record) {
    // Does not stop on a read error; the caller must test the stream before using the record.
    // Texts longer than their field are cut by SetField.
    for (int n = 0; n < kMaterialFieldCount; ++n) {
        std::string text;
        stream.ReadCountedString(text);
        record.SetField(n, text);
    }
}

void WriteMaterialStrings(j8ofstream &stream, const MaterialRecord &record) {
    // Stores only the text before each terminator, so the drawing does not depend on the field
    // widths. The order must stay that of ReadMaterialStrings.
    for (int n = 0; n < kMaterialFieldCount; ++n)
        stream.WriteCountedString(record.FieldText(n).c_str());
}

int ReadMaterialChunk(j8ifstream &stream) {
    // Read into a copy first: a damaged chunk keeps the current material.
    MaterialRecord read;
    ReadMaterialStrings(stream, read);
    // Returns 0 here as well, so a caller learns of the damage from the stream's state and not
    // from the result.
    if (!stream.Good()) return 0;
    currentMaterial = read;
    ApplyMaterialToMachine(currentMaterial);
    return 0;
}

void WriteMaterialChunk(j8ofstream &stream) {
    WriteMaterialStrings(stream, currentMaterial);
}
