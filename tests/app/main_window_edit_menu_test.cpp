// The main window's edit menu follows the selection in its own drawing window.
#include <gtest/gtest.h>

#include <memory>

#include "../view/view_fixture.h"
#include "app/main_window.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/selection.h"
#include "platform/kit/storage.h"
#include "ui/pull_down_bar.h"

namespace {

constexpr float kSquare[3][2] = {{0, 0}, {10, 0}, {10, 10}};

class MainWindowEditMenu : public view_test::ViewFixture {
protected:
    void TearDown() override {
        selection.Clear(0);
        elementList.Clear();
        ViewFixture::TearDown();
    }
};

TEST_F(MainWindowEditMenu, FollowsTheSelection) {
    ZIL_STORAGE resources(J8_BINARY_DIR "/RES_DE.DAT");
    ZIL_STORAGE *saved = kitResourceStorage;
    kitResourceStorage = &resources;
    auto frame = std::make_unique<MAIN_WINDOW>();
    ASSERT_EQ(frame->woStatus & WOS_READ_ERROR, 0) << frame->loadError;
    // The main window brings its own drawing window.
    GWIN *inner = drawingWindow;
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner, window);
    auto *bar = dynamic_cast<UIW_PULL_DOWN_BAR *>(frame->Get(901));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->menu, nullptr);
    auto greyed = [&](uint16_t n) {
        UI_WINDOW_OBJECT *item = bar->menu->Get(n);
        EXPECT_NE(item, nullptr) << n;
        return item && (item->woFlags & WOF_NON_SELECTABLE) != 0;
    };
    CutElement *e = NewCutElement();
    for (const float *p : {kSquare[0], kSquare[1], kSquare[2], kSquare[0]})
        e->AddPoint(p[0], p[1]);
    e->Close();
    e->RecalcBox();
    elementList.Add(e);
    inner->UpdateMenuState();
    EXPECT_TRUE(greyed(653));  // dissolve a group: nothing selected
    EXPECT_FALSE(greyed(649)); // select all is what a user takes when nothing is selected
    EXPECT_FALSE(greyed(652)); // left as it was
    selection.Add(e);
    inner->UpdateMenuState();
    EXPECT_FALSE(greyed(653));
    EXPECT_FALSE(greyed(649));
    EXPECT_FALSE(greyed(655));
    selection.Clear(0);
    frame.reset();
    EXPECT_EQ(drawingWindow, nullptr);
    drawingWindow = window;
    kitResourceStorage = saved;
}

} // namespace
