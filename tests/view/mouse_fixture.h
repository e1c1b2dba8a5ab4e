// A drawing window on the headless screen with a mouse, a keyboard, a window manager and a small
// drawing, for the tests of picking and of the modal mouse loops. World (0, 0) lies at the
// pixel (100, 350) and a millimetre is 2 pixels; the background is white.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer_colour.h"
#include "document/selection.h"
#include "document/settings.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/surface.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/window_manager.h"
#include "ui/layer_bar.h"
#include "ui/mouse_device.h"
#include "view/view_flags.h"
#include "view_fixture.h"

namespace view_test {

inline CutElement *Contour(std::initializer_list<std::pair<float, float>> points, bool closed) {
    CutElement *e = NewCutElement();
    for (auto [x, y] : points)
        e->AddPoint(x, y);
    if (closed) e->Close();
    e->contour.RecalcBox();
    e->kerfPath.RecalcBox();
    e->RecalcBox();
    return e;
}

// A closed square of the given side with its lower-left corner at (x, y).
inline CutElement *Square(float x, float y, float side = 10) {
    return Contour({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}}, true);
}

// The kerf path of a prepared contour, as the cut preparation leaves it with no kerf width:
// the contour's points, each linked to its source.
inline void PrepareKerf(CutElement *e) {
    int i = 0;
    for (gpoint *p = e->contour.First(); p; p = p->Next(), ++i) {
        auto *k = new gpoint(p->x, p->y);
        k->flags = PF_KERF;
        k->link = PointLinkFromIndex(i);
        e->kerfPath.Add(k);
    }
    e->kerfPath.RecalcBox();
}

// Counts the object hit tests, so that a test sees whether the pixel test let any run.
class CountingWindow : public GWIN {
public:
    using GWIN::GWIN;
    int HitTestObject(CutObject *object, int16_t flags) override {
        ++hitTests;
        return GWIN::HitTestObject(object, flags);
    }
    int hitTests = 0;
};

class MouseFixture : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        window->viewScale = 2;
        window->viewOffsetX = 0;
        window->viewOffsetY = -150;
        events->Add(new UID_MOUSE);
        events->Add(new UID_KEYBOARD); // Esc in the loops
        windows = std::make_unique<UI_WINDOW_MANAGER>(display.get(), events.get());
        windows->Add(window);
        elementList.Clear();
        selection.Clear(0);
        window->objectList = &elementList;
        savedView = viewFlags;
        savedPick = pickDistance;
        savedGrid = gridFlags;
        viewFlags = 0;
        pickDistance = 3;
        gridFlags = 0;
        SetDefaultLayerColours();
        for (uint16_t &cell : layerBar->cells)
            cell = LAYER_SHOWN | LAYER_SIDE_A | LAYER_SIDE_B;
        screen.exhausted = [] { throw std::runtime_error("script exhausted"); };
        White();
    }
    void TearDown() override {
        selection.Clear(0);
        windows->Subtract(window);
        windows.reset();
        elementList.Clear();
        viewFlags = savedView;
        pickDistance = savedPick;
        gridFlags = savedGrid;
        for (uint16_t &cell : layerBar->cells)
            cell = LAYER_UNUSED;
        ViewFixture::TearDown();
    }
    // The view's tests count the hit tests; the editor's build the editor's window instead.
    GWIN *NewWindow() override {
        return counting = new CountingWindow("DRAWING", storage.get(), nullptr, kObjects);
    }
    void White() { GfxFillRectangle(0, 0, 639, 479, 15); }
    CutElement *Add(CutElement *e) {
        elementList.Add(e);
        return e;
    }
    void Script(const std::string &text) {
        std::string error;
        ASSERT_TRUE(screen.AddScript(text, &error)) << error;
    }
    // The mouse event of a button going down at (x, y), as the event handler receives it; the
    // steps that follow are scripted with it, since the screen carries a held button only
    // within one script.
    UI_EVENT Press(int x, int y, const std::string &then, const char *button = "left") {
        // What an earlier loop left in the script or the queue goes first, and both buttons
        // are up before the press.
        UI_EVENT e;
        while (!screen.ScriptDone() || events->Get(e, Q_NO_BLOCK) == KIT_GET_OK)
            events->Get(e, Q_NO_BLOCK);
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        Script("up " + at + "\nup " + at + " right\ndown " + at + " " + button + "\n" + then);
        do {
            events->Get(e);
        } while (e.type != KIT_EVENT_MOUSE || !(e.rawCode & 0xF000) || !(e.rawCode & 0x0F00));
        return e;
    }
    // The pixels of the drawing area, to show that feedback was taken away again (the rulers
    // outside it mark the pointer's position by themselves).
    std::vector<int> Pixels() const {
        std::vector<int> p;
        const UI_REGION &a = window->drawArea;
        for (int y = a.top; y <= a.bottom; ++y)
            for (int x = a.left; x <= a.right; ++x)
                p.push_back(GfxGetPixel(x, y));
        return p;
    }
    // The first pixel that differs, for the message.
    std::string FirstDifference(const std::vector<int> &a, const std::vector<int> &b) {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i])
                return "(" + std::to_string(i % 640) + ", " + std::to_string(i / 640) +
                       "): " + std::to_string(a[i]) + " then " + std::to_string(b[i]);
        return "none";
    }
    int16_t PixelX(float x) const { return window->WorldToScreenX(x); }
    int16_t PixelY(float y) const { return window->WorldToScreenY(y); }

    std::unique_ptr<UI_WINDOW_MANAGER> windows;
    CountingWindow *counting = nullptr;
    uint16_t savedView = 0, savedPick = 0, savedGrid = 0;
};

} // namespace view_test
