// The event manager and its queue.
#include "platform/kit/event_manager.h"

#include "platform/screen/screen.h"

// Queues events in a ring of fixed size and fills it from the screen and the attached devices. Get
// runs Poll, takes the event at head, and with nothing queued waits on the screen and goes round
// again. Event works the other way and hands an event straight to the devices, past the queue. The
// manager owns the devices on its list until Subtract takes them off.
UI_DISPLAY *UI_DEVICE::display = nullptr;
UI_EVENT_MANAGER *kitEventManager = nullptr;

UI_DEVICE::~UI_DEVICE() {
    if (eventManager) eventManager->Subtract(this);
}

UI_EVENT_MANAGER::UI_EVENT_MANAGER(UI_DISPLAY *d, int queueSize)
    : display(d), queue(size_t(queueSize > 0 ? queueSize : 100)) {
    if (!kitEventManager) kitEventManager = this;
    if (d && !UI_DEVICE::display) UI_DEVICE::display = d;
}

UI_EVENT_MANAGER::~UI_EVENT_MANAGER() {
    // Devices are deleted here; their destructors must not detach a second time.
    for (UI_DEVICE *d = FirstDevice(); d; d = d->Next())
        d->eventManager = nullptr;
    devices.Destroy();
    if (kitEventManager == this) kitEventManager = nullptr;
}

void UI_EVENT_MANAGER::Add(UI_DEVICE *device) {
    // Adding a device twice to the same manager does nothing; one held by another manager is taken
    // off that list first.
    if (!device || device->eventManager == this) return;
    if (device->eventManager) device->eventManager->Subtract(device);
    devices.Add(device);
    device->eventManager = this;
}

void UI_EVENT_MANAGER::Subtract(UI_DEVICE *device) {
    if (!device || device->eventManager != this) return;
    devices.Remove(device);
    device->eventManager = nullptr;
}

bool UI_EVENT_MANAGER::Put(const UI_EVENT &event, uint16_t flags) {
    int size = int(queue.size());
    if (count == size) {
        ++dropped;
        return false;
    }
    if (flags & Q_BEGIN) {
        // Stepping back wraps round: with size 100 and head 0 the event goes to slot 99 and comes
        // out next.
        head = (head + size - 1) % size;
        queue[size_t(head)] = event;
    } else {
        queue[size_t((head + count) % size)] = event;
    }
    ++count;
    return true;
}

void UI_EVENT_MANAGER::Poll() {
    if (Screen *screen = CurrentScreen()) screen->Pump();
    for (UI_DEVICE *d = FirstDevice(); d;) {
        UI_DEVICE *next = d->Next(); // a device may detach itself while it polls
        d->Poll();
        d = next;
    }
}

int64_t (*UI_EVENT_MANAGER::waitService)() = nullptr;

int UI_EVENT_MANAGER::Get(UI_EVENT &event, uint16_t flags) {
    for (;;) {
        // The service runs before the poll and the count test, so an event it puts is handed out
        // in this same pass.
        const int64_t serviceAfterMs = waitService ? waitService() : -1;
        if (!(flags & Q_NO_POLL)) Poll();
        if (count > 0) {
            event = queue[size_t(head)];
            if (!(flags & Q_NO_DESTROY)) {
                head = (head + 1) % int(queue.size());
                --count;
            }
            return KIT_GET_OK;
        }
        if (flags & Q_NO_BLOCK) return KIT_GET_EMPTY;
        Screen *screen = CurrentScreen();
        if (!screen) return KIT_GET_NO_INPUT;
        screen->Flush();
        // A screen that can deliver nothing more is waited on to its end, service or not.
        const int64_t until = serviceAfterMs >= 0 && screen->InputMayCome()
                                  ? screen->TheClock().NowMs() + serviceAfterMs
                                  : int64_t{-1};
        // The limit is a clock time, not a span: at 5000 ms with 200 ms asked for, the wait gets
        // 5200. A limit of -1 sets none.
        if (!screen->Wait(until)) return KIT_GET_NO_INPUT;
        flags &= uint16_t(~Q_NO_POLL); // what the wait brought must be polled
    }
}

EVENT_TYPE UI_EVENT_MANAGER::Event(const UI_EVENT &event, DEVICE_TYPE deviceType) {
    EVENT_TYPE answer = EV_DEVICE_OFF;
    for (UI_DEVICE *d = FirstDevice(); d;) {
        // The successor is fetched first, since a device may detach itself while it handles the
        // event.
        UI_DEVICE *next = d->Next();
        if (deviceType == E_DEVICE || d->type == deviceType) answer = d->Event(event);
        d = next;
    }
    return answer;
}
