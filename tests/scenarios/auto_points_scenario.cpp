// The automatic start points and the automatic corner points (Werkzeuge > Automatisch
// Start/Ende, Automatisch Knickpunkte), used through their dialogs in the running program; the
// saved drawing shows where the contours start and which points became synchronisation points.
#include "squares_scenario.h"

#include <set>
#include <utility>

namespace {

// A closed rectangle from (x0, y0) to (x1, y1) on layer 1, starting at its lower right corner and
// running counter-clockwise.
CutElement *Rectangle(float x0, float y0, float x1, float y1) {
    auto *e = new CutElement;
    for (auto [x, y] : {std::pair{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}})
        e->AddPoint(x, y);
    e->Close();
    e->flags |= OF_KERF_OUTSIDE | OF_CHANGED;
    e->SetLayer(1);
    elementList.Add(e);
    return e;
}

using Position = std::pair<long, long>; // tenths of a millimetre

Position At(const gpoint *p) {
    return {std::lround(p->x * 10), std::lround(p->y * 10)};
}

class AutoPoints : public CutWayScenario {
protected:
    // Werkzeuge > the item with that hot key: its dialog opens.
    static Script &Tool(Script &script, const char *hotKey) {
        return script.Wait(500).Key(keys::Alt('w')).Wait(100).Type(hotKey).Wait(500);
    }
    static Script &Save(Script &script) {
        return script.Key(keys::Alt('d')).Wait(100).Type("s").Wait(500);
    }
    static int Middle(const TracedText &t) { return t.x + t.width / 2; }
    static int Centre(const TracedText &t) { return t.y + t.height / 2; }
    // A pair of rectangles, its corners synchronisation points or not, saved as the drawing.
    void WritePair(bool synchronised) {
        elementList.Clear();
        layerList.Clear();
        CutElement *a = Rectangle(20, 10, 80, 40);
        CutElement *b = Rectangle(30, 15, 70, 35);
        a->partnerId = b->id;
        b->partnerId = a->id;
        b->flags |= OF_B_SIDE;
        b->cutNumber = a->cutNumber;
        if (synchronised)
            for (CutElement *e : {a, b})
                for (gpoint *p = e->contour.First(); p; p = p->Next())
                    p->flags |= PF_SYNC;
        SaveInScenarioBlock(Saved());
    }
    // The places of the texts of one run that are exactly this one, left to right (a text drawn
    // again at its place counts once).
    std::vector<TracedText> Exactly(const std::string &text) const {
        std::vector<TracedText> found;
        for (const TracedText &t : Find(text)) {
            bool again = false;
            for (const TracedText &f : found)
                if (f.x == t.x && f.y == t.y) again = true;
            if (t.text == text && !again) found.push_back(t);
        }
        std::sort(found.begin(), found.end(),
                  [](const TracedText &a, const TracedText &b) { return a.x < b.x; });
        return found;
    }
};

} // namespace

