// PCX files: a hand-built fixture, round trips, and refused damaged files.
#include "platform/gfx/draw.h"
#include "platform/gfx/pcx.h"
#include "platform/gfx/surface.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A 4x2 picture, 1 bit x 4 planes, 2 bytes per plane row, run-length encoded.
std::vector<uint8_t> Fixture() {
    std::vector<uint8_t> f(128, 0);
    f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 1;
    f[8] = 3, f[10] = 1;                            // xmax 3, ymax 1
    f[16 + 3] = 0, f[16 + 4] = 0, f[16 + 5] = 0xA8; // colour 1 blue
    f[65] = 4, f[66] = 2;
    // Row 0: colours 1, 2, 4, 8 -> plane 0 = 0x80, plane 1 = 0x40, plane 2 = 0x20, plane 3 = 0x10.
    const uint8_t row0[] = {0xC1, 0x80, 0x00, 0x40, 0x00, 0x20, 0x00, 0x10, 0x00};
    // Row 1: all colour 15 -> 0xF0 in every plane; bytes from 0xC0 up travel as runs.
    const uint8_t row1[] = {0xC1, 0xF0, 0x00, 0xC1, 0xF0, 0x00, 0xC1, 0xF0, 0x00, 0xC1, 0xF0, 0x00};
    f.insert(f.end(), row0, row0 + sizeof row0);
    f.insert(f.end(), row1, row1 + sizeof row1);
    return f;
}

TEST(GfxPcx, ReadsTheHandBuiltFixture) {
    std::vector<uint8_t> f = Fixture();
    GfxImage image;
    GfxRgb palette[16];
    ASSERT_EQ(GfxDecodePcx(f.data(), f.size(), image, palette), GFX_PCX_OK);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    const int expected[2][4] = {{1, 2, 4, 8}, {15, 15, 15, 15}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.Pixel(x, y), expected[y][x]) << x << "," << y;
    EXPECT_EQ(palette[1].blue, 42);
}

TEST(GfxPcx, RefusesDamagedFiles) {
    struct Case {
        const char *name;
        size_t offset; // where the change goes; size_t(-1) truncates instead
        uint8_t value;
        int expected;
    } cases[] = {
        {"not pcx", 0, 0x0B, GFX_PCX_BAD_HEADER},
        {"unknown encoding", 2, 0, GFX_PCX_BAD_HEADER},
        {"three planes", 65, 3, GFX_PCX_BAD_HEADER},
        {"rows too short", 66, 0, GFX_PCX_BAD_HEADER},
        {"negative width", 9, 0x80, GFX_PCX_BAD_SIZE},
        {"truncated", size_t(-1), 0, GFX_PCX_TRUNCATED},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> f = Fixture();
        if (c.offset == size_t(-1))
            f.resize(f.size() - 3);
        else
            f[c.offset] = c.value;
        GfxImage image;
        image.width = 77;
        EXPECT_EQ(GfxDecodePcx(f.data(), f.size(), image, nullptr), c.expected) << c.name;
        EXPECT_EQ(image.width, 77) << c.name << ": the image was changed";
    }
    GfxImage image;
    EXPECT_EQ(GfxDecodePcx(nullptr, 0, image, nullptr), GFX_PCX_BAD_HEADER);
}

TEST(GfxPcx, WriteReadRoundTripAndDraw) {
    ASSERT_EQ(GfxSetVideoMode(GFX_MODE_VGA), 0);
    GfxImage image;
    image.width = 37; // odd, and wider than one run
    image.height = 5;
    image.data.assign(image.DataSize(), 0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x)
            image.SetPixel(x, y, uint8_t(x < 20 ? 12 : (x * 7 + y) % 16));
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("j8_pcx_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "pic.pcx").string();
    ASSERT_EQ(GfxWritePcx(path, image, nullptr), GFX_PCX_OK);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    GfxImage back;
    ASSERT_EQ(GfxReadPcx(path, back, nullptr), GFX_PCX_OK);
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.data, image.data);
    ASSERT_EQ(GfxDrawImageFile(path, 3, 4, GFX_PUT_FILE | GFX_PUT_COPY), GFX_PCX_OK);
    EXPECT_EQ(GfxGetPixel(3 + 36, 4 + 4), image.Pixel(36, 4));
    EXPECT_EQ(GfxDrawImageFile((dir / "missing.pcx").string(), 0, 0, GFX_PUT_COPY),
              GFX_PCX_NOT_FOUND);
    // A write into a folder that does not exist fails and leaves nothing behind.
    EXPECT_EQ(GfxWritePcx((dir / "no" / "x.pcx").string(), image, nullptr), GFX_PCX_WRITE_FAILED);
    std::filesystem::remove_all(dir);
}

} // namespace
