// Point-list filter: imports and exports drawings as plain text point lists.
//
// The format, one item per line:
//     J8PTS 1                 first line: the format and its version
//     # ...                   a comment (anywhere)
//     contour LAYER           starts a contour on the layer (1 to 255)
//     X Y                     a point, in units of the file (the program's resolution scales them)
//     end                     finishes the contour
// Blank lines are ignored. A closed contour repeats its first point as its last.
#include "platform/extender/filter_abi.h"

#include <dlfcn.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

bool IsHeader(const char *line) {
    return std::strncmp(line, "J8PTS 1", 7) == 0;
}

// Strips the line end and leading blanks.
char *Trim(char *line) {
    line[std::strcspn(line, "\r\n")] = 0;
    while (*line == ' ' || *line == '\t')
        ++line;
    return line;
}

long FileLength(std::FILE *f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return 0;
    long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return n < 0 ? 0 : n;
}

int16_t Fail(const char *text, long lineNumber) {
    char message[160];
    std::snprintf(message, sizeof message, "Zeile %ld: %s", lineNumber, text);
    program->showError(message);
    return 1;
}

int16_t Import(const char *path) {
    std::FILE *f = std::fopen(path, "rb");
    if (!f) return 1;
    long total = FileLength(f);
    program->startDecode();
    char buffer[256];
    long lineNumber = 0;
    uint32_t element = 0;
    int16_t layer = 1;
    int16_t result = 0;
    bool headerSeen = false;
    while (std::fgets(buffer, sizeof buffer, f)) {
        ++lineNumber;
        char *line = Trim(buffer);
        if (!headerSeen) {
            if (!IsHeader(line)) {
                result = Fail("keine Punktliste", lineNumber);
                break;
            }
            headerSeen = true;
            continue;
        }
        if (!*line || *line == '#') continue;
        if (lineNumber % 64 == 0 && program->showBar(int32_t(total), int32_t(std::ftell(f)))) {
            result = 1; // the operator cancelled
            break;
        }
        if (std::strncmp(line, "contour", 7) == 0) {
            if (element) {
                result = Fail("Kontur ohne Ende", lineNumber);
                break;
            }
            layer = int16_t(std::atoi(line + 7));
            element = 0;
            continue;
        }
        if (std::strcmp(line, "end") == 0) {
            if (element) program->closeElement(element);
            element = 0;
            continue;
        }
        char *rest = nullptr;
        errno = 0;
        float x = std::strtof(line, &rest);
        char *after = nullptr;
        float y = std::strtof(rest, &after);
        if (rest == line || after == rest || errno != 0) {
            result = Fail("kein Punkt", lineNumber);
            break;
        }
        // The program judges the values itself; they go over as they stand.
        if (!element)
            element = program->newElement(x, y, layer);
        else
            program->addElement(element, x, y);
    }
    std::fclose(f);
    if (result == 0 && element) program->closeElement(element);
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
    Fill(buffer, 512, "Punktliste 1.0\nImport und Export von Konturen als Textliste.");
    return 1;
}

// Refuses a file that is no point list before any parameters are asked for.
__attribute__((visibility("default"))) int16_t START_DECODER(char *path, uint8_t *) {
    std::FILE *f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return 1;
    char line[16] = "";
    bool ok = std::fgets(line, sizeof line, f) && IsHeader(line);
    std::fclose(f);
    return ok ? 0 : 1;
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
