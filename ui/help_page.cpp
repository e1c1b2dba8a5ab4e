// The help page: reading, writing, drawing, hyperlinks and the mouse of view mode.
#include "ui/help_page.h"

#include "platform/gfx/font.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/screen/screen.h"
#include "ui/help_editor.h"
#include "ui/help_topics.h"
#include "ui/message.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Loads, stores and paints one help page and follows its links. A show event first settles unsaved
// changes, then LoadPage fills the element list from the file and RebuildHotSpots paints the page,
// going over the text blocks a second time to record their link rectangles. Painting also yields
// the arrow areas, so the mouse code depends on a finished draw. A press turns its position into a
// topic number through HotSpotTopic and leaves as a new show event for the parent. Relative links,
// arrows and the save question work from currentHelpTopic, which is read here but not set.
int16_t currentHelpTopic = 0;
int16_t lastLinkTopic = 0;
// Index 0 is the previous arrow, 1 the next one, as DrawArrows counts its sides. The first literal
// is split because a hex escape takes in as many hex digits as follow it: unsplit, the "c" would
// become part of the character code.
std::string helpArrowTexts[2] = {"zur\xFC"
                                 "ck",
                                 "weiter"}; // in the screen's code page

namespace {

// Messages of the help file.
constexpr int MESSAGE_HELP_DAMAGED = 185;   // file name, topic
constexpr int MESSAGE_HELP_NOT_SAVED = 186; // topic, file name

constexpr int ARROW_FONT = 2;
constexpr uint16_t PAGE_COLOUR = 15;

UI_PALETTE Colour(int colour) {
    UI_PALETTE p;
    p.colorForeground = uint16_t(colour & 0x0F);
    p.colorBackground = PAGE_COLOUR;
    return p;
}

// A number field of a link: digits with an optional sign, nothing else.
bool LinkNumber(const char *from, const char *to, int *value) {
    // strtol turns an empty field into 0 without leaving a rest, so the empty case has to be
    // refused beforehand. Numbers too big for a long come back as its limits and fail the 16-bit
    // range check below.
    if (from == to) return false;
    std::string field(from, to);
    char *end = nullptr;
    long v = std::strtol(field.c_str(), &end, 10);
    if (*end || v < -32768 || v > 32767) return false;
    *value = int(v);
    return true;
}

} // namespace

HWINDOW::HWINDOW(int left, int top, int width, int height)
    : UIW_WINDOW(left, top, width, height, 0, 0) {
    font = 4;
}

HWINDOW::~HWINDOW() = default;

int HWINDOW::UsableFont(int f) const {
    if (f < 0 || f >= UI_DISPLAY::FONT_COUNT || !display) return 0;
    return GfxGetFont(display->fontTable[f].font) ? f : 0;
}

void HWINDOW::Pointer(EVENT_TYPE image) {
    if (eventManager) eventManager->Event(UI_EVENT(image), E_MOUSE);
}

HelpReadResult HWINDOW::LoadPage(int topic) {
    // Points into page.elements, so it must be dropped before Clear destroys the elements.
    selected = nullptr;
    modified = 0;
    statusHelpText[0] = 0;
    page.Clear();
    prevArrowArea = nextArrowArea = UI_REGION{};
    if (!helpTopicSource->Available()) return HELP_READ_NO_PAGE;
    if (const char *text = helpTopicSource->Text(int16_t(topic))) {
        std::strncpy(statusHelpText, text, sizeof statusHelpText - 1);
        statusHelpText[sizeof statusHelpText - 1] = 0;
    }
    HelpReadResult result = HelpReadPage(topic, page);
    if (result == HELP_READ_DAMAGED)
        MY_ERROR_SYSTEM::ReportError(messageSystem, MESSAGE_HELP_DAMAGED, helpFileName.c_str(),
                                     int16_t(topic));
    return result;
}

bool HWINDOW::SavePage(int topic) {
    // A status text that can't be stored only causes a beep; the page itself is still written and
    // decides the result. An empty text is not handed to the topic source.
    if (statusHelpText[0] && !helpTopicSource->SetText(int16_t(topic), statusHelpText))
        if (Screen *screen = CurrentScreen()) screen->Beep(1000, 100);
    modified = 0;
    if (!page.elements.First()) return true;
    if (HelpAppendPage(topic, HelpEncodePage(page))) return true;
    MY_ERROR_SYSTEM::ReportError(messageSystem, MESSAGE_HELP_NOT_SAVED, int16_t(topic),
                                 helpFileName.c_str());
    modified = 1;
    return false;
}

UI_REGION HWINDOW::Box(const hlp_element &e) const {
    return UI_REGION{int16_t(region.left + e.left), int16_t(region.top + e.top),
                     int16_t(region.left + e.right), int16_t(region.top + e.bottom)};
}

