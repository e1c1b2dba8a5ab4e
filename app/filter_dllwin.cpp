// Windows from filter modules.
#include "app/filter_dllwin.h"

#include "app/loader_tables.h"
#include "platform/extender/module.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window_manager.h"
#include "ui/run_modal.h"

#include <vector>

namespace {

// A stored window larger than this is no window of a filter.
constexpr uint32_t kMaxResourceBytes = 1u << 20;

// Copies the block out of the module, so the held bytes don't depend on the pointer that
// "_RESOURCE" returned. A module without that entry, a null name, a resource not found and a block
// over the limit all give an empty list, which DllWinCreate takes as no window.
std::vector<uint8_t> ResourceByEntry(uint16_t module, uint16_t type, const char *name) {
    auto find = reinterpret_cast<FilterResourceEntry>(ModuleEntry(module, "_RESOURCE"));
    if (!find || !name) return {};
    uint32_t length = 0;
    const uint8_t *bytes = find(type, name, &length);
    if (!bytes || length > kMaxResourceBytes) return {};
    return std::vector<uint8_t>(bytes, bytes + length);
}

// The held resource blocks by handle - 1; an empty block is a free slot.
std::vector<std::vector<uint8_t>> &Blocks() {
    static std::vector<std::vector<uint8_t>> blocks;
    return blocks;
}

// The windows are listed here but not owned: the ZincWin constructor enters each one and its
// destructor takes it out. CloseModuleWindows finds a module's windows through this list even when
// their DLLWIN has let go of them.
std::vector<ZincWin *> &Windows() {
    static std::vector<ZincWin *> windows;
    return windows;
}

ZincWin *WindowOf(DLLWIN *owner) {
    return owner ? static_cast<ZincWin *>(owner->window) : nullptr;
}

} // namespace

std::vector<uint8_t> (*findModuleResource)(uint16_t, uint16_t, const char *) = ResourceByEntry;

ZincWin::ZincWin(const char *name, MyStorage *storage, DLLWIN *o, uint16_t m)
    : UIW_WINDOW(name, nullptr, storage, objectTable, userFunctionTable), owner(o), module(m) {
    Windows().push_back(this);
}

// Clears the DLLWIN's pointer only if it still points to this window, so a newer window of the
// same owner is left alone. DllWinRun notices a deleted window by this null.
ZincWin::~ZincWin() {
    if (owner && owner->window == this) owner->window = nullptr;
    std::erase(Windows(), this);
}

EVENT_TYPE ZincWin::Event(const UI_EVENT &event) {
    if (owner) owner->EVENT(event);
    return UIW_WINDOW::Event(event);
}

// Window and handle are cleared first, so after an early return the module sees a null window and
// handle 0.
void DllWinCreate(DLLWIN *owner, uint16_t module, const char *name) {
    if (!owner) return;
    owner->window = nullptr;
    owner->resource = 0;
    std::vector<uint8_t> block = findModuleResource
                                     ? findModuleResource(module, kWindowResourceType, name)
                                     : std::vector<uint8_t>{};
    // The skipped head, a class number and at least something of the window.
    if (block.size() <= size_t(kWindowResourceSkip) + 2) return;
    std::vector<std::vector<uint8_t>> &blocks = Blocks();
    size_t slot = 0;
    // Takes the first empty slot before growing the list. Blocks are never moved to another slot,
    // so handles already given out stay valid.
    while (slot < blocks.size() && !blocks[slot].empty())
        ++slot;
    if (slot == blocks.size()) blocks.emplace_back();
    blocks[slot] = std::move(block);
    // Handles count from 1 because 0 means that no block is held: slot 0 gives handle 1.
    owner->resource = uint16_t(slot + 1);
    const std::vector<uint8_t> &held = blocks[slot];
    MyStorage storage(held.data() + kWindowResourceSkip, held.size() - kWindowResourceSkip);
    int16_t classNumber = 0;
    // The class number stands before the window's description, so it must be read to bring the
    // storage to the point where ZincWin starts loading.
    storage.Load(&classNumber);
    auto *window = new ZincWin(name, &storage, owner, module);
    if (window->woStatus & WOS_READ_ERROR) {
        // A damaged description builds no window; the module sees a null window.
        window->owner = nullptr;
        delete window;
        return;
    }
    owner->window = window;
    if (UI_WINDOW_OBJECT::windowManager) UI_WINDOW_OBJECT::windowManager->AddCentred(window);
}

