// The object and drawing information, the point information, the cut-order window and the
// renumbering window.
#include "editor/info_dialogs.h"

#include <cmath>
#include <string>
#include <vector>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/settings.h"
#include "geometry/contour_check.h"
#include "machine/cut_path.h"
#include "machine/hw.h"
#include "machine/run/cut_run.h"
#include "machine/shared_data.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/message_format.h"
#include "ui/program_window.h"
#include "ui/run_modal.h"
#include "ui/settings_dialog_base.h"
#include "ui/tool_dialog.h"
#include "view/drawing_window.h"
#include "view/view_box.h"
#include "view/view_flags.h"

namespace {

// Shows contour, drawing and point data, edits contour data and cut numbers, and estimates the
// cutting time by a simulated run. The element and point windows run modally. The cut-order and
// renumbering windows instead stay reachable through a global pointer, which keeps a second one
// from being opened and is cleared when the window goes. Contour values are read into the fields
// on construction or refresh and written back on OK or apply, and documentModified is set when
// such an edit really changed something.
constexpr uint16_t kTitleText = 29;
constexpr uint16_t kDrawingText = 34;
constexpr uint16_t kContourText = 37;
constexpr uint16_t kPointText = 38;
constexpr uint16_t kKerfNone = 105, kKerfInside = 106, kKerfOutside = 107, kUnpaired = 108;
constexpr uint16_t kLockParameters = 0x0400;
constexpr uint16_t kOptionCleared = 0x0020;
constexpr int kInfoFont = 5;
constexpr int kPointFont = 4;
constexpr int16_t kZoomFit = 12210;

// The look of the information texts: dark blue on white.
const UI_PALETTE_MAP infoLook[] = {
    {ID_WINDOW_OBJECT, PM_ANY, {' ', 0x1F, 0x70, 1, 1, 15, 0, 15, 0, 15}},
    {-1, PM_ANY, {}},
};

// A message number without text gives an empty string. The C++ type of a value decides which kind
// of argument the formatter receives, so the casts at the callers matter. The result has to fit
// the 512-byte buffer.
template <class... T> std::string Formatted(uint16_t number, const T &...values) {
    const char *format = MessageText(number);
    if (!format) return "";
    std::vector<MessageArgument> args = {MessageArgument::From(values)...};
    char out[512];
    FormatMessageText(format, args.data(), args.size(), out, sizeof out);
    return out;
}

void InfoText(UI_WINDOW_OBJECT *field, const std::string &text, int font) {
    if (!field) return;
    field->font = int16_t(font);
    field->paletteMapTable = infoLook;
    SetText(field, text);
}

// Right and bottom are inclusive, hence the -1: a window 400 wide on a display of 640 gets left
// 120 and right 519. One larger than the display starts at 0, so its top left corner stays
// visible. Without a display the position is left alone.
void CentreAndAdd(UIW_WINDOW *window) {
    if (UI_DISPLAY *display = UI_WINDOW_OBJECT::display) {
        int w = window->relative.Width(), h = window->relative.Height();
        int left = (display->columns - w) / 2, top = (display->lines - h) / 2;
        if (left < 0) left = 0;
        if (top < 0) top = 0;
        window->relative =
            UI_REGION{int16_t(left), int16_t(top), int16_t(left + w - 1), int16_t(top + h - 1)};
    }
    if (UI_WINDOW_OBJECT::windowManager) UI_WINDOW_OBJECT::windowManager->Add(window);
}

// ELEMENT_INFO, POINT_INFO and REIHE_INFO ask this before their own codes; true means the event is
// done. Cancel closes without writing any field back.
bool CommonEvent(UIW_WINDOW *window, EVENT_TYPE ccode) {
    switch (ccode) {
    case CMD_DIALOG_HELP:
        ShowDialogHelp(window);
        return true;
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        CloseDialog();
        return true;
    default:
        return false;
    }
}

void Overlay(EVENT_TYPE code) {
    if (drawingWindow) drawingWindow->DrawItem(UI_EVENT(code), code);
}

} // namespace

UI_WINDOW_OBJECT *elementInfoWindow = nullptr;
UI_WINDOW_OBJECT *renumberWindow = nullptr;
int16_t renumberNext = 0;
// ShowDrawingInformation calls the estimate through this pointer, so another function can be put
// in its place; null shows a time of 0.
double (*drawingTimeEstimate)() = EstimateDrawingTime;

