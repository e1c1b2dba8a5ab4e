// The mouse device: the screen's mouse driver turned into the kit's mouse events, the pointer
// image as the screen's overlay, and auto-scrolling at the edges of a clip rectangle.
#include "ui/mouse_device.h"

#include <algorithm>

#include "platform/gfx/surface.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_object.h"
#include "platform/screen/screen.h"
#include "ui/pointer_images.h"

// Set by the constructor once a driver is found and cleared by the destructor; null at other
// times.
UID_MOUSE *mouseDevice = nullptr;
// What DrawPointer last returned: 0 when there was no screen to take the pointer, else 1.
int16_t mousePointerAnswer = 1;
// An edge of 0 means no limit on that side, so the zero region switches clipping off.
UI_REGION mouseClipRegion{0, 0, 0, 0};
// Serves both as the distance sent with a scroll event and as how far inside the clip edge the
// pointer is put back.
int16_t autoScrollStep = 50;

namespace {

int16_t ScreenWidth() {
    // The kit's display decides as long as it has a size; before that the graphics surface gives
    // it.
    if (UI_DEVICE::display && UI_DEVICE::display->columns > 0) return UI_DEVICE::display->columns;
    return int16_t(GfxScreenWidth());
}

int16_t ScreenHeight() {
    if (UI_DEVICE::display && UI_DEVICE::display->lines > 0) return UI_DEVICE::display->lines;
    return int16_t(GfxScreenHeight());
}

} // namespace

UID_MOUSE::UID_MOUSE(DEVICE_STATE initialState, DEVICE_STATE initialImage)
    : UI_DEVICE(E_MOUSE, initialState), image(initialImage) {
    // The driver's reset: without a driver the device stays uninstalled and answers nothing.
    Screen *screen = CurrentScreen();
    installed = screen && screen->MouseDriverPresent();
    if (!installed) return;
    images = MousePointerImages();
    x = y = hotX = hotY = 0;
    mouseDevice = this;
    // The picture is handed over before Initialise, which shows the pointer, so the pointer does
    // not appear without its image.
    ShowImage();
    // What the kit's initialise request does, done once here, where the device is made.
    Initialise();
}

UID_MOUSE::~UID_MOUSE() {
    if (installed) {
        // The driver's shutdown: the pointer leaves the screen with the device.
        if (Screen *screen = CurrentScreen()) screen->ShowPointer(false);
        installed = false;
    }
    // Another device may have taken the global in the meantime, and that one must stay registered.
    if (mouseDevice == this) mouseDevice = nullptr;
}

// An image record holds hot spot x and y, width and height in one byte each, then one byte per
// pixel. An unknown or too short record leaves the present picture in place.
void UID_MOUSE::ShowImage() {
    const std::vector<uint8_t> *record = images ? images->Find(image) : nullptr;
    if (!record || record->size() < 4) return;
    const std::vector<uint8_t> &r = *record;
    PointerImage picture;
    picture.hotX = hotX = r[0];
    picture.hotY = hotY = r[1];
    picture.width = r[2];
    picture.height = r[3];
    picture.pixels.assign(r.begin() + 4, r.end());
    // Fits the pixels to the stated size: a short record is filled up with transparent pixels, a
    // long one is cut.
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height), POINTER_TRANSPARENT);
    if (Screen *screen = CurrentScreen()) screen->SetPointerImage(picture);
}

int UID_MOUSE::DrawPointer() {
    Screen *screen = CurrentScreen();
    if (!screen) return 0;
    screen->SetPointerPosition(x, y);
    screen->ShowPointer(true);
    return 1;
}

void UID_MOUSE::Hide() {
    // The pointer goes to the corner beyond the visible screen.
    if (Screen *screen = CurrentScreen()) {
        screen->SetPointerPosition(ScreenWidth(), ScreenHeight());
        screen->ShowPointer(false);
    }
    // While this state holds, Poll and position events move the coordinates without drawing.
    state = EV_DEVICE_HIDE;
}

// Also drops any clip region. The driver is moved along with x and y, as otherwise the next poll
// would bring the old place back.
void UID_MOUSE::Initialise() {
    int16_t width = ScreenWidth(), height = ScreenHeight();
    x = int16_t(width / 2);
    y = int16_t(height / 2);
    mouseClipRegion = UI_REGION{0, 0, 0, 0};
    if (Screen *screen = CurrentScreen()) {
        screen->SetMouseRange(0, 0, width, height);
        screen->SetMousePosition(x, y);
    }
    mousePointerAnswer = int16_t(DrawPointer());
}

