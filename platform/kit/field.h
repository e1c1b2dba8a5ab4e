// Text fields: UIW_STRING (a line of text), UIW_INTEGER (a 16-bit integer) and UIW_REAL (a
// single-precision number shown with the decimals of the high byte of its class flags; 0 shows
// as few as the value needs). Number fields may carry a range "lo..hi" (property range).
//
// Editing: a field entered by Tab or Shift+Tab has its whole text marked, and the first key
// that types or deletes replaces all of it; a cursor move or a click ends the mark. Otherwise
// printable keys insert at the cursor (up to maxLength characters), Backspace and
// Delete remove, Left, Right, Home and End move the cursor. Enter checks the value and calls the
// user function with 1002; losing the focus checks it and calls it with -13; a spin step
// (requests 26 and 27) changes the value by the step and calls it with 26 or 27. A value that
// does not parse or lies outside the range is refused with the error beep and the field shows
// its last good value again.
#pragma once

#include "platform/kit/control.h"

class UIW_STRING : public UI_WINDOW_OBJECT {
public:
    UIW_STRING(int left, int top, int width, const char *text, int maxLength = 100,
               uint16_t flags = WOF_BORDER, ZIL_USER_FUNCTION function = nullptr);
    UIW_STRING(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
               const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;

    // Checks the text; false (and the last good text shown again) when it is refused.
    virtual bool Validate();
    // Steps a number field; false for a string.
    virtual bool Step(int32_t step, bool up);

    int maxLength = 100;
    int cursor = 0;      // characters from the start
    bool marked = false; // the whole text is marked: typing replaces it, a move unmarks it
    int scroll = 0;      // characters hidden at the left

protected:
    void InitString(int16_t classNumber);
    // Sets the text and the last good text.
    void Accept(const std::string &value);
    std::string goodText;
};

// A parsed range; no bounds when the field has none.
struct KitRange {
    bool present = false;
    double low = 0;
    double high = 0;
};
// Parses "lo..hi" (either side may be negative or carry decimals); false when malformed.
bool KitParseRange(const char *text, KitRange &range);

class UIW_INTEGER : public UIW_STRING {
public:
    UIW_INTEGER(int left, int top, int width, int16_t value, const char *range = nullptr,
                uint16_t flags = WOF_BORDER, ZIL_USER_FUNCTION function = nullptr);
    UIW_INTEGER(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    bool Validate() override;
    bool Step(int32_t step, bool up) override;
    void SetValue(int16_t v);

    int16_t value = 0;
    std::string range;
};

class UIW_REAL : public UIW_STRING {
public:
    UIW_REAL(int left, int top, int width, float value, const char *range = nullptr,
             int decimals = 0, uint16_t flags = WOF_BORDER, ZIL_USER_FUNCTION function = nullptr);
    UIW_REAL(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
             const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);

    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    bool Validate() override;
    bool Step(int32_t step, bool up) override;
    void SetValue(float v);
    int Decimals() const { return userFlags >> 8; }
    // The value as the field shows it.
    std::string Format(float v) const;

    float value = 0;
    std::string range;
};