// Gives up the link and the resource block but doesn't delete the window. The window stays listed,
// without an owner to receive its events, until it is deleted elsewhere or CloseModuleWindows
// runs.
void DllWinDestroy(DLLWIN *owner) {
    if (!owner) return;
    if (ZincWin *window = WindowOf(owner)) window->owner = nullptr;
    owner->window = nullptr;
    std::vector<std::vector<uint8_t>> &blocks = Blocks();
    if (owner->resource >= 1 && owner->resource <= blocks.size())
        blocks[owner->resource - 1].clear();
    owner->resource = 0;
}

int16_t DllWinRun(DLLWIN *owner) {
    ZincWin *window = WindowOf(owner);
    UI_WINDOW_MANAGER *windows = UI_WINDOW_OBJECT::windowManager;
    UI_EVENT_MANAGER *events = UI_WINDOW_OBJECT::eventManager;
    if (!window || !windows || !events) return -1;
    windows->AddCentred(window);
    // The owner's pointer is compared before the window manager is asked, so the loop ends if an
    // event deleted the window or DllWinDestroy detached it.
    while (owner->window == window && windows->Index(window) >= 0) {
        UI_EVENT event;
        if (events->Get(event, Q_BLOCK) != KIT_GET_OK) {
            windows->Subtract(window);
            delete window;
            break;
        }
        if (ModalLoopEndsForExit(window, windows->Event(event))) break;
    }
    return -1;
}

UI_WINDOW_OBJECT *DllWinGet(DLLWIN *owner, const char *name) {
    ZincWin *window = WindowOf(owner);
    return window && name ? window->Get(name) : nullptr;
}

void *DllWinInformation(DLLWIN *owner, const char *name, uint16_t request, void *data) {
    ZincWin *window = WindowOf(owner);
    if (!window) return nullptr;
    UI_WINDOW_OBJECT *target = name ? window->Get(name) : window;
    if (!target) return nullptr;
    return target->Information(int16_t(request), data);
}

void *DllWinObjectInformation(uint16_t request, UI_WINDOW_OBJECT *object) {
    return object ? object->Information(int16_t(request), nullptr) : nullptr;
}

void DllWinPutEvent(uint16_t type) {
    // The type goes through int16_t to restore its sign: 0xFFFF from the module becomes event -1,
    // not 65535.
    if (UI_WINDOW_OBJECT::eventManager)
        UI_WINDOW_OBJECT::eventManager->Put(UI_EVENT(EVENT_TYPE(int16_t(type))), Q_END);
}

void CloseModuleWindows(uint16_t module) {
    // The windows are gathered into a separate list first, because each delete removes an entry
    // from Windows() and would upset a loop running over it.
    std::vector<ZincWin *> of;
    for (ZincWin *w : Windows())
        if (w->module == module) of.push_back(w);
    for (ZincWin *w : of) {
        // Both directions of the link are cut before the window is removed, so events sent during
        // removal no longer reach the module's EVENT.
        if (w->owner) w->owner->window = nullptr;
        w->owner = nullptr;
        if (UI_WINDOW_OBJECT::windowManager && UI_WINDOW_OBJECT::windowManager->Index(w) >= 0)
            UI_WINDOW_OBJECT::windowManager->Subtract(w);
        delete w;
    }
}

int HeldResourceBlocks() {
    int n = 0;
    for (const std::vector<uint8_t> &b : Blocks())
        if (!b.empty()) ++n;
    return n;
}
