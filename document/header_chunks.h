// The three chunks at the head of every drawing file, which describe the drawing rather than
// hold it: "\nPIC" a preview image, "\nSFH" the description and the drawing's flag word, "\nTXT"
// a free comment; and the logic behind the save window's preview and the drawing information
// dialog.
//
// The preview is a screen image of the graphics library (its 86-byte header, then the packed
// pixels) captured from the rectangle in which the save window drew the drawing. The file
// dialog's preview reads the first chunk of a file as that image and expects "\nSFH" and
// "\nTXT" right behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/point.h"

class j8ifstream;
class j8ofstream;
class ImportElement;
struct GfxImage;

constexpr int kDescriptionSize = 40;     // 39 characters and the NUL
constexpr int kMaxCommentLength = 32766; // the stored length (text + NUL) is a signed short

// The drawing's flag word: the cut options of the drawing (the cut definition sets them and the
// cut run reads them).
class DrawingHeader {
public:
    DrawingHeader() { Clear(); }
    // Empties the description and the flags (a new drawing).
    void Clear();
    uint32_t flags = 0;
};

extern DrawingHeader drawingHeader;
extern char drawingDescription[kDescriptionSize];
// The comment; hasDrawingComment false = none (an empty comment is stored as a comment).
extern std::string drawingComment;
extern bool hasDrawingComment;

// The screen rectangle in which the save window drew the preview; top < bottom.
struct PreviewRegion {
    int16_t left, top, right, bottom;
};
extern PreviewRegion previewRegion;

void ClearDrawingComment();
// Sets the comment, cut to kMaxCommentLength characters so that it always fits its chunk.
void SetDrawingComment(const std::string &text);
// Sets the description, cut to 39 characters.
void SetDrawingDescription(const std::string &text);

int ReadHeaderChunk(j8ifstream &stream);
void WriteHeaderChunk(j8ofstream &stream);
int ReadCommentChunk(j8ifstream &stream);
void WriteCommentChunk(j8ofstream &stream);
// Captures previewRegion and writes its header and pixels. When nothing can be captured (no
// screen, an empty or too large area) it writes the header of an empty image, which readers
// skip.
void WritePreviewChunk(j8ofstream &stream);

// The preview of a drawing file: the image of its first chunk, or null when the file has none
// or an old or damaged one (a reader skips it). The caller frees it with GfxFreeImage.
GfxImage *ReadPreviewImage(const char *fileName);

// How the save window fits the drawing's box into its preview field: pixel = region corner +
// RoundHalfAway((point + offset) * scale), y upwards; a tenth of margin, centred both ways.
struct PreviewTransform {
    float scale;   // pixels per millimetre
    float offsetX; // mm
    float offsetY; // mm
};
PreviewTransform ComputePreviewTransform(const Box &drawingBox, const PreviewRegion &region);
void PreviewPixel(const PreviewTransform &t, const PreviewRegion &region, float x, float y, int &px,
                  int &py);
// Draws one contour as lines between its consecutive points (not closed by an extra line).
void DrawPreviewContour(const PreviewTransform &t, const PreviewRegion &region,
                        const P_LIST &points, uint16_t colour);

// The colour of a layer's side (0 A, else B) in the preview: the screen colour the drawing
// window draws it in (LayerScreenColour); tests may set their own.
extern uint8_t (*previewLayerColour)(int16_t layer, int16_t side);
// Draws every element of the drawing, depth first, into the preview field in its layer's colour.
void DrawDrawingPreview(const PreviewRegion &field);
// The save window's work once it is shown: remembers the preview field, draws the drawing into
// it and writes the chunks (the preview chunk captures what was drawn). 1 on success.
int SaveWithPreview(j8ofstream &stream, const PreviewRegion &field);

// The drawing information dialog's OK: takes a changed description (at most 39 characters) and
// a changed comment (null when the field yields no text) and sets documentModified when either
// changed. Returns true when something changed.
bool ApplyDrawingInfo(const char *description, const char *comment);

// The drawing information's list of imported files: every record that has a file name, in list
// order, and its line ("%-3d %s": use count and file name).
std::vector<ImportElement *> DrawingInfoImports();
std::string DrawingInfoImportText(const ImportElement &record);
// Removes a record from the drawing's imported files and deletes it. The drawing does not count
// as modified by it.
void DrawingInfoRemoveImport(ImportElement *record);
