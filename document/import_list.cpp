// Imported-file records and the "\nIMP" payload.
#include "document/import_list.h"

#include <cstring>

#include "document/chunk_table.h"

// Remembers which file went through which filter and with which parameters, and moves these
// records to and from a chunk payload. Add raises the use count of an equal record found by Find,
// or appends a fresh one. Reading appends the entries as stored, without looking for equals.
// Writing walks the same list, so both sides must handle the fields in one order.
ImportParams importParams;

namespace {

ImportListe defaultImports;

// The caller owns the returned array and frees it with delete[]; null stays null, so a missing
// name remains distinct from an empty one.
char *CopyText(const char *text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    char *copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

} // namespace

ImportListe *importList = &defaultImports;

bool ImportParams::Equals(const ImportParams &a, const ImportParams &b) {
    return a.xScalePercent == b.xScalePercent && a.yScalePercent == b.yScalePercent &&
           a.flags == b.flags && a.joinDistance == b.joinDistance && a.resolution == b.resolution &&
           a.value14 == b.value14 && a.value18 == b.value18;
}

ImportElement::ImportElement(const char *file, const char *filter, const ImportParams &p)
    : fileName(CopyText(file)), filterName(CopyText(filter)), params(p) {}

ImportElement::~ImportElement() {
    delete[] fileName;
    delete[] filterName;
}

ImportElement *ImportListe::Find(const char *file, const char *filter,
                                 const ImportParams &p) const {
    // A record without a name cannot be found, so Add with a null name appends a new record on
    // each call.
    if (!file || !filter) return nullptr;
    for (ImportElement *e = First(); e; e = e->Next())
        if (e->fileName && e->filterName && std::strcmp(e->fileName, file) == 0 &&
            std::strcmp(e->filterName, filter) == 0 && ImportParams::Equals(e->params, p))
            return e;
    return nullptr;
}

ImportElement *ImportListe::Add(const char *file, const char *filter, const ImportParams &p) {
    if (ImportElement *e = Find(file, filter, p)) {
        e->useCount++;
        return e;
    }
    ImportElement *e = new ImportElement(file, filter, p);
    UI_LIST::Add(e);
    return e;
}

int ReadImportsChunk(j8ifstream &s) {
    int16_t count = 0;
    s.ReadShort(count);
    for (int i = 0; i < count && s.Good(); i++) {
        char file[kMaxImportFileName + 1], filter[kMaxImportFilterName + 1];
        s.ReadCountedString(file, sizeof file).ReadCountedString(filter, sizeof filter);
        ImportParams p;
        s.ReadShort(p.xScalePercent).ReadShort(p.yScalePercent).ReadShort(p.flags);
        s.ReadLong(p.joinDistance).ReadLong(p.resolution);
        int16_t uses = 0;
        s.ReadShort(uses);
        // After a failed read the fields hold zeros, so the half-read entry is dropped before a
        // record is made of it.
        if (!s.Good()) break;
        // A name stored as no text comes back as none.
        ImportElement *e =
            new ImportElement(file[0] ? file : nullptr, filter[0] ? filter : nullptr, p);
        e->useCount = uses;
        // The base class is named because ImportListe::Add hides its Add and takes names and
        // parameters, not a finished record.
        importList->UI_LIST::Add(e);
    }
    return 0;
}

void WriteImportsChunk(j8ofstream &s) {
    s.WriteShort(int16_t(importList->Count()));
    for (ImportElement *e = importList->First(); e; e = e->Next()) {
        s.WriteCountedString(e->fileName).WriteCountedString(e->filterName);
        const ImportParams &p = e->params;
        s.WriteShort(p.xScalePercent).WriteShort(p.yScalePercent).WriteShort(p.flags);
        s.WriteLong(p.joinDistance).WriteLong(p.resolution).WriteShort(e->useCount);
    }
}
