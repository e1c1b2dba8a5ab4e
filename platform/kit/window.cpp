// The kit's window: loading by name with its children, layout, painting with the background
// picture, event routing to the children, and lookup of controls.
#include "platform/kit/window.h"

#include "platform/gfx/draw.h"
#include "platform/gfx/pcx.h"
#include "platform/gfx/surface.h"
#include "platform/kit/combo_box.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/loader.h"
#include "platform/kit/more_fields.h"
#include "platform/kit/storage.h"
#include "platform/kit/stored_image.h"
#include "platform/kit/window_manager.h"

#include <algorithm>

namespace {
// Loads nest; a record deeper than the storage allows is a damaged file.
int loadDepth = 0;
} // namespace

UIW_WINDOW::UIW_WINDOW(int left, int top, int width, int height, uint16_t flags,
                       uint16_t advancedFlags)
    : UI_WINDOW_OBJECT(left, top, width, height, flags, advancedFlags) {
    searchID = ID_WINDOW;
}

UIW_WINDOW::UIW_WINDOW(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                       const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable) {
    searchID = ID_WINDOW;
    Load(name, storage, object, objectTable, userTable);
}

// A window still registered leaves the manager first, so the manager keeps no pointer to a
// destroyed window. The index test covers one that was already taken out.
UIW_WINDOW::~UIW_WINDOW() {
    if (windowManager && windowManager->Index(this) >= 0) windowManager->Subtract(this);
    GfxFreeImage(savedUnder);
    support.Destroy();
}

// The caller gets a window even when loading failed; WOS_READ_ERROR and loadError tell whether it
// can be used.
UI_WINDOW_OBJECT *UIW_WINDOW::New(const char *name, ZIL_STORAGE *storage,
                                  ZIL_STORAGE_OBJECT *object, const ObjectTableEntry *objectTable,
                                  const UserFunctionEntry *userTable) {
    return new UIW_WINDOW(name, storage, object, objectTable, userTable);
}

// Marks this window and every object above it. A window that already has a message keeps it, so
// the first cause is reported and not the failures that follow from it.
void UIW_WINDOW::MarkReadError(const std::string &why) {
    for (UI_WINDOW_OBJECT *o = this; o; o = o->parent) {
        o->woStatus |= WOS_READ_ERROR;
        if (auto *w = dynamic_cast<UIW_WINDOW *>(o))
            if (w->loadError.empty()) w->loadError = why;
    }
}

// Without an object the window is looked up by name and opens its own record. With one, it is a
// child and reads on from where the enclosing record stands. Failures do not throw: they set
// WOS_READ_ERROR and leave a partly filled window.
void UIW_WINDOW::Load(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                      const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable) {
    if (!storage) storage = kitResourceStorage;
    if (!objectTable) objectTable = kitDefaultObjectTable;
    if (!userTable) userTable = kitDefaultUserTable;
    ZIL_STORAGE_OBJECT *own = nullptr;
    if (!object) {
        const ZIL_STORAGE_ENTRY *entry =
            storage ? storage->Find(ZIL_DIRECTORY_WINDOW, name ? name : "") : nullptr;
        if (!entry) {
            stringID = name ? name : "";
            MarkReadError("window \"" + stringID + "\" is not in the resource file");
            return;
        }
        own = new ZIL_STORAGE_OBJECT(*storage, *entry);
        object = own;
        // Steps over the class number at the front of the record, so that LoadCommon starts at the
        // common fields. For a child, LoadStoredObject deals with that number.
        int16_t classNumber = 0;
        object->Load(&classNumber);
    }
    uint16_t count = 0;
    if (!LoadCommon(*object, userTable, &count))
        MarkReadError("window \"" + stringID + "\" ends early");
    // A name read from the record wins over the requested one.
    if (name && stringID.empty()) stringID = name;
    if (const char *compare = Property("compare"))
        if (const UserFunctionEntry *row = FindUserFunction(userTable, compare))
            SetCompareFunction(row->compare);
    // The counter is shared by all nested loads and goes down again after the loop. A return
    // between the two places would leave it raised, and later loads would fail as nested too
    // deeply.
    if (++loadDepth > ZIL_STORED_OBJECT::maxDepth) {
        MarkReadError("window \"" + stringID + "\" is nested too deeply");
        count = 0;
    }
    // Children follow one another in the same object, so reading stops at the first error: after a
    // bad child the position of the next one is unknown.
    for (uint16_t i = 0; i < count && !(woStatus & WOS_READ_ERROR); ++i) {
        int16_t classNumber = 0;
        UI_WINDOW_OBJECT *child =
            LoadStoredObject(storage, *object, objectTable, userTable, classNumber);
        if (!child) {
            MarkReadError(object->objectError
                              ? "window \"" + stringID + "\" ends early"
                              : "window \"" + stringID + "\": class " +
                                    std::to_string(classNumber) + " is not in the object table");
            break;
        }
        // Added before its error is looked at, so a half-read child also belongs to the window and
        // is not lost.
        AddObject(child);
        // While the child was loading it was not yet linked to this window, so its MarkReadError
        // could not reach here. Its message is passed on by hand, level by level, up to the
        // outermost window.
        if (child->woStatus & WOS_READ_ERROR) {
            auto *w = dynamic_cast<UIW_WINDOW *>(child);
            MarkReadError(w ? w->loadError
                            : "window \"" + stringID + "\": a child could not be read");
        }
    }
    --loadDepth;
    // Null for a child window; the object passed in stays with the caller.
    delete own;
    if (!(woStatus & WOS_READ_ERROR)) LoadBackground(storage);
}