void HWINDOW::FillArea(const UI_REGION &area) {
    UI_PALETTE fill = Colour(PAGE_COLOUR);
    fill.colorForeground = PAGE_COLOUR;
    display->Rectangle(screenID, area, &fill, 0, true, false, &region);
}

EVENT_TYPE HWINDOW::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display) return ccode;
    display->BeginPaint(screenID, region);
    FillArea(region);
    // List order is stacking order: later elements cover earlier ones, and the arrows come last,
    // on top. While text is edited the view bit is left out, so links appear as their raw text
    // with the bars.
    for (hlp_element *e = FirstElement(); e; e = e->Next())
        DrawElement(*e, (editMode ? 0 : HELP_DRAW_VIEW) | (e == selected ? HELP_DRAW_SELECTED : 0));
    DrawArrows();
    display->EndPaint();
    (void)event;
    return ccode;
}

void HWINDOW::DrawArrows() {
    UI_PALETTE black = Colour(0), green = Colour(2);
    // The areas are cleared first and set again only for arrows that are drawn, so the mouse code
    // can't hit one left from an earlier page.
    prevArrowArea = nextArrowArea = UI_REGION{};
    for (int side = 0; side < 2; ++side) {
        if (!(side ? page.nextArrow : page.prevArrow)) continue;
        const char *label = helpArrowTexts[side].c_str();
        int w = display->TextWidth(label, ARROW_FONT), h = display->TextHeight(label, ARROW_FONT);
        int y = region.bottom - 20;
        UI_REGION area{};
        area.top = int16_t(y);
        area.bottom = int16_t(region.bottom - 10);
        int arrowX;
        if (side == 0) {
            area.left = int16_t(region.left + 10);
            area.right = int16_t(region.left + w + 20);
            arrowX = region.left + 10;
        } else {
            // With a right edge at 600 and a label 40 wide, the area runs from 540 to 590: the
            // label takes 540 to 579 and the triangle starts at 580.
            area.left = int16_t(region.right - w - 20);
            area.right = int16_t(region.right - 10);
            arrowX = region.right - 20;
        }
        // A 5 x 9 triangle pointing outwards.
        for (int x = 0; x < 5; ++x) {
            int reach = side == 0 ? x : 4 - x;
            display->Line(screenID, arrowX + x, y + 4 - reach, arrowX + x, y + 4 + reach, &black, 1,
                          false, &region);
        }
        int labelX = side == 0 ? region.left + 22 : area.left;
        display->Text(screenID, labelX, y - h / 2 + 4, label, &green, -1, false, false, &region,
                      ARROW_FONT);
        display->Line(screenID, area.left, region.bottom - 8, area.right, region.bottom - 8, &green,
                      1, false, &region);
        (side ? nextArrowArea : prevArrowArea) = area;
    }
}

void HWINDOW::DrawElement(hlp_element &e, int mode) {
    UI_REGION box = Box(e);
    // Repainting a single element needs its old pixels cleared first; a full draw has already
    // filled the page. A partial draw also leaves out the authoring frame.
    if (mode & (HELP_DRAW_SELECTED | HELP_DRAW_PARTIAL)) FillArea(box);
    if (helpEditMode && !(mode & HELP_DRAW_PARTIAL)) {
        UI_PALETTE grey = Colour(7);
        display->Rectangle(screenID, box, &grey, (mode & HELP_DRAW_SELECTED) ? 1 : -1, false, false,
                           &region);
    }
    if (e.type == HELP_REC_TEXT) {
        UI_PALETTE ink = Colour(e.colour);
        int f = UsableFont(e.font);
        int y = box.top + 1;
        const char *start = e.text;
        const char *end = e.text + strnlen(e.text, HELP_TEXT_SIZE);
        // The <= lets an empty text, or the empty line behind a final line break, pass through the
        // loop as a line of length 0. The lines are not terminated within the buffer, so their
        // length goes along with the pointer.
        while (start <= end) {
            const char *stop = std::find(start, end, '\n');
            int length = int(stop - start);
            if (mode & HELP_DRAW_VIEW) {
                DrawLinkLine(e, box.left + 1, y, start, length);
            } else if (length > 0) {
                display->Text(screenID, box.left + 1, y, start, &ink, length, false, false, &region,
                              f);
            }
            y += e.lineHeight;
            if (stop == end) break;
            start = stop + 1;
        }
    } else if (e.HasPicture() && !e.image.data.empty()) {
        display->Bitmap(screenID, box.left, box.top, &e.image, GFX_PUT_COPY, &box);
    }
}

