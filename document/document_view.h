// What the document asks of the drawing window and tells it, without knowing the window: the
// window's current object, whether it shows point marks and which paths it shows, and a change
// of the selection. The program installs the hooks; a null hook does nothing and answers none:
// no current object, no point marks, no paths shown.
#pragma once

#include <cstdint>

class CutObject;

// Bits of the paths the drawing window shows.
enum : uint16_t {
    SHOWN_KERF_PATHS = 0x0001,      // the kerf paths
    SHOWN_PROJECTED_PATHS = 0x0002, // the projected paths
    SHOWN_AUXILIARY_CUTS = 0x0004,  // the auxiliary cuts among them
};

struct DocumentView {
    // The window's current object (null = none); undo steps set or clear it.
    CutObject *(*currentObject)() = nullptr;
    void (*setCurrentObject)(CutObject *object) = nullptr;
    // Set while the window shows point marks: dropping objects from the selection then clears
    // their selected-point flags.
    bool (*pointMarksShown)() = nullptr;
    // The SHOWN_* bits of the paths the window shows.
    uint16_t (*shownPaths)() = nullptr;
    // The selection changed: the window rebuilds its status text.
    void (*selectionChanged)() = nullptr;
};
extern DocumentView documentView;

// The hooks' answers, with the defaults of a null hook.
CutObject *ViewCurrentObject();
void SetViewCurrentObject(CutObject *object);
// Clears the window's current object when it is this one (the object goes away).
void ForgetViewCurrentObject(const CutObject *object);
bool ViewPointMarksShown();
uint16_t ViewShownPaths();
void ViewSelectionChanged();
