// The screen colour editor.
#include "app/palette_dialog.h"

#include "app/config_file.h"
#include "app/loader_tables.h"
#include "document/profile.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/scroll_bar.h"
#include "platform/kit/vt_list.h"
#include "platform/kit/window_manager.h"
#include "ui/run_modal.h"

#include <algorithm>
#include <cstdio>

// Edits the 16 screen colours directly in the palette registers, which serve as the working copy,
// so a change is visible at once. A colour command sets which colour is current and loads its
// register into the sliders and number fields. Moving a slider, by mouse or key, then runs the
// other way: the sliders are read, and the fields and the register follow. The array paletteRgb
// keeps the stored colours for undo and is brought up to date only when OK saves the registers.
const GfxRgb defaultPaletteRgb[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {50, 50, 50}, {40, 40, 40}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 50}, {63, 63, 63},
};

namespace {

constexpr uint16_t kColourList = 550;
constexpr uint16_t kSliderGroup = 20;
constexpr int kColourMax = 63;
constexpr int kSliderShowing = 16;
constexpr EVENT_TYPE kPointerNormal = -1200;
constexpr EVENT_TYPE kPointerBusy = -1202;

void Pointer(UI_EVENT_MANAGER *events, EVENT_TYPE image) {
    if (events) events->Event(UI_EVENT(image), E_MOUSE);
}

// The colour number 0 to 15 goes through paletteIndexMap to find its register. WriteRegister uses
// the same map, so a colour written is read back from the same place.
GfxRgb ReadRegister(int colour) {
    uint8_t rgb[3];
    GfxGetDacRegisters(paletteIndexMap[colour], 1, rgb);
    return GfxRgb{rgb[0], rgb[1], rgb[2]};
}

void WriteRegister(int colour, const GfxRgb &c) {
    uint8_t rgb[3] = {c.red, c.green, c.blue};
    GfxSetDacRegisters(paletteIndexMap[colour], 1, rgb);
}

void SetSlider(UIW_SCROLL_BAR *slider, int value) {
    if (!slider) return;
    UI_SCROLL_INFORMATION info;
    info.minimum = 0;
    info.maximum = kColourMax;
    info.current = value;
    info.showing = kSliderShowing;
    info.delta = 1;
    slider->Set(info, false);
}

int SliderValue(const UIW_SCROLL_BAR *slider) {
    if (!slider) return 0;
    // Adding 0.5 before the cut to int rounds to the nearest step: 41.6 gives 42.1 and so 42. The
    // clamp keeps the result in the register range 0 to 63.
    return std::clamp(int(slider->info.current + 0.5), 0, kColourMax);
}

void ShowNumber(UI_WINDOW_OBJECT *field, int value) {
    if (!field) return;
    int16_t v = int16_t(value);
    field->Information(I_SET_VALUE, &v);
}

UIW_SCROLL_BAR *Slider(UIW_WINDOW *window, const char *name) {
    UI_WINDOW_OBJECT *o = window->Get(name);
    // The type is checked before the cast; a missing or different object gives null, which the
    // slider helpers accept.
    return o && o->IsA(ID_SCROLL_BAR) ? static_cast<UIW_SCROLL_BAR *>(o) : nullptr;
}

} // namespace

Pal_Dialog::Pal_Dialog()
    : UIW_WINDOW("PAL_DIALOG", nullptr, nullptr, objectTable, userFunctionTable) {
    Pointer(eventManager, kPointerBusy);
    if (windowManager) windowManager->AddCentred(this);
    fieldRed = Get("FIELD_RED");
    sliderRed = Slider(this, "SLIDER_RED");
    fieldGreen = Get("FIELD_GREEN");
    sliderGreen = Slider(this, "SLIDER_GREEN");
    fieldBlue = Get("FIELD_BLUE");
    sliderBlue = Slider(this, "SLIDER_BLUE");
    sliderGroup = Get(kSliderGroup);
    current = 0;
    UI_WINDOW_OBJECT *list = Get(kColourList);
    if (list && list->IsA(ID_VT_LIST)) {
        auto *colours = static_cast<UIW_VT_LIST *>(list);
        colours->Choose(0);
        UI_WINDOW_OBJECT *first = colours->First();
        EVENT_TYPE value = 0;
        if (first) first->Information(I_GET_VALUE, &value);
        // The item's own command is queued with the item as its data, so the first colour takes
        // the same path through Event as a colour the operator picks.
        if (first && value && eventManager) eventManager->Put(UI_EVENT(value, first), Q_END);
    }
    Pointer(eventManager, kPointerNormal);
}

void Pal_Dialog::ShowColour(UI_WINDOW_OBJECT *item) {
    ShowCurrent();
    if (sliderGroup && item) {
        // The group's caption takes the text of the list item, so it names the colour being
        // edited.
        sliderGroup->text = item->text;
        KitRedisplay(sliderGroup);
    }
}

void Pal_Dialog::ShowCurrent() {
    GfxRgb c = ReadRegister(current);
    SetSlider(sliderRed, c.red);
    SetSlider(sliderGreen, c.green);
    SetSlider(sliderBlue, c.blue);
    ShowNumber(fieldRed, c.red);
    ShowNumber(fieldGreen, c.green);
    ShowNumber(fieldBlue, c.blue);
}

