// Whether the texts of a window's controls and the column headings of the program's lists fit
// them: measured with the fonts the program draws them in on its 640 x 480 screen (the kit's font
// table as start-up fills it), and with the room each class of control leaves its text.
#include "tools/rescomp/fit.h"

#include "app/layer_list_dialog.h"
#include "app/start_up.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "tools/rescomp/rescomp.h"
#include "ui/compiled_fonts.h"
#include "ui/material_dialogs.h"

#include <memory>

namespace rescomp {

namespace {

// Room that a control takes from its width besides its text (see the kit's drawing code).
constexpr int kButtonBevels = 4;    // a push button: two bevels of two pixels
constexpr int kMarkAndGap = 12 + 7; // a check box or option button: the mark and the gap after it
constexpr int kTitleIndent = 4;     // a menu title starts its text four pixels in
constexpr int kScreenWidth = 640;
constexpr uint16_t kCheckBox = 0x0004, kOptionButton = 0x0080;

UI_DISPLAY &Display() {
    static std::unique_ptr<UI_DISPLAY> display = [] {
        auto d = std::make_unique<UI_DISPLAY>(4);
        FillFontTable(*d);
        return d;
    }();
    return *display;
}

int Width(const ZIL_STORED_OBJECT &o) {
    int cells = o.right - o.left + 1;
    return o.regionUnit == 1 ? cells : cells * Display().cellWidth;
}

int Left(const ZIL_STORED_OBJECT &o) {
    return o.regionUnit == 1 ? o.left : o.left * Display().cellWidth;
}

bool HasProperty(const ZIL_STORED_OBJECT &o, const char *key) {
    for (const auto &[k, v] : o.properties)
        if (k == key) return true;
    return false;
}

std::string Name(const ZIL_STORED_OBJECT &o) {
    std::string out = ClassName(o.objectClass) ? ClassName(o.objectClass) : "control";
    if (o.number) out += " " + std::to_string(o.number);
    if (!o.name.empty()) out += " " + o.name;
    return out;
}

void CheckChildren(const std::string &window, const ZIL_STORED_OBJECT &parent,
                   std::vector<std::string> *problems) {
    static const int prompt = ClassNumber("UIW_PROMPT"), button = ClassNumber("UIW_BUTTON"),
                     title = ClassNumber("UIW_PULL_DOWN_BAR"),
                     item = ClassNumber("UIW_POP_UP_ITEM");
    for (const ZIL_STORED_OBJECT &o : parent.children) {
        CheckChildren(window, o, problems);
        std::string shown;
        KitHotKey(o.text, &shown);
        if (shown.empty()) continue;
        int font = o.font;
        int need = 0, room = 0;
        if (o.objectClass == prompt) {
            need = Display().TextWidth(shown.c_str(), font);
            room = Width(o);
        } else if (o.objectClass == button) {
            if (HasProperty(o, "bitmap")) continue; // a picture shares the line
            need = Display().TextWidth(shown.c_str(), font) +
                   ((o.classFlags & (kCheckBox | kOptionButton)) ? kMarkAndGap : kButtonBevels);
            room = Width(o);
        } else if (o.objectClass == title) {
            // A title sizes itself to its text and ends where the next title begins.
            font = 2;
            need = Display().TextWidth(shown.c_str(), font) + kTitleIndent;
            room = kScreenWidth - Left(o);
            for (const ZIL_STORED_OBJECT &next : parent.children)
                if (next.objectClass == title && Left(next) > Left(o))
                    room = std::min(room, Left(next) - Left(o));
        } else if (o.objectClass == item) {
            // A pop-up menu is as wide as its widest item; it must fit on the screen.
            font = 2;
            need = Display().TextWidth(shown.c_str(), font) + 18 + 16; // mark column, margins
            room = kScreenWidth;
        } else {
            continue;
        }
        if (need > room)
            problems->push_back("window " + window + ": the text " + QuoteLatin1(o.text) + " of " +
                                Name(o) + " needs " + std::to_string(need) + " pixels in font " +
                                std::to_string(font) + ", the control has " + std::to_string(room));
    }
}

// A heading line of a list's column, with where it comes from.
struct Heading {
    uint16_t text = 0; // the number of its text in the table MESSAGES
    std::string shown; // the heading as drawn
    int font = 0;
};

void CheckHeading(const std::string &window, int column, int width, const Heading &h,
                  std::vector<HeadingProblem> *problems) {
    if (h.shown.empty()) return;
    int need = Display().TextWidth(h.shown.c_str(), h.font);
    if (need > width)
        problems->emplace_back(
            h.text, "window " + window + ": the heading " + QuoteLatin1(h.shown) + " of column " +
                        std::to_string(column + 1) + " needs " + std::to_string(need) +
                        " pixels in font " + std::to_string(h.font) + ", the column has " +
                        std::to_string(width));
}

const std::string *Text(const std::map<uint16_t, std::string> &texts, uint16_t n) {
    auto at = texts.find(n);
    return at == texts.end() ? nullptr : &at->second;
}

// The material database's table: a text of its own for each heading line, widths built in.
void CheckMaterialHeadings(const std::map<uint16_t, std::string> &texts,
                           std::vector<HeadingProblem> *problems) {
    for (int c = 0; materialColumns[c].width; ++c) {
        const Heading lines[2] = {
            {uint16_t(MATERIAL_TITLE_TEXT + c), "", MATERIAL_TITLE_FONT},
            {uint16_t(MATERIAL_SUBTITLE_TEXT + c), "", MATERIAL_SUBTITLE_FONT},
        };
        for (Heading h : lines) {
            const std::string *text = Text(texts, h.text);
            if (!text) continue;
            h.shown = *text;
            CheckHeading("MATDBF_WINDOW", c, materialColumns[c].width, h, problems);
        }
    }
}

// The layer list: one text of ";"-separated items for each heading line and one for the widths.
void CheckLayerHeadings(const std::map<uint16_t, std::string> &texts,
                        std::vector<HeadingProblem> *problems) {
    const std::string *widths = Text(texts, LAYER_WIDTHS_TEXT);
    for (int c = 0; layerColumns[c].width; ++c) {
        int width = LayerColumnWidth(widths ? widths->c_str() : nullptr, c);
        for (uint16_t n : {LAYER_TITLES_TEXT, LAYER_SUBTITLES_TEXT}) {
            const std::string *text = Text(texts, n);
            Heading h{n, "", LAYER_TABLE_FONT};
            if (text && LayerTextItem(text->c_str(), c, h.shown))
                CheckHeading("EBENEN_WINDOW", c, width, h, problems);
        }
    }
}

} // namespace

void CheckHeadingsFit(const std::map<uint16_t, std::string> &texts,
                      std::vector<HeadingProblem> *problems) {
    CheckMaterialHeadings(texts, problems);
    CheckLayerHeadings(texts, problems);
}

void CheckTextsFit(const std::string &window, const ZIL_STORED_OBJECT &record,
                   std::vector<std::string> *problems) {
    CheckChildren(window, record, problems);
}

} // namespace rescomp
