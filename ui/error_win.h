// The message window ERROR_WIN on the kit, and the presenter that shows numbered messages with
// it in the running program.
//
// The window is a temporary kit window in front of all others, sized in character cells around
// the message's text and its row of buttons. A button puts its answer code into the event queue;
// the window answers that code, or the key Esc, by putting the close event at the front of the
// queue, so the window manager takes it down on the next turn of the message loop.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/window.h"
#include "ui/message.h"

// The advanced flags of the message window; 0x0004 among them makes it temporary.
inline constexpr uint16_t ERROR_WIN_ADVANCED_FLAGS = 0x8144;

class ERROR_WIN : public UIW_WINDOW {
public:
    // Builds the window and its children from the record's layout; cellWidth and cellHeight
    // are the display's character cell in pixels.
    ERROR_WIN(const MessageLayout &layout, int cellWidth, int cellHeight);

    EVENT_TYPE Event(const UI_EVENT &event) override;
    EVENT_TYPE DrawItem(const UI_EVENT &event, EVENT_TYPE ccode) override;

    // The answer codes of the buttons, in order.
    std::vector<int16_t> buttonValues;

private:
    UI_PALETTE_MAP paletteTable[2];
    int titleHeight;
};

// Shows the messages with ERROR_WIN on the kit's display, event manager and window manager.
class KitMessagePresenter : public MessagePresenter {
public:
    MessageMetrics Metrics() override;
    void Open(const MessageRecord &record, const MessageLayout &layout) override;
    int Get(UI_EVENT &event, uint16_t flags) override;
    void Dispatch(const UI_EVENT &event) override;
    bool IsOpen() override;
    void Close() override;

    // The window while it is up; never dereferenced once the window manager has let it go.
    ERROR_WIN *window = nullptr;

private:
    UI_WINDOW_OBJECT *front = nullptr;
    bool frontWasTemporary = false;
};

// The error beep: the PC speaker at 200 Hz for 100 ms.
void ErrorBeep();

// Makes the system (null: messageSystem) show its messages in ERROR_WIN; start-up calls it once
// the window manager exists.
void UseKitMessageWindow(MY_ERROR_SYSTEM *system = nullptr);
