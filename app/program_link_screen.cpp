// The external cut program's screen: text mode, the override scale, the mouse, the wire marks
// and the position display while the external program runs.
#include "app/program_hooks.h"

#include "app/start_up.h"
#include "editor/gwin_commands.h"
#include "machine/cut_link.h"
#include "platform/gfx/surface.h"
#include "platform/kit/event_manager.h"
#include "platform/screen/screen.h"
#include "ui/machine_position_display.h"
#include "ui/prepare_ui.h"
#include "view/drawing_window.h"

namespace {

class LinkScreen : public CutLinkScreen {
public:
    void SetVideoMode(int mode) override {
        GfxSetVideoMode(mode == GFX_MODE_TEXT ? GFX_MODE_TEXT : int16_t(displayMode));
    }
    void ShowOverrideScale() override {
        if (drawingWindow) drawingWindow->Information(REQ_SHOW_OVERRIDE_SCALE, nullptr);
        FlushScreen();
    }
    void HideOverrideScale() override {
        if (drawingWindow) drawingWindow->Information(REQ_HIDE_OVERRIDE_SCALE, nullptr);
    }
    void MouseRelease() override {
        if (Screen *screen = CurrentScreen()) screen->SetMouseDriverPresent(false);
    }
    void MousePresent() override {
        if (Screen *screen = CurrentScreen()) screen->SetMouseDriverPresent(true);
    }
    void MousePointer(int image) override { SetMousePointer(image); }
    void PostRedisplay() override {
        if (kitEventManager) kitEventManager->Put(UI_EVENT(KIT_EVENT_REDISPLAY), Q_END);
    }
    // The machine object holds the positions the marks stand for already.
    void ShowWireMarks(float, float, float, float, bool) override {
        if (drawingWindow) drawingWindow->UpdatePositionMarkers();
        FlushScreen();
    }
    void PositionDisplayUpdate() override {
        if (posBox) posBox->Update();
        FlushScreen();
    }
    void PositionDisplayPoll() override {
        if (posBox) posBox->Poll();
    }
};

} // namespace

CutLinkScreen &ProgramCutLinkScreen() {
    static LinkScreen screen;
    return screen;
}