// When the storage has no usable picture of that name, hasBackground is false and DrawItem tries
// the name as an image file instead.
void UIW_WINDOW::LoadBackground(ZIL_STORAGE *storage) {
    if (userObjectName.empty()) return;
    hasBackground =
        KitLoadStoredImage(storage, ZIL_DIRECTORY_LOGO, userObjectName.c_str(), background);
}

// Each support object cuts its strip off what the ones before it left, so the order of the support
// list decides the layout. A bordered window from 0 to 99 starts with 1 to 98.
UI_REGION UIW_WINDOW::ClientRegion() const {
    UI_REGION r = region;
    if (woFlags & WOF_BORDER) {
        ++r.left, ++r.top;
        --r.right, --r.bottom;
    }
    for (UI_ELEMENT *e = support.First(); e; e = e->Next())
        static_cast<UI_WINDOW_OBJECT *>(e)->SupportRegion(r);
    return r;
}

// Repeats the walk of ClientRegion but stops at the given object and returns its strip. Earlier
// objects must still be asked, since each call shrinks r. An object that is not in the list gets
// what remains, the client region. Keep the border step the same in both methods.
UI_REGION UIW_WINDOW::SupportArea(const UI_WINDOW_OBJECT *object) const {
    UI_REGION r = region;
    if (woFlags & WOF_BORDER) {
        ++r.left, ++r.top;
        --r.right, --r.bottom;
    }
    for (UI_ELEMENT *e = support.First(); e; e = e->Next()) {
        UI_REGION mine = static_cast<UI_WINDOW_OBJECT *>(e)->SupportRegion(r);
        if (e == object) return mine;
    }
    return r;
}

// The window's own region comes first, because the clip list, the support objects and the children
// are all laid out from it. A window without a parent takes its relative region as it is.
void UIW_WINDOW::ComputeRegion() {
    if (parent) {
        UI_WINDOW_OBJECT::ComputeRegion();
    } else {
        region = relative;
    }
    clipList.Destroy();
    clipList.Add(screenID, ClientRegion());
    for (UI_ELEMENT *e = support.First(); e; e = e->Next()) {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
        o->parent = this;
        o->ComputeRegion();
    }
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next()) {
        o->parent = this;
        o->ComputeRegion();
    }
}

