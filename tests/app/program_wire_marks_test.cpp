// The program's wire-mark sink of the step generator: it draws the marks it is told of in the
// drawing window, takes the window's own marks off meanwhile and leaves the screen as it found
// it; a simulation and the timer thread only record.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "app/program_hooks.h"
#include "machine/shared_data.h"
#include "platform/gfx/draw.h"
#include "platform/kit/window_manager.h"
#include "view/machine_wire_marks.h"
#include "view/view_fixture.h"

namespace {

using view_test::ViewFixture;

std::vector<int> Pixels() {
    std::vector<int> all;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            all.push_back(GfxGetPixel(x, y));
    return all;
}

int Differing(const std::vector<int> &a, const std::vector<int> &b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

class ProgramWireMarksTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        InstallProgramHooks();
        // On the screen, as the program shows it: the marks paint only where it is visible.
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        windows->Add(window);
        GfxFillRectangle(0, 0, 639, 479, 0);
        // The window's own marks stand where the view put them.
        window->wireMarkerPos[0] = 150, window->wireMarkerPos[1] = 100;
        window->wireMarkerPos[2] = 160, window->wireMarkerPos[3] = 110;
    }
    void TearDown() override {
        windows->Subtract(window);
        windows.reset();
        RemoveProgramHooks();
        RunStateClear(RUN_SIMULATION);
        ViewFixture::TearDown();
    }
    std::unique_ptr<UI_WINDOW_MANAGER> windows;
};

TEST_F(ProgramWireMarksTest, TheMarksFollowTheSinkAndTheScreenEndsAsItBegan) {
    const std::vector<int> start = Pixels();
    ProgramWireMarkSink(0, true, 300, 200);
    const std::vector<int> first = Pixels();
    EXPECT_NE(GfxGetPixel(300, 200), start[200 * 640 + 300]) << "mark A drawn";
    EXPECT_NE(GfxGetPixel(150, 100), start[100 * 640 + 150]) << "the window's own mark A taken off";
    ProgramWireMarkSink(0, true, 320, 210);
    EXPECT_EQ(GfxGetPixel(300, 200), start[200 * 640 + 300]) << "the old place is clean again";
    EXPECT_NE(GfxGetPixel(320, 210), start[210 * 640 + 320]);
    ProgramWireMarkSink(1, true, 330, 220);
    EXPECT_NE(GfxGetPixel(330, 220), start[220 * 640 + 330]) << "mark B drawn";
    ProgramWireMarkSink(0, false, -1, -1);
    ProgramWireMarkSink(1, false, -1, -1);
    EXPECT_EQ(Differing(Pixels(), start), 0) << "both marks gone, the window's own back";
    EXPECT_GT(Differing(first, start), 0);
}

TEST_F(ProgramWireMarksTest, ASimulationAndTheTimerThreadDrawNothingThemselves) {
    const std::vector<int> start = Pixels();
    RunStateSet(RUN_SIMULATION);
    ProgramWireMarkSink(0, true, 300, 200);
    EXPECT_EQ(Differing(Pixels(), start), 0) << "the simulation moves the window's own marks";
    RunStateClear(RUN_SIMULATION);
    std::thread timer([] { ProgramWireMarkSink(1, true, 330, 220); });
    timer.join();
    EXPECT_EQ(Differing(Pixels(), start), 0) << "the timer thread only records";
    DrawRecordedWireMarks();
    EXPECT_NE(GfxGetPixel(330, 220), start[220 * 640 + 330]) << "the main thread draws it";
    ProgramWireMarkSink(1, false, -1, -1);
    EXPECT_EQ(Differing(Pixels(), start), 0);
}

} // namespace
