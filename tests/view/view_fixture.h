// A drawing window built from a small hand-made resource storage: the window "DRAWING" of the
// drawing window's class with two child windows standing at the rulers' numbers, and the
// images it loads (some of them left out on purpose). The window is made on the headless
// screen with its own display and event manager.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/chunk_table.h"
#include "document/document_ui.h"
#include "platform/kit/control.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/loader.h"
#include "platform/kit/scroll_bar.h"
#include "platform/kit/storage.h"
#include "platform/kit/window.h"
#include "platform/screen/headless.h"
#include "platform/screen/screen.h"
#include "ui/layer_bar.h"
#include "ui/ruler.h"
#include "view/drawing_window.h"

namespace view_test {

inline const ObjectTableEntry kObjects[] = {
    {ID_WINDOW, UIW_WINDOW::New, "UIW_WINDOW", 0},
    {ID_DRAWING_WINDOW, GWIN::New, "UIW_WINDOW", 0},
    {ID_RULER, KitNew<UIW_RULER>, "UIW_RULER", 0},
    {ID_SCROLL_BAR, KitNew<UIW_SCROLL_BAR>, "UIW_SCROLL_BAR", 0},
    {-1, nullptr, nullptr, 0},
};

inline ZIL_STORED_OBJECT Stored(int16_t cls, uint16_t number, const char *name, UI_REGION r) {
    ZIL_STORED_OBJECT o;
    o.objectClass = cls;
    o.number = number;
    o.name = name;
    o.left = r.left, o.top = r.top, o.right = r.right, o.bottom = r.bottom;
    o.regionUnit = 1;
    return o;
}

// An image of "~UI_BITMAP": width, height, then one colour per pixel.
inline std::vector<uint8_t> BitmapBytes(uint16_t width, uint16_t height, uint8_t colour) {
    ZIL_STORE_BUFFER b;
    b.Store(width);
    b.Store(height);
    std::vector<uint8_t> pixels(size_t(width) * height, colour);
    b.Store(pixels.data(), pixels.size());
    return b.Bytes();
}

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentScreen(&screen);
        display = std::make_unique<UI_DISPLAY>(4);
        events = std::make_unique<UI_EVENT_MANAGER>(display.get());
        UI_WINDOW_OBJECT::display = display.get();
        UI_WINDOW_OBJECT::eventManager = events.get();
        savedStorage = kitResourceStorage;
        BuildStorage();
        kitResourceStorage = storage.get();
        window = NewWindow();
        Place(window);
        // As start-up wires the drawing window: the drawing's view chunk is the window's view.
        savedDocumentUi = documentUi;
        SetChunkPayload("\nLAN", GWIN::LoadView, GWIN::SaveView);
    }
    // The window the fixture builds: the view alone; the editor's tests build the editor's.
    virtual GWIN *NewWindow() { return new GWIN("DRAWING", storage.get(), nullptr, kObjects); }
    // The window takes its place as the kit lays it out; its layout puts the rulers along the
    // top and the left and the scroll bars at the right and the bottom, so that the drawing
    // area is kDrawArea.
    static constexpr UI_REGION kWindowRegion{83, 33, 515, 365};
    static constexpr UI_REGION kDrawArea{100, 50, 499, 349};
    static void Place(GWIN *w) { w->MoveOrSize(kWindowRegion); }
    void TearDown() override {
        SetChunkPayload("\nLAN", nullptr, nullptr);
        documentUi = savedDocumentUi;
        delete window;
        kitResourceStorage = savedStorage;
        UI_WINDOW_OBJECT::eventManager = nullptr;
        UI_WINDOW_OBJECT::display = nullptr;
        events.reset();
        display.reset();
        SetCurrentScreen(nullptr);
    }
    // The images the window asks for, less those a test leaves out.
    virtual void AddImages(ZIL_STORAGE_WRITER &writer) {
        std::string error;
        for (int i = 1; i <= 4; ++i)
            writer.Add(ZIL_DIRECTORY_BITMAP, "drehen_" + std::to_string(i), 0, ZIL_CLASS_IMAGE,
                       BitmapBytes(16, 16, uint8_t(i)), &error);
        // "drehen_5" is missing; "p_null" is damaged (shorter than its size says).
        writer.Add(ZIL_DIRECTORY_BITMAP, "p_ref", 0, ZIL_CLASS_IMAGE, BitmapBytes(12, 12, 9),
                   &error);
        std::vector<uint8_t> shortImage = BitmapBytes(12, 12, 3);
        shortImage.resize(20);
        writer.Add(ZIL_DIRECTORY_BITMAP, "p_null", 0, ZIL_CLASS_IMAGE, shortImage, &error);
    }
    void BuildStorage() {
        ZIL_STORAGE_WRITER writer;
        ZIL_STORED_OBJECT w = Stored(ID_DRAWING_WINDOW, 0, "DRAWING", {0, 0, 639, 479});
        ZIL_STORED_OBJECT hz = Stored(ID_RULER, 0, "HZ", {0, 0, 600, 16});
        hz.classFlags = RULER_HORIZONTAL;
        ZIL_STORED_OBJECT vt = Stored(ID_RULER, 0, "VT", {0, 17, 16, 400});
        vt.classFlags = RULER_VERTICAL;
        // The scroll bars are support objects 16 pixels thick at the right and the bottom.
        ZIL_STORED_OBJECT vbar = Stored(ID_SCROLL_BAR, 0, "VSCROLL", {0, 0, 15, 0});
        vbar.classFlags = SBF_SUPPORT | SBF_VERTICAL | SBF_UPWARD;
        ZIL_STORED_OBJECT hbar = Stored(ID_SCROLL_BAR, 0, "HSCROLL", {0, 0, 0, 15});
        hbar.classFlags = SBF_SUPPORT | SBF_HORIZONTAL;
        w.children.push_back(hz);
        w.children.push_back(vt);
        w.children.push_back(vbar);
        w.children.push_back(hbar);
        ZIL_STORE_BUFFER buffer;
        w.Store(buffer);
        std::string error;
        ASSERT_TRUE(
            writer.Add(ZIL_DIRECTORY_WINDOW, w.name, 0, w.objectClass, buffer.Bytes(), &error))
            << error;
        AddImages(writer);
        bytes = writer.Build();
        storage = std::make_unique<ZIL_STORAGE>(bytes.data(), bytes.size());
    }

    HeadlessScreen screen;
    std::unique_ptr<UI_DISPLAY> display;
    std::unique_ptr<UI_EVENT_MANAGER> events;
    std::vector<uint8_t> bytes;
    std::unique_ptr<ZIL_STORAGE> storage;
    ZIL_STORAGE *savedStorage = nullptr;
    DocumentUi savedDocumentUi;
    GWIN *window = nullptr;
};

} // namespace view_test
