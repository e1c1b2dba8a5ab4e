// Imported-file records: which files were imported into the drawing and with which import
// parameters, with a count of how often each import was made; stored in chunk "\nIMP".
//
// Entry of "\nIMP": file name and filter name (counted strings), the first 14 bytes of the
// import parameters (x scale %, y scale %, flags as u16; join distance, resolution as floats),
// use count (i16). The payload is a count (i16) and the entries.
#pragma once

#include <cstdint>

#include "document/j8stream.h"
#include "platform/kit/list.h"

// Import flags.
enum : uint16_t {
    IMPORT_JOIN = 0x0001, // join and order the imported contours
};

// The 22-byte import parameter block handed to the import filters.
struct ImportParams {
    ImportParams() = default;
    static bool Equals(const ImportParams &a, const ImportParams &b);

    uint16_t xScalePercent = 100;
    uint16_t yScalePercent = 100;
    uint16_t flags = IMPORT_JOIN;
    float joinDistance = 0.0f; // mm; the largest gap joining closes
    float resolution = 0.025f; // mm per unit of the imported file
    float value14 = 0.0f;      // further values of the import commands; not stored
    float value18 = 0.0f;
};

extern ImportParams importParams;

class ImportElement : public UI_ELEMENT {
public:
    ImportElement(const char *fileName, const char *filterName, const ImportParams &params);
    ~ImportElement() override;
    ImportElement(const ImportElement &) = delete;
    ImportElement &operator=(const ImportElement &) = delete;

    ImportElement *Next() const { return static_cast<ImportElement *>(UI_ELEMENT::Next()); }

    char *fileName = nullptr;   // owned, null = none
    char *filterName = nullptr; // owned
    ImportParams params;
    int16_t useCount = 1;
};

class ImportListe : public UI_LIST {
public:
    ImportElement *First() const { return static_cast<ImportElement *>(UI_LIST::First()); }

    ImportElement *Find(const char *fileName, const char *filterName,
                        const ImportParams &params) const;
    // Counts one more use of an equal entry, or appends a new one.
    ImportElement *Add(const char *fileName, const char *filterName, const ImportParams &params);
};

// The drawing's imported-file records; never null.
extern ImportListe *importList;

// Stored lengths of the names; longer stored names are cut.
constexpr int kMaxImportFileName = 85;
constexpr int kMaxImportFilterName = 79;