// Has the program window run the cut as a simulation and reads the time collected. The result is
// read straight after the Event call, so the simulation must be finished when that call returns.
// The state changed for the run is saved first and put back afterwards.
double EstimateDrawingTime() {
    // The cut time follows the material's speeds; without one there is none to tell, and the
    // information does not ask for one.
    if (!programWindow || currentMaterial.IsEmpty()) return 0;
    // Two fields share this name: the one in sharedData switches the estimate on, the one in
    // pathMoveState holds the time and must start at 0 for each run.
    sharedData.runTimeEstimate = 1;
    pathMoveState.runTimeEstimate = 0;
    uint16_t savedState = sharedData.runState.load();
    sharedData.runState.store(uint16_t(savedState | RUN_SIMULATION));
    uint16_t savedOptions = basicOptions;
    basicOptions = uint16_t(basicOptions & ~kOptionCleared);
    // The simulation may change the machine object's positions; the four saved values are written
    // back so that it does not appear to have travelled.
    int32_t positions[4] = {};
    if (machineObject)
        for (int i = 0; i < 4; ++i)
            positions[i] = machineObject->position[i];
    programWindow->Event(UI_EVENT(CMD_CUT_SIMULATE));
    if (machineObject)
        for (int i = 0; i < 4; ++i)
            machineObject->position[i] = positions[i];
    // The whole word goes back, not just the simulation bit, so what the run did to the other
    // state bits is undone too.
    sharedData.runState.store(savedState);
    basicOptions = savedOptions;
    sharedData.runTimeEstimate = 0;
    return pathMoveState.runTimeEstimate;
}

// Fractions of a second are cut off, not rounded: 3725.9 becomes 1 hour, 2 minutes and 5 seconds.
// Negative, infinite and NaN input counts as 0.
HoursMinutesSeconds SplitTime(double t) {
    if (!std::isfinite(t) || t < 0) t = 0;
    // Hours are returned as int16_t, so the time is capped at 32767 hours before the conversion.
    if (t > 32767.0 * 3600.0) t = 32767.0 * 3600.0;
    auto hours = int16_t(t / 3600.0);
    t -= hours * 3600.0;
    auto minutes = int16_t(t / 60.0);
    t -= minutes * 60.0;
    return {hours, minutes, int16_t(t)};
}

// The cast gives null for an element that is not a CutElement, and the window then shows the
// drawing information instead.
void OpenElementInfo(Element *element) {
    auto *dialog = new ELEMENT_INFO(dynamic_cast<CutElement *>(element));
    RunModal(drawingWindow, dialog);
}

void OpenPointInfo(int16_t kind) {
    auto *dialog = new POINT_INFO(kind == POINT_REFERENCE ? "INFO_REF" : "INFO_NP", kind);
    RunModal(drawingWindow, dialog);
}

// An open window is switched to the new element instead of a second one being made. A null element
// is allowed and disables the input on refresh.
void OpenCutOrderWindow(CutElement *element) {
    if (elementInfoWindow) {
        elementInfoWindow->Event(UI_EVENT(EV_REFRESH, element));
        return;
    }
    elementInfoWindow = new REIHE_INFO(element);
}

void OpenRenumberWindow() {
    if (!renumberWindow) renumberWindow = new RENUMBER;
}

// ---- object and drawing information ----------------------------------------------------------

ELEMENT_INFO::ELEMENT_INFO(CutElement *shown)
    : UIW_WINDOW(shown ? "OBJECT_INFO_DIALOG" : "ELEMENT_INFO_DIALOG"), element(shown) {
    woAdvancedFlags |= WOAF_MODAL;
    CentreAndAdd(this);
    if (!element) {
        ShowDrawingInformation();
        return;
    }
    // If one of these fields is absent from the dialog, complete is false: Event then closes on OK
    // without reading anything back.
    complete = Get(504) && Get(327) && Get(250) && Get(580) && Get(581) && Get(254);
    if (!complete) return;
    SetText(Get(254), Formatted(kTitleText, int(element->cutNumber)));
    SetReal(Get(504), element->heat);
    SetInteger(Get(327), element->speed);
    // Waits are stored in hundredths. The cast reads the signed field as unsigned, so a stored
    // -25536 is shown as 40000 / 100 = 400.
    SetReal(Get(250), float(uint16_t(element->startWait) / 100.0));
    SetReal(Get(251), float(uint16_t(element->endWait) / 100.0));
    SetCheck(Get(382), (element->flags & OF_INFO_FLAG_1) != 0);
    SetCheck(Get(383), (element->flags & OF_INFO_FLAG_2) != 0);
    for (uint16_t n : {580, 581}) {
        Get(n)->font = kInfoFont;
        Get(n)->paletteMapTable = infoLook;
    }
    // The lock covers the four numeric fields; the names and the two check boxes are not disabled
    // by it.
    if (menuLockMask & kLockParameters)
        for (uint16_t n : {504, 327, 250, 251})
            DisableField(Get(n));
    // Fills in the names and contour texts. Inside the constructor this call reaches
    // ELEMENT_INFO::Event, which needs complete to be set already.
    Event(UI_EVENT(EV_REFRESH));
}