// A link is written |text|topic|colour|font|. In "see |Index|-1|4|2| now" the five bars are found,
// "see " is drawn plain, "Index" in colour 4 and font 2 leading to the previous topic, and " now"
// plain again. The variable x moves on by the measured width of every piece, so the order of
// drawing is also the layout.
void HWINDOW::DrawLinkLine(hlp_element &e, int x, int y, const char *line, int length) {
    int elementFont = UsableFont(e.font);
    UI_PALETTE ink = Colour(e.colour);
    const char *p = line, *end = line + length;
    auto drawPlain = [&](const char *from, const char *to) {
        if (to <= from) return;
        display->Text(screenID, x, y, from, &ink, int(to - from), false, false, &region,
                      elementFont);
        x += display->TextWidth(std::string(from, to).c_str(), elementFont);
    };
    while (p < end) {
        const char *bar[5];
        bar[0] = std::find(p, end, '|');
        if (bar[0] == end) break;
        int found = 1;
        for (; found < 5; ++found) {
            bar[found] = std::find(bar[found - 1] + 1, end, '|');
            if (bar[found] == end) break;
        }
        int topic = 0, colour = 0, linkFont = 0;
        // The count is tested first because with fewer than five bars the later entries of bar are
        // not set.
        bool link = found == 5 && LinkNumber(bar[1] + 1, bar[2], &topic) &&
                    LinkNumber(bar[2] + 1, bar[3], &colour) &&
                    LinkNumber(bar[3] + 1, bar[4], &linkFont) && colour >= 0 && linkFont >= 0 &&
                    linkFont <= 9;
        if (!link) {
            // A bar that starts no link is text; scanning goes on behind it.
            drawPlain(p, bar[0] + 1);
            // Only one bar is passed over, since the next may start a link: in "|a|b|1|2|3|" the
            // field "b" is no topic number, so "|" and "a" come out plain and "|b|1|2|3|" becomes
            // a link to the next topic.
            p = bar[0] + 1;
            continue;
        }
        drawPlain(p, bar[0]);
        linkFont = UsableFont(linkFont);
        std::string text(bar[0] + 1, bar[1]);
        // Lines up the foot of the link with the foot of the surrounding text. With heights of 15
        // for "Hg" and 12 for "H" the link starts at y + 3. The underline then falls at y + 17,
        // the height of "Hg" plus 2, whatever the link's font.
        int top = y + display->TextHeight("Hg", elementFont) - display->TextHeight("H", linkFont);
        UI_PALETTE linkInk = Colour(colour);
        display->Text(screenID, x, top, text.c_str(), &linkInk, -1, false, false, &region,
                      linkFont);
        int width = display->TextWidth(text.c_str(), linkFont);
        int underline = top + display->TextHeight("H", linkFont) + 2;
        // Topic 0 gives coloured text only: no underline and no hot spot.
        if (topic != 0) {
            display->Line(screenID, x, underline, x + width - 1, underline, &linkInk, 1, false,
                          &region);
            if (e.collectHotSpots) {
                UI_REGION box = Box(e);
                // Kept relative to the element, so moving the element leaves its hot spots valid,
                // and grown by 2 pixels. With the box at 100, x at 140 and a width of 30, the spot
                // runs from 38 to 71. The topic goes in unresolved; HotSpotTopic resolves it when
                // it is hit.
                e.hotSpots.Add(new Hyper(int16_t(x - box.left - 2), int16_t(top - box.top - 2),
                                         int16_t(x + width - 1 - box.left + 2),
                                         int16_t(underline - box.top + 2), int16_t(topic)));
            }
        }
        x += width;
        p = bar[4] + 1;
    }
    drawPlain(p, end);
}

// Link positions are known only from text widths measured while drawing, so the text blocks are
// drawn again in view mode with collecting switched on. The old spots are destroyed first, or each
// rebuild would add duplicates. Without a display the present spots stay.
void HWINDOW::RebuildHotSpots() {
    if (!display) return;
    display->BeginPaint(screenID, region);
    DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
    for (hlp_element *e = FirstElement(); e; e = e->Next()) {
        if (e->type != HELP_REC_TEXT) continue;
        e->hotSpots.Destroy();
        e->collectHotSpots = 1;
        DrawElement(*e, HELP_DRAW_VIEW | (e == selected ? HELP_DRAW_SELECTED : 0));
        e->collectHotSpots = 0;
    }
    display->EndPaint();
}

hlp_element *HWINDOW::ElementAt(UI_POSITION p) const {
    hlp_element *best = nullptr;
    for (hlp_element *e = FirstElement(); e; e = e->Next()) {
        UI_REGION box = Box(*e);
        if (p.column < box.left - 2 || p.column > box.right + 2 || p.line < box.top - 2 ||
            p.line > box.bottom + 2)
            continue;
        // The lower box wins, so a text block 20 high can be reached on top of a picture 200 high.
        // At equal heights the earlier element stays.
        if (!best || e->bottom - e->top < best->bottom - best->top) best = e;
    }
    return best;
}

