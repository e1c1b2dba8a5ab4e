// What the file dialog shows of a drawing file: its header text and version, the stored
// picture, the description and the comment. Only the head of the file is read: the header and
// the chunks "PIC", "SFH" and "TXT" in this order, each found through the position of the next
// chunk that the one before it holds.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/image.h"

class j8ifstream;

struct DrawingPreview {
    bool drawing = false; // the header text begins with "J8TKX V"
    std::string header;   // the header text
    int16_t version = 0;  // the file version of the stream
    bool tooNew = false;  // above the newest version any reader knows
    bool picture = false; // the image buffer holds the stored picture
    bool hasDescription = false;
    std::string description; // longer than 23 characters: the first 20 and "..."
    bool hasComment = false;
    std::string comment; // its stored bytes
};

// Reads the head of the drawing file the stream stands at the start of. The picture goes into
// image, whose pixel buffer is kept and only grows; a damaged or short chunk ends the reading
// with what was found before it.
void ReadDrawingPreview(j8ifstream &stream, DrawingPreview &preview, GfxImage &image);
