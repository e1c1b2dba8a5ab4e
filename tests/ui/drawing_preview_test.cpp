// The head of a drawing file as the file dialog previews it: versions, the stored picture, a
// long description, the comment, and heads that are no drawing, damaged or cut short.
#include "ui/drawing_preview.h"

#include <gtest/gtest.h>

#include "document/j8stream.h"
#include "drawing_head.h"

namespace {

// Feeds hand-built file heads to the preview reader and compares what it reports: whether the
// bytes are a drawing, its version, and which of picture, description and comment could be read.
// The heads come from DrawingHead, which links its chunks by stored positions, so damage to one
// position cuts off what follows. The second test looks at the image buffer, which the caller owns
// and passes in again for the next file.
TEST(DrawingPreview, WhatTheHeadHolds) {
    std::vector<uint8_t> whole = DrawingHead("J8TKX V3.1", "Fl\xFCgel", "Schnitt");
    std::vector<uint8_t> damagedNext = whole;
    // The header text takes 11 bytes with its terminator, and the chunk's line feed, tag and one
    // further byte take 5, so the position fills bytes 16 to 19, lowest byte first. 0x7F in the
    // last one makes it more than two billion.
    damagedNext[11 + 5] = 0xFF; // the position of the chunk after "PIC" lies far behind the end
    damagedNext[11 + 8] = 0x7F;
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        bool drawing, tooNew, picture;
        // Both digits of the version as one number: "V3.1" gives 31.
        int16_t version;
        const char *description; // null: none read
        // An empty comment counts as none read, whereas an empty description still counts as read.
        const char *comment;     // null: none read
    } cases[] = {
        {"a drawing of this version", whole, true, false, true, 31, "Fl\xFCgel", "Schnitt"},
        {"a newer version", DrawingHead("J8TKX V4.5", "x", "", false), true, false, false, 45, "x",
         nullptr},
        {"too new for any reader", DrawingHead("J8TKX V6.5", "", "c"), true, true, true, 65, "",
         "c"},
        {"a long description", DrawingHead("J8TKX V3.1", std::string(30, 'd'), ""), true, false,
         true, 31, "dddddddddddddddddddd...", nullptr},
        {"no drawing",
         {'H', 'E', 'L', 'L', 'O', 0, 1, 2, 3},
         false,
         false,
         false,
         0,
         nullptr,
         nullptr},
        {"cut inside the picture", std::vector<uint8_t>(whole.begin(), whole.begin() + 60), true,
         false, false, 31, nullptr, nullptr},
        {"a damaged chunk position", damagedNext, true, false, true, 31, nullptr, nullptr},
    };
    GfxImage image;
    for (const Case &c : cases) {
        j8ifstream stream(c.bytes.data(), c.bytes.size());
        DrawingPreview preview;
        ReadDrawingPreview(stream, preview, image);
        EXPECT_EQ(preview.drawing, c.drawing) << c.name;
        EXPECT_EQ(preview.tooNew, c.tooNew) << c.name;
        EXPECT_EQ(preview.picture, c.picture) << c.name;
        if (c.drawing) {
            EXPECT_EQ(preview.version, c.version) << c.name;
        }
        EXPECT_EQ(preview.hasDescription, c.description != nullptr) << c.name;
        if (c.description) {
            EXPECT_EQ(preview.description, c.description) << c.name;
        }
        EXPECT_EQ(preview.hasComment, c.comment != nullptr) << c.name;
        if (c.comment) {
            EXPECT_EQ(preview.comment, c.comment) << c.name;
        }
        if (c.picture) {
            EXPECT_EQ(image.width, 4) << c.name;
            // The picture is filled with 0x9C, two pixels to a byte with the left one in the high
            // half, so even columns are 9 and odd ones 12.
            EXPECT_EQ(image.Pixel(0, 0), 9) << c.name;
            EXPECT_EQ(image.Pixel(1, 1), 12) << c.name;
        }
    }
}

TEST(DrawingPreview, ThePictureBufferOnlyGrows) {
    GfxImage image;
    image.data.assign(1000, 7);
    std::vector<uint8_t> bytes = DrawingHead("J8TKX V3.1", "", "");
    j8ifstream stream(bytes.data(), bytes.size());
    DrawingPreview preview;
    ReadDrawingPreview(stream, preview, image);
    ASSERT_TRUE(preview.picture);
    EXPECT_EQ(image.data.size(), 1000u);
    // The 4 x 2 picture fills bytes 0 to 3, so byte 4 is the first one behind it and must have
    // lost its 7.
    EXPECT_EQ(image.data[4], 0) << "what lies behind the picture is cleared";
}

} // namespace
