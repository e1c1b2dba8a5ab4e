// The contour-mismatch dialog and the hooks through which the contour check reaches the drawing
// window.
#include "editor/contour_dialog.h"

#include <string>

#include "document/cut_element.h"
#include "document/message_table.h"
#include "geometry/prepare.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "ui/layer_bar.h"
#include "ui/message_format.h"
#include "ui/run_modal.h"
#include "ui/tool_dialog.h"
#include "view/drawing_window.h"
#include "view/view_state.h"

namespace {

// Data flows two ways here. The contour check reaches the drawing window through three plain
// functions handed out as a ContourCheckUi, and the user's answer goes back through the shared
// contourDialogChoice word. The dialog's constructor decodes that word into the option buttons and
// the layer field, and its Event encodes the controls into it again on OK, so a later dialog opens
// with the stored answer. The high byte holds the target layer minus one. DrawingWindowPaint
// passes the check's paint code to DrawItem unconverted, which is why the two sets of codes must
// stay equal.
static_assert(CHECK_DRAW_OVERLAY == GWIN_DRAW_OVERLAY && CHECK_ERASE_OVERLAY == GWIN_ERASE_OVERLAY,
              "the check's paint codes are the drawing window's own");

// Without a drawing window the request does nothing and returns 0; otherwise DrawItem's own result
// is passed back.
int DrawingWindowPaint(int code) {
    if (!drawingWindow) return 0;
    return drawingWindow->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), code);
}

void DrawingWindowRepaint() {
    DrawingWindowPaint(GWIN_REDRAW_ALL);
}

// The pair is held in globals, not in the window, so the four pointers are cleared even when there
// is no window to call.
void ForgetPickedPair() {
    if (drawingWindow) drawingWindow->MarkPickedPair(0, 0);
    pickedElementA = pickedElementB = nullptr;
    pickedPointA = pickedPointB = nullptr;
}

} // namespace

ContourCheckUi DrawingWindowHooks() {
    return {DrawingWindowPaint, DrawingWindowRepaint, ForgetPickedPair};
}

namespace {

// A text of the language table formatted with the arguments; the built-in text stands in when
// the table has none. The formatter checks every conversion against its argument.
template <class... Args>
std::string TableText(int number, const char *builtIn, const Args &...args) {
    const char *format = MessageText(number);
    if (!format) format = builtIn;
    // The extra empty argument keeps the array from having length zero when no arguments are
    // given; the count passed to the formatter leaves it out.
    const MessageArgument list[] = {MessageArgument::From(args)..., MessageArgument{}};
    char out[200];
    FormatMessageText(format, list, sizeof...(Args), out, sizeof out);
    return out;
}

} // namespace

uint16_t ContourChoiceFromControls(int selectedButton, int layerValue, bool okForAll) {
    uint16_t choice;
    if (selectedButton == KONTUR_IGNORE) {
        choice = CONTOUR_CHOICE_IGNORE;
    } else if (selectedButton == KONTUR_MOVE) {
        choice = CONTOUR_CHOICE_MOVE;
        // A layer outside 1..255 would encode layer 0, which holds no objects.
        if (layerValue != 0) {
            // Clamping keeps the shifted value inside the high byte: 300 becomes 255 and -5
            // becomes 1.
            int layer = layerValue < 1 ? 1 : layerValue > 255 ? 255 : layerValue;
            // Layer 12 is stored as 0x0B00, and ContourProposedLayer reads it back as 11 + 1.
            choice |= uint16_t((layer - 1) << 8);
        }
    } else {
        choice = CONTOUR_CHOICE_SELECT;
    }
    if (okForAll) choice |= CONTOUR_DIALOG_SUPPRESSED;
    return choice;
}

int ContourChoiceButton(uint16_t choice) {
    // Only the bits under the action mask are compared, and a value that is neither move nor
    // select shows the ignore button.
    switch (choice & CONTOUR_CHOICE_ACTION_MASK) {
    case CONTOUR_CHOICE_MOVE:
        return KONTUR_MOVE;
    case CONTOUR_CHOICE_SELECT:
        return KONTUR_SELECT;
    default:
        return KONTUR_IGNORE;
    }
}

