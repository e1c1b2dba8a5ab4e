// The drawing header chunks, the preview image and the information dialog's logic.
#include "document/header_chunks.h"

#include <gtest/gtest.h>
#include <string>

#include "document/drawing_file.h"
#include "document/globals.h"
#include "document/j8stream.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "settings_temp_dir.h"

namespace {

// Built from iterators, so NUL bytes in the chunk are kept and count in comparisons.
std::string Bytes(const j8ofstream &out) {
    return std::string(out.Bytes().begin(), out.Bytes().end());
}

// A stream over a payload, behind a version-31 file header.
struct PayloadStream {
    // The explicit length 16 covers the text up to and including \x1a; with the NUL added, the
    // payload starts at byte 17.
    explicit PayloadStream(const std::string &payload)
        : file(std::string("J8TKX V3.1/V4R6\x1a", 16) + '\0' + payload),
          stream(file.data(), file.size()) {}
    // Must stay declared before stream: members are initialised in this order, and stream is built
    // on file's data.
    std::string file;
    j8ifstream stream;
};

// The description, flags, comment and modified mark are globals, so each test starts with them
// cleared.
class HeaderChunksTest : public ::testing::Test {
protected:
    void SetUp() override {
        drawingHeader.Clear();
        ClearDrawingComment();
        documentModified = 0;
    }
    SettingsTempDir dir;
};

TEST_F(HeaderChunksTest, DescriptionChunkIsByteExact) {
    std::string text(39, 'd');
    // The description holds 39 characters; the text passed is longer, so the cut happens when it
    // is set.
    SetDrawingDescription(text + "cut off");
    drawingHeader.flags = 0x01020304;
    j8ofstream out;
    WriteHeaderChunk(out);
    // The length byte counts the terminator, 39 + 1 = 40. The flags follow with the lowest byte
    // first.
    EXPECT_EQ(Bytes(out), std::string(1, char(40)) + text + '\0' + "\x04\x03\x02\x01");

    // Cleared so that the values checked below can come from the chunk alone.
    drawingHeader.Clear();
    PayloadStream in(Bytes(out));
    EXPECT_EQ(ReadHeaderChunk(in.stream), 0);
    EXPECT_EQ(std::string(drawingDescription), text);
    EXPECT_EQ(drawingHeader.flags, 0x01020304u);
}

TEST_F(HeaderChunksTest, LongStoredDescriptionIsCutAndFlagsStayInStep) {
    std::string stored(60, 'x');
    // The length byte is 61 for 60 characters and their NUL. The reader must consume all of them,
    // although it keeps 39. If it stopped after 40 bytes, the flags would be made of x characters
    // instead of 0x10.
    PayloadStream in(std::string(1, char(61)) + stored + '\0' + std::string("\x10\x00\x00\x00", 4) +
                     "junk");
    ReadHeaderChunk(in.stream);
    EXPECT_EQ(std::string(drawingDescription), std::string(39, 'x'));
    EXPECT_EQ(drawingHeader.flags, 0x10u);
}

TEST_F(HeaderChunksTest, EmptyDescriptionAndNoComment) {
    j8ofstream out;
    WriteHeaderChunk(out);
    WriteCommentChunk(out);
    // Two bytes for the empty description (count 1 and its NUL), four for the flags and two for a
    // comment length of 0.
    EXPECT_EQ(Bytes(out), std::string("\x01\0\0\0\0\0\0\0", 8));
}

TEST_F(HeaderChunksTest, CommentChunk) {
    SetDrawingComment("Hallo");
    j8ofstream out;
    WriteCommentChunk(out);
    // The comment's length is a 16-bit value, low byte first, and counts the NUL: 5 + 1 = 6.
    EXPECT_EQ(Bytes(out), std::string("\x06\x00Hallo\x00", 8));
    ClearDrawingComment();
    PayloadStream in(Bytes(out));
    ReadCommentChunk(in.stream);
    EXPECT_TRUE(hasDrawingComment);
    EXPECT_EQ(drawingComment, "Hallo");

    SetDrawingComment("");
    j8ofstream empty;
    WriteCommentChunk(empty);
    // Length 1 with a lone NUL is an empty comment; length 0 means that there is none.
    EXPECT_EQ(Bytes(empty), std::string("\x01\x00\x00", 3)) << "an empty comment is a comment";
}

TEST_F(HeaderChunksTest, CommentReaderRefusesImpossibleLengths) {
    // The literals are split after \x00 and \xFF because a hex escape takes every hex digit that
    // follows, and a, b and c are such digits. \x10\x00 announces 16 bytes where three follow, so
    // the stream goes bad and the old comment stays. \xFF\xFF is -1 as a signed length and is
    // skipped with the stream still good.
    struct Case {
        const char *what;
        std::string payload;
        bool readable;
        const char *comment; // after reading, starting from "before"
    } cases[] = {
        {"none stored", std::string("\0\0", 2), true, "before"},
        {"negative length",
         std::string("\xFF\xFF"
                     "abc",
                     5),
         true, "before"},
        {"longer than the payload",
         std::string("\x10\x00"
                     "abc",
                     5),
         false, "before"},
        {"no terminator",
         std::string("\x03\x00"
                     "abc",
                     5),
         true, "abc"},
        {"terminator inside",
         std::string("\x05\x00"
                     "ab\0cd",
                     7),
         true, "ab"},
    };
    for (const Case &c : cases) {
        SetDrawingComment("before");
        PayloadStream in(c.payload);
        // The return value is 0 in each case, even the unreadable one; a failed read shows in the
        // state of the stream.
        EXPECT_EQ(ReadCommentChunk(in.stream), 0) << c.what;
        EXPECT_EQ(in.stream.Good(), c.readable) << c.what;
        EXPECT_EQ(drawingComment, c.comment) << c.what;
    }
}

TEST_F(HeaderChunksTest, CommentLengthIsLimitedWhereItIsSet) {
    // 40000 is more than a signed 16-bit length can hold, so the text has to be shortened before
    // it is written.
    SetDrawingComment(std::string(40000, 'c'));
    EXPECT_EQ(drawingComment.size(), size_t(kMaxCommentLength));
    j8ofstream out;
    WriteCommentChunk(out);
    std::string b = Bytes(out);
    // The uint8_t casts keep a byte of 0x80 or more from being sign-extended when the two halves
    // are combined.
    EXPECT_EQ(uint8_t(b[0]) | uint8_t(b[1]) << 8, kMaxCommentLength + 1);
    EXPECT_EQ(b.size(), size_t(2 + kMaxCommentLength + 1));
    PayloadStream in(b);
    ClearDrawingComment();
    ReadCommentChunk(in.stream);
    EXPECT_EQ(drawingComment.size(), size_t(kMaxCommentLength));
}

TEST_F(HeaderChunksTest, PreviewChunkCarriesTheCapturedImage) {
    GfxSurface *screen = GfxUseSurface(64, 48);
    screen->Fill(0);
    screen->Set(10, 5, 12);
    screen->Set(13, 7, 3);
    // The bounds are inclusive: 13 - 10 + 1 = 4 columns and 7 - 5 + 1 = 3 rows.
    previewRegion = {10, 5, 13, 7}; // 4 x 3 pixels
    j8ofstream out;
    WritePreviewChunk(out);
    std::string b = Bytes(out);
    // 86 bytes come before the pixels. Each byte holds two pixels, so a row of 4 takes 2 bytes and
    // three rows take 6.
    ASSERT_EQ(b.size(), size_t(86 + 6));
    EXPECT_EQ(b.substr(0, 2), "\x7A\x52");
    EXPECT_EQ(b.substr(20, 2), "\x7A\x52") << "the mark stands at both places readers test";
    EXPECT_EQ(b.substr(36, 4), std::string("\x06\0\0\0", 4));
    for (int offset : {48, 56, 62})
        EXPECT_EQ(b.substr(size_t(offset), 4), std::string(4, '\0')) << offset;
    // The left pixel sits in the upper half of the byte: colour 12 at the top left gives C0,
    // colour 3 at the bottom right gives 03.
    EXPECT_EQ(b.substr(86), std::string("\xC0\x00\x00\x00\x00\x03", 6));
}

TEST_F(HeaderChunksTest, PreviewRoundTripsThroughTheDrawingFile) {
    GfxSurface *screen = GfxUseSurface(64, 48);
    screen->Fill(1);
    // The marked pixel is the region's top left corner, so it must come back as Pixel(0, 0) of the
    // image.
    screen->Set(2, 3, 9);
    previewRegion = {2, 3, 21, 12};
    SetDrawingDescription("Flügel");
    SetDrawingComment("Kommentar");
    ASSERT_EQ(SaveDrawingFile("p.tkx"), 1);
    std::string file = SettingsTempDir::Read("p.tkx");
    // The file header takes 17 bytes, so the first chunk's tag starts at offset 17.
    EXPECT_EQ(file.substr(17, 5), "\nPIC\x10") << "the preview is the first chunk";

    GfxImage *image = ReadPreviewImage("p.tkx");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 20);
    EXPECT_EQ(image->height, 10);
    EXPECT_EQ(image->Pixel(0, 0), 9);
    EXPECT_EQ(image->Pixel(5, 5), 1);
    GfxFreeImage(image);

