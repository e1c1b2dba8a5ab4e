// The dialogs of the edit menu in the running program: the two squares' drawing is opened at the
// start, everything is selected (Ctrl+A), a dialog is opened by its key, filled in and
// confirmed, the drawing is saved through the file menu; the saved drawing shows the change.
#include "squares_scenario.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kCtrlHeld = 0x04, kAltHeld = 0x08;
constexpr uint16_t kCtrlA = 0x1E01;
constexpr uint16_t kCtrlT = 0x1414; // move
constexpr uint16_t kCtrlK = 0x250B; // copy
constexpr uint16_t kCtrlW = 0x1117; // rotate
constexpr uint16_t kCtrlL = 0x260C; // align
constexpr uint16_t kCtrlN = 0x310E; // size
constexpr uint16_t kCtrlAltR = 0x1300;
constexpr uint16_t kEnd = 0x4FE0;
constexpr uint16_t kBackspace = 0x0E08;

struct Extent {
    float left, bottom, right, top;
};

} // namespace

class TransformScenario : public CutWayScenario {
protected:
    // Opens the dialog with its key over the whole drawing selected; one run that only looks
    // tells where its texts are.
    bool LearnDialog(uint16_t key, uint8_t shift, const std::string &name) {
        RunResult run = Run(Script()
                                .Wait(500)
                                .Key(kCtrlA, kCtrlHeld)
                                .Wait(200)
                                .Key(key, shift)
                                .Wait(300)
                                .Snapshot(name + ".png")
                                .Key(keys::kEsc)
                                .Wait(200)
                                .Key(keys::kAltF4));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return Shown("OK", name + ".png");
    }
    // Where the text was drawn last before the learning run's snapshot; a failure when it never
    // was.
    TracedText At(const std::string &text, const std::string &snapshot) {
        TracedText found;
        bool any = false;
        for (const TracedText &t : Find(text))
            if (t.text == text && t.snapshotsBefore == 0) found = t, any = true;
        EXPECT_TRUE(Shown(text, snapshot + ".png"));
        EXPECT_TRUE(any) << text << " is not on the screen";
        return found;
    }
    // Clicks into the field that stands dx pixels right of the prompt's left, empties it and
    // types the value.
    static Script &Field(Script &s, const TracedText &prompt, int dx, const std::string &value) {
        s.Click(prompt.x + dx, Centre(prompt)).Wait(50).Key(kEnd);
        for (int i = 0; i < 12; i++)
            s.Key(kBackspace);
        return s.Type(value).Key(keys::kTab).Wait(50);
    }
    static Script &Press(Script &s, const TracedText &button) {
        return s.Click(Middle(button), Centre(button)).Wait(300);
    }
    // The steps after the dialog opened, then save (Datei, Speichern) and end; the saved
    // drawing's objects, in the drawing's order.
    std::vector<Extent> Apply(uint16_t key, uint8_t shift,
                              const std::function<void(Script &)> &fill) {
        Script s;
        s.Wait(500).Key(kCtrlA, kCtrlHeld).Wait(200).Key(key, shift).Wait(300);
        fill(s);
        s.Snapshot("done.png").Key(keys::Alt('d')).Wait(200).Type("s").Wait(500);
        RunResult run = Run(s.Key(keys::kAltF4).Wait(300));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::vector<Extent> out;
        if (!ReadBack(Saved())) {
            ADD_FAILURE() << "the drawing was not saved";
            return out;
        }
        for (CutObject *o = elementList.First(); o; o = o->Next())
            out.push_back({o->box.left, o->box.bottom, o->box.right, o->box.top});
        return out;
    }
    static void ExpectExtent(const Extent &got, const Extent &want) {
        EXPECT_NEAR(got.left, want.left, 0.01);
        EXPECT_NEAR(got.bottom, want.bottom, 0.01);
        EXPECT_NEAR(got.right, want.right, 0.01);
        EXPECT_NEAR(got.top, want.top, 0.01);
    }
};

// One of the dialogs with two value fields: the prompts of the fields (the field stands dx
// pixels right of its prompt) and the values typed; OK, then the dialog is closed.
struct TwoFields {
    uint16_t key;
    const char *name, *first, *second;
    int dx;
    const char *firstValue, *secondValue;
};

class TwoFieldScenario : public TransformScenario {
protected:
    std::vector<Extent> Fill(const TwoFields &d) {
        if (!LearnDialog(d.key, kCtrlHeld, d.name)) {
            ADD_FAILURE() << d.name << " did not open";
            return {};
        }
        const TracedText first = At(d.first, d.name), second = At(d.second, d.name);
        const TracedText ok = At("OK", d.name), close = At("Schließen", d.name);
        BringTheDrawing();
        return Apply(d.key, kCtrlHeld, [&](Script &s) {
            Field(s, first, d.dx, d.firstValue);
            Field(s, second, d.dx, d.secondValue);
            Press(s, ok);
            Press(s, close);
        });
    }
};

