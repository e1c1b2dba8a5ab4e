// Feeds outside bytes to the PCX reader and the image-header reader.
#include "platform/gfx/image.h"
#include "platform/gfx/pcx.h"
#include "platform/gfx/surface.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (!GfxScreen()) GfxSetVideoMode(GFX_MODE_VGA);
    GfxImage image;
    GfxDecodePcx(data, size, image, nullptr);
    if (size >= GFX_IMAGE_HEADER_SIZE) GfxDecodeImageHeader(data, image);
    return 0;
}