    // Cleared so that the description and comment below must come from the file.
    drawingHeader.Clear();
    ClearDrawingComment();
    j8ifstream in("p.tkx");
    ASSERT_EQ(ReadDrawingChunks(in), 1);
    EXPECT_STREQ(drawingDescription, "Flügel");
    EXPECT_EQ(drawingComment, "Kommentar");
}

TEST_F(HeaderChunksTest, OldOrMissingPreviewIsSkipped) {
    GfxUseSurface(64, 48);
    previewRegion = {0, 0, 7, 7};
    ASSERT_EQ(SaveDrawingFile("old.tkx"), 1);
    // In the offsets that follow, 17 is the file header and 9 the chunk's bytes before the preview
    // data; the two marks stand at 0 and 20 of that data. Zeroing one byte of each is enough to
    // spoil both.
    std::string file = SettingsTempDir::Read("old.tkx");
    // An old preview has neither mark.
    file[17 + 9] = file[17 + 9 + 20] = 0;
    SettingsTempDir::Write("old.tkx", file);
    EXPECT_EQ(ReadPreviewImage("old.tkx"), nullptr);
    EXPECT_EQ(ReadPreviewImage("missing.tkx"), nullptr);
    // Without a screen the chunk holds an empty image that readers skip as well.
    previewRegion = {0, 0, -1, -1};
    ASSERT_EQ(SaveDrawingFile("empty.tkx"), 1);
    EXPECT_EQ(ReadPreviewImage("empty.tkx"), nullptr);
    // Skipping the preview must not stop the reader: the rest of the file still loads.
    j8ifstream in("empty.tkx");
    EXPECT_EQ(ReadDrawingChunks(in), 1);
}