// Gives the A side whichever side the window was opened on. Without a partner ContourA and
// ContourB both return the element itself, so comparing the two tells whether there is a pair.
CutElement *ELEMENT_INFO::ContourA() const {
    if (!element) return nullptr;
    CutElement *partner = element->partnerId ? element->Partner() : nullptr;
    if (!partner) return element;
    return element->IsBSide() ? partner : element;
}

CutElement *ELEMENT_INFO::ContourB() const {
    if (!element) return nullptr;
    CutElement *partner = element->partnerId ? element->Partner() : nullptr;
    if (!partner) return element;
    return element->IsBSide() ? element : partner;
}

// Needs an element, since both contours are used without a test; Event makes sure of that.
void ELEMENT_INFO::Refresh() {
    CutElement *a = ContourA(), *b = ContourB();
    bool paired = a != b;
    SetText(Get("BEZ_A"), a->name ? a->name : "");
    SetText(Get("BEZ_B"), b->name ? b->name : "");
    if (!paired) DisableField(Get("BEZ_B"));
    // The kerf paths need a material; without one the information shows the contours alone and
    // does not ask for it.
    if (!currentMaterial.IsEmpty()) CheckAllContours();
    // The side is read from contour A and shown for both. If both flags are set, outside wins.
    uint16_t kerf = (a->flags & OF_KERF_OUTSIDE)  ? kKerfOutside
                    : (a->flags & OF_KERF_INSIDE) ? kKerfInside
                                                  : kKerfNone;
    const char *side = MessageText(kerf);
    std::string kerfSide = side ? side : "";
    // The box is given as its lower left corner followed by width and height. The calls with true
    // and KerfPointCount read the kerf path, so the contour check has to come first.
    auto describe = [&](CutElement *e) {
        const Box &box = e->box;
        return Formatted(kContourText, int16_t(e->layer), int16_t(e->PointCount()),
                         double(box.left), double(box.bottom), double(box.right - box.left),
                         double(box.top - box.bottom), kerfSide, e->ContourLength(false),
                         e->ContourLength(true), int16_t(e->KerfPointCount()));
    };
    SetText(Get(580), describe(a));
    SetText(Get(581), paired ? describe(b)
                             : std::string(MessageText(kUnpaired) ? MessageText(kUnpaired) : ""));
}

namespace {

// What the element-information window changes of a contour.
std::string ElementInfoState(const CutElement *e) {
    // Take compares this text before and after. The separators keep neighbouring numbers apart, so
    // 1 and 23 differ from 12 and 3. OF_CHANGED is masked out because Take may set it itself.
    return std::string(e->name ? e->name : "") + '|' + std::to_string(e->heat) + '|' +
           std::to_string(e->speed) + '|' + std::to_string(e->startWait) + '|' +
           std::to_string(e->endWait) + '|' + std::to_string(e->flags & ~OF_CHANGED);
}

} // namespace

