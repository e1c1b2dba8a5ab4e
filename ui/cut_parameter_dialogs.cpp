// The cut-parameter dialogs.
#include "ui/cut_parameter_dialogs.h"
#include "ui/mouse_device.h"

#include <vector>

#include "document/element.h"
#include "document/element_list.h"
#include "document/group.h"
#include "document/message_table.h"
#include "document/orientation.h"
#include "document/selection.h"
#include "document/undo.h"
#include "platform/kit/button.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/window_manager.h"
#include "ui/field_state.h"
#include "ui/help_system.h"
#include "ui/message_format.h"
#include "ui/pointer_images.h"
#include "ui/run_modal.h"

// Implements four modal dialogs that change cut parameters, contour directions or the selection.
// Their constructors go through Prepare, which centres the window and records missing controls as
// a read error. Each Event maps the incoming event, handles the dialog's own commands and leaves
// most others to CommonEvent; finished work ends with a close event put into the queue. The object
// list and its dialog work as a pair: OBJECT_LIST flips an item's selected bit and queues the
// item's value, and OBJ_INFO_DIALOG answers by counting the selected items anew. The drawing's
// selection itself is replaced only on CMD_OK.
void (*openElementInfo)(Element *element) = nullptr;

namespace {

constexpr EVENT_TYPE kHelp = 10003;
constexpr int kMaxItems = 200; // items before the list ends with "...."
constexpr int kItemFont = 5;
constexpr uint16_t kElementChanged = 0x0080; // object flag: a cut parameter was changed
constexpr int kGroupText = 80;
constexpr int kElementText = 81;
constexpr int kReverseUndoText = 223;
constexpr RAW_CODE kSpaceKey = 0x3920;

// Only queues the close, ahead of the events already waiting. The window is therefore still there
// when the calling Event goes on to its return.
void Close() {
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
}

void Help(UIW_WINDOW *window) {
    if (kitHelpSystem)
        kitHelpSystem->DisplayHelp(UI_WINDOW_OBJECT::windowManager, window->helpContext, window);
}

// What every dialog here does with the rest of its events: a cancel closes it, help shows its
// help, anything else goes to the window.
EVENT_TYPE CommonEvent(UIW_WINDOW *window, const UI_EVENT &event, EVENT_TYPE ccode) {
    switch (ccode) {
    case KIT_EVENT_CANCEL:
    case CMD_CANCEL:
        Close();
        return ccode;
    case kHelp:
        Help(window);
        return ccode;
    default:
        // The qualified name calls the base class directly. A virtual call would enter the
        // dialog's own Event again, which would come back here without end.
        return window->UIW_WINDOW::Event(event);
    }
}

// Built by name, modal and centred; a missing control marks the window as not read whole.
void Prepare(UIW_WINDOW *window, std::initializer_list<uint16_t> required) {
    window->woAdvancedFlags |= WOAF_MODAL;
    if (UI_DISPLAY *display = UI_WINDOW_OBJECT::display) {
        // The right and bottom edges are inclusive, hence the - 1: a window 300 wide on a
        // 640-column display gets left 170 and right 469.
        int w = window->relative.Width(), h = window->relative.Height();
        int left = (display->columns - w) / 2, top = (display->lines - h) / 2;
        window->relative =
            UI_REGION{int16_t(left), int16_t(top), int16_t(left + w - 1), int16_t(top + h - 1)};
    }
    // The loop goes on after a missing control, but loadError keeps the first message, so the
    // earliest number in the list is the one reported.
    for (uint16_t number : required) {
        std::string error;
        if (!window->Require(number, &error)) {
            window->woStatus |= WOS_READ_ERROR;
            if (window->loadError.empty()) window->loadError = error;
        }
    }
}

// A control that does not exist counts as not selected.
bool Selected(const UIW_WINDOW *window, uint16_t number) {
    UI_WINDOW_OBJECT *o = window->Get(number);
    return o && (o->woStatus & WOS_SELECTED);
}

void Select(UIW_WINDOW *window, uint16_t number, bool on) {
    if (UI_WINDOW_OBJECT *o = window->Get(number)) {
        if (on)
            o->woStatus |= WOS_SELECTED;
        else
            o->woStatus &= uint16_t(~WOS_SELECTED);
    }
}

// Touches only the given bit, so whatever else the word holds survives.
void SetBit(uint16_t &word, uint16_t bit, bool on) {
    word = on ? uint16_t(word | bit) : uint16_t(word & ~bit);
}

// The elements a direction command works on: those of the selected objects, or with an empty
// selection (when allowed) every element of the drawing.
std::vector<Element *> TargetElements(bool wholeDrawingWhenEmpty) {
    // The pointers are collected before a command changes anything, so the callers do not walk a
    // list while altering its elements. With an empty selection and no permission for the whole
    // drawing the result is empty and the caller's loop does nothing.
    std::vector<Element *> elements;
    if (selection.First()) {
        for (SelItem *s = selection.First(); s; s = s->Next())
            for (Element *e = s->object->FirstElement(); e; e = e->NextInObject())
                elements.push_back(e);
    } else if (wholeDrawingWhenEmpty) {
        for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
            elements.push_back(e);
    }
    return elements;
}

std::string Formatted(int number, std::initializer_list<MessageArgument> args) {
    const char *format = MessageText(number);
    // A message number without text gives an empty string; the formatter is not called with a null
    // format.
    if (!format) return "";
    std::vector<MessageArgument> list(args);
    char text[160];
    FormatMessageText(format, list.data(), list.size(), text, sizeof text);
    return text;
}

} // namespace

