// The drawing header chunks, the preview image and the save and information dialogs' logic.
#include "document/header_chunks.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "document/drawing_file.h"
#include "document/element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/import_list.h"
#include "document/j8stream.h"
#include "document/layer_colour.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/image.h"

// Reads and writes the chunks that open a drawing file and holds the description, flags and
// comment they carry. The readers change these globals only after everything they need has arrived
// on a good stream, so a broken chunk leaves the old values. The preview travels over the screen:
// SaveWithPreview notes the field, draws the contours into it and then has the chunks written,
// where WritePreviewChunk copies those pixels back. ApplyDrawingInfo works on the same globals and
// marks the document as modified.
DrawingHeader drawingHeader;
char drawingDescription[kDescriptionSize] = "";
std::string drawingComment;
bool hasDrawingComment = false;
// A right edge below the left one marks an empty region, for which WritePreviewChunk writes an
// image without pixels.
PreviewRegion previewRegion = {0, 0, -1, -1};
uint8_t (*previewLayerColour)(int16_t layer, int16_t side) = LayerScreenColour;

namespace {

// Rounds halves away from zero, as every world-to-screen conversion does. Far-off points (an
// empty drawing box gives a huge scale) stay at the ends of the screen's range.
int RoundHalfAway(double v) {
    double r = v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
    // The negated comparison also catches a NaN, which fails the test and ends at -32768 instead
    // of reaching the cast.
    if (!(r > -32768.0)) return -32768;
    if (!(r < 32767.0)) return 32767;
    return int(r);
}

// Previews above this size are not written; the file dialog reads them into one block.
constexpr uint32_t kMaxPreviewBytes = 0xFFFF;

} // namespace

// Leaves the comment alone; ClearDrawingComment empties that.
void DrawingHeader::Clear() {
    drawingDescription[0] = '\0';
    flags = 0;
}

void ClearDrawingComment() {
    drawingComment.clear();
    hasDrawingComment = false;
}

void SetDrawingComment(const std::string &text) {
    // Without a NUL, find returns npos, the largest size_t, and the length limit decides. 32766
    // characters plus the NUL make 32767, the largest signed short.
    drawingComment = text.substr(0, std::min(text.find('\0'), size_t(kMaxCommentLength)));
    hasDrawingComment = true;
}

void SetDrawingDescription(const std::string &text) {
    size_t n = std::min(std::min(text.size(), text.find('\0')), size_t(kDescriptionSize - 1));
    std::memcpy(drawingDescription, text.data(), n);
    drawingDescription[n] = '\0';
}

int ReadHeaderChunk(j8ifstream &stream) {
    // At most the 39 characters the description holds are kept; the rest of a longer stored
    // text is read and dropped.
    char text[kDescriptionSize];
    uint32_t flags = 0;
    stream.ReadCountedString(text, sizeof text);
    stream.ReadLong(flags);
    if (!stream.Good()) return 0;
    std::memcpy(drawingDescription, text, sizeof text);
    drawingHeader.flags = flags;
    return 0;
}

void WriteHeaderChunk(j8ofstream &stream) {
    stream.WriteCountedString(drawingDescription);
    stream.WriteLong(drawingHeader.flags);
}

int ReadCommentChunk(j8ifstream &stream) {
    int16_t n = 0;
    stream.ReadShort(n);
    if (!stream.Good() || n <= 0)
        return 0; // none stored, or a length that cannot be: the comment stays as it was
    // The extra zero ends the text even when the payload brings no NUL of its own.
    std::vector<char> text(size_t(n) + 1, '\0');
    stream.Read(text.data(), size_t(n));
    if (!stream.Good()) return 0; // the payload holds fewer bytes than promised
    SetDrawingComment(std::string(text.data()));
    return 0;
}

void WriteCommentChunk(j8ofstream &stream) {
    // Length 0 stands for no comment. An empty comment is written as length 1 and a NUL, so a
    // reader can tell the two apart.
    if (!hasDrawingComment) {
        stream.WriteShort(uint16_t(0));
        return;
    }
    size_t length = std::min(drawingComment.size(), size_t(kMaxCommentLength));
    stream.WriteShort(uint16_t(length + 1));
    stream.Write(drawingComment.data(), length);
    stream.WriteByte(0);
}

void WritePreviewChunk(j8ofstream &stream) {
    const PreviewRegion &r = previewRegion;
    GfxImage *image = r.left <= r.right && r.top <= r.bottom
                          ? GfxGetImage(r.left, r.top, r.right, r.bottom)
                          : nullptr;
    if (image && image->DataSize() > kMaxPreviewBytes) {
        GfxFreeImage(image);
        image = nullptr;
    }
    GfxImage empty;
    const GfxImage &shown = image ? *image : empty;
    uint8_t header[GFX_IMAGE_HEADER_SIZE];
    GfxEncodeImageHeader(shown, header);
    stream.Write(header, sizeof header);
    if (shown.DataSize() > 0) stream.Write(shown.data.data(), shown.DataSize());
    GfxFreeImage(image);
}

