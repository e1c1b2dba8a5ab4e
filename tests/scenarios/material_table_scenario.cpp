// The material database's table on the 640 x 480 screen: every column, the kerf widths at the
// four fractions of the speed included, is shown or brought into view by the table's own
// horizontal scroll bar, with its heading whole.
#include "scenario.h"

#include <filesystem>
#include <string>

#include "document/material.h"

namespace {

// The table's area inside the window, left of its vertical scroll bar; the horizontal bar's
// right arrow.
constexpr int kTableLeft = 12, kTableRight = 611;
constexpr int kRightArrowX = 601, kArrowY = 447;

} // namespace

TEST_F(Scenario, TheMaterialTableShowsEveryColumnWithItsHeading) {
    MaterialRecord record;
    const char *values[] = {"EPS 20", "250", "3.50", "1.25", "2.0", "0.81", "0.92", "1.03", "1.14"};
    for (int field = 0; field < 9; ++field)
        record.SetField(field, values[field]);
    record.SetField(10, "Platte 1000 x 500");
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ASSERT_TRUE(AppendMaterialRecord(record));
    std::filesystem::current_path(here);
    Script script;
    script.Wait(200).Key(keys::Alt('t')).Wait(100).Key(0x326D).Wait(300).Snapshot("column0.png");
    // Eight steps of the arrow; the last one finds the rightmost view already shown.
    for (int step = 1; step <= 8; ++step)
        script.Click(kRightArrowX, kArrowY)
            .Wait(200)
            .Snapshot("step" + std::to_string(step) + ".png");
    RunResult run = Run(script.Key(keys::kEsc).Wait(300).Key(keys::kAltF4).Wait(300));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Each heading, each kerf heading's second line and each value is drawn whole inside the
    // table at some step.
    auto wholeInside = [&](const std::string &text) {
        for (const TracedText &t : Find(text))
            if (t.text == text && t.x >= kTableLeft && t.x + t.width <= kTableRight) return true;
        return false;
    };
    for (const char *heading : {"Name", "Geschw.", "Heizung", "Dicke", "Wartezeit", "Abbrand",
                                "Kommentar", "bei 100", "bei 80", "bei 60", "bei 40"})
        EXPECT_TRUE(wholeInside(heading)) << heading;
    for (const char *value : values)
        EXPECT_TRUE(wholeInside(value)) << value;
    EXPECT_TRUE(wholeInside("Platte 1000 x 500"));
    // The arrow moves the columns up to the rightmost view, which shows the last two kerf
    // columns and the comment.
    const Picture first = Snapshot("column0.png"), last = Snapshot("step7.png");
    ASSERT_FALSE(last.Empty());
    EXPECT_GT(last.Differences(first, kTableLeft, 70, kTableRight, 120), 500);
    EXPECT_EQ(Snapshot("step8.png").Differences(last, kTableLeft, 70, kTableRight, 120), 0);
    EXPECT_TRUE(Shown("bei 60", "step7.png", true));
    EXPECT_TRUE(Shown("Kommentar", "step7.png", true));
}
