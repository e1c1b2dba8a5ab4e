// Automatic start points: the rules on small point lists and against a brute-force choice on
// random lists, the tool on the drawing, and the dialog's rule buttons.
#include "geometry/auto_start.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/contour_check.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/window_manager.h"
#include "shapes.h"
#include "ui/run_modal.h"

namespace {

struct XY {
    float x, y;
};

void Fill(P_LIST &list, const std::vector<XY> &pts) {
    for (const XY &p : pts)
        list.Add(new gpoint(p.x, p.y));
}

const std::vector<XY> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

TEST(ExtremePoint, RulesOnSmallLists) {
    struct Case {
        const char *name;
        std::vector<XY> pts;
        uint8_t primary, secondary;
        int index;
    };
    const std::vector<XY> reversed = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
    const std::vector<Case> cases = {
        {"left, then low: the closing point ties the first", kSquare, 0, 1, 4},
        {"left, then high", kSquare, 0, 3, 3},
        {"right, then low", kSquare, 2, 1, 1},
        {"right, then high", kSquare, 2, 3, 2},
        {"low, then left", kSquare, 1, 0, 4},
        {"low, then right", kSquare, 1, 2, 1},
        {"high, then left", kSquare, 3, 0, 3},
        {"high, then right", kSquare, 3, 2, 2},
        {"clockwise: left, then low", reversed, 0, 1, 4},
        {"clockwise: left, then high", reversed, 0, 3, 1},
        {"ties within 0.01 on both axes: the later wins",
         {{5, 5}, {0, 0}, {0.005f, 0.005f}, {3, 3}},
         0,
         1,
         2},
        {"just outside the tolerance", {{5, 5}, {0, 0}, {0.02f, -1}, {3, 3}}, 0, 1, 1},
        {"duplicate points", {{1, 1}, {1, 1}, {1, 1}}, 0, 1, 2},
        {"a single point", {{4, 4}}, 2, 3, 0},
        {"empty", {}, 0, 1, -1},
    };
    for (const Case &c : cases) {
        P_LIST list;
        Fill(list, c.pts);
        EXPECT_EQ(ExtremePointIndex(list, c.primary, c.secondary), c.index) << c.name;
    }
}

// On a grid of whole millimetres no two different values tie within the tolerance, so the
// choice is the extreme point by the primary and then the secondary axis, the last of equals.
TEST(ExtremePoint, MatchesABruteForceChoiceOnRandomLists) {
    std::mt19937 rng(11);
    for (int round = 0; round < 500; ++round) {
        int n = 1 + int(rng() % 20);
        std::vector<XY> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({float(int(rng() % 7) - 3), float(int(rng() % 7) - 3)});
        uint8_t primary = uint8_t(rng() % 4);
        uint8_t secondary = SecondaryRulesAllowed(primary) & 0x2 ? uint8_t(1 + 2 * (rng() % 2))
                                                                 : uint8_t(2 * (rng() % 2));
        auto key = [](const XY &p, uint8_t rule) {
            float v = (rule & 1) ? p.y : p.x;
            return rule >= 2 ? -v : v; // smaller key is better
        };
        int expect = 0;
        for (int i = 1; i < n; ++i) {
            float a = key(pts[i], primary), b = key(pts[expect], primary);
            if (a < b || (a == b && key(pts[i], secondary) <= key(pts[expect], secondary)))
                expect = i;
        }
        P_LIST list;
        Fill(list, pts);
        EXPECT_EQ(ExtremePointIndex(list, primary, secondary), expect)
            << "round " << round << " rules " << int(primary) << "/" << int(secondary);
    }
}

class AutoStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
        selection.Clear(0);
        autoAssignFlags = 0;
        savedUi = contourCheckUi;
        contourCheckUi = {};
        repaints = 0;
        contourCheckUi.repaintAll = [] { ++repaints; };
    }
    void TearDown() override {
        contourCheckUi = savedUi;
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        autoAssignFlags = 0;
    }
    static CutElement *Add(const std::vector<XY> &pts) {
        auto *e = new CutElement;
        for (const XY &p : pts)
            e->AddPoint(p.x, p.y);
        e->Close();
        e->RecalcBox();
        e->flags &= uint16_t(~OF_CHANGED);
        elementList.Add(e);
        return e;
    }
    static inline int repaints = 0;
    ContourCheckUi savedUi{};
};

TEST_F(AutoStartTest, ClosedContoursStartAtTheChosenPointAndOpenOnesStay) {
    CutElement *square = Add({{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}});
    CutElement *open = Add({{10, 0}, {0, 0}, {5, 5}});
    ASSERT_TRUE(square->IsClosed());
    ASSERT_FALSE(open->IsClosed());
    autoAssignFlags = uint16_t(START_SMALLEST_X << 4 | START_SMALLEST_Y << 6);
    EXPECT_TRUE(AutoStartPoints(1));
    EXPECT_EQ(square->contour.First()->x, 0);
    EXPECT_EQ(square->contour.First()->y, 0);
    EXPECT_EQ(square->contour.Last()->x, 0) << "still closed";
    EXPECT_EQ(square->contour.Count(), 5);
    EXPECT_EQ(open->contour.First()->x, 10) << "open contours are left alone";
    EXPECT_FALSE(open->flags & OF_CHANGED);
    EXPECT_EQ(repaints, 1);

    // Already at its extreme point: the closing point ties and the call keeps the start but
    // marks the element changed.
    square->flags &= uint16_t(~OF_CHANGED);
    EXPECT_TRUE(AutoStartPoints(0));
    EXPECT_EQ(square->contour.First()->x, 0);
    EXPECT_EQ(square->contour.First()->y, 0);
    EXPECT_TRUE(square->flags & OF_CHANGED);
    EXPECT_EQ(repaints, 1);
}