// ---- kerf side and corner loops --------------------------------------------------------------

ABRAND_KORREKTUR::ABRAND_KORREKTUR(uint16_t *maskIn, uint16_t *sideIn, uint16_t *optionIn,
                                   int16_t *angleIn, float *extensionIn)
    : UIW_WINDOW("ABRAND_KORREKTUR"), maskTarget(maskIn), sideTarget(sideIn),
      optionTarget(optionIn), angleTarget(angleIn), extensionTarget(extensionIn),
      mask(maskIn ? *maskIn : 0), side(sideIn ? *sideIn : 0), option(optionIn ? *optionIn : 0),
      angle(angleIn ? *angleIn : 0), extension(extensionIn ? *extensionIn : 0) {
    // The members are working copies of the caller's variables. A null pointer reads as 0 here and
    // is skipped on OK, so a caller may leave out a value.
    Prepare(this, {380, 381, 382, 385, 550, 551, 554, 387, 388, 553, 556, 558});
    // The controls may be incomplete from here on, so the window is left unset; the caller can
    // tell by WOS_READ_ERROR.
    if (woStatus & WOS_READ_ERROR) return;
    // The outside bit is looked at first.
    uint16_t chosen = (side & KERF_SIDE_OUTSIDE) ? 380 : (side & KERF_SIDE_INSIDE) ? 381 : 382;
    // One button of the three ends up selected: side 0x0060 has both bits and gives 380, side 0
    // gives 382.
    for (uint16_t n : {380, 381, 382})
        Select(this, n, n == chosen);
    // Starts selected whatever the incoming mask says. The mask bits are not shown in the buttons,
    // yet OK rewrites all four of them from the buttons.
    Select(this, 385, true);
    if (!selection.First()) DisableField(Get(554));
    // The cast checks the class of the control the resource supplied; a control of another class
    // is passed over instead of being written as a number field.
    if (auto *field = dynamic_cast<UIW_INTEGER *>(Get(388))) field->SetValue(angle);
    Select(this, 556, option & KERF_OPTION_CORNER_LOOPS);
    if (auto *field = dynamic_cast<UIW_REAL *>(Get(558))) field->SetValue(extension);
}