TEST_F(HeaderChunksTest, PreviewTransformCentresTheDrawing) {
    PreviewRegion r = {100, 50, 199, 149}; // 100 x 100 pixels
    struct Case {
        const char *what;
        // Given as left, top, right, bottom, with the top above the bottom in drawing units.
        Box box;
    } cases[] = {
        {"wide", {0, 10, 200, 0}},
        {"tall", {-5, 40, 5, -40}},
        {"zero width", {3, 20, 3, 0}},
    };
    for (const Case &c : cases) {
        PreviewTransform t = ComputePreviewTransform(c.box, r);
        int left, top, right, bottom;
        PreviewPixel(t, r, c.box.left, c.box.top, left, top);
        PreviewPixel(t, r, c.box.right, c.box.bottom, right, bottom);
        // The inclusive field 100 to 199 has its centre at 149.5, so 150 within one pixel allows
        // for rounding.
        EXPECT_NEAR((left + right) / 2.0, 150, 1) << c.what;
        EXPECT_NEAR((top + bottom) / 2.0, 100, 1) << c.what;
        EXPECT_GE(left, r.left) << c.what;
        EXPECT_LE(right, r.right + 1) << c.what;
        EXPECT_GE(top, r.top) << c.what;
        EXPECT_LE(bottom, r.bottom + 1) << c.what;
        EXPECT_LT(top, bottom) << c.what << ": y grows upwards in the drawing";
    }
    PreviewTransform t = ComputePreviewTransform({3, 20, 3, 0}, r);
    // The height of 20 is scaled as 22, leaving a tenth as margin: 100 / 22 is about 4.545. The
    // width of 0 must stay out of the division.
    EXPECT_NEAR(t.scale, 100 / 22.0f, 1e-4) << "zero width: scaled by the height alone";
}

