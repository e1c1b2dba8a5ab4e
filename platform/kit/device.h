// UI_DEVICE: an input device the event manager polls. Devices put what they read into the
// event manager's queue and answer requests sent to them by type.
#pragma once

#include "platform/kit/event.h"
#include "platform/kit/list.h"

class UI_EVENT_MANAGER;
class UI_DISPLAY;

class UI_DEVICE : public UI_ELEMENT {
public:
    UI_DEVICE(DEVICE_TYPE type, DEVICE_STATE state) : type(type), state(state) {}
    ~UI_DEVICE() override;

    // A request or event sent to the device (its type is the request); returns the answer.
    virtual EVENT_TYPE Event(const UI_EVENT &event) = 0;
    // Called at every poll of the event manager.
    virtual void Poll() = 0;

    UI_DEVICE *Next() const { return static_cast<UI_DEVICE *>(UI_ELEMENT::Next()); }

    DEVICE_TYPE type;
    DEVICE_STATE state;
    bool installed = true;
    // The event manager the device is attached to (null while it is not).
    UI_EVENT_MANAGER *eventManager = nullptr;

    // The display every device draws on, set by whoever makes the display.
    static UI_DISPLAY *display;
};