UI_WINDOW_OBJECT *UIW_WINDOW::AddObject(UI_WINDOW_OBJECT *object) {
    if (!object) return nullptr;
    if (object->IsSupport()) return AddSupport(object);
    object->parent = this;
    UI_LIST::Add(object);
    const bool own = (object->woAdvancedFlags & WOAF_OWN_SCREEN) && windowManager;
    // The screen number must be set before ComputeRegion, where a child window puts it into its
    // clip list. The manager recomputes last, when the new object's region is known. Without a
    // window manager the flag has no effect here.
    if (own) object->screenID = windowManager->NewScreenID();
    object->ComputeRegion();
    if (own) windowManager->RecomputeRegions();
    return object;
}

// Takes the object out without deleting it, so it passes to the caller. Only children are found: a
// support object gives null and stays where it is.
UI_WINDOW_OBJECT *UIW_WINDOW::SubtractObject(UI_WINDOW_OBJECT *object) {
    if (!object || Index(object) < 0) return nullptr;
    UI_LIST::Remove(object);
    object->parent = nullptr;
    if ((object->woAdvancedFlags & WOAF_OWN_SCREEN) && windowManager) {
        object->screenID = ID_NONE;
        windowManager->RecomputeRegions();
    }
    return object;
}

UI_WINDOW_OBJECT *UIW_WINDOW::AddSupport(UI_WINDOW_OBJECT *object) {
    if (!object) return nullptr;
    object->parent = this;
    support.Add(object);
    // The inside shrinks: everything is laid out again.
    ComputeRegion();
    return object;
}

namespace {
// Lookups go through the children, then the support objects (menu bar, tool bar, status bar),
// into inner windows and into the menus that menu items carry.
template <class Match> UI_WINDOW_OBJECT *Search(const UIW_WINDOW *window, const Match &match) {
    // Depth first: an object is tested before what it contains, and children come before support
    // objects. When a number or name occurs twice, the first in this order wins. The window that
    // starts the search is not tested itself.
    for (int list = 0; list < 2; ++list) {
        UI_ELEMENT *e = list == 0 ? window->UI_LIST::First() : window->support.First();
        for (; e; e = e->Next()) {
            auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
            if (match(o)) return o;
            auto *w = dynamic_cast<UIW_WINDOW *>(o);
            // An object that is not a window is asked for the menu it carries; a null answer means
            // there is nothing to descend into.
            if (!w) w = static_cast<UIW_WINDOW *>(o->Information(I_GET_MENU, nullptr));
            if (w)
                if (UI_WINDOW_OBJECT *found = Search(w, match)) return found;
        }
    }
    return nullptr;
}
} // namespace

UI_WINDOW_OBJECT *UIW_WINDOW::Get(uint16_t number) const {
    return Search(this, [number](const UI_WINDOW_OBJECT *o) { return o->numberID == number; });
}

UI_WINDOW_OBJECT *UIW_WINDOW::Get(const char *name) const {
    // Comparing a string with a null pointer is undefined, so null is turned away first.
    if (!name) return nullptr;
    return Search(this, [name](const UI_WINDOW_OBJECT *o) { return o->stringID == name; });
}

// The error text is written only on failure and may be null, so a caller can pass the same string
// to several calls and test it at the end; the last failure is then the one it holds.
UI_WINDOW_OBJECT *UIW_WINDOW::Require(uint16_t number, std::string *error) const {
    UI_WINDOW_OBJECT *o = Get(number);
    if (!o && error)
        *error = "window \"" + stringID + "\" has no control number " + std::to_string(number);
    return o;
}

UI_WINDOW_OBJECT *UIW_WINDOW::Require(const char *name, std::string *error) const {
    UI_WINDOW_OBJECT *o = Get(name);
    if (!o && error)
        *error = "window \"" + stringID + "\" has no control named \"" + (name ? name : "") + "\"";
    return o;
}

// Unlike plain Require, this keeps the first missing number, so a caller can fetch a whole row of
// controls and check the error once.
UI_WINDOW_OBJECT *UIW_WINDOW::RequiredFields::operator()(uint16_t number) {
    std::string why;
    UI_WINDOW_OBJECT *o = window_.Require(number, &why);
    if (!o && error_.empty()) error_ = why;
    return o;
}