namespace {
// From topic 40, -1 gives 39, 1 gives 41 and 77 stays 77. A link therefore can't name topic 1 by
// its number, as 1 means the next page.
int Resolve(int topic) {
    if (topic == -1) return currentHelpTopic - 1;
    if (topic == 1) return currentHelpTopic + 1;
    return topic;
}
} // namespace

int HWINDOW::HotSpotTopic(UI_POSITION p) const {
    if (page.prevArrow && prevArrowArea.Contains(p)) return currentHelpTopic - 1;
    if (page.nextArrow && nextArrowArea.Contains(p)) return currentHelpTopic + 1;
    const hlp_element *e = ElementAt(p);
    if (!e) return 0;
    UI_REGION box = Box(*e);
    int x = p.column - box.left, y = p.line - box.top;
    for (auto *h = static_cast<Hyper *>(e->hotSpots.First()); h; h = h->Next())
        if (x >= h->left && x <= h->right && y >= h->top && y <= h->bottom)
            return Resolve(h->topic);
    return 0;
}

void HWINDOW::ShowTopic(int topic) {
    // Resolved targets can lie outside the index, such as -1 for the previous page of topic 0, and
    // are ignored here. Valid numbers end at 9999, which leaves bit 15 free for the no-history
    // flag.
    if (topic < 0 || topic >= HELP_TOPIC_COUNT) return;
    UI_EVENT show(EV_HELP_SHOW, RAW_CODE(topic));
    if (parent)
        parent->Event(show);
    else
        Event(show);
}

bool HWINDOW::ViewMouse(EVENT_TYPE ccode, UI_POSITION p) {
    bool press = ccode == KIT_EVENT_LEFT_DOWN || ccode == KIT_EVENT_RIGHT_DOWN;
    int target = HotSpotTopic(p);
    // Tested apart from the target because the previous arrow on topic 1 leads to 0, which
    // HotSpotTopic also returns for no hit.
    bool onArrow = (page.prevArrow && prevArrowArea.Contains(p)) ||
                   (page.nextArrow && nextArrowArea.Contains(p));
    if (!target && !onArrow) {
        if (helpEditMode && parent) parent->Event(UI_EVENT(EV_HELP_LINK, RAW_CODE(0)));
        return false;
    }
    Pointer(HELP_POINTER_LINK);
    if (!onArrow && parent) parent->Event(UI_EVENT(EV_HELP_LINK, RAW_CODE(target)));
    if (press) ShowTopic(target);
    return true;
}

EVENT_TYPE HWINDOW::Event(const UI_EVENT &event) {
    switch (event.type) {
    case EV_HELP_SHOW: {
        // Must come before LoadPage, which discards the elements and clears modified.
        // currentHelpTopic still has to name the old page at this point, since the save goes to
        // that topic.
        SaveQuestion();
        // Tested before bit 15 is masked off; otherwise it would be taken for topic 32767. An
        // ordinary code such as 0x8029 becomes topic 41.
        if (event.rawCode == 0xFFFF) return event.type; // the save question alone
        int topic = event.rawCode & 0x7FFF;
        if (topic > 0) {
            LoadPage(topic);
            editMode = 0;
            if (eventManager) eventManager->Event(UI_EVENT(EV_DEVICE_OFF), E_CURSOR);
            RebuildHotSpots();
        }
        return event.type;
    }
    case CMD_HELP_VIEW_MODE:
        RebuildHotSpots();
        return event.type;
    default:
        break;
    }
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode == KIT_EVENT_MOUSE_MOVE || ccode == KIT_EVENT_LEFT_DOWN ||
        ccode == KIT_EVENT_RIGHT_DOWN) {
        if (helpEditMode) {
            EditMouse(ccode, event.position);
            return ccode;
        }
        if (!ViewMouse(ccode, event.position)) Pointer(HELP_POINTER_NORMAL);
        return ccode;
    }
    if (ccode == KIT_EVENT_REDISPLAY) return DrawItem(event, ccode);
    if (helpEditMode && event.type == KIT_EVENT_KEY) {
        // The text editor gets the key first, so Del reaches the element below only when no text
        // is being edited or the editor did not take it.
        if (editMode && EditKey(event)) return ccode;
        // Del takes the selected element off the page.
        if (event.rawCode == HELP_KEY_DELETE && selected) {
            // Removing only unlinks the element, so it is deleted here, and selected is cleared
            // before the redraw compares against it.
            page.elements.Remove(selected);
            delete selected;
            selected = nullptr;
            modified = 1;
            if (display) DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
            return ccode;
        }
    }
    return UIW_WINDOW::Event(event);
}
