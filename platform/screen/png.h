// PNG snapshots of the screen surface through libpng.
#pragma once

#include "platform/gfx/surface.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the surface in the colours its palette shows, 8-bit RGB, through a temporary file that
// replaces path only when complete. On failure returns false and says why in error.
bool WriteSurfacePng(const std::string &path, const GfxSurface &surface, std::string *error);

// Reads a PNG into 8-bit RGB triplets, row by row (tests read snapshots back with it).
bool ReadPngRgb(const std::string &path, int &width, int &height, std::vector<uint8_t> &rgb,
                std::string *error);
