// Listing print filter: prints the outlines of a drawing as a readable list of points, one
// contour after another, to a text file (a printer port or spool file, as the operator chooses).
// It is a print filter only: it has no import entry, and the scan does not find it (print filters
// are entered in section "DRUCKEN" by hand).
#include "platform/extender/filter_abi.h"

#include <cstdio>
#include <string>

namespace {

const J8FilterCallbacks *program = nullptr;
std::string heading;

} // namespace

extern "C" {

__attribute__((visibility("default"))) void _CALLBACKS(const J8FilterCallbacks *table, uint16_t) {
    program = table && table->size >= sizeof(J8FilterCallbacks) ? table : nullptr;
}

__attribute__((visibility("default"))) int16_t _VERSION(char *buffer) {
    std::snprintf(buffer, 512, "Punktliste drucken 1.0");
    return 1;
}

// The configuration text becomes the heading of the listing.
__attribute__((visibility("default"))) void _START_ENCODER(char *configuration) {
    heading = configuration ? configuration : "";
}

__attribute__((visibility("default"))) int16_t _EXPORT(char *path) {
    if (!program || !path) return 1;
    std::FILE *f = std::fopen(path, "wb");
    if (!f) return 1;
    if (!heading.empty()) std::fprintf(f, "%s\n", heading.c_str());
    float xMin = 0, yMin = 0, zMin = 0, xMax = 0, yMax = 0, zMax = 0;
    program->getRegion(&xMin, &yMin, &zMin, &xMax, &yMax, &zMax);
    std::fprintf(f, "Bereich %.3f %.3f bis %.3f %.3f\n", double(xMin), double(yMin), double(xMax),
                 double(yMax));
    float x = 0, y = 0;
    int16_t code = 0;
    int contours = 0;
    for (int16_t more = program->firstPoint(&x, &y, &code); more;
         more = program->nextPoint(&x, &y, &code)) {
        if (code >= 4096)
            std::fprintf(f, "Kontur %d (Ebene %d, %d Punkte)\n", ++contours, code - 4096,
                         int(program->getNumPoints()));
        std::fprintf(f, "  %.3f %.3f\n", double(x), double(y));
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
}
