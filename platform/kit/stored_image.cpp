// Screen images from the resource storage.
#include "platform/kit/stored_image.h"

#include "platform/kit/storage.h"

bool KitLoadStoredImage(ZIL_STORAGE *storage, const char *directory, const char *name,
                        GfxImage &image) {
    if (!storage || !name) return false;
    const ZIL_STORAGE_ENTRY *entry = storage->Find(directory, name, ZIL_CLASS_IMAGE);
    if (!entry) return false;
    ZIL_STORAGE_OBJECT object(*storage, *entry);
    uint16_t ignored;
    uint8_t header[GFX_IMAGE_HEADER_SIZE];
    object.Load(&ignored);
    if (object.Load(header, 1, GFX_IMAGE_HEADER_SIZE) < 0) return false;
    GfxImage read;
    if (GfxDecodeImageHeader(header, read) != GFX_IMAGE_OK) return false;
    // The header announces at least the bytes the picture needs (the decoder checks it); only
    // those are read, so a damaged size field cannot ask for more memory than the picture.
    if (object.Load(read.data.data(), 1, int(read.DataSize())) < 0) return false;
    image = std::move(read);
    return true;
}
