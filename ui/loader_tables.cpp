// The program's loader tables.
#include "ui/loader_tables.h"

#include "platform/kit/event_manager.h"
#include "platform/kit/window.h"

namespace {
// EV_REFRESH, the program's refresh event (named with the document's events).
constexpr EVENT_TYPE refreshEvent = 20011;
} // namespace

// The entry with the null function pointer closes the table, so a new window class goes above it.
const ObjectTableEntry objectTable[] = {
    {ID_WINDOW, UIW_WINDOW::New, "UIW_WINDOW", 0},
    {-1, nullptr, nullptr, 0},
};

const UserFunctionEntry userFunctionTable[] = {
    {0, GroupCallback, nullptr, "groupcallback", 0},
    {-1, nullptr, nullptr, nullptr, 0},
};

// The kit gets the tables themselves, not copies.
void InstallLoaderTables() {
    kitDefaultObjectTable = objectTable;
    kitDefaultUserTable = userFunctionTable;
}

// When its object stops being current, overwrites the event with a refresh and queues it; the code
// passes through unchanged.
EVENT_TYPE GroupCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode) {
    if (ccode == KIT_EVENT_NON_CURRENT && UI_WINDOW_OBJECT::eventManager) {
        event = UI_EVENT(refreshEvent, object);
        UI_WINDOW_OBJECT::eventManager->Put(event, Q_END);
    }
    return ccode;
}
