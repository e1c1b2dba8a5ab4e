// The page editor of help-authoring mode: elements made, selected, moved, sized, edited and
// deleted with the mouse and the keyboard, and the save question.
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/screen.h"
#include "ui/help_dialogs.h"
#include "ui/help_editor.h"
#include "ui/help_page.h"
#include "ui/message.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int MESSAGE_HELP_SAVE_QUESTION = 192;
constexpr uint16_t CONTROL_POSITION = 254;
constexpr uint16_t CONTROL_STATUS_HELP = 106;

enum : int { EDGE_LEFT = 1, EDGE_RIGHT = 2, EDGE_TOP = 4, EDGE_BOTTOM = 8, EDGE_ALL = 15 };

} // namespace

// Saves under currentHelpTopic, so a caller has to ask before that number changes. Declining
// clears the flag as well, which keeps the same changes from being asked about twice.
void HWINDOW::SaveQuestion() {
    if (!helpEditMode || !modified) return;
    if (MY_ERROR_SYSTEM::ReportError(messageSystem, MESSAGE_HELP_SAVE_QUESTION) == ANSWER_YES)
        SavePage(currentHelpTopic);
    modified = 0;
}

void HWINDOW::PositionText(const char *text) {
    auto *window = dynamic_cast<UIW_WINDOW *>(parent);
    // Having no parent, or one that is not a window, ends in a null field here, and the text is
    // dropped.
    UI_WINDOW_OBJECT *field = window ? window->Get(CONTROL_POSITION) : nullptr;
    if (!field) return;
    field->Information(I_SET_TEXT, const_cast<char *>(text));
    if (screenID != ID_NONE) field->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
}

void HWINDOW::Select(hlp_element *element) {
    if (element == selected) return;
    hlp_element *old = selected;
    selected = element;
    if (!display) return;
    // The partial draw wipes the old box together with its selection frame but draws no frame
    // itself; the second draw puts the unselected one back.
    if (old) DrawElement(*old, HELP_DRAW_PARTIAL);
    if (old) DrawElement(*old, editMode ? 0 : HELP_DRAW_VIEW);
    if (element) DrawElement(*element, HELP_DRAW_SELECTED | (editMode ? 0 : HELP_DRAW_VIEW));
}

// For a box from column 100 to 199, columns up to 105 count as left and from 194 as right; the
// middle gives 0, which EditMouse turns into a move. In a box narrower than about 10 pixels a
// position can be on opposite edges at once.
int HWINDOW::EdgesAt(const hlp_element &e, UI_POSITION p) const {
    UI_REGION box = Box(e);
    int edges = 0;
    if (p.column <= box.left + 5) edges |= EDGE_LEFT;
    if (p.column >= box.right - 5) edges |= EDGE_RIGHT;
    if (p.line <= box.top + 5) edges |= EDGE_TOP;
    if (p.line >= box.bottom - 5) edges |= EDGE_BOTTOM;
    return edges;
}

void HWINDOW::ShowCaret(hlp_element &e) {
    if (!display) return;
    DrawElement(e, HELP_DRAW_PARTIAL | HELP_DRAW_SELECTED);
    UI_REGION box = Box(e);
    int length = 0;
    int start = HelpLineStart(e, e.line, &length);
    std::string before(e.text + (start < 0 ? 0 : start), size_t(e.column));
    UI_POSITION at{int16_t(box.left + 1 + display->TextWidth(before.c_str(), UsableFont(e.font))),
                   int16_t(box.top + 1 + e.line * e.lineHeight)};
    if (eventManager) {
        eventManager->Event(UI_EVENT(e.insertMode ? CURSOR_INSERT : CURSOR_OVERSTRIKE), E_CURSOR);
        eventManager->Event(UI_EVENT(KIT_EVENT_POSITION, 0, at), E_CURSOR);
        eventManager->Event(UI_EVENT(EV_DEVICE_ON), E_CURSOR);
    }
    UI_EVENT caret(EV_HELP_CARET, RAW_CODE(e.caret),
                   UI_POSITION{int16_t(e.column + 1), int16_t(e.line + 1)});
    if (parent) parent->Event(caret);
}