TEST_F(HeaderChunksTest, DrawPreviewContourDrawsItsSegments) {
    GfxSurface *screen = GfxUseSurface(64, 48);
    screen->Fill(0);
    gfxClipRect = {0, 0, 63, 47};
    PreviewRegion r = {0, 0, 21, 21};
    P_LIST line;
    line.Add(new gpoint(0, 0));
    line.Add(new gpoint(10, 0));
    PreviewTransform t = ComputePreviewTransform({0, 10, 10, 0}, r);
    DrawPreviewContour(t, r, line, 5);
    int x1, y1, x2, y2;
    // The ends are found with the same transform that drew the line, so the check does not depend
    // on the margin.
    PreviewPixel(t, r, 0, 0, x1, y1);
    PreviewPixel(t, r, 10, 0, x2, y2);
    EXPECT_EQ(screen->Get(x1, y1), 5);
    EXPECT_EQ(screen->Get(x2, y2), 5);
    EXPECT_EQ(screen->Get((x1 + x2) / 2, y1), 5);
    // Three pixels above the line the background must be untouched.
    EXPECT_EQ(screen->Get(x1, y1 - 3), 0);
}

TEST_F(HeaderChunksTest, DrawingInfoMarksOnlyRealChanges) {
    SetDrawingDescription("Teil");
    SetDrawingComment("alt");
    EXPECT_FALSE(ApplyDrawingInfo("Teil", "alt"));
    EXPECT_EQ(documentModified, 0);
    // A null comment means that the dialog supplied no text, which differs from an empty text.
    EXPECT_FALSE(ApplyDrawingInfo("Teil", nullptr)) << "no text from the field changes nothing";
    // The comment is unchanged here, so the description alone causes the change; its 45 characters
    // are cut to 39.
    EXPECT_TRUE(ApplyDrawingInfo(std::string(45, 'a').c_str(), "alt"));
    EXPECT_EQ(documentModified, 1);
    EXPECT_EQ(std::string(drawingDescription), std::string(39, 'a'));
    documentModified = 0;
    ClearDrawingComment();
    // Going from no comment to an empty one counts as a change, although both would show as empty
    // text.
    EXPECT_TRUE(ApplyDrawingInfo(drawingDescription, ""));
    EXPECT_TRUE(hasDrawingComment);
    EXPECT_EQ(documentModified, 1);
}

} // namespace

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/layer_colour.h"

namespace {

// A colour rule that is easy to check: layer 3 gives 3 for side 0 and 4 for the other side.
uint8_t ColourBySide(int16_t layer, int16_t side) {
    return uint8_t(side ? layer + 1 : layer);
}

TEST_F(HeaderChunksTest, SavePreviewDrawsEveryElementInItsLayerColour) {
    elementList.Clear();
    layerList.Clear();
    auto *a = new CutElement(0, 0, 3);
    a->AddPoint(100, 0);
    auto *b = new CutElement(0, 50, 3);
    b->AddPoint(100, 50);
    b->flags |= OF_B_SIDE;
    // The boxes are calculated from the inside out: the elements first, then the list, whose box
    // sets the scale of the preview.
    a->RecalcBox();
    b->RecalcBox();
    elementList.Add(a);
    elementList.Add(b);
    elementList.RecalcBox();
    GfxSurface *screen = GfxUseSurface(200, 120);
    screen->Fill(0);
    gfxClipRect = {0, 0, 199, 119};
    // Replaces the global colour function for this save; it is set back to LayerScreenColour right
    // after, so other tests see the usual colours.
    previewLayerColour = ColourBySide;
    PreviewRegion field = {10, 10, 119, 69};
    j8ofstream out("s.tkx", kDrawingMagic);
    ASSERT_EQ(SaveWithPreview(out, field), 1);
    previewLayerColour = LayerScreenColour;

    // Built from the same box and field as the preview, so x and y hit the drawn pixels. The
    // points with x = 50 lie in the middle of each line, away from its ends.
    PreviewTransform t = ComputePreviewTransform(elementList.box, field);
    int x, y;
    PreviewPixel(t, field, 50, 0, x, y);
    EXPECT_EQ(screen->Get(x, y), 3) << "side A in the layer's first colour";
    PreviewPixel(t, field, 50, 50, x, y);
    EXPECT_EQ(screen->Get(x, y), 4) << "side B in its second colour";
    GfxImage *image = ReadPreviewImage("s.tkx");
    ASSERT_NE(image, nullptr);
    // The field runs from 10 to 119 inclusive, which is 110 pixels.
    EXPECT_EQ(image->width, 110);
    // Image pixels count from the field's corner, so the screen position is shifted by it.
    EXPECT_EQ(image->Pixel(x - field.left, y - field.top), 4) << "the chunk holds what was drawn";
    GfxFreeImage(image);
    elementList.Clear();
    layerList.Clear();
}

// With the default table, the preview draws a layer's sides in the screen colours of the
// layer's palette records, as the drawing window does: layer 1 light blue (9) for side A and
// blue (1) for side B.
TEST_F(HeaderChunksTest, ThePreviewDrawsTheLayersInTheirScreenColours) {
    SetDefaultLayerColours();
    auto *a = new CutElement(0, 0, 1);
    a->AddPoint(100, 0);
    auto *b = new CutElement(0, 50, 1);
    b->AddPoint(100, 50);
    b->flags |= OF_B_SIDE;
    for (CutElement *e : {a, b}) {
        e->RecalcBox();
        elementList.Add(e);
    }
    elementList.RecalcBox();
    GfxSurface *screen = GfxUseSurface(200, 120);
    // The background 7 differs from both expected colours, so a line that was not drawn cannot
    // pass.
    screen->Fill(7);
    gfxClipRect = {0, 0, 199, 119};
    PreviewRegion field = {10, 10, 119, 69};
    j8ofstream out("c.tkx", kDrawingMagic);
    ASSERT_EQ(SaveWithPreview(out, field), 1);
    PreviewTransform t = ComputePreviewTransform(elementList.box, field);
    int x, y;
    PreviewPixel(t, field, 50, 0, x, y);
    EXPECT_EQ(screen->Get(x, y), 9);
    PreviewPixel(t, field, 50, 50, x, y);
    EXPECT_EQ(screen->Get(x, y), 1);
    elementList.Clear();
    layerList.Clear();
}

} // namespace

