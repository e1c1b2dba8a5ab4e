// UI_GEOMETRY_MANAGER and UI_ATTACHMENT: keep controls at a fixed distance from an edge of
// their window's inside when the window is sized. An attachment names the control (property
// object=NUMBER), the edge (side=left, top, right or bottom) and the distance in pixels
// (offset=N); with stretch=1 the control's other edge stays put and the control grows, without
// it the control moves and keeps its size. The manager is a support object without an area.
#pragma once

#include "platform/kit/control.h"

constexpr int16_t ID_ATTACHMENT = 1020;
constexpr int16_t ID_GEOMETRY_MANAGER = 2003;

class UI_ATTACHMENT : public UI_WINDOW_OBJECT {
public:
    enum Side { LEFT, TOP, RIGHT, BOTTOM };
    UI_ATTACHMENT(uint16_t object, Side side, int offset, bool stretch = false);
    UI_ATTACHMENT(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                  const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    // Moves or stretches the target's relative region inside a client area of that size.
    void Apply(UI_WINDOW_OBJECT *target, int clientWidth, int clientHeight) const;

    uint16_t object = 0;
    Side side = LEFT;
    int offset = 0; // pixels
    bool stretch = false;
};

class UI_GEOMETRY_MANAGER : public UIW_WINDOW {
public:
    UI_GEOMETRY_MANAGER();
    UI_GEOMETRY_MANAGER(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                        const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    bool IsSupport() const override { return true; }
    UI_REGION SupportRegion(UI_REGION &remaining) const override;
    void ComputeRegion() override;
    EVENT_TYPE DrawItem(const UI_EVENT &, EVENT_TYPE ccode) override { return ccode; }
    EVENT_TYPE Event(const UI_EVENT &) override { return S_UNKNOWN; }

private:
    void Init();
};