TEST_F(AutoStartTest, SelectedOnlyAndBothOrientations) {
    auto ccw = shapes::Ellipse(36, 20, 10);
    CutElement *a = Add({});
    CutElement *b = Add({});
    shapes::Fill(a->contour, ccw);
    shapes::Fill(b->contour, shapes::Reversed(ccw));
    a->Close();
    b->Close();
    selection.Add(b);
    autoAssignFlags = uint16_t(AUTO_START_SELECTED_ONLY | START_LARGEST_Y << 4 | 0 << 6);
    float aFirst = a->contour.First()->y;
    EXPECT_TRUE(AutoStartPoints(0));
    EXPECT_EQ(a->contour.First()->y, aFirst) << "not selected";
    EXPECT_NEAR(b->contour.First()->y, 10, 1e-4);
    EXPECT_NEAR(b->contour.First()->x, 0, 1e-4);
    autoAssignFlags = uint16_t(START_LARGEST_Y << 4);
    EXPECT_TRUE(AutoStartPoints(0));
    EXPECT_NEAR(a->contour.First()->y, 10, 1e-4);
    EXPECT_NEAR(a->contour.First()->x, 0, 1e-4);
}

class AutoStartDialog : public DialogFixture<AutoStartTest> {
protected:
    static void Pick(UIW_WINDOW *w, uint16_t base, int rule) {
        for (int r = 0; r < 4; ++r)
            if (r == rule)
                w->Get(uint16_t(base + r))->woStatus |= WOS_SELECTED;
            else
                w->Get(uint16_t(base + r))->woStatus &= uint16_t(~WOS_SELECTED);
    }
};

TEST_F(AutoStartDialog, TheSecondaryRuleStaysOnTheOtherAxis) {
    CutElement *square = Add({{10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 10}});
    // Stored: primary "left", secondary "left" (impossible): the first allowed one is taken.
    autoAssignFlags = uint16_t(AUTO_START_SELECTED_ONLY | START_SMALLEST_X << 4 | 0 << 6);
    auto *dialog = new AUTO_SE;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_TRUE(Greyed(dialog, AUTO_SE_SELECTED_ONLY)) << "the selection is empty";
    EXPECT_TRUE(Chosen(dialog, AUTO_SE_PRIMARY + 0));
    EXPECT_TRUE(Greyed(dialog, AUTO_SE_SECONDARY + 0));
    EXPECT_TRUE(Greyed(dialog, AUTO_SE_SECONDARY + 2));
    EXPECT_FALSE(Greyed(dialog, AUTO_SE_SECONDARY + 1));
    EXPECT_FALSE(Chosen(dialog, AUTO_SE_SECONDARY + 0));
    EXPECT_TRUE(Chosen(dialog, AUTO_SE_SECONDARY + 1));
    EXPECT_EQ(dialog->secondary, 1);
    EXPECT_EQ(dialog->enabledSecondary, 0x0A);

    // "top" as secondary, then "right" as primary: the secondary stays.
    Pick(dialog, AUTO_SE_SECONDARY, 3);
    dialog->Event(UI_EVENT(CMD_START_SECONDARY + 3));
    EXPECT_EQ(dialog->secondary, 3);
    Pick(dialog, AUTO_SE_PRIMARY, 2);
    dialog->Event(UI_EVENT(CMD_START_PRIMARY + 2));
    EXPECT_EQ(dialog->primary, 2);
    EXPECT_EQ(dialog->secondary, 3);
    // "bottom" as primary moves the secondary to the x axis, its first enabled button.
    Pick(dialog, AUTO_SE_PRIMARY, 1);
    dialog->Event(UI_EVENT(CMD_START_PRIMARY + 1));
    EXPECT_EQ(dialog->secondary, 0);
    EXPECT_TRUE(Chosen(dialog, AUTO_SE_SECONDARY + 0));
    EXPECT_FALSE(Chosen(dialog, AUTO_SE_SECONDARY + 3));
    EXPECT_TRUE(Greyed(dialog, AUTO_SE_SECONDARY + 3));
    // An event from a button that is not selected changes nothing.
    dialog->Event(UI_EVENT(CMD_START_PRIMARY + 3));
    EXPECT_EQ(dialog->primary, 1);

    // OK: bottom, then right.
    Pick(dialog, AUTO_SE_SECONDARY, 2);
    dialog->Event(UI_EVENT(CMD_START_SECONDARY + 2));
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(autoAssignFlags, uint16_t(1 << 4 | 2 << 6)) << "the greyed box is not checked";
    EXPECT_EQ(square->contour.First()->x, 10);
    EXPECT_EQ(square->contour.First()->y, 0);

    // Cancel leaves the option word.
    dialog = new AUTO_SE;
    EXPECT_TRUE(Chosen(dialog, AUTO_SE_PRIMARY + 1));
    EXPECT_TRUE(Chosen(dialog, AUTO_SE_SECONDARY + 2));
    Pick(dialog, AUTO_SE_PRIMARY, 3);
    dialog->Event(UI_EVENT(CMD_START_PRIMARY + 3));
    events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_EQ(autoAssignFlags, uint16_t(1 << 4 | 2 << 6));
}

} // namespace