GfxImage *ReadPreviewImage(const char *fileName) {
    j8ifstream in(fileName);
    if (!in.Good() || !IsDrawingHeader(in.HeaderText())) return nullptr;
    char tag[4] = {};
    uint8_t version = 0;
    int32_t end = 0;
    in.Read(tag, 4).ReadByte(version).ReadLong(end);
    if (!in.Good() || std::memcmp(tag, "\nPIC", 4) != 0) return nullptr;
    int32_t start = in.Tell();
    uint8_t header[GFX_IMAGE_HEADER_SIZE];
    in.Read(header, sizeof header);
    if (!in.Good()) return nullptr;
    auto *image = new GfxImage;
    uint32_t announced = GfxImageHeaderDataSize(header);
    // The pixels must lie inside the chunk before memory is reserved for them. With the payload at
    // 50 and 1000 bytes announced, end must be at least 50 + 86 + 1000 = 1136; the sum is taken in
    // 64 bits so that it cannot overflow.
    bool ok = GfxDecodeImageHeader(header, *image) == GFX_IMAGE_OK &&
              announced <= kMaxPreviewBytes &&
              int64_t(start) + GFX_IMAGE_HEADER_SIZE + announced <= int64_t(end);
    if (ok) {
        image->data.assign(image->DataSize(), 0);
        in.Read(image->data.data(), image->data.size());
        ok = in.Good();
    }
    if (!ok) {
        GfxFreeImage(image);
        return nullptr;
    }
    return image;
}

PreviewTransform ComputePreviewTransform(const Box &box, const PreviewRegion &region) {
    float pw = float(region.right - region.left + 1);
    float ph = float(region.bottom - region.top + 1);
    float w = box.right - box.left;
    float h = box.top - box.bottom;
    float s = kBoxEmptyLow;
    // The tighter direction sets the scale. A field of 110 by 55 pixels and a box of 100 by 100 at
    // the origin give 1 and 0.5, so s is 0.5. offsetX is then 55 / 0.5 - 50 = 60, which puts the
    // box's sides at pixels 30 and 80. A direction without extent is left out, as it would divide
    // by zero.
    if (w != 0) s = pw / (w * 1.1f);
    if (h != 0) s = std::min(s, ph / (h * 1.1f));
    PreviewTransform t;
    t.scale = s;
    t.offsetX = (pw / 2) / s - w / 2 - box.left;
    t.offsetY = -(h / 2 + (ph / 2) / s + box.bottom);
    return t;
}

void PreviewPixel(const PreviewTransform &t, const PreviewRegion &region, float x, float y, int &px,
                  int &py) {
    px = RoundHalfAway(double((x + t.offsetX) * t.scale)) + region.left;
    // Screen rows grow downwards, so y is subtracted; offsetY makes the value negative for points
    // inside the field, which lands them below top.
    py = region.top - RoundHalfAway(double((y + t.offsetY) * t.scale));
}

void DrawPreviewContour(const PreviewTransform &t, const PreviewRegion &region,
                        const P_LIST &points, uint16_t colour) {
    const gpoint *p = points.First();
    if (!p) return;
    int x1, y1;
    PreviewPixel(t, region, p->x, p->y, x1, y1);
    for (p = p->Next(); p; p = p->Next()) {
        int x2, y2;
        PreviewPixel(t, region, p->x, p->y, x2, y2);
        GfxLine(x1, y1, x2, y2, colour);
        x1 = x2;
        y1 = y2;
    }
}

void DrawDrawingPreview(const PreviewRegion &field) {
    PreviewTransform t = ComputePreviewTransform(elementList.box, field);
    auto colour = previewLayerColour ? previewLayerColour : LayerScreenColour;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        DrawPreviewContour(t, field, e->contour, colour(e->layer, (e->flags & OF_B_SIDE) ? 1 : 0));
}

int SaveWithPreview(j8ofstream &stream, const PreviewRegion &field) {
    previewRegion = field;
    DrawDrawingPreview(field);
    return WriteDrawingChunks(stream);
}

bool ApplyDrawingInfo(const char *description, const char *comment) {
    bool changed = false;
    if (description && std::strcmp(description, drawingDescription) != 0) {
        SetDrawingDescription(description);
        changed = true;
    }
    // Entering an empty text where no comment existed is a change, since it creates an empty
    // comment.
    if (comment && (!hasDrawingComment || drawingComment != comment)) {
        SetDrawingComment(comment);
        changed = true;
    }
    if (changed) documentModified = 1;
    return changed;
}

std::vector<ImportElement *> DrawingInfoImports() {
    std::vector<ImportElement *> records;
    for (ImportElement *r = importList->First(); r; r = r->Next())
        if (r->fileName && r->fileName[0]) records.push_back(r);
    return records;
}

std::string DrawingInfoImportText(const ImportElement &record) {
    char text[128];
    // A count of 3 is padded to three places before the name; a line longer than 127 characters is
    // cut.
    std::snprintf(text, sizeof text, "%-3d %s", int(record.useCount),
                  record.fileName ? record.fileName : "");
    return text;
}

void DrawingInfoRemoveImport(ImportElement *record) {
    // A null pointer or a record outside this list is left alone; a listed one is unlinked before
    // it is deleted, so the list keeps no dead pointer.
    if (!record || importList->Index(record) < 0) return;
    importList->Remove(record);
    delete record;
}