EVENT_TYPE ABRAND_KORREKTUR::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK: {
        // side and option are built anew from 0, so incoming bits without a control here are
        // dropped, while mask keeps its other bits. Button 380 together with 387 gives side 0x0040
        // | 0x1000 = 0x1040.
        side = 0;
        option = 0;
        if (Selected(this, 380))
            side = KERF_SIDE_OUTSIDE;
        else if (Selected(this, 381))
            side = KERF_SIDE_INSIDE;
        SetBit(mask, KERF_MASK_SHOWN_LAYERS, Selected(this, 385));
        SetBit(mask, KERF_MASK_CHOICE_8, Selected(this, 554));
        if (Selected(this, 387)) side |= KERF_SIDE_CHOICE;
        SetBit(mask, KERF_MASK_APPLY_SIDE, Selected(this, 550));
        SetBit(mask, KERF_MASK_CHOICE_2, Selected(this, 551));
        if (auto *field = dynamic_cast<UIW_INTEGER *>(Get(388))) angle = field->value;
        if (Selected(this, 556)) option |= KERF_OPTION_CORNER_LOOPS;
        if (auto *field = dynamic_cast<UIW_REAL *>(Get(558))) extension = field->value;
        if (maskTarget) *maskTarget = mask;
        if (sideTarget) *sideTarget = side;
        if (optionTarget) *optionTarget = option;
        if (angleTarget) *angleTarget = angle;
        if (extensionTarget) *extensionTarget = extension;
        Close();
        return ccode;
    }
    case CMD_KERF_OPTION: {
        // The check box sends itself as data, so its state is read from the event. An event
        // without data counts as switched off and greys control 553.
        auto *box = static_cast<UI_WINDOW_OBJECT *>(event.data);
        if (box && (box->woStatus & WOS_SELECTED))
            EnableField(Get(553));
        else
            DisableField(Get(553));
        return ccode;
    }
    default:
        return CommonEvent(this, event, ccode);
    }
}

// ---- clockwise or counter-clockwise ----------------------------------------------------------

FRAES_RICHTUNG::FRAES_RICHTUNG() : UIW_WINDOW("ORIENTATION_DIALOG") {
    Prepare(this, {382});
    if (selection.First()) DisableField(Get(382));
}

EVENT_TYPE FRAES_RICHTUNG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_CLOCKWISE:
    case CMD_COUNTERCLOCKWISE: {
        ShowPointerImage(POINTER_BUSY);
        // The undo step is opened before the first reversal, because the ids are appended to it
        // one by one as the loop runs.
        undoBuffer.Add(MessageText(kReverseUndoText), UNDO_REVERSED);
        for (Element *e : TargetElements(true)) {
            // Runs before the flags are read, so that the test uses the direction it leaves there.
            // An element with neither direction bit is not reversed.
            ContourOrientation(*e);
            bool reverse = ccode == CMD_COUNTERCLOCKWISE ? (e->flags & OF_CLOCKWISE) != 0
                                                         : (e->flags & OF_COUNTERCLOCKWISE) != 0;
            // Only elements whose Reverse succeeded are recorded. Undo reverses every listed id
            // again, so an id listed without a reversal would be turned the wrong way.
            if (reverse && e->Reverse()) undoBuffer.WriteLong(e->id);
        }
        // The terminator is written even when nothing was reversed, since a reader of the step
        // finds its end by the 0.
        undoBuffer.WriteLong(0);
        undoBuffer.CheckWrite();
        ShowPointerImage(POINTER_NORMAL);
        Close();
        return ccode;
    }
    default:
        return CommonEvent(this, event, ccode);
    }
}

// ---- direction presets -----------------------------------------------------------------------

RICHTUNGSVORGABE::RICHTUNGSVORGABE() : UIW_WINDOW("RV1") {
    // No control is required by number, so this call cannot set the read error.
    Prepare(this, {});
}

EVENT_TYPE RICHTUNGSVORGABE::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_CLOCKWISE:
    case CMD_COUNTERCLOCKWISE: {
        ShowPointerImage(POINTER_BUSY);
        uint16_t set = ccode == CMD_CLOCKWISE ? OF_CLOCKWISE : OF_COUNTERCLOCKWISE;
        uint16_t clear = ccode == CMD_CLOCKWISE ? OF_COUNTERCLOCKWISE : OF_CLOCKWISE;
        // Works on the selected objects only; with an empty selection no flag changes and the
        // dialog just closes.
        for (Element *e : TargetElements(false)) {
            // Must come before the direction bits are rewritten: an element that already has the
            // wanted bit is not marked as changed.
            if (!(e->flags & set)) e->flags |= kElementChanged;
            // Setting one bit and clearing the other keeps the two directions exclusive, even if
            // both were set before.
            e->flags = uint16_t((e->flags | set) & ~clear);
        }
        ShowPointerImage(POINTER_NORMAL);
        Close();
        return ccode;
    }
    case CMD_CANCEL: // the presets have no cancel button: the command is not theirs
        return UIW_WINDOW::Event(event);
    default:
        return CommonEvent(this, event, ccode);
    }
}

// ---- the object list -------------------------------------------------------------------------

