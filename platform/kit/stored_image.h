// Screen images kept in the resource storage: an object of class ZIL_CLASS_IMAGE holding the
// 86-byte image header of the graphics library and then the pixel data (the header's data size
// halved, plus one, in 16-bit words).
#pragma once

#include "platform/gfx/image.h"

class ZIL_STORAGE;

// Reads the image name of the directory into image; false (image unchanged) when the storage
// has no such image or it is damaged.
bool KitLoadStoredImage(ZIL_STORAGE *storage, const char *directory, const char *name,
                        GfxImage &image);
