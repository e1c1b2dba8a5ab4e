// The out-of-memory path.
#include "ui/out_of_memory.h"

#include <cstdlib>

#include "document/element.h"
#include "document/element_list.h"
#include "document/selection.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "ui/dos_guard.h"
#include "ui/error_fatal.h"
#include "ui/message.h"

OutOfMemoryActions outOfMemoryActions;
void (*outOfMemoryHookForTest)() = nullptr;

namespace {
constexpr int kMsgOutOfMemory = 1;
constexpr int16_t kPointerNormal = -1200;
bool running = false;
} // namespace

void OutOfMemoryHandler() {
    // Out of memory again while the path runs: nothing more can be done safely.
    if (running) FatalEnd(kOutOfMemoryExitCode);
    ReleaseMemoryReserve();
    if (outOfMemoryHookForTest) outOfMemoryHookForTest();
    running = true;
    // The wire must not stay hot while the operator saves.
    FatalMachineStop();
    selection.Clear(0);
    if (outOfMemoryActions.deleteHelpSystem) outOfMemoryActions.deleteHelpSystem();
    // Paint sections the interrupted work left open.
    if (kitDisplay)
        for (int i = 0; i < 5; i++)
            kitDisplay->EndPaint();
    if (kitEventManager) {
        UI_EVENT pointer(kPointerNormal);
        if (UI_DEVICE *first = kitEventManager->FirstDevice())
            if (first->type == E_MOUSE) first->Event(pointer);
        kitEventManager->Event(pointer, E_MOUSE);
    }
    if (outOfMemoryActions.clearKerfDisplay) outOfMemoryActions.clearKerfDisplay();
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        e->flags &= uint16_t(~OF_CHANGED);
    MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgOutOfMemory);
    // The kerf paths are recomputed from the contours, so they go first to make room.
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        e->kerfPath.Destroy();
        e->flags |= OF_CHANGED;
    }
    if (outOfMemoryActions.saveDrawingAs) outOfMemoryActions.saveDrawingAs();
    if (outOfMemoryActions.closeMainWindow) outOfMemoryActions.closeMainWindow();
    if (fatalExitObserverForTest) fatalExitObserverForTest(kOutOfMemoryExitCode);
    std::exit(kOutOfMemoryExitCode);
}
