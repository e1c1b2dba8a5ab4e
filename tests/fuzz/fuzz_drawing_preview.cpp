// Fuzz target of the file dialog's preview: the head of a drawing file read from the bytes.
#include <cstddef>
#include <cstdint>

#include "document/j8stream.h"
#include "platform/gfx/image.h"
#include "ui/drawing_preview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    j8ifstream stream(data, size);
    DrawingPreview preview;
    GfxImage image;
    ReadDrawingPreview(stream, preview, image);
    return 0;
}