// The sliders are the source here: the fields and the current register are overwritten with their
// values. Call it only after the sliders show the current colour, or another colour's values land
// in this register.
void Pal_Dialog::Apply() {
    GfxRgb c{uint8_t(SliderValue(sliderRed)), uint8_t(SliderValue(sliderGreen)),
             uint8_t(SliderValue(sliderBlue))};
    ShowNumber(fieldRed, c.red);
    ShowNumber(fieldGreen, c.green);
    ShowNumber(fieldBlue, c.blue);
    WriteRegister(current, c);
}

void Pal_Dialog::Store() {
    ProFile file(kConfigFileName);
    file.SetSection("COLORS");
    for (int i = 0; i < 16; i++) {
        // Reading the registers, not the sliders, catches the changes made to all 16 colours. The
        // same step moves the undo state on to what is being saved.
        paletteRgb[i] = ReadRegister(i);
        char key[8];
        // The key carries the mapped register number, not the loop index: if colour 6 mapped to
        // register 20, its key would be C20.
        std::snprintf(key, sizeof key, "C%d", paletteIndexMap[i]);
        file.SetKey(key);
        // Three decimal numbers (a byte put is a character unless asked otherwise).
        file.Decimal().PutByte(paletteRgb[i].red);
        file.Decimal().PutByte(paletteRgb[i].green);
        file.Decimal().PutByte(paletteRgb[i].blue);
    }
    // The destructor writes the file; a failed write is reported by the settings file itself.
}

bool Pal_Dialog::OnSlider(const UI_EVENT &event) const {
    // A slider with a dragOffset of zero or more counts even when the pointer is outside it, so a
    // drag that strays off the slider still changes the colour.
    for (const UIW_SCROLL_BAR *s : {sliderRed, sliderGreen, sliderBlue})
        if (s && (s->region.Contains(event.position) || s->dragOffset >= 0)) return true;
    return false;
}

EVENT_TYPE Pal_Dialog::Event(const UI_EVENT &event) {
    EVENT_TYPE ccode = MapEvent(event);
    if (ccode >= CMD_PALETTE_FIRST_COLOUR && ccode < CMD_PALETTE_FIRST_COLOUR + 16) {
        // The offset from the first command is the colour number: 12041 - 12036 selects colour 5.
        // The event's data must be the list item, since ShowColour takes the caption from it.
        current = uint8_t(ccode - CMD_PALETTE_FIRST_COLOUR);
        ShowColour(static_cast<UI_WINDOW_OBJECT *>(event.data));
        return ccode;
    }
    switch (ccode) {
    case KIT_EVENT_LEFT:
    case KIT_EVENT_RIGHT:
    case KIT_EVENT_PAGE_UP:
    case KIT_EVENT_PAGE_DOWN: {
        // When the slider group is not the current object, the keys go on to the base class, so
        // the colour list can use them.
        if (!sliderGroup || Current() != sliderGroup) break;
        // The key moves the slider that has the focus in the group, then the colour follows.
        UI_WINDOW_OBJECT *focus = static_cast<UIW_WINDOW *>(sliderGroup)->Current();
        UIW_SCROLL_BAR *slider =
            focus && focus->IsA(ID_SCROLL_BAR) ? static_cast<UIW_SCROLL_BAR *>(focus) : sliderRed;
        if (!slider) break;
        int step = ccode == KIT_EVENT_LEFT      ? -1
                   : ccode == KIT_EVENT_RIGHT   ? 1
                   : ccode == KIT_EVENT_PAGE_UP ? 16
                                                : -16;
        // The clamp stops a step at the ends: page up from 55 would give 71 and is held at 63.
        SetSlider(slider, std::clamp(SliderValue(slider) + step, 0, kColourMax));
        Apply();
        return ccode;
    }
    case KIT_EVENT_LEFT_DOWN:
    case KIT_EVENT_LEFT_DRAG:
    case KIT_EVENT_LEFT_UP: {
        // The test comes before the base class handles the event, because handling a release may
        // end the drag. Apply comes after it, so that it reads the moved slider.
        bool slider = OnSlider(event);
        EVENT_TYPE answer = UIW_WINDOW::Event(event);
        if (slider) Apply();
        return answer;
    }
    case CMD_PALETTE_UNDO:
        for (int i = 0; i < 16; i++)
            WriteRegister(i, paletteRgb[i]);
        ShowCurrent();
        return ccode;
    case CMD_PALETTE_STANDARD:
        // Only the registers change; paletteRgb stays as it was, so undo can still go back from
        // the standard colours.
        for (int i = 0; i < 16; i++)
            WriteRegister(i, defaultPaletteRgb[i]);
        ShowCurrent();
        return ccode;
    case CMD_OK:
        Store();
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    case CMD_CANCEL:
    case KIT_EVENT_CANCEL:
        if (eventManager) eventManager->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
        return ccode;
    default:
        break;
    }
    return UIW_WINDOW::Event(event);
}