#include "document/import_list.h"

namespace {

TEST_F(HeaderChunksTest, DrawingInfoListsAndRemovesImportedFiles) {
    // The import list is global too, and the fixture does not clear it, so the test empties it
    // before and after.
    importList->Destroy();
    ImportParams params;
    importList->Add("a.dxf", "DXF", params);
    importList->Add("", "DXF", params); // no file name: not listed
    importList->Add("b.hpg", "HPGL", params);
    importList->Add("a.dxf", "DXF", params); // a second use
    std::vector<ImportElement *> shown = DrawingInfoImports();
    // Four additions give two lines: the second a.dxf raises the use count of the first to 2, and
    // the entry without a name is left out.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(DrawingInfoImportText(*shown[0]), "2   a.dxf");
    EXPECT_EQ(DrawingInfoImportText(*shown[1]), "1   b.hpg");
    DrawingInfoRemoveImport(shown[1]);
    // One call removes the whole entry, even though it counts two uses.
    DrawingInfoRemoveImport(shown[0]);
    EXPECT_TRUE(DrawingInfoImports().empty());
    // What remains is the unnamed entry, which the dialog does not list.
    EXPECT_EQ(importList->Count(), 1);
    EXPECT_EQ(documentModified, 0);
    importList->Destroy();
}

} // namespace

namespace {

TEST_F(HeaderChunksTest, PreviewTakesTheLayerColourTable) {
    elementList.Clear();
    layerList.Clear();
    auto *a = new CutElement(0, 0, 7);
    a->AddPoint(10, 10);
    a->flags |= OF_B_SIDE;
    a->RecalcBox();
    elementList.Add(a);
    elementList.RecalcBox();
    // The table starts with layer 1 at index 0, so layer 7 is entry 6. It is global and is put
    // back at the end.
    uint16_t saved = layerColorTable[6];
    // The low byte belongs to side A and the high byte to side B; the element is on side B and so
    // uses 9.
    layerColorTable[6] = 0x0905; // layer 7: side A colour index 5, side B colour index 9
    GfxSurface *screen = GfxUseSurface(100, 100);
    screen->Fill(0);
    gfxClipRect = {0, 0, 99, 99};
    PreviewRegion field = {0, 0, 49, 49};
    DrawDrawingPreview(field);
    PreviewTransform t = ComputePreviewTransform(elementList.box, field);
    int x, y;
    // (5, 5) lies halfway along the diagonal from (0, 0) to (10, 10).
    PreviewPixel(t, field, 5, 5, x, y);
    // The table holds colour indices, not screen colours: index 9 leads to a palette record whose
    // screen colour is 11.
    EXPECT_EQ(screen->Get(x, y), 11) << "the screen colour of index 9's palette record";
    layerColorTable[6] = saved;
    elementList.Clear();
    layerList.Clear();
}

} // namespace