void HWINDOW::PlaceCaret(UI_POSITION p) {
    hlp_element *e = selected;
    if (!e || e->type != HELP_REC_TEXT || !display) return;
    UI_REGION box = Box(*e);
    int line = e->lineHeight > 0 ? (p.line - box.top - 1) / e->lineHeight : 0;
    int length = 0;
    int start = HelpLineStart(*e, line < 0 ? 0 : line, &length);
    // A line number behind the last line has no start; the caret then goes to the first line.
    if (start < 0) start = HelpLineStart(*e, 0, &length), line = 0;
    int column = 0;
    // Stops before the first character whose right edge reaches the click. With characters 8 wide
    // and a click 20 pixels into the line, the edges 8 and 16 fall short and 24 does not, so the
    // column is 2. A click behind the text ends at the line's length.
    while (column < length) {
        std::string part(e->text + start, size_t(column + 1));
        if (box.left + 1 + display->TextWidth(part.c_str(), UsableFont(e->font)) >= p.column) break;
        ++column;
    }
    e->caret = int16_t(start + column);
    // Has to run between setting the caret index and ShowCaret, which reads the element's line and
    // column.
    HelpCaretPosition(*e);
    ShowCaret(*e);
}

bool HWINDOW::EditKey(const UI_EVENT &event) {
    hlp_element *e = selected;
    if (!e || e->type != HELP_REC_TEXT) return false;
    HelpEditResult result = HelpEditKey(*e, event.rawCode, MapEvent(event));
    if (result == HELP_EDIT_NONE) return false;
    // A refused key still counts as taken, so that it does not go on to delete the element or
    // reach the base window.
    if (result == HELP_EDIT_REFUSED) {
        if (Screen *screen = CurrentScreen()) screen->Beep(200, 100);
        return true;
    }
    if (result == HELP_EDIT_CHANGED) modified = 1;
    ShowCaret(*e);
    return true;
}

// Runs its own event loop until the button is released. Only the local box changes meanwhile; the
// element takes it over at the end. The frame is drawn in pairs: a second call at the same box
// takes it off again, so box may change only between the two.
void HWINDOW::Drag(hlp_element &e, UI_POSITION start, int edges) {
    UI_REGION box = Box(e), original = box;
    UI_PALETTE frame;
    frame.colorForeground = 15;
    auto drawFrame = [&] {
        if (display) display->Rectangle(screenID, box, &frame, 1, false, true);
    };
    auto showPosition = [&] {
        char text[40];
        std::snprintf(text, sizeof text, " POS = %3d,%3d", box.left - region.left,
                      box.top - region.top);
        PositionText(text);
    };
    drawFrame();
    showPosition();
    while (eventManager) {
        UI_EVENT event;
        if (eventManager->Get(event, Q_BLOCK) != KIT_GET_OK) break;
        // Program events such as the help window's are passed on, so they are not lost while this
        // loop holds the queue.
        if (event.type > 9999) {
            if (windowManager) windowManager->Event(event);
            continue;
        }
        EVENT_TYPE ccode = MapEvent(event);
        if (ccode == KIT_EVENT_LEFT_UP || ccode == KIT_EVENT_RIGHT_UP || ccode == 1103) break;
        if (ccode != KIT_EVENT_LEFT_DRAG && ccode != KIT_EVENT_MOUSE_MOVE) continue;
        int dx = event.position.column - start.column, dy = event.position.line - start.line;
        drawFrame();
        // Starts again from the original box, because dx and dy count from the press and not from
        // the last move. Clamping therefore leaves no trace: a right edge pulled from 199 to 49 in
        // a box starting at 100 stops at 100 and returns with the mouse.
        box = original;
        if (edges & EDGE_LEFT) box.left = int16_t(box.left + dx);
        if (edges & EDGE_RIGHT) box.right = int16_t(box.right + dx);
        if (edges & EDGE_TOP) box.top = int16_t(box.top + dy);
        if (edges & EDGE_BOTTOM) box.bottom = int16_t(box.bottom + dy);
        // An edge never passes the one across.
        if (box.right < box.left) box.right = box.left;
        if (box.bottom < box.top) box.bottom = box.top;
        drawFrame();
        showPosition();
    }
    drawFrame();
    // A plain click also comes through here; without a change it must not mark the page modified.
    if (box.left == original.left && box.top == original.top && box.right == original.right &&
        box.bottom == original.bottom)
        return;
    e.left = int16_t(box.left - region.left);
    e.top = int16_t(box.top - region.top);
    e.right = int16_t(box.right - region.left);
    e.bottom = int16_t(box.bottom - region.top);
    modified = 1;
    if (display) DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
}