EVENT_TYPE UID_MOUSE::Event(const UI_EVENT &event) {
    if (!installed) return EV_DEVICE_OFF;
    // The cases below mostly change just the members; the comparison with these copies at the end
    // decides whether the picture or the position goes to the screen.
    DEVICE_STATE oldImage = image;
    int16_t oldX = x, oldY = y;
    EVENT_TYPE answer = event.type;
    switch (event.type) {
    case EV_DEVICE_QUERY:
        // An active device answers with its image number and not with its state.
        answer = state == EV_DEVICE_OFF ? EV_DEVICE_OFF : image;
        break;
    case EV_DEVICE_HIDE:
        Hide();
        answer = state;
        break;
    case EV_DEVICE_ON:
        // Switching on wakes a device that is off, but a hidden pointer stays hidden until an
        // image is requested.
        if (state == EV_DEVICE_OFF) state = EV_DEVICE_ON;
        if (state != EV_DEVICE_HIDE) mousePointerAnswer = int16_t(DrawPointer());
        answer = state;
        break;
    case EV_DEVICE_OFF:
        // The pointer is not taken off the screen here; Poll just stops reporting the mouse.
        state = EV_DEVICE_OFF;
        answer = state;
        break;
    case EV_MOUSE_CLIP:
        mouseClipRegion = event.region;
        break;
    case EV_MOUSE_UNCLIP:
        mouseClipRegion = UI_REGION{0, 0, 0, 0};
        break;
    case KIT_EVENT_POSITION:
        x = event.position.column;
        y = event.position.line;
        if (Screen *screen = CurrentScreen()) screen->SetMousePosition(x, y);
        break;
    case KIT_EVENT_INITIALISE:
        Initialise();
        break;
    case KIT_EVENT_DEINITIALISE:
        Hide();
        break;
    case 0:
        answer = E_MOUSE;
        break;
    default:
        if (IsPointerImage(event.type)) {
            // The answer is the image shown before, so a caller can put it back later.
            answer = image;
            if (state != EV_DEVICE_OFF) {
                image = event.type;
                // Asking for an image also brings back a hidden pointer, even when it is the same
                // image as before.
                if (state == EV_DEVICE_HIDE) {
                    state = EV_DEVICE_ON;
                    mousePointerAnswer = int16_t(DrawPointer());
                }
                state = EV_DEVICE_ON;
            }
        }
        break;
    }
    if (image != oldImage) ShowImage();
    if ((x != oldX || y != oldY) && state != EV_DEVICE_HIDE)
        mousePointerAnswer = int16_t(DrawPointer());
    return answer;
}

void UID_MOUSE::Poll() {
    if (!installed) return;
    if (state == EV_DEVICE_OFF) {
        // A pointer the screen did not take is handed over again at the next image request.
        if (mousePointerAnswer == 0) {
            DEVICE_STATE had = image;
            image = 0;
            Event(UI_EVENT(had));
            mousePointerAnswer = 1;
        }
        return;
    }
    Screen *screen = CurrentScreen();
    if (!screen) return;
    int16_t mx, my;
    uint8_t buttons;
    // One queued press or release per poll, so that a quick click is two events.
    screen->TakeMouseChange(mx, my, buttons);
    // The bits that differ from the last poll are the buttons just pressed or released.
    uint8_t changed = uint8_t(buttons ^ lastButtons);
    // The high byte holds the changed buttons in its upper half and those held in its lower half,
    // the low byte the shift flags. Pressing the button of bit 0 gives 0x1100, releasing it
    // 0x1000.
    RAW_CODE raw = RAW_CODE((changed * 16 + buttons) * 256 + (screen->ShiftFlags() & 0x0F));

    // At most one auto-scroll step per 10 hundredths of a second.
    ZIL_TIME now;
    int32_t since = now - scrollTime;
    // The negative side covers a clock that was set back, which would otherwise block scrolling
    // until it caught up.
    bool mayScroll = since > 10 || since < -10;
    if (mayScroll) scrollTime = now;
    int16_t dx = 0, dy = 0;
    const UI_REGION &clip = mouseClipRegion;
    // The position is pulled back inside on every poll, but the scroll distance is set only when a
    // step is due. With the right edge at 600 and a step of 50, a mouse at 605 is reported at 550
    // and scrolls by -50.
    if (clip.right && mx > clip.right) {
        mx = int16_t(clip.right - autoScrollStep);
        if (mayScroll) dx = int16_t(-autoScrollStep);
    } else if (clip.left && mx < clip.left) {
        mx = int16_t(clip.left + autoScrollStep);
        if (mayScroll) dx = autoScrollStep;
    }
    if (clip.bottom && my > clip.bottom) {
        my = int16_t(clip.bottom - autoScrollStep);
        if (mayScroll) dy = int16_t(-autoScrollStep);
    } else if (clip.top && my < clip.top) {
        my = int16_t(clip.top + autoScrollStep);
        if (mayScroll) dy = autoScrollStep;
    }
    // Queued ahead of the mouse event, with both axes in one event.
    if ((dx || dy) && eventManager)
        eventManager->Put(UI_EVENT(EV_AUTO_SCROLL, 0, UI_POSITION{dx, dy}));

    int16_t width = ScreenWidth(), height = ScreenHeight();
    // The range given to the driver includes the width and height themselves, while the last valid
    // position is one less. Being put back from a clip edge can also lead below 0.
    if (mx >= width) mx = int16_t(width - 1);
    if (mx < 0) mx = 0;
    if (my >= height) my = int16_t(height - 1);
    if (my < 0) my = 0;

    // Compared after clamping, so pushing on against the screen's edge sends no more events.
    if ((mx != lastX || my != lastY || buttons != lastButtons) && eventManager)
        eventManager->Put(UI_EVENT(KIT_EVENT_MOUSE, raw, UI_POSITION{mx, my}));
    // The notches travel as a signed byte in the high half of the raw code, hence the cut to 127:
    // -2 becomes 0xFE there.
    if (const int notches = std::clamp(screen->TakeWheel(), -127, 127); notches && eventManager)
        eventManager->Put(UI_EVENT(
            EV_MOUSE_WHEEL, RAW_CODE(uint8_t(int8_t(notches)) << 8 | (screen->ShiftFlags() & 0x0F)),
            UI_POSITION{mx, my}));
    x = lastX = mx;
    y = lastY = my;
    lastButtons = buttons;
    if (state != EV_DEVICE_HIDE) mousePointerAnswer = int16_t(DrawPointer());
}

// Goes through the event manager to the mouse device and does nothing while there is no manager.
void ShowPointerImage(EVENT_TYPE image) {
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Event(UI_EVENT(image), E_MOUSE);
}
