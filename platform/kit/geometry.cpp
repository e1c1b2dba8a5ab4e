// Attachments of controls to the edges of their window.
#include "platform/kit/geometry.h"

#include <cstdlib>
#include <cstring>

// Re-anchors a window's controls to the edges of its client area. The manager's ComputeRegion
// takes each UI_ATTACHMENT among its own children, finds the window's children with the matching
// numberID and has Apply rewrite their relative regions. Attachments run in child order, so a
// second one for the same control starts from what the first left; two stretching ones on opposite
// edges make it follow both.
UI_ATTACHMENT::UI_ATTACHMENT(uint16_t o, Side s, int off, bool grow)
    : object(o), side(s), offset(off), stretch(grow) {
    searchID = windowID[0] = ID_ATTACHMENT;
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

UI_ATTACHMENT::UI_ATTACHMENT(const char *, ZIL_STORAGE *, ZIL_STORAGE_OBJECT *stored,
                             const ObjectTableEntry *, const UserFunctionEntry *userTable) {
    KitLoadControl(this, stored, userTable);
    searchID = windowID[0] = ID_ATTACHMENT;
    woAdvancedFlags |= WOAF_NON_CURRENT;
    // Base 0 accepts decimal and 0x numbers, but reads a leading zero as octal.
    if (const char *o = Property("object")) object = uint16_t(std::strtol(o, nullptr, 0));
    if (const char *o = Property("offset")) offset = std::atoi(o);
    if (const char *o = Property("stretch")) stretch = std::atoi(o) != 0;
    // A missing or unmatched side leaves the default, LEFT.
    if (const char *s = Property("side")) {
        static const char *const names[] = {"left", "top", "right", "bottom"};
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(s, names[i]) == 0) side = Side(i);
    }
}

void UI_ATTACHMENT::Apply(UI_WINDOW_OBJECT *t, int width, int height) const {
    UI_REGION &r = t->relative;
    // The size is taken before an edge moves, because the opposite edge is derived from it. Edges
    // are inclusive: in a client 200 wide, a control 50 wide with side RIGHT and offset 10 gets
    // right = 189 and left = 140; with stretch, left stays as it was.
    int w = r.Width(), h = r.Height();
    switch (side) {
    case LEFT:
        r.left = int16_t(offset);
        if (!stretch) r.right = int16_t(r.left + w - 1);
        break;
    case TOP:
        r.top = int16_t(offset);
        if (!stretch) r.bottom = int16_t(r.top + h - 1);
        break;
    case RIGHT:
        r.right = int16_t(width - 1 - offset);
        if (!stretch) r.left = int16_t(r.right - w + 1);
        break;
    case BOTTOM:
        r.bottom = int16_t(height - 1 - offset);
        if (!stretch) r.top = int16_t(r.bottom - h + 1);
        break;
    }
}

UI_GEOMETRY_MANAGER::UI_GEOMETRY_MANAGER() : UIW_WINDOW(0, 0, 0, 0, 0) {
    Init();
}

UI_GEOMETRY_MANAGER::UI_GEOMETRY_MANAGER(const char *name, ZIL_STORAGE *storage,
                                         ZIL_STORAGE_OBJECT *object,
                                         const ObjectTableEntry *objectTable,
                                         const UserFunctionEntry *userTable)
    : UIW_WINDOW(name, storage, object, objectTable, userTable) {
    Init();
}

void UI_GEOMETRY_MANAGER::Init() {
    searchID = windowID[0] = ID_GEOMETRY_MANAGER;
    windowID[1] = ID_WINDOW;
    woFlags &= uint16_t(~WOF_BORDER);
    woAdvancedFlags |= WOAF_NON_CURRENT;
}

// Leaves remaining untouched, so the manager takes no room from the other children.
UI_REGION UI_GEOMETRY_MANAGER::SupportRegion(UI_REGION &) const {
    return UI_REGION{};
}

void UI_GEOMETRY_MANAGER::ComputeRegion() {
    region = UI_REGION{};
    UIW_WINDOW *window = ParentWindow();
    if (!window) return;
    // Runs before the window lays out its children, which then follow the changed places.
    UI_REGION client = window->ClientRegion();
    // The inner loop goes on after a match, so children sharing a numberID are all moved.
    for (UI_WINDOW_OBJECT *o = First(); o; o = o->Next())
        if (auto *a = dynamic_cast<UI_ATTACHMENT *>(o))
            for (UI_WINDOW_OBJECT *t = window->First(); t; t = t->Next())
                if (t->numberID == a->object) a->Apply(t, client.Width(), client.Height());
}
