// The window manager.
#include "platform/kit/window_manager.h"

#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/event_map.h"
#include "platform/kit/window.h"

#include <algorithm>

// Keeps the top-level windows in a list whose head is the front one, and turns each change of that
// list into visible rectangles and repaints. Add, Subtract and WindowMoved call RecomputeRegions
// before they ask for a repaint, because windows paint through the display's list of rectangles.
// Close is Subtract followed by deletion. Input enters through Event, which picks a window by
// position for the mouse and otherwise works with the front one. The constructor publishes the
// display, the event manager and itself in the statics of UI_WINDOW_OBJECT, and the destructor
// withdraws them.
UI_WINDOW_MANAGER::UI_WINDOW_MANAGER(UI_DISPLAY *d, UI_EVENT_MANAGER *e, ZIL_EXIT_FUNCTION exit)
    : display(d), eventManager(e), exitFunction(exit) {
    UI_WINDOW_OBJECT::display = d;
    UI_WINDOW_OBJECT::eventManager = e;
    UI_WINDOW_OBJECT::windowManager = this;
}

UI_WINDOW_MANAGER::~UI_WINDOW_MANAGER() {
    while (UI_WINDOW_OBJECT *w = Front()) {
        // Unlinked directly instead of through Subtract, so nothing is repainted and no saved area
        // is put back while the manager goes down.
        UI_LIST::Remove(w);
        if (!(w->woAdvancedFlags & WOAF_NO_DESTROY)) delete w;
    }
    if (display) display->regionList.Destroy();
    // Each static is cleared only while it still holds this manager's value, so one set since by
    // another manager stays.
    if (UI_WINDOW_OBJECT::windowManager == this) UI_WINDOW_OBJECT::windowManager = nullptr;
    // The display and the event manager it gave the objects go with it: none may reach them
    // after its end.
    if (display && UI_WINDOW_OBJECT::display == display) UI_WINDOW_OBJECT::display = nullptr;
    if (eventManager && UI_WINDOW_OBJECT::eventManager == eventManager)
        UI_WINDOW_OBJECT::eventManager = nullptr;
}

void UI_WINDOW_MANAGER::PointerImage(EVENT_TYPE image) {
    if (eventManager) eventManager->Event(UI_EVENT(image), E_MOUSE);
}

// Numbers rise from 1 and step over ID_SCREEN, which the background paints under. After ID_SCREEN
// - 1 is handed out, the next one is ID_SCREEN + 1.
ZIL_SCREENID UI_WINDOW_MANAGER::NewScreenID() {
    ZIL_SCREENID id = nextScreenID++;
    if (nextScreenID == ID_SCREEN) ++nextScreenID;
    return id;
}

// Builds the list from nothing. Each window starts as its whole rectangle and loses what the
// windows before it in the list cover. A window over columns 0 to 99 with one in front over
// columns 50 to 149, on the same rows, keeps columns 0 to 49.
void UI_WINDOW_MANAGER::RecomputeRegions() {
    if (!display) return;
    display->regionList.Destroy();
    for (UI_WINDOW_OBJECT *w = Front(); w; w = w->Next()) {
        UI_REGION_LIST pieces;
        pieces.Add(w->screenID, w->region);
        for (UI_WINDOW_OBJECT *f = Front(); f != w; f = f->Next())
            pieces.Split(f->region);
        // Inner windows with a screen of their own, the last added in front.
        UI_REGION_LIST taken;
        if (auto *window = dynamic_cast<UIW_WINDOW *>(w))
            for (UI_WINDOW_OBJECT *c = window->Last(); c; c = c->Previous()) {
                // A child that shares the window's identifier needs no rectangles of its own,
                // since it paints through those of the window.
                if (!(c->woAdvancedFlags & WOAF_OWN_SCREEN) || c->screenID == w->screenID) continue;
                // The pieces are not yet cut by any child here, so an inner window gets only the
                // parts where the window around it is itself visible.
                for (UI_REGION_ELEMENT *e = pieces.First(); e; e = e->Next()) {
                    UI_REGION part;
                    if (!e->region.Overlap(c->region, part)) continue;
                    UI_REGION_LIST own;
                    own.Add(c->screenID, part);
                    for (UI_REGION_ELEMENT *t = taken.First(); t; t = t->Next())
                        own.Split(t->region);
                    for (UI_REGION_ELEMENT *o = own.First(); o; o = o->Next())
                        display->regionList.Add(c->screenID, o->region);
                }
                taken.Add(c->screenID, c->region);
            }
        // The inner windows' places come out of the outer window only after all children are done.
        // Cutting earlier would leave the remaining children fewer pieces to overlap with.
        for (UI_REGION_ELEMENT *t = taken.First(); t; t = t->Next())
            pieces.Split(t->region);
        for (UI_REGION_ELEMENT *e = pieces.First(); e; e = e->Next())
            display->regionList.Add(w->screenID, e->region);
    }
}