// Goes from last to first because DrawItem paints from first to last: where children overlap, the
// one seen on top gets the mouse.
UI_WINDOW_OBJECT *UIW_WINDOW::ChildAt(UI_POSITION p) const {
    for (UI_WINDOW_OBJECT *o = Last(); o; o = o->Previous())
        if (o->region.Contains(p)) return o;
    return nullptr;
}

// Mouse events are routed by position, keys and codes from 1000 up by the current child. S_UNKNOWN
// means nobody took the event, and it is what lets the next candidate, or the parent, have a try.
EVENT_TYPE UIW_WINDOW::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    switch (ccode) {
    case KIT_EVENT_REDISPLAY:
        return DrawItem(event, ccode);
    case KIT_EVENT_MOUSE_MOVE:
    case KIT_EVENT_LEFT_DOWN:
    case KIT_EVENT_LEFT_DRAG:
    case KIT_EVENT_LEFT_UP:
    case KIT_EVENT_RIGHT_DOWN:
    case KIT_EVENT_RIGHT_DRAG:
    case KIT_EVENT_RIGHT_UP:
    case KIT_EVENT_MOUSE: {
        // Support objects under the pointer that handle the mouse (menu bar, tool bar) come
        // first; the border and the title leave it to the window.
        for (UI_ELEMENT *e = support.First(); e; e = e->Next()) {
            auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
            if (!o->region.Contains(event.position)) continue;
            EVENT_TYPE answer = o->Event(event);
            if (answer != S_UNKNOWN) return answer;
        }
        UI_WINDOW_OBJECT *child = ChildAt(event.position);
        // A press on the border of a top-level window moves it, or sizes it at the corner.
        if (!child && ccode == KIT_EVENT_LEFT_DOWN && !parent && (woFlags & WOF_BORDER) &&
            !ClientRegion().Contains(event.position) && region.Contains(event.position)) {
            bool corner = event.position.column >= region.right - 7 &&
                          event.position.line >= region.bottom - 7;
            Modify(event, corner);
            return ccode;
        }
        if (!child) return S_UNKNOWN;
        // The child becomes current before it sees the press, so it handles the press with the
        // focus already on it.
        if (ccode == KIT_EVENT_LEFT_DOWN && KitSelectable(child)) KitSetCurrent(this, child);
        return child->Event(event);
    }
    default:
        if (event.type == KIT_EVENT_KEY || ccode >= 1000) {
            EVENT_TYPE answer = S_UNKNOWN;
            // Hot keys (Alt with a letter, F10) go to the support objects first: the menu bar.
            if (event.type == KIT_EVENT_KEY && KitIsHotKey(event.rawCode))
                for (UI_ELEMENT *e = support.First(); e; e = e->Next())
                    if ((answer = static_cast<UI_WINDOW_OBJECT *>(e)->Event(event)) != S_UNKNOWN)
                        return answer;
            // Then the buttons of the window answer their hot keys (Alt with the marked letter).
            if (event.type == KIT_EVENT_KEY && KitPressHotKey(this, event)) return KIT_EVENT_SELECT;
            // Only a window without a parent looks for the default button; an inner one leaves
            // that to the outermost. If this returns true, the current child may have had the key
            // already, so it must not be sent again below.
            if (event.type == KIT_EVENT_KEY && ccode == KIT_EVENT_SELECT && !parent &&
                EnterTakesDefault(event, answer))
                return answer;
            if (UI_WINDOW_OBJECT *current = Current()) answer = current->Event(event);
            // Tab and Shift-Tab that the current object leaves alone move the focus; a window
            // on the screen goes round, an inner one (a group) hands the end to its parent.
            if (answer == S_UNKNOWN && (ccode == KIT_EVENT_NEXT || ccode == KIT_EVENT_PREVIOUS) &&
                KitMoveFocus(this, ccode == KIT_EVENT_NEXT, !parent))
                return ccode;
            return answer;
        }
        return S_UNKNOWN;
    }
}

