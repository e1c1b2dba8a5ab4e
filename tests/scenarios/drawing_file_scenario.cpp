// Scenarios of large drawings: opened and saved through the menus, their elements come back
// byte for byte.
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "scenario.h"

namespace {

constexpr uint16_t kBackspace = 0x0E08;
constexpr int kElements = 20;
constexpr int kPointsPerElement = 10000;

// A closed wavy ring of n points around (cx, cy); the first point is repeated last.
CutElement *Ring(int n, float cx, float cy) {
    CutElement *e = new CutElement;
    for (int i = 0; i < n - 1; ++i) {
        double a = 2 * std::numbers::pi * i / (n - 1);
        double r = 15 + 1.5 * std::sin(23 * a);
        e->AddPoint(float(cx + r * std::cos(a)), float(cy + r * std::sin(a)));
    }
    e->AddPoint(e->contour.First()->x, e->contour.First()->y);
    e->Close();
    return e;
}

// The payload of a chunk, or empty when the file has none.
std::string Chunk(const std::string &file, const char *tag) {
    size_t at = 17; // behind the header
    while (at + 9 <= file.size()) {
        uint32_t end = uint8_t(file[at + 5]) | uint8_t(file[at + 6]) << 8 |
                       uint8_t(file[at + 7]) << 16 | uint32_t(uint8_t(file[at + 8])) << 24;
        if (file.compare(at, 4, tag) == 0) return file.substr(at + 9, end - (at + 9));
        if (file.compare(at, 4, "\nEND") == 0 || end <= at || end > file.size()) break;
        at = end;
    }
    return {};
}

TEST_F(Scenario, ALargeDrawingOpenedAndSavedKeepsItsElements) {
    // The drawing is written as the program writes it, loaded once and written again, so that
    // it holds what every loaded drawing holds.
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    elementList.Clear();
    for (int i = 0; i < kElements; ++i)
        elementList.Add(Ring(kPointsPerElement, float(40 * (i % 5)), float(40 * (i / 5))));
    ASSERT_EQ(SaveDrawingFile("BIG.TKX"), 1);
    elementList.Clear();
    {
        j8ifstream in("BIG.TKX");
        ASSERT_EQ(ReadDrawingChunks(in), 1);
    }
    ASSERT_EQ(SaveDrawingFile("BIG.TKX"), 1);
    elementList.Clear();
    std::filesystem::current_path(old);
    std::string before = Read("BIG.TKX");
    std::string elements = Chunk(before, "\nELS");
    ASSERT_GT(elements.size(), size_t(14 * kElements * kPointsPerElement));

    RunResult run = Run(Script()
                            .Wait(200)
                            .Key(keys::Alt('d'))
                            .Wait(100)
                            .Type("f")
                            .Wait(300)
                            .Snapshot("open.png")
                            .Key(kBackspace)
                            .Key(kBackspace)
                            .Key(kBackspace)
                            .Type("big.tkx")
                            .Key(keys::kEnter)
                            .Wait(1000)
                            .Snapshot("opened.png")
                            .Key(keys::Alt('d'))
                            .Wait(100)
                            .Type("s")
                            .Wait(1000)
                            .Snapshot("saved.png")
                            .Key(keys::kAltF4));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Shown("BIG.TKX", "opened.png"));
    std::string after = Read("BIG.TKX");
    // Saved by the program: its preview now shows the drawing window.
    EXPECT_GT(Chunk(after, "\nPIC").size(), Chunk(before, "\nPIC").size());
    EXPECT_TRUE(Chunk(after, "\nELS") == elements) << "the elements changed on the way";
    EXPECT_FALSE(Exists("BIG.TKX.$$$"));
}

} // namespace