OBJECT_LIST::OBJECT_LIST(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                         const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable)
    : UIW_VT_LIST(name, storage, object, objectTable, userTable) {
    searchID = windowID[0] = ID_OBJECT_LIST;
    windowID[1] = ID_VT_LIST;
    windowID[2] = ID_WINDOW;
}

// Builds multiple selection on top of the base list. The selected bits are saved, the base class
// handles the event and may move the current item, the bits are put back, and then at most the
// current item is toggled here.
EVENT_TYPE OBJECT_LIST::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    bool toggle =
        ccode == KIT_EVENT_SELECT || (event.type == KIT_EVENT_KEY && event.rawCode == kSpaceKey);
    EVENT_TYPE answer = ccode;
    // Moving through the list leaves the items' selection as it was.
    std::vector<uint16_t> selected;
    // The bits are saved by position, so the base class must not add, remove or reorder items
    // while it handles the event.
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        selected.push_back(o->woStatus & WOS_SELECTED);
    // A toggling key or select event is kept from the base class; it is carried out entirely
    // below.
    if (!toggle) answer = UIW_VT_LIST::Event(event);
    size_t i = 0;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next(), ++i)
        o->woStatus = uint16_t((o->woStatus & ~WOS_SELECTED) | selected[i]);
    // Tested after the base class has handled the press, so Current() is the item it settled on. A
    // press beside that item or outside the item area does not toggle.
    if (ccode == KIT_EVENT_LEFT_DOWN && Current() && Current()->region.Contains(event.position) &&
        ItemArea().Contains(event.position))
        toggle = true;
    auto *item = dynamic_cast<UIW_BUTTON *>(Current());
    // Leaves out entries that cannot be selected, such as the "...." at the end of a full list.
    if (toggle && item && !(item->woFlags & WOF_NON_SELECTABLE)) {
        item->woStatus ^= WOS_SELECTED;
        // The bit is flipped before the value is queued, so the dialog finds the new state when it
        // counts. An item whose value is 0 toggles silently.
        if (eventManager && item->value) eventManager->Put(UI_EVENT(item->value, item), Q_END);
        KitRedisplay(this);
        return ccode;
    }
    // Events that neither this list nor its base knows cause no repaint.
    if (ccode != S_UNKNOWN && answer != S_UNKNOWN) KitRedisplay(this);
    return answer;
}

EVENT_TYPE OBJECT_LIST::DrawItem(const UI_EVENT &, EVENT_TYPE ccode) {
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    KitFill(this, region, KIT_WHITE);
    KitDrawBevel(this, region, false);
    UI_REGION area = ItemArea();
    bool focus = KitHasFocus(this);
    int i = 0;
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next(), ++i) {
        // With topItem 5 and 10 visible lines, items 5 to 14 are drawn.
        if (i < topItem || i >= topItem + VisibleLines()) continue;
        UI_REGION line = o->region;
        bool on = o->woStatus & WOS_SELECTED;
        if (on) KitFill(this, line, KIT_BLUE);
        // Being non-selectable is tested first, so such an item stays grey even if its selected
        // bit is on.
        uint16_t ink = (o->woFlags & WOF_NON_SELECTABLE) ? KIT_DARK_GREY
                       : on                              ? KIT_WHITE
                                                         : KIT_BLACK;
        UI_PALETTE palette = KitColours(ink, ink);
        display->Text(screenID, line.left + 2, line.top + 1, o->text.c_str(), &palette, -1, false,
                      false, &area, o->font);
        if (o == Current() && focus) KitDrawFocus(this, line);
    }
    scrollBar.DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY), ccode);
    return ccode;
}

OBJ_INFO_DIALOG::OBJ_INFO_DIALOG() : UIW_WINDOW("OBJ_INFO_DIALOG") {
    Prepare(this, {12});
    // The entry must really be an OBJECT_LIST; a list of another class leaves the pointer null and
    // is reported like a missing one.
    list = dynamic_cast<OBJECT_LIST *>(Get("LISTE"));
    infoButton = Get(12);
    if (!list) {
        woStatus |= WOS_READ_ERROR;
        if (loadError.empty()) loadError = "window \"OBJ_INFO_DIALOG\": no object list \"LISTE\"";
    }
    // After a read error list may be null, and Event uses it without a test. The caller must check
    // WOS_READ_ERROR before running the dialog.
    if (woStatus & WOS_READ_ERROR) return;
    Fill(elementList.First(), 0);
    list->ComputeRegion();
    // Called directly, not queued, so that the info button already matches the selection taken
    // over from the drawing.
    Event(UI_EVENT(OBJ_ITEM_TOGGLED));
}