// True means Enter is used up and answer holds the result. False sends the key on to the current
// child in the ordinary way, as when there is no default button or it has the focus itself.
bool UIW_WINDOW::EnterTakesDefault(const UI_EVENT &event, EVENT_TYPE &answer) {
    UI_WINDOW_OBJECT *focus = KitFocusLeaf(this);
    UI_WINDOW_OBJECT *button = KitDefaultButton(this);
    if (!button || focus == button) return false;
    // A push button, a multi-line text and a combo box use Enter themselves.
    bool choice =
        focus && focus->IsA(ID_BUTTON) && (focus->userFlags & (BTF_CHECK_BOX | BTF_RADIO_BUTTON));
    // Check boxes and radio buttons are also ID_BUTTON, so choice exempts them. The parent test
    // catches a field inside a combo box, where the focus is on the part and not on the box.
    if (focus && !choice &&
        (focus->IsA(ID_BUTTON) || focus->IsA(ID_TEXT) || focus->IsA(ID_COMBO_BOX) ||
         (focus->parent && focus->parent->IsA(ID_COMBO_BOX))))
        return false;
    // For a check box or radio button this step is left out, and Enter goes to the default button
    // without the focused one seeing it.
    if (!choice) {
        // A field takes its value first; one that refuses it, or whose handler does something
        // with Enter (puts an event), keeps the dialog open.
        int queued = eventManager ? eventManager->QueueCount() : 0;
        // Both counters are read before the field gets the key and compared after it. If the
        // handler puts one event into an empty queue, the count goes from 0 to 1 and the default
        // button is not pressed.
        unsigned refusals = kitRefusals;
        if (UI_WINDOW_OBJECT *current = Current()) answer = current->Event(event);
        if (kitRefusals != refusals || (eventManager && eventManager->QueueCount() != queued))
            return true;
    }
    // The focus stays where it is, as it does in any dialog that Enter confirms.
    button->Event(UI_EVENT(KIT_EVENT_KEY, event.rawCode));
    answer = KIT_EVENT_SELECT;
    return true;
}

EVENT_TYPE UIW_WINDOW::DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) {
    // Cleared even when nothing gets painted below, so a hidden window does not stay marked for
    // redisplay.
    woStatus &= uint16_t(~WOS_REDISPLAY);
    if (!display || (woFlags & WOF_NOT_PAINTED)) return ccode;
    UI_REGION area = region;
    // An empty event region means the whole window. Otherwise Overlap narrows area to the shared
    // part, and everything after this paints only there.
    if (event.type == KIT_EVENT_REDISPLAY && !event.region.Empty() &&
        !event.region.Overlap(region, area))
        return ccode;
    // An inner window paints only inside its parent's client area: a region that reaches into
    // the parent's bars leaves them whole.
    if (auto *outer = dynamic_cast<UIW_WINDOW *>(parent);
        outer && !IsSupport() && !area.Overlap(outer->ClientRegion(), area))
        return ccode;
    const UI_PALETTE *palette = MapPalette(PM_ANY);
    UI_PALETTE fill = *palette;
    // Needs the matching EndPaint at the end, so the early exits all stand above this line.
    display->BeginPaint(screenID, area);
    if (woFlags & WOF_BORDER) display->Rectangle(screenID, region, palette, 1, false, false, &area);
    for (UI_REGION_ELEMENT *e = clipList.First(); e; e = e->Next()) {
        UI_REGION piece;
        if (!e->region.Overlap(area, piece)) continue;
        display->Rectangle(screenID, piece, &fill, 0, true);
        // The picture is anchored at the corner of the client region and not at the piece being
        // repainted, so a partial repaint continues the same picture.
        int x = std::max<int>(e->region.left, 0), y = std::max<int>(e->region.top, 0);
        if (hasBackground) {
            UI_REGION clip = piece;
            clip.right = int16_t(std::min<int>(piece.right, display->columns - 1));
            display->ForEachPiece(screenID, clip, nullptr, [&](const UI_REGION &) {
                GfxPutImage(&background, x, y, GFX_PUT_COPY);
            });
        } else if (!(woStatus & WOS_SAVE_UNDER) && !userObjectName.empty()) {
            display->ForEachPiece(screenID, piece, nullptr, [&](const UI_REGION &) {
                GfxDrawImageFile(userObjectName, piece.left, piece.top,
                                 GFX_PUT_FILE | GFX_PUT_COPY | GFX_PUT_TRANSPARENT);
            });
        }
    }
    // Bars first, then children in list order, so later children cover earlier ones. Each is
    // handed area and repaints just the damaged part.
    for (UI_ELEMENT *e = support.First(); e; e = e->Next()) {
        auto *o = static_cast<UI_WINDOW_OBJECT *>(e);
        if (o->region.Overlap(area)) o->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY, 0, area), ccode);
    }
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        if (o->region.Overlap(area)) o->DrawItem(UI_EVENT(KIT_EVENT_REDISPLAY, 0, area), ccode);
    display->EndPaint();
    return ccode;
}

