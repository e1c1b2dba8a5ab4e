// UI_EVENT_MANAGER: the devices and the event queue of the kit.
//
// Get takes the screen's input in (Pump), polls every attached device in the order they were
// attached, and hands out the first event of the queue; with nothing there it either returns
// (Q_NO_BLOCK) or lets the screen wait and tries again. The queue holds 100 events by default;
// a Put into a full queue drops the event and says so.
#pragma once

#include "platform/kit/device.h"
#include "platform/kit/event.h"

#include <cstdint>
#include <vector>

class UI_EVENT_MANAGER {
public:
    explicit UI_EVENT_MANAGER(UI_DISPLAY *display = nullptr, int queueSize = 100);
    ~UI_EVENT_MANAGER();
    UI_EVENT_MANAGER(const UI_EVENT_MANAGER &) = delete;
    UI_EVENT_MANAGER &operator=(const UI_EVENT_MANAGER &) = delete;

    // Attaches a device, which the manager then owns; it starts in the state it was made with.
    void Add(UI_DEVICE *device);
    // Detaches a device without deleting it.
    void Subtract(UI_DEVICE *device);
    UI_DEVICE *FirstDevice() const { return static_cast<UI_DEVICE *>(devices.First()); }

    // The next event; KIT_GET_OK, KIT_GET_EMPTY or KIT_GET_NO_INPUT (then event is unchanged).
    int Get(UI_EVENT &event, uint16_t flags = Q_BLOCK);
    // Puts at the end (Q_END) or the front (Q_BEGIN); false when the queue is full.
    bool Put(const UI_EVENT &event, uint16_t flags = Q_END);
    // Sends event to every device of the type (E_DEVICE: to all); returns the last answer, or
    // EV_DEVICE_OFF when no device of that type is attached.
    EVENT_TYPE Event(const UI_EVENT &event, DEVICE_TYPE deviceType = E_DEVICE);
    // Polls the screen and the devices once.
    void Poll();

    // Called on every Get and while a blocking Get waits: the number of milliseconds after
    // which it wants to be called again although no input came (-1: not before input comes).
    // The program serves its time-bound duties there while a question waits for the operator
    // (the keep-alives of the external cut program's callback). Null: nothing.
    static int64_t (*waitService)();

    int QueueCount() const { return count; }
    int QueueSize() const { return int(queue.size()); }
    long DroppedEvents() const { return dropped; }

    UI_DISPLAY *display;

private:
    UI_LIST devices;
    std::vector<UI_EVENT> queue;
    int head = 0;
    int count = 0;
    long dropped = 0;
};

// The program's event manager, once made (the kit's devices put their events there).
extern UI_EVENT_MANAGER *kitEventManager;
