// The program's side of DLLWIN: windows that a filter module describes in its own resources and
// the program builds with its loader tables and runs. MyStorage reads the stored window from the
// module's resource block in memory; ZincWin is the window built from it, which hands every event
// to its DLLWIN first.
//
// A module's windows never outlive it: freeing a filter module closes the windows it made, since
// their DLLWIN and its EVENT live in the module's code.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/extender/filter_abi.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"

// A read-only storage object over a resource block in memory.
class MyStorage : public ZIL_STORAGE_OBJECT {
public:
    MyStorage(const uint8_t *block, size_t size) : ZIL_STORAGE_OBJECT(block, size) {}
};

class ZincWin : public UIW_WINDOW {
public:
    ZincWin(const char *name, MyStorage *storage, DLLWIN *owner, uint16_t module);
    ~ZincWin() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;

    DLLWIN *owner;
    uint16_t module; // the filter module whose resource it was built from
};

// How the resource of a module is found: by default through its "_RESOURCE" entry. Tests put
// their own in. Answers the bytes (the block's 16 leading bytes included) or an empty list.
extern std::vector<uint8_t> (*findModuleResource)(uint16_t module, uint16_t type, const char *name);

// The callbacks of ordinals 20 to 27 (23 is DLLWIN's own virtual EVENT).
void DllWinCreate(DLLWIN *owner, uint16_t module, const char *name);
void DllWinDestroy(DLLWIN *owner);
int16_t DllWinRun(DLLWIN *owner);
UI_WINDOW_OBJECT *DllWinGet(DLLWIN *owner, const char *name);
void *DllWinInformation(DLLWIN *owner, const char *name, uint16_t request, void *data);
void *DllWinObjectInformation(uint16_t request, UI_WINDOW_OBJECT *object);
void DllWinPutEvent(uint16_t type);

// Closes and deletes every window built from the module's resources.
void CloseModuleWindows(uint16_t module);
// How many resource blocks are held now.
int HeldResourceBlocks();
