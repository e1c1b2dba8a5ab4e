// UIW_BUTTON: push buttons, check boxes and option buttons. A push button sends its value (an
// event the program handles, such as 10001 for OK) when pressed by mouse, Enter or the space
// bar; a check box toggles its selected status (WOS_SELECTED); an option button selects itself
// and clears the other option buttons of its group. A button may carry a small picture of
// "~UI_BITMAP" (the stored property bitmap="name"), which lists show in front of its text.
#pragma once

#include "platform/kit/control.h"
#include "platform/kit/icon.h"

constexpr uint16_t BTS_DEPRESSED = 0x0001;

class UIW_BUTTON : public UI_WINDOW_OBJECT {
public:
    UIW_BUTTON(int left, int top, int width, const char *text, uint16_t buttonFlags,
               uint16_t flags = 0, ZIL_USER_FUNCTION function = nullptr, EVENT_TYPE value = 0);
    UIW_BUTTON(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
               const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;

    // What pressing does: toggles or selects, calls the user function with 1002, and sends the
    // value when the button has BTF_SEND_MESSAGE.
    virtual void Activate(const UI_EVENT &event);

    // In a list: draws what stands in front of the button's text on its line, into list's
    // visible pieces and clipped to area, and gives where the text starts. By default the
    // button's picture, when it has one, stands two pixels in and four before the text.
    virtual int DrawListFront(UI_WINDOW_OBJECT *list, const UI_REGION &line, const UI_REGION &area);
    // In a list: draws what the button shows beside its text line (nothing by default).
    virtual void DrawListDecoration(const UI_REGION &line);

    EVENT_TYPE value = 0;
    bool pressed = false; // held down by the mouse
    KIT_BITMAP bitmap;    // empty: none
    // The button's own status word: BTS_DEPRESSED while it is drawn pressed (held down, or a
    // push button that is selected).
    uint16_t btStatus = 0;

private:
    void Init();
};
