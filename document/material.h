// The material database: the 133-byte material record, the file "MAT.DAT" with its rewrite copy
// "MAT.BAK", the text form "MAT.ASC", and the program-wide material records.
//
// Every field of a record is ASCII text, NUL-terminated inside its width and filled with blanks
// behind the NUL; numbers are read with the run time's decimal conversion. A database file is a
// 15-byte header (magic, header length, record length) followed by the records without gaps.
// Every rewrite of "MAT.DAT" (convert, delete, sort) writes the complete new content to
// "MAT.BAK" first and only then lets it replace "MAT.DAT", so that a failure at any step keeps
// the old database.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class j8ifstream;
class j8ofstream;

constexpr int kMaterialRecordLength = 133;
constexpr int kMaterialHeaderLength = 15;
constexpr int kMaterialFieldCount = 11;
constexpr char kMaterialMagic[] = "J8MATCV1.0";
// The heat values the machine can set; the cut program refuses any other.
constexpr float kHighestHeatValue = 6.0f;
// Whether the machine can heat the wire with the value (false for a value that is no number).
inline bool HeatValuePossible(double heat) {
    return heat >= 0.0 && heat <= kHighestHeatValue;
}

// Numbered messages of the material database.
enum : int {
    MSG_FILE_ERROR = 7, // the file could not be opened or written; argument: its name
    // "MAT.DAT" is no material database (other magic, or a damaged header); argument: its name
    MSG_MATERIAL_NOT_A_DATABASE = 170,
    // "MAT.DAT" still has an older record layout; the database window converts it first
    MSG_MATERIAL_OLD_LAYOUT = 171,
    // The last record of "MAT.DAT" is cut off; the file is kept as "MAT.BAD"; argument: its name
    MSG_MATERIAL_FILE_DAMAGED = 172,
};

// How the material code shows a numbered message: the message system unless a test or tool
// sets its own.
extern void (*materialReportError)(int message, const char *argument);
// Renames a file (std::rename by default); tests make it fail.
extern int (*materialRename)(const char *from, const char *to);

struct MaterialRecord {
    MaterialRecord() { Clear(); }
    // Every field blank with a NUL in its first byte: all texts empty.
    void Clear();
    // Address of field n (0 name ... 10 comment), null for any other n.
    char *Field(int n);
    const char *Field(int n) const;
    static int FieldWidth(int n); // 0 for an unknown field
    // The text of field n up to its NUL (never beyond its width).
    std::string FieldText(int n) const;
    // Sets field n: at most width - 1 characters, a NUL, blanks behind it.
    void SetField(int n, const std::string &text);
    // The field read as a decimal number; an empty field reads as 0.
    double FieldValue(int n) const;
    bool IsEmpty() const { return name[0] == '\0'; } // no material

    // The record as the 133 bytes of "MAT.DAT", field by field.
    void ToBytes(uint8_t out[kMaterialRecordLength]) const;
    // Takes n bytes (at most 133); the rest of the record stays as it was.
    void FromBytes(const uint8_t *bytes, int n);

    char name[40];
    char speed[5];
    char heat[6];
    char value3[6];
    char timeValue[6];
    char kerf100[6];
    char kerf80[6];
    char kerf60[6];
    char kerf40[6];
    char reserve[6];
    char comment[40];
};

bool operator==(const MaterialRecord &a, const MaterialRecord &b);

struct MaterialFileHeader {
    char magic[11];
    uint16_t headerLength;
    uint16_t recordLength;

    void SetFresh(); // magic, 15, 133
    bool MagicOk() const;
    void ToBytes(uint8_t out[kMaterialHeaderLength]) const;
    void FromBytes(const uint8_t in[kMaterialHeaderLength]);
};

extern MaterialRecord currentMaterial;      // the drawing's default material
extern MaterialRecord cutMaterial;          // working copy of the object being cut
extern MaterialFileHeader materialHeader;   // the header last read
extern MaterialRecord materialLookupRecord; // result of FindMaterialRecord

// The first record of "MAT.DAT" whose name equals the key's and whose heat value lies within
// 0.01 of heat; null when there is none or the file cannot be used.
MaterialRecord *FindMaterialRecord(const MaterialRecord &key, float heat);
// Appends a record to "MAT.DAT", creating the file with its header when it is missing or empty.
// Returns false (after a message) when the file cannot be used.
bool AppendMaterialRecord(const MaterialRecord &record);
// Orders by name (byte order), then value3, then heat.
int CompareMaterialRecords(const MaterialRecord &a, const MaterialRecord &b);

// The open database of the database window: "MAT.DAT" stays open from Open to Close and is
// reopened after every rewrite.
class MaterialDatabase {
public:
    MaterialDatabase() = default;
    ~MaterialDatabase() { Close(); }
    MaterialDatabase(const MaterialDatabase &) = delete;
    MaterialDatabase &operator=(const MaterialDatabase &) = delete;

    // Opens "MAT.DAT" (created when missing), writes a fresh header into an empty file and
    // converts an older record layout. Returns 0, or the number of the message it showed.
    int Open();
    void Close();
    bool IsOpen() const { return handle != nullptr; }
    int16_t Count() const { return count; }

    // Record n; a cleared record past the end.
    MaterialRecord ReadRecord(int n);
    bool WriteRecord(int n, const MaterialRecord &record);
    bool Append(const MaterialRecord &record);
    // Removes record n; returns the new record count.
    int Delete(int n);
    bool Sort();
    // "MAT.ASC" export and import; false (after message 7) when the file cannot be used.
    bool ExportAscii(const char *fileName = "MAT.ASC");
    bool ImportAscii(const char *fileName = "MAT.ASC");

    std::FILE *handle = nullptr;
    int16_t count = 0;
};

// Sorts the open database and drops a record that equals the one before it. Both arguments are
// updated; returns false when the sorted database could not be written (the old one stays).
bool SortMaterialFile(std::FILE *&handle, int16_t &count);

// Sets the machine's cut speed, heat value and material wait from a record.
void ApplyMaterialToMachine(const MaterialRecord &record);

// Eleven counted strings in field order on a drawing stream. A string longer than its field
// keeps what fits; the rest is read and dropped, so the strings behind it stay in step.
void ReadMaterialStrings(j8ifstream &stream, MaterialRecord &record);
void WriteMaterialStrings(j8ofstream &stream, const MaterialRecord &record);
// Payload of the drawing chunk "\nMAT": currentMaterial, applied to the machine when read (the
// declarations the chunk table uses are in document/chunk_table.h).
int ReadMaterialChunk(j8ifstream &stream);
void WriteMaterialChunk(j8ofstream &stream);

// The exchange text's code page (the DOS code page 850) and the program's ISO 8859-1.
std::string MaterialTextToDos(const std::string &iso);
std::string MaterialTextFromDos(const std::string &dos);
