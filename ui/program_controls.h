// The program's own controls, placed by the dialogs and the main window through their resource
// descriptions: the picture of the acceleration ramp (SHOW_RAMPE), the editor of a
// characteristic curve of ten points (KENNLINIE), a picture frame (PREVIEW), a progress bar
// (SHOW_BAR), a signal lamp (LED) and the main window's title with the lamps of the machine's
// inputs and outputs (MAIN_TITLE).
//
// Each paints itself inside a paint section of its region and leaves its redisplay bit clear.
// The controls with a one-pixel bevel draw it on the outermost pixels of their region and
// everything else inside it. Their owners set the data fields directly and ask for a repaint.
#pragma once

#include "machine/io_manager.h"
#include "platform/gfx/image.h"
#include "platform/kit/frame.h"

#include <cstdint>
#include <string>

constexpr int16_t ID_SHOW_RAMPE = 3501;
constexpr int16_t ID_KENNLINIE = 3504;
constexpr int16_t ID_PREVIEW = 3505;
constexpr int16_t ID_SHOW_BAR = 3506;
constexpr int16_t ID_LED = 3522;
constexpr int16_t ID_MAIN_TITLE = 3526;

// The event with which a curve editor tells its dialog that a point was moved (no data), and
// with which the owner of a progress bar sets its percent (the first data word).
constexpr EVENT_TYPE EV_SET_TEXT = 20018;
// The paint code of the title's lamps alone (the I/O manager's repaint after a change).
constexpr EVENT_TYPE MAIN_TITLE_LAMPS = 10002;

// The event that sets a progress bar to percent.
UI_EVENT ShowBarEvent(int16_t percent);

// Asked by a lamp on the right mouse button with its help context; the help system sets it.
extern void (*controlHelpPage)(uint16_t helpContext);

// The picture of the acceleration ramp: a grid, the two axes and the curve 1 - e^(-t).
class SHOW_RAMPE : public UI_WINDOW_OBJECT {
public:
    SHOW_RAMPE(int left, int top, int width, int height);
    SHOW_RAMPE(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
               const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

private:
    void Init();
};

// A curve of count points: point i lies at the height (i + 1) / count of the plot and at the
// value i (0 to maximum) across it. The user drags points sideways with the left button; the
// dialog hears EV_SET_TEXT after each release and reads values.
class KENNLINIE : public UI_WINDOW_OBJECT {
public:
    static constexpr int MAX_POINTS = 10;

    KENNLINIE(int left, int top, int width, int height);
    KENNLINIE(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
              const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // The screen position of point i (the plot area is the one of the last paint).
    int PointX(int i) const;
    int PointY(int i) const;

    char xLabel[11] = {};
    char yLabel[11] = {};
    int16_t count = MAX_POINTS;
    float values[MAX_POINTS] = {};
    float maximum = 100.0f;
    int16_t plotLeft = 0, plotTop = 0, plotRight = 0, plotBottom = 0;

private:
    void Init();
    void ComputePlot();
    int Step() const;
    void Drag(const UI_EVENT &press);
};

// A picture frame: shows the owner's picture at its inner top-left corner, or a cross.
class PREVIEW : public UI_WINDOW_OBJECT {
public:
    PREVIEW(int left, int top, int width, int height);
    PREVIEW(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
            const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    const GfxImage *picture = nullptr; // the owner's, not owned

private:
    void Init();
};

// A progress bar with its percent written across it; growing only adds to the bar.
class SHOW_BAR : public UI_WINDOW_OBJECT {
public:
    SHOW_BAR(int left, int top, int width, int height);
    SHOW_BAR(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
             const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // The percent text drawn last ("%3d%%"), which the next growing paint erases by drawing it
    // once more in exclusive-or.
    const std::string &ShownText() const { return shownText; }

    int16_t percent = 0;

private:
    void Init();
    std::string shownText;
};

// A signal lamp in the owner's colour: round with the user flag 0x0001, else square.
class LED : public UI_WINDOW_OBJECT {
public:
    static constexpr uint16_t LED_ROUND = 0x0001;

    LED(int left, int top, int width, int height, uint16_t ledFlags = 0);
    LED(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
        const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    int16_t colour = 8;

private:
    void Init();
};

// The main window's title. While the electronics settings ask for it, the title's right part
// shows two rows of ten lamps: the machine's outputs (state word 2, outputWord) above its inputs
// (state word 1, inputWord). The I/O manager writes the words and calls RedrawLamps, the paint
// with MAIN_TITLE_LAMPS, which repaints only the lamps whose bit changed. The one MAIN_TITLE is
// the I/O manager's ioStatusTitle while it exists.
class MAIN_TITLE : public UIW_TITLE, public IoStatusTitle {
public:
    explicit MAIN_TITLE(const char *text);
    MAIN_TITLE(const char *name, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
               const ObjectTableEntry *objectTable, const UserFunctionEntry *userTable);
    ~MAIN_TITLE() override;
    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;
    void RedrawLamps() override;

    // The left edge of lamp k's 6 x 6 square (screen pixels).
    static int LampLeft(int k);

    uint16_t previousWord1 = 0; // the words as last painted
    uint16_t previousWord2 = 0;

private:
    void Init();
};

// The factory of the rows of SHOW_RAMPE, KENNLINIE, PREVIEW and SHOW_BAR: construction from the
// storage, then the status bit of the kit's display objects.
template <class T>
UI_WINDOW_OBJECT *NewDisplayControl(const char *name, ZIL_STORAGE *storage,
                                    ZIL_STORAGE_OBJECT *object, const ObjectTableEntry *objectTable,
                                    const UserFunctionEntry *userTable) {
    T *control = new T(name, storage, object, objectTable, userTable);
    control->woStatus |= WOS_DISPLAY_OBJECT;
    return control;
}