// Writes the fields into both contours of a pair. The state is recorded first, so OK or apply
// without an actual change leaves documentModified alone. An empty name field keeps the old name.
void ELEMENT_INFO::Take() {
    CutElement *a = ContourA(), *b = ContourB();
    const std::string before = ElementInfoState(a) + ElementInfoState(b);
    std::string nameA = GetText(Get("BEZ_A"));
    if (!nameA.empty()) a->SetName(nameA.c_str());
    if (b != a) {
        std::string nameB = GetText(Get("BEZ_B"));
        if (!nameB.empty()) b->SetName(nameB.c_str());
    }
    float value = GetReal(Get(504), a->heat);
    // Rounding comes before the conversion: 0.29 * 100 lies just below 29 in binary and would
    // otherwise be cut to 28.
    auto wait1 = uint16_t(RoundHalfAway(GetReal(Get(250), 0) * 100.0));
    auto wait2 = uint16_t(RoundHalfAway(GetReal(Get(251), 0) * 100.0));
    auto integer = int16_t(GetInteger(Get(327), a->speed));
    // Must run before the loop overwrites the old values. Heat or speed sets the mark; changed
    // waits do not.
    if (integer != a->speed || value != a->heat) a->flags |= OF_CHANGED;
    for (CutElement *e : {a, b}) {
        e->heat = value;
        e->speed = integer;
        e->startWait = int16_t(wait1);
        e->endWait = int16_t(wait2);
    }
    // The two check flags go to the element the window was opened on, while heat, speed and waits
    // go to both sides.
    if (GetCheck(Get(382)))
        element->flags |= OF_INFO_FLAG_1;
    else
        element->flags &= uint16_t(~OF_INFO_FLAG_1);
    if (GetCheck(Get(383)))
        element->flags |= OF_INFO_FLAG_2;
    else
        element->flags &= uint16_t(~OF_INFO_FLAG_2);
    if (ElementInfoState(a) + ElementInfoState(b) != before) documentModified = 1;
}

void ELEMENT_INFO::ShowDrawingInformation() {
    int32_t points = 0;
    int16_t elements = 0;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        ++elements;
        points += e->PointCount();
    }
    // With the default estimate this runs the whole simulated cut while the window is still being
    // built.
    HoursMinutesSeconds t = SplitTime(drawingTimeEstimate ? drawingTimeEstimate() : 0);
    InfoText(Get(340),
             Formatted(kDrawingText, elements, int16_t(layerList.Count()), points, t.hours,
                       t.minutes, t.seconds),
             kInfoFont);
}

EVENT_TYPE ELEMENT_INFO::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (CommonEvent(this, ccode)) return ccode;
    // Has to come before the switch, because Refresh and Take use the contours without a null
    // test. OK just closes here.
    if (!element || !complete) {
        if (ccode == CMD_OK) {
            CloseDialog();
            return ccode;
        }
        return UIW_WINDOW::Event(event);
    }
    switch (ccode) {
    case EV_REFRESH:
        Refresh();
        return ccode;
    case CMD_OK:
        Take();
        CloseDialog();
        return ccode;
    case CMD_APPLY:
        Take();
        // Apply keeps the window open and reloads names and contour texts from what was stored, so
        // a name left empty reappears.
        Event(UI_EVENT(EV_REFRESH));
        return ccode;
    default:
        return UIW_WINDOW::Event(event);
    }
}

// ---- point information -----------------------------------------------------------------------

POINT_INFO::POINT_INFO(const char *name, int16_t kind) : UIW_WINDOW(name) {
    woAdvancedFlags |= WOAF_MODAL;
    CentreAndAdd(this);
    double zx = 0, zy = 0;
    if (machineObject) {
        // An axis with no step scale stays at 0 instead of dividing by zero.
        if (machineObject->stepsPerUnit[0] != 0)
            zx = machineObject->zeroPoint[0] / double(machineObject->stepsPerUnit[0]);
        if (machineObject->stepsPerUnit[1] != 0)
            zy = machineObject->zeroPoint[1] / double(machineObject->stepsPerUnit[1]);
    }
    // A zero point of 5000 steps at 100 steps per unit is 50. The reference kind shows it as -50
    // in the first pair, any other kind as 50 in the second; the pair not used shows 0.
    std::string text = kind == POINT_REFERENCE ? Formatted(kPointText, -zx, -zy, 0.0, 0.0)
                                               : Formatted(kPointText, 0.0, 0.0, zx, zy);
    InfoText(Get(341), text, kPointFont);
}

EVENT_TYPE POINT_INFO::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (CommonEvent(this, ccode)) return ccode;
    if (ccode == CMD_OK) {
        CloseDialog();
        return ccode;
    }
    return UIW_WINDOW::Event(event);
}

// ---- cut order -------------------------------------------------------------------------------

