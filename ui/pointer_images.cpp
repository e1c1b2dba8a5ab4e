// The pictures of the pointer set "UI_MOUSE", drawn as text: 'X' black, 'o' white, '.' clear.
#include "ui/pointer_images.h"

#include <map>
#include <string>

namespace {

// Turns text drawings of mouse pointers into byte records and hands them out by event identifier.
// Find first checks that the identifier lies in the kit's ranges, then looks it up in the map
// behind Records. The first lookup builds that map by passing every table entry through Record;
// later lookups only read it. An identifier in range but without a drawing gets the arrow's
// record. Map and image set live until the program ends, so pointers handed out stay valid.
struct Picture {
    EVENT_TYPE id;
    uint8_t hotX, hotY;
    std::vector<const char *> rows;
};

// The first row of a picture fixes its width, so a later row that is longer loses its end. Width,
// height and hot spot must each fit in one byte, and the hot spot counts from 0 at the top left
// pixel. The POINTER_NORMAL entry has to stay, because Find falls back on it without a further
// check.
const Picture pictures[] = {
    {POINTER_NORMAL,
     0,
     0,
     {"X...........", "XX..........", "XoX.........", "XooX........", "XoooX.......",
      "XooooX......", "XoooooX.....", "XooooooX....", "XoooooooX...", "XooooooooX..",
      "XoooooXXXXX.", "XooXooX.....", "XoX.XooX....", "XX..XooX....", "X....XooX...",
      ".....XooX...", "......XX...."}},
    {POINTER_TEXT,
     3,
     7,
     {"XXX.XXX", "...X...", "...X...", "...X...", "...X...", "...X...", "...X...", "...X...",
      "...X...", "...X...", "...X...", "...X...", "...X...", "...X...", "XXX.XXX"}},
    {POINTER_BUSY,
     5,
     8,
     {"XXXXXXXXXXX", "XoooooooooX", ".XoooooooX.", ".XoXoXoXoX.", "..XoXoXoX..", "...XoXoX...",
      "....XoX....", ".....X.....", ".....X.....", "....XoX....", "...XoooX...", "..XoooooX..",
      ".XooXoXooX.", ".XoXoXoXoX.", "XoooooooooX", "XXXXXXXXXXX"}},
    {POINTER_MOVE,
     7,
     7,
     {".......X.......", "......XoX......", ".....XoooX.....", "....XXXoXXX....", "...X...o...X...",
      "..XX...o...XX..", ".Xoo...o...ooX.", "XoooooooooooooX", ".Xoo...o...ooX.", "..XX...o...XX..",
      "...X...o...X...", "....XXXoXXX....", ".....XoooX.....", "......XoX......",
      ".......X......."}},
    {POINTER_SIZE_WE,
     8,
     3,
     {"...X.......X....", "..XX.......XX...", ".XoXXXXXXXXXoX..", "XooooooooooooooX",
      ".XoXXXXXXXXXoX..", "..XX.......XX...", "...X.......X...."}},
    {POINTER_SIZE_NS,
     3,
     8,
     {"...X...", "..XoX..", ".XoooX.", "XXXoXXX", "..XoX..", "..XoX..", "..XoX..", "..XoX..",
      "..XoX..", "..XoX..", "..XoX..", "..XoX..", "XXXoXXX", ".XoooX.", "..XoX..", "...X..."}},
    {POINTER_SIZE_NWSE,
     5,
     5,
     {"XXXXX......", "XooX.......", "XoXoX......", "XX.XoX.....", "X...XoX....", ".....XoX...",
      "......XoX..", ".......XoXX", "........XoX", ".......XooX", "......XXXXX"}},
    {POINTER_SIZE_NESW,
     5,
     5,
     {"......XXXXX", ".......XooX", "......XoXoX", ".....XoX.XX", "....XoX...X", "...XoX.....",
      "..XoX......", "XXoX.......", "XoX........", "XooX.......", "XXXXX......"}},
    {POINTER_POSITION,
     7,
     7,
     {".......X.......", ".......X.......", ".......X.......", ".......X.......", ".......X.......",
      ".......X.......", "...............", "XXXXXX...XXXXXX", "...............", ".......X.......",
      ".......X.......", ".......X.......", ".......X.......", ".......X.......",
      ".......X......."}},
    {POINTER_ZOOM,
     5,
     5,
     {"...XXXXX......", "..XoooooX.....", ".XoooooooX....", "XooooXooooX...", "XooooXooooX...",
      "XooXXXXXooX...", "XooooXooooX...", "XooooXooooX...", ".XoooooooX....", "..XoooooXXX...",
      "...XXXXXXooX..", ".........XooX.", "..........XooX", "...........XXX"}},
    {POINTER_TRACK,
     4,
     4,
     {"....X....", "...XoX...", "...XoX...", ".XXXoXXX.", "XoooooooX", ".XXXoXXX.", "...XoX...",
      "...XoX...", "....X...."}},
    {POINTER_LINK,
     0,
     0,
     {"X...........", "XX..........", "XoX.........", "XooX........", "XoooX.......",
      "XooooX......", "XoooooX.....", "XooooooX....", "XoooooooX...", "XooooooooX..",
      "XoooooXXXXX.", "XooXooX.XXX.", "XoX.XooXXoX.", "XX..XXXooooX", "X.....XXXoX.",
      "........XXX."}},
};

// POINTER_TRACK, for example, gives 4, 4, 9, 9 and then 81 pixel bytes, 85 in all; its first row
// starts with four bytes 0xFF and a 0.
std::vector<uint8_t> Record(const Picture &p) {
    std::vector<uint8_t> out;
    int width = int(std::string(p.rows.front()).size());
    out.push_back(p.hotX);
    out.push_back(p.hotY);
    out.push_back(uint8_t(width));
    out.push_back(uint8_t(p.rows.size()));
    for (const char *row : p.rows) {
        int length = int(std::string(row).size());
        for (int x = 0; x < width; ++x) {
            // A row shorter than the first is filled up with clear pixels, so the record always
            // holds exactly width x height pixel bytes.
            char c = x < length ? row[x] : '.';
            out.push_back(c == 'X' ? 0 : c == 'o' ? 15 : 0xFF);
        }
    }
    return out;
}

// Built on first use and never destroyed: the exit handlers still show messages (the warning
// that the wire may still be hot) after the destructors of the statics made during the run.
const std::map<EVENT_TYPE, std::vector<uint8_t>> &Records() {
    static const auto *records = [] {
        auto *m = new std::map<EVENT_TYPE, std::vector<uint8_t>>;
        for (const Picture &p : pictures)
            (*m)[p.id] = Record(p);
        return m;
    }();
    return *records;
}

} // namespace

const std::vector<uint8_t> *PointerImageSet::Find(EVENT_TYPE id) const {
    // Outside the kit's ranges the answer is null, and the map is not even built.
    if (!IsPointerImage(id)) return nullptr;
    const auto &records = Records();
    auto it = records.find(id);
    // For example -1209 lies in the range but has no picture, so it gets the arrow.
    if (it == records.end()) it = records.find(POINTER_NORMAL);
    return &it->second;
}

// Each call answers the same set, which is never deleted; callers must not delete it either.
const PointerImageSet *MousePointerImages() {
    static const auto *set = new PointerImageSet{"UI_MOUSE"};
    return set;
}
