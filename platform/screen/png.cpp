// PNG snapshots through libpng; errors come back through longjmp from libpng's handler.
#include "platform/screen/png.h"

#include <cstdio>
#include <png.h>
#include <string>
#include <unistd.h>

namespace {

void SetError(std::string *error, const std::string &text) {
    if (error) *error = text;
}

// The libpng part of the write; a libpng error jumps back here and gives false.
bool WriteRows(png_structp png, png_infop info, FILE *f, const GfxSurface &surface,
               std::vector<uint8_t> &row) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(surface.Width()), png_uint_32(surface.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    uint8_t lut[16][3];
    for (int c = 0; c < 16; ++c)
        surface.palette.Rgb8(c, lut[c][0], lut[c][1], lut[c][2]);
    for (int y = 0; y < surface.Height(); ++y) {
        const uint8_t *src = surface.Row(y);
        for (int x = 0; x < surface.Width(); ++x)
            for (int k = 0; k < 3; ++k)
                row[size_t(x) * 3 + k] = lut[src[x] & 15][k];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool WriteSurfacePng(const std::string &path, const GfxSurface &surface, std::string *error) {
    // Each writer has a file of its own until the rename: two processes that write the same
    // picture at once do not take each other's file away.
    std::string tmp = path + "." + std::to_string(getpid()) + ".tmp";
    FILE *f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        SetError(error, "cannot create " + tmp);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(surface.Width()) * 3);
    bool ok = png && info && WriteRows(png, info, f, surface, row);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        std::remove(tmp.c_str());
        SetError(error, "cannot write " + path);
    }
    return ok;
}

bool ReadPngRgb(const std::string &path, int &width, int &height, std::vector<uint8_t> &rgb,
                std::string *error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        SetError(error, "cannot read " + path + ": " + image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        SetError(error, "cannot decode " + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    rgb = std::move(buffer);
    return true;
}
