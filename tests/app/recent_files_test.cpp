// The list of recent drawings: loading appends, opening and saving put the drawing in front, an
// equal path moves instead of growing the list, and the list keeps four.
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include "platform/kit/window_object.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> Paths(const FileListe &list) {
    std::vector<std::string> out;
    for (FileName *f = list.First(); f; f = f->Next())
        out.push_back(f->path);
    return out;
}

} // namespace

TEST(RecentFiles, FrontWithAMenuEndWithoutOneEqualPathsMoveAndFourStay) {
    // Any object stands for the menu: only whether one is given counts until the menus exist.
    UI_WINDOW_OBJECT menu;
    struct Case {
        std::vector<std::string> start;
        const char *added;
        bool menu;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"A", "B"}, "C", false, {"A", "B", "C"}},
        {{"A", "B"}, "C", true, {"C", "A", "B"}},
        {{"A", "B", "C"}, "B", true, {"B", "A", "C"}},
        {{"A", "B", "C", "D"}, "E", true, {"E", "A", "B", "C"}},
        {{"A", "B", "C", "D"}, "E", false, {"A", "B", "C", "D"}},
        {{"a.tkx"}, "A.TKX", true, {"A.TKX", "a.tkx"}},
        {{"A", "B"}, nullptr, true, {"A", "B"}},
    };
    for (const Case &c : cases) {
        FileListe list;
        for (const std::string &p : c.start)
            list.Add(new FileName(p.c_str()));
        UpdateRecentFiles(&list, c.added ? new FileName(c.added) : nullptr,
                          c.menu ? &menu : nullptr);
        EXPECT_EQ(Paths(list), c.expected) << (c.added ? c.added : "none") << " menu " << c.menu;
    }
}
