// UIW_WINDOW: a window of the kit, holding its children (controls and windows inside it), its
// support objects (border, title, system button, menu bar), and the clip list: the rectangles
// inside it that are left for the children once the support objects have taken their parts.
//
// Windows are built by name from the resource storage's "~UIW_WINDOW" directory with every
// child, through the loader's object table. A stored child whose class has no row is not made;
// the window and every window above it get WOS_READ_ERROR and no further children are read.
// After loading, a window whose user-object name names an image in "~LOGO" takes it as its
// background picture; while the window's screen area is saved (save-under) the saved image
// takes the place of that name.
#pragma once

#include "platform/gfx/image.h"
#include "platform/kit/region.h"
#include "platform/kit/window_object.h"

#include <string>

class UIW_WINDOW : public UI_WINDOW_OBJECT, public UI_LIST {
public:
    UIW_WINDOW(int left, int top, int width, int height, uint16_t flags = WOF_BORDER,
               uint16_t advancedFlags = 0);
    // Builds the window name from storage (null: the kit's resource storage), or, when object
    // is given, from that storage object standing at the window's body.
    UIW_WINDOW(const char *name, ZIL_STORAGE *storage = nullptr,
               ZIL_STORAGE_OBJECT *object = nullptr, const ObjectTableEntry *objectTable = nullptr,
               const UserFunctionEntry *userTable = nullptr);
    ~UIW_WINDOW() override;

    // The factory of the object table.
    static UI_WINDOW_OBJECT *New(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                                 const ObjectTableEntry *objectTable,
                                 const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void MoveOrSize(const UI_REGION &newRegion) override;
    void ComputeRegion() override;

    // Moves the window with the mouse from a left press at start, or, with size, sizes it from
    // its bottom-right corner: an outline follows the pointer, drawn by exclusive-or in the
    // outline palette, until the button comes up, and the window then takes the new place. Esc
    // leaves it where it was. A window with WOAF_NO_SIZE is not sized.
    void Modify(const UI_EVENT &start, bool size);

    // Children: added at the end (or in the list's order) and laid out at once.
    UI_WINDOW_OBJECT *AddObject(UI_WINDOW_OBJECT *object);
    UI_WINDOW_OBJECT *SubtractObject(UI_WINDOW_OBJECT *object);
    UI_WINDOW_OBJECT *AddSupport(UI_WINDOW_OBJECT *object);
    UI_WINDOW_OBJECT *First() const { return static_cast<UI_WINDOW_OBJECT *>(UI_LIST::First()); }
    UI_WINDOW_OBJECT *Last() const { return static_cast<UI_WINDOW_OBJECT *>(UI_LIST::Last()); }
    UI_WINDOW_OBJECT *Current() const {
        return static_cast<UI_WINDOW_OBJECT *>(UI_LIST::Current());
    }

    // Finds a child by number or by name, inside groups and inner windows too; null when none.
    UI_WINDOW_OBJECT *Get(uint16_t number) const;
    UI_WINDOW_OBJECT *Get(const char *name) const;
    // The same, but a missing control gives an error naming the window and the control.
    UI_WINDOW_OBJECT *Require(uint16_t number, std::string *error) const;
    UI_WINDOW_OBJECT *Require(const char *name, std::string *error) const;
    // Require for a dialog that looks up all its fields at once: each call finds one field, and
    // Error() is the error of the first one missing (empty while none is).
    class RequiredFields {
    public:
        explicit RequiredFields(const UIW_WINDOW &window) : window_(window) {}
        UI_WINDOW_OBJECT *operator()(uint16_t number);
        const std::string &Error() const { return error_; }

    private:
        const UIW_WINDOW &window_;
        std::string error_;
    };

    // The window's inside: its region less the border and the support objects' parts.
    UI_REGION ClientRegion() const;
    // The part of the window that a support object takes.
    UI_REGION SupportArea(const UI_WINDOW_OBJECT *object) const;

    UI_LIST support;
    UI_REGION_LIST clipList;
    // The background picture read from "~LOGO" (pixel data owned by the window), if any.
    GfxImage background;
    bool hasBackground = false;
    // The screen area under the window while it is saved (save-under); owned by the window.
    GfxImage *savedUnder = nullptr;
    // Why the window could not be built whole (empty when it was).
    std::string loadError;

protected:
    // Reads the body and the children (after the class number), then the background picture.
    void Load(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
              const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

private:
    void LoadBackground(ZIL_STORAGE *storage);
    void MarkReadError(const std::string &why);
    UI_WINDOW_OBJECT *ChildAt(UI_POSITION p) const;
    // Enter in a dialog: where the focused control does not use Enter itself (a field takes its
    // value first, a check box or an option button is left as it is), the default button is
    // pressed. False when Enter is the focused control's own.
    bool EnterTakesDefault(const UI_EVENT &event, EVENT_TYPE &answer);
};