// Start point "rechts" with "oben" on a tie moves the start to the upper right corner; "oben"
// with "links" to the upper left one.
TEST_F(AutoPoints, TheStartPointGoesToTheExtremeCornerTheRulesChoose) {
    struct Case {
        const char *primary, *secondary;
        Position start;
    } cases[] = {{"rechts", "oben", {500, 400}}, {"oben", "links", {200, 400}}};
    for (const Case &c : cases) {
        elementList.Clear();
        layerList.Clear();
        Rectangle(20, 10, 50, 40);
        SaveInScenarioBlock(Saved());
        // Where the dialog's buttons are: the primary rules on the left, the secondary ones on
        // the right.
        Script probe;
        Run(Tool(probe, "s").Snapshot("dialog.png").Key(keys::kEsc).Wait(300).Key(keys::kAltF4));
        std::vector<TracedText> primary = Exactly(c.primary), secondary = Exactly(c.secondary),
                                ok = Exactly("OK");
        ASSERT_EQ(primary.size(), 2u) << c.primary;
        ASSERT_EQ(secondary.size(), 2u) << c.secondary;
        ASSERT_FALSE(ok.empty());
        Script script;
        Tool(script, "s")
            .Click(Middle(primary[0]), Centre(primary[0]))
            .Wait(200)
            .Click(Middle(secondary[1]), Centre(secondary[1]))
            .Wait(200)
            .Snapshot("chosen.png")
            .Click(Middle(ok.back()), Centre(ok.back()))
            .Wait(500);
        RunResult run = Run(Save(script).Key(keys::kAltF4));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(ReadBack(Saved()));
        CutElement *e = NumberedElement(0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(At(e->contour.First()), c.start) << c.primary << " " << c.secondary;
        EXPECT_EQ(At(e->contour.Last()), c.start) << "the contour stays closed";
        EXPECT_EQ(e->contour.Count(), 5);
    }
}

// A pair of rectangles: every one of the four corners of each contour becomes a
// synchronisation point; "alle Synchronpunkte entfernen" takes them all away again.
TEST_F(AutoPoints, TheCornersOfAPairBecomeSynchronisationPointsAndCanBeRemoved) {
    // The corners each contour has, whatever point of the list carries the mark.
    const std::set<Position> cornersA = {{200, 100}, {800, 100}, {800, 400}, {200, 400}};
    const std::set<Position> cornersB = {{300, 150}, {700, 150}, {700, 350}, {300, 350}};
    auto synchronised = [](const CutElement *e) {
        std::set<Position> at;
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            if (p->flags & PF_SYNC) at.insert(At(p));
        return at;
    };

    WritePair(false);
    Script probe;
    Run(Tool(probe, "k").Snapshot("dialog.png").Key(keys::kEsc).Wait(300).Key(keys::kAltF4));
    std::vector<TracedText> ok = Exactly("OK"), remove = Exactly("alle Synchronpunkte entfernen");
    ASSERT_FALSE(ok.empty());
    ASSERT_FALSE(remove.empty());

    Script script;
    Tool(script, "k").Click(Middle(ok.back()), Centre(ok.back())).Wait(500);
    RunResult run = Run(Save(script).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    ASSERT_NE(NumberedElement(1), nullptr);
    EXPECT_EQ(synchronised(NumberedElement(0)), cornersA);
    EXPECT_EQ(synchronised(NumberedElement(1)), cornersB);

    WritePair(true);
    Script removing;
    Tool(removing, "k").Click(Middle(remove.back()), Centre(remove.back())).Wait(500);
    run = Run(Save(removing).Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    ASSERT_NE(NumberedElement(1), nullptr);
    EXPECT_TRUE(synchronised(NumberedElement(0)).empty());
    EXPECT_TRUE(synchronised(NumberedElement(1)).empty());
}

// The corner-point dialog's commands change the drawing beneath it: once it is closed, the
// drawing where it stood is the changed one, pixel for pixel as the next start shows the drawing
// saved then (the kerf-point tool shows the synchronisation points).
TEST_F(AutoPoints, TheDrawingBeneathTheCornerPointDialogIsTheChangedOne) {
    constexpr int left = 17, top = 60, right = 583, bottom = 374; // the drawing area
    WritePair(false);
    ASSERT_TRUE(Learn()) << "the drawing or the tool row is not on the screen";
    TracedText kerfPoint;
    ASSERT_TRUE(Last("K-Punkt", kerfPoint));
    Script probe;
    Run(Tool(probe, "k").Snapshot("dialog.png").Key(keys::kEsc).Wait(300).Key(keys::kAltF4));
    std::vector<TracedText> ok = Exactly("OK"), remove = Exactly("alle Synchronpunkte entfernen");
    ASSERT_FALSE(ok.empty());
    ASSERT_FALSE(remove.empty());
    for (bool removing : {false, true}) {
        const std::string name = removing ? "removed" : "added";
        WritePair(removing);
        Script script;
        Choose(script.Wait(500), kerfPoint).Snapshot(name + "_before.png");
        const TracedText &button = removing ? remove.back() : ok.back();
        Tool(script, "k").Snapshot(name + "_open.png").Click(Middle(button), Centre(button));
        RunResult run =
            Run(Save(script.Wait(500).Snapshot(name + "_closed.png")).Key(keys::kAltF4));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        Script next;
        Run(Choose(next.Wait(500), kerfPoint).Snapshot(name + "_next.png").Key(keys::kAltF4));
        const Picture saved = Snapshot(name + "_next.png");
        ASSERT_FALSE(saved.Empty()) << name;
        EXPECT_GT(Snapshot(name + "_before.png").Differences(saved, left, top, right, bottom), 0)
            << name << ": the command shows nothing";
        EXPECT_EQ(Snapshot(name + "_closed.png").Differences(saved, left, top, right, bottom), 0)
            << name;
    }
}