REIHE_INFO::REIHE_INFO(CutElement *shown) : UIW_WINDOW("REIHE_INFO"), element(shown) {
    CentreAndAdd(this);
    if (element) SetInteger(Get(380), element->cutNumber);
}

// Cleared here and on deinitialise, whichever comes first, so that OpenCutOrderWindow does not
// send a refresh to a window that is gone. The comparison protects the pointer of a different
// window.
REIHE_INFO::~REIHE_INFO() {
    if (elementInfoWindow == this) elementInfoWindow = nullptr;
}

EVENT_TYPE REIHE_INFO::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (CommonEvent(this, ccode)) return ccode;
    switch (ccode) {
    case EV_REFRESH:
        // The sender must put a CutElement pointer or null into data, as the cast does not check.
        // The window keeps the bare pointer, so it needs another refresh before that element is
        // deleted.
        element = static_cast<CutElement *>(event.data);
        if (element) {
            SetInteger(Get(380), element->cutNumber);
            EnableField(Get(380));
            EnableField(Get(1));
        } else {
            DisableField(Get(380));
            DisableField(Get(1));
        }
        return ccode;
    case CMD_OK: {
        if (!element) return ccode;
        auto n = int16_t(GetInteger(Get(380), element->cutNumber));
        // Numbers from 1 up to and including nextCutNumber are accepted. Anything else, or the
        // unchanged number, puts the current one back into the field; the window stays open either
        // way.
        if (n != element->cutNumber && n >= 1 && n <= elementList.nextCutNumber) {
            // The overlay is erased while the old numbers still stand and drawn again after the
            // exchange.
            Overlay(GWIN_ERASE_OVERLAY);
            int16_t old = element->cutNumber;
            // An exchange, so that no number is given twice: if element 3 is set to 7, the former
            // holder of 7 gets 3, and the partners on both sides follow. If nobody holds the
            // number, it is simply taken.
            if (auto *holder = dynamic_cast<CutElement *>(elementList.FindByCutNumber(n))) {
                holder->cutNumber = old;
                if (CutElement *p = holder->Partner()) p->cutNumber = old;
            }
            element->cutNumber = n;
            if (CutElement *p = element->Partner()) p->cutNumber = n;
            documentModified = 1;
            Overlay(GWIN_DRAW_OVERLAY);
        } else {
            SetInteger(Get(380), element->cutNumber);
        }
        return ccode;
    }
    case KIT_EVENT_DEINITIALISE:
        if (elementInfoWindow == this) elementInfoWindow = nullptr;
        return UIW_WINDOW::Event(event);
    default:
        return UIW_WINDOW::Event(event);
    }
}

// ---- renumbering -----------------------------------------------------------------------------

RENUMBER::RENUMBER() : UIW_WINDOW("RENUMBER_DIALOG") {
    CentreAndAdd(this);
    countField = Get(380);
    leftField = Get(381);
    SetText(countField, std::to_string(elementList.ElementCount()));
    SetText(leftField, "0");
}

RENUMBER::~RENUMBER() {
    if (renumberWindow == this) renumberWindow = nullptr;
}

// Tests event.type directly instead of a code from MapEvent, so OK has to arrive as CMD_OK itself.
EVENT_TYPE RENUMBER::Event(const UI_EVENT &event) {
    switch (event.type) {
    case CMD_OK:
        renumberRunActive = 1;
        Overlay(GWIN_ERASE_OVERLAY);
        // Every number goes to 0 before counting restarts at 1, so an old number cannot be
        // mistaken for one of the new run. The second field then shows the full element count as
        // still to do.
        for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
            e->cutNumber = 0;
        Overlay(GWIN_DRAW_OVERLAY);
        renumberNext = 1;
        SetText(leftField, std::to_string(elementList.ElementCount()));
        return event.type;
    case KIT_EVENT_DEINITIALISE: {
        // The pointer and the cut-order view flag are cleared first, so the drawing window is
        // already without that view when Information asks it to fit the drawing.
        if (renumberWindow == this) renumberWindow = nullptr;
        viewFlags = uint16_t(viewFlags & ~VIEW_CUT_ORDER);
        EVENT_TYPE answer = UIW_WINDOW::Event(event);
        if (drawingWindow) drawingWindow->Information(kZoomFit, nullptr);
        return answer;
    }
    default:
        return UIW_WINDOW::Event(event);
    }
}