void UI_WINDOW_MANAGER::FillBackground(const UI_REGION &area) {
    if (!display) return;
    UI_REGION_LIST free;
    free.Add(ID_SCREEN, area);
    // Every listed window is cut out whole, so the fill touches only screen that no window covers.
    for (UI_WINDOW_OBJECT *w = Front(); w; w = w->Next())
        free.Split(w->region);
    for (UI_REGION_ELEMENT *e = free.First(); e; e = e->Next())
        display->Rectangle(ID_SCREEN, e->region, &kitBackgroundPalette, 0, true);
}

// The rectangles must be up to date before this call: it repaints through them and does not make
// them again.
void UI_WINDOW_MANAGER::Redisplay(const UI_REGION &area) {
    if (!display || area.Empty()) return;
    display->BeginPaint(ID_SCREEN, area);
    FillBackground(area);
    // Back to front; each window paints only its visible pieces anyway.
    for (UI_WINDOW_OBJECT *w = static_cast<UI_WINDOW_OBJECT *>(Last()); w; w = w->Previous())
        if (w->region.Overlap(area)) w->Event(UI_EVENT(KIT_EVENT_REDISPLAY, 0, area));
    display->EndPaint();
}

void UI_WINDOW_MANAGER::RemoveTemporaryWindows() {
    for (UI_WINDOW_OBJECT *w = Front(); w;) {
        // The successor is read first because Close unlinks the window and may delete it.
        UI_WINDOW_OBJECT *next = w->Next();
        if (w->woAdvancedFlags & WOAF_TEMPORARY) Close(w);
        w = next;
    }
}

// Handles three cases: a new window is numbered and laid out, a listed one is moved to the front,
// and one already in front is left alone without a repaint.
void UI_WINDOW_MANAGER::Add(UI_WINDOW_OBJECT *window) {
    if (!window) return;
    bool opening = Index(window) < 0;
    if (!opening) {
        if (window == Front()) return;
        // This holds back only windows already on the list. A new window can still open in front
        // of a modal one.
        if (Front() && (Front()->woAdvancedFlags & WOAF_MODAL))
            return; // nothing passes a modal window
        UI_LIST::Remove(window);
    } else {
        // Without a parent the layout is relative to the screen. The identifier is set before the
        // layout because children copy their parent's screenID when they compute their regions.
        window->parent = nullptr;
        window->screenID = NewScreenID();
        window->ComputeRegion();
        // Save-under: a temporary window that asks for it keeps a copy of what it covers.
        auto *w = dynamic_cast<UIW_WINDOW *>(window);
        // The name must be empty because the saved image takes its place, and an image already
        // held is not taken again.
        if (w && w->userObjectName.empty() && !w->savedUnder &&
            (w->woAdvancedFlags & WOAF_TEMPORARY) && (w->woStatus & WOS_SAVE_UNDER)) {
            PointerImage(POINTER_TRACK_IMAGE);
            GfxRect saved = gfxClipRect;
            // The clip rectangle is global, so it is opened to the whole screen for the capture
            // and then restored. Its edges are inclusive: a screen 640 wide ends at 639.
            gfxClipRect =
                GfxRect{0, 0, int16_t(GfxScreenWidth() - 1), int16_t(GfxScreenHeight() - 1)};
            GfxImage *image =
                GfxGetImage(std::max<int>(w->region.left, 0), std::max<int>(w->region.top, 0),
                            w->region.right, w->region.bottom);
            gfxClipRect = saved;
            if (image && !image->data.empty()) {
                w->woStatus |= WOS_SAVE_UNDER;
                // The image fits only the present size of the window, so sizing is switched off
                // while it is held.
                w->woAdvancedFlags |= WOAF_NO_SIZE;
                w->savedUnder = image;
            } else {
                GfxFreeImage(image);
                // With the bit cleared, Subtract and WindowMoved repaint what lies beneath instead
                // of looking for an image.
                w->woStatus &= uint16_t(~WOS_SAVE_UNDER);
            }
        }
    }
    if (!(window->woAdvancedFlags & WOAF_TEMPORARY)) RemoveTemporaryWindows();
    // Typing into the field a window opens on replaces its text.
    if (opening) KitMarkOpeningFocus(dynamic_cast<UIW_WINDOW *>(window));
    // Read only after the temporary windows have gone, since the window in front until then may
    // have been one of them and been deleted.
    UI_WINDOW_OBJECT *previous = Front();
    AddBefore(window, previous);
    if (previous) {
        previous->woStatus &= uint16_t(~WOS_CURRENT);
        previous->Event(UI_EVENT(KIT_EVENT_NON_CURRENT));
    }
    window->woStatus |= WOS_CURRENT;
    if (eventManager) eventManager->Event(UI_EVENT(EV_DEVICE_OFF), E_CURSOR);
    PointerImage(POINTER_NORMAL_IMAGE);
    // Must come before the repaint: a new identifier has no visible rectangles until the list is
    // made again.
    RecomputeRegions();
    // Only the added window is painted, because the windows behind it can only have lost area to
    // it.
    window->Event(UI_EVENT(KIT_EVENT_REDISPLAY, 0, window->region));
}