// Runs its own event loop from the press to the release, so the caller's Event does not return
// until the drag is over. Other keys and events fetched meanwhile are dropped. The window's region
// stays unchanged until the end; only the outline follows the pointer.
void UIW_WINDOW::Modify(const UI_EVENT &start, bool size) {
    if (!display || !eventManager || (size && (woAdvancedFlags & WOAF_NO_SIZE))) return;
    // The program draws the outline of a dragged window in colour 11 instead of the kit's 15.
    UI_PALETTE outline = *kitXorPalette;
    outline.colorForeground = 11;
    const UI_PALETTE *kitOutline = kitXorPalette;
    // The shared pointer now refers to a local palette. It must be set back before the method
    // ends, so the loop is left with break and not with return.
    kitXorPalette = &outline;
    UI_REGION shown = region;
    // Drawing the same outline a second time removes it, so each draw needs a partner with the
    // same region: one to show it, one to take it away.
    auto draw = [&](const UI_REGION &r) {
        display->Rectangle(ID_SCREEN, r, kitXorPalette, 1, false, true);
    };
    draw(shown);
    bool done = false;
    for (;;) {
        UI_EVENT event;
        if (eventManager->Get(event, Q_BLOCK) != KIT_GET_OK) break;
        if (event.type == KIT_EVENT_KEY && event.rawCode == 0x011B) break;
        if (event.type != KIT_EVENT_MOUSE) continue;
        // Measured from the first press and applied to the unchanged region, so errors do not add
        // up. A press at column 100 and a pointer at 130 move a window from 50 to 149 to 80 to
        // 179.
        int dx = event.position.column - start.position.column,
            dy = event.position.line - start.position.line;
        UI_REGION next = region;
        if (size) {
            // Keeps the right and bottom edges at least 15 pixels beyond the left and top ones:
            // with left = 50, right stops at 65 however far the pointer goes.
            next.right = int16_t(std::max<int>(region.left + 15, region.right + dx));
            next.bottom = int16_t(std::max<int>(region.top + 15, region.bottom + dy));
        } else {
            next.left = int16_t(region.left + dx), next.right = int16_t(region.right + dx);
            next.top = int16_t(region.top + dy), next.bottom = int16_t(region.bottom + dy);
        }
        if (!(next == shown)) {
            draw(shown);
            shown = next;
            draw(shown);
        }
        // The left button has just changed and is now up: the release. Its position was applied
        // above, so the window ends where the button was let go.
        if ((event.rawCode & M_LEFT_CHANGE) && !(event.rawCode & M_LEFT)) {
            done = true;
            break;
        }
    }
    draw(shown);
    kitXorPalette = kitOutline;
    // When the loop ended without a release, done is false and the window stays where it was.
    if (done && !(shown == region)) MoveOrSize(shown);
}

void UIW_WINDOW::MoveOrSize(const UI_REGION &newRegion) {
    // Saved before the base class changes region, because the window manager is told the old place
    // as well as the new one.
    UI_REGION old = region;
    UI_WINDOW_OBJECT::MoveOrSize(newRegion);
    // Lays out the bars and children for the new region before the manager hears of the move.
    // Inner windows, and those not registered with the manager, stop after this step.
    ComputeRegion();
    if (!parent && windowManager && windowManager->Index(this) >= 0)
        windowManager->WindowMoved(this, old);
}