// Moved by 15 mm to the right and 5 mm down: both squares (at x 20 and 80, y 10, 30 mm wide).
TEST_F(TwoFieldScenario, TheMoveDialogMovesTheSelectionByTheTypedOffset) {
    std::vector<Extent> saved = Fill({kCtrlT, "move", "X:", "Y:", 90, "15", "-5"});
    ASSERT_EQ(saved.size(), 2u);
    ExpectExtent(saved[0], {35, 5, 65, 35});
    ExpectExtent(saved[1], {95, 5, 125, 35});
}

// The copy dialog adds a copy of both squares 50 mm higher; the originals stay.
TEST_F(TwoFieldScenario, TheCopyDialogAddsACopyAtTheTypedOffset) {
    std::vector<Extent> saved = Fill({kCtrlK, "copy", "X:", "Y:", 90, "0", "50"});
    ASSERT_EQ(saved.size(), 4u);
    int originals = 0, copies = 0;
    for (const Extent &e : saved) {
        if (std::fabs(e.bottom - 10) < 0.01f) ++originals;
        if (std::fabs(e.bottom - 60) < 0.01f) ++copies;
    }
    EXPECT_EQ(originals, 2);
    EXPECT_EQ(copies, 2);
}

// Twice the size in percent about the centre of the selection: the box 20..110 x 10..40 becomes
// -25..155 x -5..55.
TEST_F(TwoFieldScenario, TheSizeDialogScalesTheSelectionAboutItsCentre) {
    std::vector<Extent> saved = Fill({kCtrlN, "size", "Breite:", "Höhe:", 110, "200", "200"});
    ASSERT_EQ(saved.size(), 2u);
    ExpectExtent(saved[0], {-25, -5, 35, 55});
    ExpectExtent(saved[1], {95, -5, 155, 55});
}

// A quarter turn about the centre of the selection (65, 25): square 1 goes below it, square 2
// above.
TEST_F(TransformScenario, TheRotateDialogTurnsTheSelectionAboutItsCentre) {
    ASSERT_TRUE(LearnDialog(kCtrlW, kCtrlHeld, "rotate"));
    const TracedText angle = At("Winkel:", "rotate");
    const TracedText ok = At("OK", "rotate"), close = At("Schließen", "rotate");
    BringTheDrawing();
    std::vector<Extent> saved = Apply(kCtrlW, kCtrlHeld, [&](Script &s) {
        Field(s, angle, 150, "90");
        Press(s, ok);
        Press(s, close);
    });
    ASSERT_EQ(saved.size(), 2u);
    ExpectExtent(saved[0], {50, -20, 80, 10});
    ExpectExtent(saved[1], {50, 40, 80, 70});
}

// Left edges aligned on the last selected object, square 2: square 1 moves onto it.
TEST_F(TransformScenario, TheAlignDialogAlignsOnTheLastSelectedObject) {
    ASSERT_TRUE(LearnDialog(kCtrlL, kCtrlHeld, "align"));
    const TracedText lefts = At("linke Kanten", "align"), ok = At("OK", "align");
    BringTheDrawing();
    std::vector<Extent> saved = Apply(kCtrlL, kCtrlHeld, [&](Script &s) {
        Press(s, lefts);
        Press(s, ok);
    });
    ASSERT_EQ(saved.size(), 2u);
    ExpectExtent(saved[0], {80, 10, 110, 40});
    ExpectExtent(saved[1], {80, 10, 110, 40});
}

// The point reduction (Ctrl+Alt+R) with its first criterion, direction change by 1 degree: a
// square traced with a point every 3 mm keeps its corners and its closing point.
TEST_F(TransformScenario, ThePointReductionKeepsTheCornersOfATracedSquare) {
    auto writeTraced = [&] {
        elementList.Clear();
        layerList.Clear();
        auto *e = new CutElement;
        for (int side = 0; side < 4; side++)
            for (int i = 0; i < 10; i++) {
                const float t = 3.0f * float(i);
                const float px[] = {20 + t, 50, 50 - t, 20}, py[] = {10, 10 + t, 40, 40 - t};
                e->AddPoint(px[side], py[side]);
            }
        e->AddPoint(20, 10);
        e->Close();
        e->SetLayer(1);
        elementList.Add(e);
        SaveInScenarioBlock(Saved());
    };
    writeTraced();
    ASSERT_TRUE(LearnDialog(kCtrlAltR, kCtrlHeld | kAltHeld, "reduce"));
    const TracedText ok = At("OK", "reduce");
    writeTraced();
    Script s;
    s.Wait(500).Key(kCtrlA, kCtrlHeld).Wait(200).Key(kCtrlAltR, kCtrlHeld | kAltHeld).Wait(300);
    Press(s, ok);
    s.Key(keys::Alt('d')).Wait(200).Type("s").Wait(500).Key(keys::kAltF4).Wait(300);
    RunResult run = Run(s);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    CutElement *square = NumberedElement(0);
    ASSERT_NE(square, nullptr);
    std::vector<std::pair<float, float>> points;
    for (gpoint *p = square->contour.First(); p; p = p->Next())
        points.push_back({p->x, p->y});
    EXPECT_EQ(points, (std::vector<std::pair<float, float>>{
                          {20, 10}, {50, 10}, {50, 40}, {20, 40}, {20, 10}}));
}