void UI_WINDOW_MANAGER::AddCentred(UI_WINDOW_OBJECT *window) {
    // Centring changes only relative; for a new window, Add then works out region from it.
    if (window && display) window->CentreOnDisplay();
    Add(window);
}

void UI_WINDOW_MANAGER::Subtract(UI_WINDOW_OBJECT *window) {
    if (!window || Index(window) < 0) return;
    window->woStatus &= uint16_t(~WOS_CURRENT);
    window->Event(UI_EVENT(KIT_EVENT_NON_CURRENT));
    PointerImage(POINTER_NORMAL_IMAGE);
    UI_LIST::Remove(window);
    // The windows beneath must own the uncovered rectangles before Redisplay asks them to paint.
    RecomputeRegions();
    auto *w = dynamic_cast<UIW_WINDOW *>(window);
    if (w && (w->woStatus & WOS_SAVE_UNDER) && w->savedUnder && display) {
        // Put back what lay under the window; nothing beneath repaints.
        display->BeginPaint(ID_SCREEN, w->region);
        GfxImage *image = w->savedUnder;
        // Clearing both the pointer and the name lets a later Add of the same window save the
        // screen again.
        w->savedUnder = nullptr;
        w->userObjectName.clear();
        GfxRect saved = gfxClipRect;
        gfxClipRect = GfxRect{0, 0, int16_t(GfxScreenWidth() - 1), int16_t(GfxScreenHeight() - 1)};
        // Uses the same clamping as the capture. A window at left -10 was saved from column 0 and
        // has to go back there.
        GfxPutImage(image, std::max<int>(w->region.left, 0), std::max<int>(w->region.top, 0),
                    GFX_PUT_COPY);
        gfxClipRect = saved;
        GfxFreeImage(image);
        display->EndPaint();
    } else {
        Redisplay(window->region);
    }
    if (UI_WINDOW_OBJECT *front = Front()) {
        // A window that comes to the front shows it in its title.
        const bool wasCurrent = front->woStatus & WOS_CURRENT;
        front->woStatus |= WOS_CURRENT;
        if (auto *w = dynamic_cast<UIW_WINDOW *>(front); w && !wasCurrent)
            for (UI_ELEMENT *e = w->support.First(); e; e = e->Next())
                if (static_cast<UI_WINDOW_OBJECT *>(e)->IsA(ID_TITLE))
                    KitRedisplay(static_cast<UI_WINDOW_OBJECT *>(e));
    }
    // Sent last, when the window is off the list and the screen is restored. The object still
    // exists here, as Close deletes it only after Subtract returns.
    window->Event(UI_EVENT(KIT_EVENT_DEINITIALISE));
}

void UI_WINDOW_MANAGER::Close(UI_WINDOW_OBJECT *window) {
    // A window that is not on the list is not deleted either, so its holder keeps it.
    if (!window || Index(window) < 0) return;
    Subtract(window);
    if (!(window->woAdvancedFlags & WOAF_NO_DESTROY)) delete window;
}

