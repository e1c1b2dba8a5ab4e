// Point-list filter: imports plain lists of coordinates and the module's own point lists, and
// exports drawings in its own form (see point_list_reader.h for what is read).
//
// The own form, one item per line:
//     J8PTS 1                 first line: the format and its version
//     # ...                   a comment (anywhere)
//     contour LAYER           starts a contour on the layer (0 to 255)
//     X Y                     a point, in units of the file (the program's resolution scales them)
//     end                     finishes the contour
// Blank lines are ignored. A closed contour repeats its first point as its last.
#include "filters/pointlist/point_list_reader.h"
#include "platform/extender/filter_abi.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const J8FilterCallbacks *program = nullptr;

// The module's own file name, for its filter lines.
std::string ModuleFileName() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&ModuleFileName), &info) || !info.dli_fname) return "";
    const char *name = std::strrchr(info.dli_fname, '/');
    return name ? name + 1 : info.dli_fname;
}

void Fill(char *buffer, size_t size, const std::string &text) {
    std::snprintf(buffer, size, "%s", text.c_str());
}

int16_t Fail(const char *text, long lineNumber) {
    char message[160];
    std::snprintf(message, sizeof message, "Zeile %ld: %s", lineNumber, text);
    program->showError(message);
    return 1;
}

// Hands the contours to the program as the reader finds them.
class ProgramSink : public PointListSink {
public:
    void Begin(float x, float y, int layer) override {
        // The program judges the values itself; they go over as they stand.
        element = program->newElement(x, y, int16_t(layer));
    }
    void Add(float x, float y) override { program->addElement(element, x, y); }
    void End() override {
        program->closeElement(element);
        element = 0;
    }
    bool Progress(size_t done, size_t total) override {
        return program->showBar(int32_t(total), int32_t(done)) != 0;
    }

private:
    uint32_t element = 0;
};

// The whole file; false when it cannot be read.
bool ReadFile(const char *path, std::string &bytes) {
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    bool good = !std::ferror(f);
    std::fclose(f);
    return good;
}

int16_t Import(const char *path) {
    std::string bytes;
    if (!ReadFile(path, bytes)) return 1;
    program->startDecode();
    ProgramSink sink;
    std::string error;
    long refused = ReadPointList(bytes.data(), bytes.size(), sink, error);
    int16_t result = 0;
    if (refused > 0)
        result = Fail(error.c_str(), refused);
    else if (refused < 0)
        result = 1; // the operator cancelled
    program->showBar(1, 1);
    program->endDecode();
    return result;
}

// Writes through a temporary file and a rename, so that a failed export leaves an existing file
// as it was.
int16_t Export(const char *path) {
    std::string temporary = std::string(path) + ".$$$";
    std::FILE *f = std::fopen(temporary.c_str(), "wb");
    if (!f) return 1;
    std::fprintf(f, "J8PTS 1\n");
    float x = 0, y = 0;
    int16_t code = 0;
    bool open = false;
    for (int16_t more = program->firstPoint(&x, &y, &code); more;
         more = program->nextPoint(&x, &y, &code)) {
        if (code >= 4096) {
            if (open) std::fprintf(f, "end\n");
            std::fprintf(f, "contour %d\n", code - 4096);
            open = true;
        }
        std::fprintf(f, "%.6g %.6g\n", double(x), double(y));
    }
    if (open) std::fprintf(f, "end\n");
    bool good = std::fflush(f) == 0 && !std::ferror(f);
    good = std::fclose(f) == 0 && good;
    if (!good || std::rename(temporary.c_str(), path) != 0) {
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void _CALLBACKS(const J8FilterCallbacks *table, uint16_t) {
    program = table && table->size >= sizeof(J8FilterCallbacks) ? table : nullptr;
}

__attribute__((visibility("default"))) void _DEFIMP(char *buffer) {
    Fill(buffer, 80, "Punktliste," + ModuleFileName() + ",*.pts;*.txt,");
}

__attribute__((visibility("default"))) void _DEFEXP(char *buffer) {
    Fill(buffer, 80, "Punktliste," + ModuleFileName() + ",pts,*.pts,");
}

__attribute__((visibility("default"))) int16_t _VERSION(char *buffer) {
    Fill(buffer, 512,
         "Punktliste 1.1\nImport und Export von Konturen als Textliste.\n"
         "Import: je Zeile ein Punkt aus zwei Zahlen X und Y, getrennt durch\n"
         "Leerzeichen, Tabulator, Komma oder Semikolon (dann darf ein Komma\n"
         "Dezimalzeichen sein). Die erste Zeile darf ein Name sein; eine\n"
         "Leerzeile trennt die Konturen; Zeilen mit # sind Kommentare.\n"
         "Auch die eigene Form mit der Kopfzeile J8PTS 1 wird gelesen.");
    return 1;
}

// A file that cannot be opened is refused before any parameters are asked for; what is in it
// is judged by the import, which names the line it refuses.
__attribute__((visibility("default"))) int16_t START_DECODER(char *path, uint8_t *) {
    std::FILE *f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return 1;
    std::fclose(f);
    return 0;
}

__attribute__((visibility("default"))) int16_t _IMPORT(char *path) {
    if (!program || !path) return 1;
    return Import(path);
}

__attribute__((visibility("default"))) int16_t _EXPORT(char *path) {
    if (!program || !path) return 1;
    return Export(path);
}
}
