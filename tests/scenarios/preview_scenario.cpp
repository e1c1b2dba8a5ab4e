// The preview that a saved drawing carries for the file dialog: the drawing's contours in their
// layer colours on the preview's ground.
#include <map>

#include "document/header_chunks.h"
#include "drawing_steps.h"
#include "platform/gfx/image.h"

TEST_F(Scenario, ASavedDrawingsPreviewShowsItsContours) {
    Write("pair.tkx", ScenarioDataFile("view_pair.tkx"));
    Script s;
    OpenDrawing(s.Wait(300), "pair.tkx");
    s.Key(keys::Alt('d')).Wait(100).Type("s").Wait(500).Snapshot("saved.png");
    RunResult run = Run(s.Key(keys::kAltF4).Wait(300));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    GfxImage *preview = ReadPreviewImage(Path("pair.tkx").string().c_str());
    ASSERT_NE(preview, nullptr);
    std::map<int, int> colours;
    for (int y = 0; y < preview->height; ++y)
        for (int x = 0; x < preview->width; ++x)
            ++colours[preview->Pixel(x, y)];
    const int width = preview->width, height = preview->height;
    GfxFreeImage(preview);
    EXPECT_GE(width, 80);
    EXPECT_GE(height, 40);
    // The ground and the two contours' colours (layer 1: A and B side), each along a line.
    EXPECT_GE(colours.size(), 3u) << [&] {
        std::string t;
        for (auto [c, n] : colours)
            t += std::to_string(c) + ":" + std::to_string(n) + " ";
        return t + std::to_string(width) + "x" + std::to_string(height);
    }();
    int drawn = 0;
    for (auto [colour, count] : colours)
        if (count < width * height / 2) drawn += count;
    EXPECT_GT(drawn, width) << "the contours are drawn";
}
