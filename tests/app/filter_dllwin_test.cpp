// Windows of filter modules: a DLLWIN built from a resource block in memory with the program's
// classes, its events seen by the module's override first, its fields reached by name, the run
// that ends when the window closes, and the storage object's string loads.
#include "app/filter_dllwin.h"

#include "app/filter_callbacks.h"
#include "platform/kit/control.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The stored form of a window of the build's resource file, behind 16 bytes of head.
std::vector<uint8_t> StoredWindow(ZIL_STORAGE *storage, const char *name) {
    const ZIL_STORAGE_ENTRY *entry = storage->Find(ZIL_DIRECTORY_WINDOW, name);
    if (!entry) return {};
    ZIL_STORAGE_OBJECT object(*storage, *entry);
    std::vector<uint8_t> bytes(kWindowResourceSkip, 0xEE);
    std::vector<uint8_t> body(object.Size());
    object.Load(body.data(), 1, int(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

ZIL_STORAGE *resources = nullptr;
uint16_t askedType = 0;

std::vector<uint8_t> FromResourceFile(uint16_t, uint16_t type, const char *name) {
    askedType = type;
    return std::strcmp(name, "damaged") == 0 ? std::vector<uint8_t>(40, 0x7F)
                                             : StoredWindow(resources, name);
}

class Recorder : public DLLWIN {
public:
    Recorder(const char *name, ZIL_STORAGE *) : DLLWIN(7, name) {}
    int16_t EVENT(const UI_EVENT &event) override {
        seen.push_back(event.type);
        windowStillThere = window != nullptr;
        return 0;
    }
    std::vector<EVENT_TYPE> seen;
    bool windowStillThere = false;
};

class DllWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(kit.storage, nullptr);
        FilterCallbackTable(); // the table is the program's too
        resources = kit.storage;
        saved = findModuleResource;
        findModuleResource = FromResourceFile;
    }
    void TearDown() override {
        findModuleResource = saved;
        EXPECT_EQ(HeldResourceBlocks(), 0);
    }
    KitSession kit;
    std::vector<uint8_t> (*saved)(uint16_t, uint16_t, const char *) = nullptr;
};

TEST_F(DllWindows, TheWindowIsBuiltFromTheBlockAndItsFieldsFoundByName) {
    Recorder win("GITTER", kit.storage);
    EXPECT_EQ(askedType, 255);
    ASSERT_NE(win.window, nullptr);
    EXPECT_NE(win.resource, 0);
    auto *window = static_cast<ZincWin *>(win.window);
    EXPECT_EQ(kit.windows->Index(window), 0) << "on the screen from construction on";
    UI_WINDOW_OBJECT *field = win.GET("GRID_X");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->numberID, 302);
    float step = 2.5f;
    EXPECT_NE(win.INFORMATION("GRID_X", I_SET_VALUE, &step), nullptr);
    float back = 0;
    win.INFORMATION(I_GET_VALUE, field);
    win.INFORMATION("GRID_X", I_GET_VALUE, &back);
    EXPECT_FLOAT_EQ(back, 2.5f);
    EXPECT_EQ(win.GET("NO_SUCH_FIELD"), nullptr);
    EXPECT_EQ(win.INFORMATION("NO_SUCH_FIELD", I_SET_VALUE, &step), nullptr);

    // The operator closes it: the run ends, and the module saw the window's last event while the
    // window was still there.
    win.PUTEVENT(uint16_t(KIT_EVENT_CLOSE));
    EXPECT_EQ(win.RUN(), -1);
    EXPECT_EQ(kit.windows->Index(window), -1);
    ASSERT_FALSE(win.seen.empty());
    EXPECT_EQ(win.seen.back(), KIT_EVENT_DEINITIALISE);
    EXPECT_TRUE(win.windowStillThere);
}

TEST_F(DllWindows, AMissingOrDamagedResourceBuildsNoWindow) {
    for (const char *name : {"NO_SUCH_WINDOW", "damaged"}) {
        Recorder win(name, kit.storage);
        EXPECT_EQ(win.window, nullptr) << name;
        EXPECT_EQ(win.RUN(), -1) << name;
        EXPECT_EQ(win.GET("GRID_X"), nullptr) << name;
    }
}

TEST_F(DllWindows, FreeingTheModuleTakesItsWindowsAway) {
    auto *win = new Recorder("GITTER", kit.storage);
    ASSERT_NE(win->window, nullptr);
    UI_WINDOW_OBJECT *window = static_cast<ZincWin *>(win->window);
    CloseModuleWindows(7);
    EXPECT_EQ(kit.windows->Index(window), -1);
    EXPECT_EQ(win->window, nullptr);
    delete win; // the block goes with it
}

TEST(DllWindowStorage, AStringLongerThanTheBufferIsRefusedAndTheBufferEmptied) {
    const uint8_t block[] = {5, 0, 'a', 'b', 'c', 'd', 'e', 2, 0, 'x', 'y'};
    MyStorage storage(block, sizeof block);
    char buffer[5] = "old";
    EXPECT_EQ(storage.Load(buffer, int(sizeof buffer)), -1);
    EXPECT_STREQ(buffer, "");
    char *text = nullptr;
    MyStorage again(block + 7, 4);
    EXPECT_EQ(again.Load(&text), 4);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "xy");
    delete[] text;
}

} // namespace