bool HWINDOW::EditMouse(EVENT_TYPE ccode, UI_POSITION p) {
    bool press = ccode == KIT_EVENT_LEFT_DOWN || ccode == KIT_EVENT_RIGHT_DOWN;
    bool onPrev = page.prevArrow && prevArrowArea.Contains(p);
    bool onNext = page.nextArrow && nextArrowArea.Contains(p);
    if (onPrev || onNext) {
        Pointer(HELP_POINTER_LINK);
        if (press) ShowTopic(currentHelpTopic + (onNext ? 1 : -1));
        return true;
    }
    hlp_element *e = ElementAt(p);
    if (!e) {
        Pointer(HELP_POINTER_NORMAL);
        if (ccode == KIT_EVENT_LEFT_DOWN) {
            // The page's list takes over the element. The block starts at the click and is 100 by
            // 100 pixels, both edges included. If it never gets text, the page writer leaves it
            // out.
            auto *created = new hlp_element(HELP_REC_TEXT);
            created->left = int16_t(p.column - region.left);
            created->top = int16_t(p.line - region.top);
            created->right = int16_t(created->left + 99);
            created->bottom = int16_t(created->top + 99);
            page.elements.Add(created);
            modified = 1;
            Select(created);
        } else if (ccode == KIT_EVENT_RIGHT_DOWN && RunPageTextWindow(this)) {
            // Set before the show event goes out, because SaveQuestion does nothing while the flag
            // is 0. Bit 15 in that event keeps the redisplay out of the history.
            modified = 1;
            if (auto *window = dynamic_cast<UIW_WINDOW *>(parent)) {
                window->Event(UI_EVENT(EV_HELP_SHOW, RAW_CODE(currentHelpTopic | 0x8000)));
                if (UI_WINDOW_OBJECT *field = window->Get(CONTROL_STATUS_HELP))
                    field->Information(I_SET_TEXT, statusHelpText);
            }
            if (display) DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
        }
        return true;
    }
    int edges = EdgesAt(*e, p);
    bool corner = (edges & (EDGE_LEFT | EDGE_RIGHT)) && (edges & (EDGE_TOP | EDGE_BOTTOM));
    if (editMode && !press)
        Pointer(HELP_POINTER_TEXT);
    else if (corner)
        Pointer(((edges & EDGE_LEFT) != 0) == ((edges & EDGE_TOP) != 0) ? HELP_POINTER_SIZE_NWSE
                                                                        : HELP_POINTER_SIZE_NESW);
    else if (edges & (EDGE_LEFT | EDGE_RIGHT))
        Pointer(HELP_POINTER_SIZE_WE);
    else if (edges)
        Pointer(HELP_POINTER_SIZE_NS);
    else
        Pointer(HELP_POINTER_NORMAL);
    if (!press) {
        // Comes after the sizing pointers so that over a link the link pointer replaces them.
        if (!editMode) ViewMouse(ccode, p);
        return true;
    }
    // Outside text editing a press on a link follows it, so an element is grabbed beside its
    // links. During text editing the press goes on to place the caret.
    if (!editMode && HotSpotTopic(p) && ViewMouse(ccode, p)) return true;
    Select(e);
    if (ccode == KIT_EVENT_RIGHT_DOWN) {
        if (RunTextWindow(this, e)) {
            modified = 1;
            if (display) DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), KIT_EVENT_REDISPLAY);
        }
        return true;
    }
    // The caret is placed first because Drag keeps control until the button is up.
    if (editMode) PlaceCaret(p);
    Drag(*e, p, edges ? edges : EDGE_ALL);
    return true;
}