// Expects the window's region to hold the new place already; old is where it stood before.
void UI_WINDOW_MANAGER::WindowMoved(UI_WINDOW_OBJECT *window, const UI_REGION &old) {
    RecomputeRegions();
    auto *w = dynamic_cast<UIW_WINDOW *>(window);
    if (w && (w->woStatus & WOS_SAVE_UNDER) && w->savedUnder && display) {
        // Put the old area back and save the new one; the windows beneath are not asked.
        display->BeginPaint(ID_SCREEN, old);
        GfxImage *image = w->savedUnder;
        w->savedUnder = nullptr;
        // The old area has to go back before the new one is read. A window 20 wide moved from
        // column 10 to 15 covers columns 15 to 29 both times, and reading first would save the
        // window's own pixels there.
        GfxPutImage(image, std::max<int>(old.left, 0), std::max<int>(old.top, 0), GFX_PUT_COPY);
        GfxFreeImage(image);
        image = GfxGetImage(std::max<int>(w->region.left, 0), std::max<int>(w->region.top, 0),
                            w->region.right, w->region.bottom);
        if (image) {
            w->woStatus |= WOS_SAVE_UNDER;
            w->woAdvancedFlags |= WOAF_NO_SIZE;
            w->savedUnder = image;
        } else {
            w->woStatus &= uint16_t(~WOS_SAVE_UNDER);
        }
        display->EndPaint();
    } else {
        Redisplay(old);
    }
    window->Event(UI_EVENT(KIT_EVENT_REDISPLAY, 0, window->region));
}

// Without an exit function the exit is granted at once.
EVENT_TYPE UI_WINDOW_MANAGER::AskExit() {
    return exitFunction ? exitFunction(display, eventManager, this) : KIT_EVENT_EXIT;
}

// The innermost current object of a window.
static UI_WINDOW_OBJECT *CurrentObject(UI_WINDOW_OBJECT *object) {
    // Goes down through nested windows, for instance from a window to a group to a field. A window
    // with no current child is itself the answer.
    while (auto *window = dynamic_cast<UIW_WINDOW *>(object)) {
        if (!window->Current()) break;
        object = window->Current();
    }
    return object;
}

EVENT_TYPE UI_WINDOW_MANAGER::Event(const UI_EVENT &event) {
    UI_WINDOW_OBJECT *front = Front();
    switch (event.type) {
    case KIT_EVENT_CLOSE:
        if (front) Close(front);
        return KIT_EVENT_CLOSE;
    case KIT_EVENT_WINDOW_CLOSE_REQUEST:
        if (front && front->Event(event) == S_UNKNOWN) Close(front);
        return KIT_EVENT_WINDOW_CLOSE_REQUEST;
    case KIT_EVENT_EXIT_FUNCTION:
    case KIT_EVENT_EXIT:
        return AskExit();
    case KIT_EVENT_EXIT_AGREED:
        return KIT_EVENT_EXIT;
    case KIT_EVENT_REDISPLAY:
        // An empty region stands for the whole screen: 640 by 480 gives 0, 0, 639, 479.
        Redisplay(event.region.Empty() && display
                      ? UI_REGION{0, 0, int16_t(display->columns - 1), int16_t(display->lines - 1)}
                      : event.region);
        return KIT_EVENT_REDISPLAY;
    case KIT_EVENT_MOUSE: {
        UI_WINDOW_OBJECT *under = nullptr;
        // The list runs front to back, so the first hit is the topmost window at the pointer.
        for (UI_WINDOW_OBJECT *w = front; w && !under; w = w->Next())
            if (w->region.Contains(event.position)) under = w;
        // With no window at the pointer, under is null and differs from front too, so presses
        // beside a modal window are dropped as well.
        if (front && (front->woAdvancedFlags & WOAF_MODAL) && under != front) return S_UNKNOWN;
        if (!under) return S_UNKNOWN;
        // Both bits are needed: the left button has changed and is now down. A release or a drag
        // with the button held does not raise a window. Add does not delete under, as it closes
        // temporary windows only when the added one is not temporary.
        if (under != front && (event.rawCode & M_LEFT_CHANGE) && (event.rawCode & M_LEFT))
            Add(under);
        return under->Event(event);
    }
    default: {
        if (helpFunction && front &&
            (event.type == KIT_EVENT_HELP ||
             (event.type == KIT_EVENT_KEY &&
              MapEvent(kitEventMapTable, event) == KIT_EVENT_HELP))) {
            helpFunction(CurrentObject(front));
            return KIT_EVENT_HELP;
        }
        // An empty screen counts as an event not taken, which lets the exit key further down still
        // work.
        EVENT_TYPE answer = front ? front->Event(event) : S_UNKNOWN;
        if (answer == S_UNKNOWN && helpFunction && front && helpCommand &&
            event.type == helpCommand) {
            helpFunction(CurrentObject(front));
            // The answer stays S_UNKNOWN even though the help was opened.
            return answer;
        }
        // The exit key that no window took (none is on the screen yet, or the front one does
        // not know it) still asks the exit function: a window closed by the window system
        // arrives as that key and must not get lost.
        if (answer == S_UNKNOWN && event.type == KIT_EVENT_KEY &&
            MapEvent(kitEventMapTable, event) == KIT_EVENT_EXIT_FUNCTION)
            return AskExit();
        return answer;
    }
    }
}
