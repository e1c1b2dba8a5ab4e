// Further fields: UIW_TEXT (several lines; Enter starts a new line), UIW_BIGNUM (a double with
// decimals and a range, for values a float cannot hold exactly), UIW_DATE ("dd.mm.yyyy") and
// UIW_TIME ("hh:mm" or "hh:mm:ss"). Dates and times are checked on Enter and when the field is
// left, like the number fields.
#pragma once

#include "platform/kit/field.h"

constexpr int16_t ID_FORMATTED_STRING = 4;
constexpr int16_t ID_DATE = 3;
constexpr int16_t ID_TEXT = 15;
constexpr int16_t ID_TIME = 16;
constexpr int16_t ID_BIGNUM = 24;

class UIW_TEXT : public UIW_STRING {
public:
    UIW_TEXT(int left, int top, int width, int height, const char *text, int maxLength = 1000);
    UIW_TEXT(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
             const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
};

class UIW_BIGNUM : public UIW_STRING {
public:
    UIW_BIGNUM(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
               const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    bool Validate() override;
    bool Step(int32_t step, bool up) override;
    void SetValue(double v);
    int Decimals() const { return userFlags >> 8; }

    double value = 0; // data of the value requests: double*
    std::string range;
};

// A calendar date; data of the value requests of UIW_DATE.
struct KitDate {
    int16_t year = 0;
    int16_t month = 0;
    int16_t day = 0;
};
// A time of day; data of the value requests of UIW_TIME.
struct KitTime {
    int16_t hour = 0;
    int16_t minute = 0;
    int16_t second = 0;
};

class UIW_DATE : public UIW_STRING {
public:
    UIW_DATE(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
             const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    bool Validate() override;
    KitDate value;
};

class UIW_TIME : public UIW_STRING {
public:
    UIW_TIME(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
             const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    void *Information(int16_t request, void *data, int16_t objectID = 0) override;
    bool Validate() override;
    KitTime value;
};

// UIW_FORMATTED_STRING: a string typed into a mask (property format): '#' takes a digit, 'A' a
// letter, 'X' any character, everything else stands as it is and is skipped while typing. The
// value is accepted only when every place of the mask is filled.
class UIW_FORMATTED_STRING : public UIW_STRING {
public:
    UIW_FORMATTED_STRING(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                         const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    bool Validate() override;
    // True when c may stand at place i of the mask.
    bool Fits(size_t i, char c) const;

    std::string format;
};

// Parsers of the two forms; false for anything that is no real date or time.
bool KitParseDate(const std::string &text, KitDate &date);
bool KitParseTime(const std::string &text, KitTime &time);
