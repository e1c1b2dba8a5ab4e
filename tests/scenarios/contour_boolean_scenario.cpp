// Union and subtraction of two closed contours in the running program: two overlapping squares
// are marked with Ctrl+A and combined with Bearbeiten > Vereinigen or
// Subtrahieren; the saved drawing holds the combined outline.
#include "squares_scenario.h"

#include <set>
#include <utility>

namespace {

// Square 1 from (20, 10) and square 2 from (35, 20), both 30 mm wide: they overlap in the
// rectangle from (35, 20) to (50, 40).
void WriteOverlappingSquares(const std::filesystem::path &path) {
    elementList.Clear();
    layerList.Clear();
    Square(20, 10, 30);
    Square(35, 20, 30);
    currentMaterial.Clear();
    SaveInScenarioBlock(path);
}

constexpr uint16_t kCtrlA = 0x1E01; // select all

using Corners = std::set<std::pair<long, long>>;

// The corners of a closed contour in tenths of a millimetre; the closing point, which repeats
// the first one, counts once.
Corners CornersOf(const CutElement *e) {
    Corners corners;
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        corners.insert({std::lround(p->x * 10), std::lround(p->y * 10)});
    return corners;
}

Corners InTenths(std::initializer_list<std::pair<long, long>> mm) {
    Corners corners;
    for (auto [x, y] : mm)
        corners.insert({x * 10, y * 10});
    return corners;
}

int Elements() {
    int n = 0;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        ++n;
    return n;
}

class ContourBoolean : public CutWayScenario {
protected:
    void SetUp() override {
        CutWayScenario::SetUp();
        WriteOverlappingSquares(Saved());
    }
    // Ctrl+A marks everything, then the Bearbeiten item with that hot key (with the shift flags
    // held for it), then Datei > Speichern.
    RunResult Combine(const char *item, uint8_t shift = 0) {
        Script script;
        script.Wait(500).Key(kCtrlA).Wait(300);
        script.Key(keys::Alt('b')).Wait(100);
        if (shift) script.Line("shift " + std::to_string(shift));
        script.Type(item).Wait(500);
        if (shift) script.Line("shift 0");
        script.Snapshot("combined.png").Key(keys::Alt('d')).Wait(100).Type("s").Wait(500);
        return Run(script.Key(keys::kAltF4));
    }
};

} // namespace

// The union is one closed contour around both squares: eight corners.
TEST_F(ContourBoolean, UnionGivesOneOutlineAroundBothSquares) {
    RunResult run = Combine("v");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(ReadBack(Saved()));
    ASSERT_EQ(Elements(), 1);
    const CutElement *e = NumberedElement(0);
    EXPECT_TRUE(e->flags & OF_CLOSED);
    EXPECT_EQ(
        CornersOf(e),
        InTenths({{20, 10}, {50, 10}, {50, 20}, {65, 20}, {65, 50}, {35, 50}, {35, 40}, {20, 40}}));
}

// Subtraction takes the second square out of the first, which it replaces; the second square
// stays. With Shift held both are replaced, so only the difference is left.
TEST_F(ContourBoolean, SubtractionCutsTheSecondSquareOutOfTheFirst) {
    const Corners difference =
        InTenths({{20, 10}, {50, 10}, {50, 20}, {35, 20}, {35, 40}, {20, 40}});
    const Corners second = InTenths({{35, 20}, {65, 20}, {65, 50}, {35, 50}});
    struct Case {
        uint8_t shift;
        std::vector<Corners> left;
    } cases[] = {{0, {second, difference}}, {0x01, {difference}}};
    for (const Case &c : cases) {
        WriteOverlappingSquares(Saved());
        RunResult run = Combine("s", c.shift);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(ReadBack(Saved()));
        std::vector<Corners> left;
        for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
            EXPECT_TRUE(e->flags & OF_CLOSED) << int(c.shift);
            left.push_back(CornersOf(static_cast<CutElement *>(e)));
        }
        std::sort(left.begin(), left.end());
        std::vector<Corners> expected = c.left;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(left, expected) << "shift " << int(c.shift);
    }
}