int ContourProposedLayer(uint16_t choice) {
    if (choice != 0) return (choice >> 8) + 1;
    if (!layerBar) return 0;
    int highestUsed = 0;
    // Cell 0 is left out, as layers run from 1 to 255. With layers 1, 2 and 7 in use the search
    // stops at 7 and 8 is proposed; with none in use the result is 1.
    for (int n = 255; n >= 1 && highestUsed == 0; --n)
        if (layerBar->cells[n] != LAYER_UNUSED) highestUsed = n;
    if (highestUsed < 255) return highestUsed + 1;
    // Reached only when layer 255 itself is in use, so a gap below it has to serve: with 255 and
    // 254 taken and 253 unused, the answer is 253.
    for (int n = 255; n >= 1; --n)
        if (layerBar->cells[n] == LAYER_UNUSED) return n;
    return 0;
}

KONTUR_DIALOG::KONTUR_DIALOG(CutElement *object, const char *statusText)
    : UIW_WINDOW("KONTUR_DIALOG", nullptr, nullptr, nullptr, nullptr) {
    woStatus |= WOS_SAVE_UNDER;
    if (object) {
        std::string number = TableText(TEXT_CONTOUR_OBJECT, "Objekt %d", object->cutNumber);
        if (UI_WINDOW_OBJECT *p = Get(KONTUR_OBJECT_PROMPT))
            p->Information(I_SET_TEXT, (void *)number.c_str());
        // The literal is split after the second escape because the following e would otherwise be
        // read as one more hex digit.
        std::string size = TableText(TEXT_CONTOUR_SIZE,
                                     "Gr\xF6\xDF"
                                     "e %.1f x %.1f mm",
                                     double(BoxWidth(object->box)), double(BoxHeight(object->box)));
        if (UI_WINDOW_OBJECT *p = Get(KONTUR_SIZE_PROMPT))
            p->Information(I_SET_TEXT, (void *)size.c_str());
    }
    if (UI_WINDOW_OBJECT *t = Get(KONTUR_STATUS)) {
        if (statusText) {
            t->font = 5;
            t->Information(I_SET_TEXT, (void *)statusText);
        } else {
            t->Information(I_SET_TEXT, (void *)"");
        }
    }
    int layer = ContourProposedLayer(contourDialogChoice);
    if (UI_WINDOW_OBJECT *f = Get(KONTUR_LAYER); f && layer > 0) {
        // The field exchanges its value through an untyped pointer, so the int is first narrowed
        // to the 16-bit type that Event also uses for reading.
        int16_t value = int16_t(layer);
        f->Information(I_SET_VALUE, &value);
    }
    int chosen = ContourChoiceButton(contourDialogChoice);
    for (uint16_t n : {KONTUR_IGNORE, KONTUR_MOVE, KONTUR_SELECT})
        SetChosen(Get(n), n == chosen);
    if (windowManager) windowManager->AddCentred(this);
}

EVENT_TYPE KONTUR_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK:
    case CMD_OK_FOR_ALL: {
        // Select is the starting value, so a dialog with no button chosen still gives a valid
        // choice.
        int selected = KONTUR_SELECT;
        for (uint16_t n : {KONTUR_MOVE, KONTUR_IGNORE})
            if (IsChosen(Get(n))) selected = n;
        int16_t layer = 0;
        if (UI_WINDOW_OBJECT *f = Get(KONTUR_LAYER)) f->Information(I_GET_VALUE, &layer);
        // Stored before the dialog closes, so that the code waiting on it finds the new answer.
        contourDialogChoice = ContourChoiceFromControls(selected, layer, ccode == CMD_OK_FOR_ALL);
        CloseDialog();
        return ccode;
    }
    default:
        return ToolDialogEvent(this, event, ccode);
    }
}

void RunContourDialog(CutElement *object, const char *statusText) {
    if (!UI_WINDOW_OBJECT::windowManager) return;
    // The constructor has already added the dialog to the window manager when RunModal receives
    // it.
    auto *dialog = new KONTUR_DIALOG(object, statusText);
    UIW_WINDOW *owner = drawingWindow;
    RunModal(owner, dialog);
}