void OBJ_INFO_DIALOG::AddItem(const char *text, CutObject *object) {
    // BTF_NO_TOGGLE leaves the toggling to OBJECT_LIST; the value is what the list queues after
    // each toggle.
    auto *item = new UIW_BUTTON(0, 0, 22, text, BTF_NO_TOGGLE, 0, nullptr, OBJ_ITEM_TOGGLED);
    item->font = kItemFont;
    // The way back from a list line to its drawing object; the "...." line has none, and the loops
    // in Event skip it for that reason.
    item->userObject = object;
    if (object && selection.Find(object)) item->woStatus |= WOS_SELECTED;
    list->AddObject(item);
    ++itemCount;
}

// Walks the drawing depth first: a group's own line comes before its members, which are indented
// by 3 more, so a member of a group inside a group has indent 6.
bool OBJ_INFO_DIALOG::Fill(CutObject *first, int indent) {
    for (CutObject *o = first; o; o = o->Next()) {
        if (o->IsElement()) {
            auto *e = static_cast<Element *>(o);
            AddItem(Formatted(kElementText,
                              {MessageArgument::From(int16_t(indent)), MessageArgument::From(""),
                               MessageArgument::From(int32_t(e->id)),
                               MessageArgument::From(e->cutNumber),
                               MessageArgument::From(int16_t(e->layer))})
                        .c_str(),
                    o);
        } else {
            auto *g = static_cast<Gruppe *>(o);
            AddItem(Formatted(kGroupText,
                              {MessageArgument::From(int16_t(indent)), MessageArgument::From(""),
                               MessageArgument::From(int16_t(g->Count())),
                               MessageArgument::From(int32_t(g->id))})
                        .c_str(),
                    o);
        }
        // The object has already been added when this is tested, so the count passes the limit
        // with object 201, which is still listed and followed by the dots.
        if (itemCount > kMaxItems) {
            auto *more = new UIW_BUTTON(0, 0, 22, "....", BTF_NO_TOGGLE, WOF_NON_SELECTABLE);
            more->font = kItemFont;
            list->AddObject(more);
            return false;
        }
        // A false from a nested group is handed up through every level, which stops the whole walk
        // and keeps the dots from being added a second time.
        if (!o->IsElement() && !Fill(static_cast<Gruppe *>(o)->First(), indent + 3)) return false;
    }
    return true;
}

EVENT_TYPE OBJ_INFO_DIALOG::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case CMD_OK:
        // The old selection is emptied first, so the selected lines, added in list order, become
        // the whole new selection.
        selection.Clear(1);
        for (UI_WINDOW_OBJECT *o = list->First(); o; o = o->Next())
            if ((o->woStatus & WOS_SELECTED) && o->userObject)
                selection.Add(static_cast<CutObject *>(const_cast<void *>(o->userObject)));
        Close();
        return ccode;
    case CMD_ELEMENT_INFO:
        // Uses the object found by the latest count. The button is enabled only for a single
        // selected element, which is then the one remembered. While openElementInfo is null the
        // command has no effect.
        if (rememberedElement && rememberedElement->IsElement() && openElementInfo)
            openElementInfo(static_cast<Element *>(rememberedElement));
        return ccode;
    // Shares the number 12016 with CMD_CLOCKWISE, which does no harm as long as one dialog does
    // not handle both.
    case OBJ_ITEM_TOGGLED: {
        int count = 0;
        bool group = false;
        for (UI_WINDOW_OBJECT *o = list->First(); o; o = o->Next()) {
            if (!(o->woStatus & WOS_SELECTED) || !o->userObject) continue;
            auto *object = static_cast<CutObject *>(const_cast<void *>(o->userObject));
            // Overwritten for each selected line, so the last one stays. It is not reset when
            // nothing is selected; the disabled button marks it as out of use.
            rememberedElement = object;
            ++count;
            if (!object->IsElement()) group = true;
        }
        // Two elements, a single group or no selection at all disable the button; one lone element
        // enables it.
        if (count == 1 && !group)
            EnableField(infoButton);
        else
            DisableField(infoButton);
        return ccode;
    }
    default:
        return CommonEvent(this, event, ccode);
    }
}
