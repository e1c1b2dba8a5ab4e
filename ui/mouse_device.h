// UID_MOUSE: the program's pointing device. Every poll reads the screen's mouse driver, puts a
// mouse event (type 30) when the position or the buttons changed, and shows the pointer image
// as the screen's overlay. While a clip rectangle is set (EV_MOUSE_CLIP), a pointer beyond one
// of its edges is held 50 pixels inside it and, at most every 10 hundredths of a second, an
// auto-scroll event (EV_AUTO_SCROLL) tells the drawing view's modal loops to scroll.
//
// Requests, sent as events whose type is the request: a pointer image identifier (see
// pointer_images.h, which this header leaves out so that it can sit beside the older pointer
// names of the machine and geometry headers) sets the image and answers the previous one;
// EV_DEVICE_QUERY answers the image (EV_DEVICE_OFF while off); EV_DEVICE_HIDE, EV_DEVICE_ON and
// EV_DEVICE_OFF hide, show and switch off; KIT_EVENT_POSITION moves the pointer;
// KIT_EVENT_INITIALISE centres it; type 0 answers the device type. A device whose driver did not
// answer its reset answers EV_DEVICE_OFF to everything.
#pragma once

#include "platform/kit/device.h"
#include "platform/kit/event.h"
#include "platform/kit/time.h"

struct PointerImageSet;

// Events of the drawing view's modal mouse loops. EV_AUTO_SCROLL carries the scroll steps in
// pixels in its position: column = dx, line = dy (0 for an axis that does not scroll).
constexpr EVENT_TYPE EV_AUTO_SCROLL = -330;
constexpr EVENT_TYPE EV_MOUSE_CLIP = -331;   // region: the limits (0 = none on that side)
constexpr EVENT_TYPE EV_MOUSE_UNCLIP = -332; // clears the limits
// The wheel turned: the raw code holds the notches (signed, positive away from the user) in its
// high byte and the shift flags in its low byte; the position is the pointer's.
constexpr EVENT_TYPE EV_MOUSE_WHEEL = -333;

// The clip rectangle of auto-scrolling (0 = no limit on that side; all 0 = none) and the step.
extern UI_REGION mouseClipRegion;
extern int16_t autoScrollStep; // pixels, 50

class UID_MOUSE : public UI_DEVICE {
public:
    explicit UID_MOUSE(DEVICE_STATE state = EV_DEVICE_ON, DEVICE_STATE image = -1200);
    ~UID_MOUSE() override;

    EVENT_TYPE Event(const UI_EVENT &event) override;
    void Poll() override;

    DEVICE_STATE image;   // the pointer image in use; 0 = none handed to the screen yet
    int16_t x = 0, y = 0; // pointer position, screen pixels
    int16_t hotX = 0, hotY = 0;
    const PointerImageSet *images = nullptr;

private:
    // Hands the image's picture and hot spot to the screen.
    void ShowImage();
    // Draws the pointer at its position; the answer is 0 when no screen took it.
    int DrawPointer();
    void Hide();
    void Initialise();

    uint8_t lastButtons = 0;
    int16_t lastX = -1, lastY = -1; // of the last event put
    ZIL_TIME scrollTime;
};

// The one mouse device once its driver answered; null without a mouse.
extern UID_MOUSE *mouseDevice;
// The answer of the screen to the last pointer drawing (starts at 1).
extern int16_t mousePointerAnswer;

// Asks every mouse device of the kit's event manager to show the pointer image (POINTER_*).
void ShowPointerImage(EVENT_TYPE image);
