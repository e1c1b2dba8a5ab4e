// The drawing view with every hook at its default, as a test or a tool without the program has
// it: without the editor's half the window's mouse and tool input does nothing, no coordinate
// window is made, the drawing's view chunk is neither written nor read, and the document
// answers that every layer is shown.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "document/chunk_table.h"
#include "document/cut_element.h"
#include "document/document_ui.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/j8stream.h"
#include "document/temp_dir.h"
#include "platform/kit/kit_codes.h"
#include "ui/layer_bar.h"
#include "ui/program_window.h"
#include "view_fixture.h"

namespace {

class ViewWithoutHooks : public view_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The fixture's wiring goes again: every hook the view reaches is at its default.
        documentUi = DocumentUi{};
        SetChunkPayload("\nLAN", nullptr, nullptr);
        makeToolPositionWindow = nullptr;
        programWindow = nullptr;
        elementList.Clear();
    }
    void TearDown() override {
        elementList.Clear();
        ViewFixture::TearDown();
    }
    TempDir dir;
};

TEST_F(ViewWithoutHooks, EachPartGoesOnWithItsDefault) {
    struct Case {
        const char *name;
        std::function<long()> run;
        long expected;
    } cases[] = {
        {"a mouse event goes back unchanged",
         [&] { return long(window->MouseEvent(UI_EVENT(KIT_EVENT_MOUSE), 1234)); }, 1234},
        {"a drawing tool's press does nothing",
         [&] { return long(window->DrawingToolMouse(UI_EVENT(KIT_EVENT_MOUSE), KIT_EVENT_MOUSE)); },
         0},
        {"a multi-point input does nothing",
         [&] { return long(window->MultiPointInput(UI_EVENT(KIT_EVENT_MOUSE), KIT_EVENT_MOUSE)); },
         0},
        {"a drawing tool gets no coordinate window",
         [&] {
             window->drawMode = 10302;
             window->ShowToolPositionWindow();
             return long(toolPositionWindow != nullptr);
         },
         0},
        {"a saved drawing holds no view chunk",
         [&] {
             const std::string name = dir.File("plain.tkx");
             if (SaveDrawingFile(name.c_str()) != 1) return -1L;
             std::ifstream in(name, std::ios::binary);
             const std::string bytes{std::istreambuf_iterator<char>(in), {}};
             return long(bytes.find("\nLAN") != std::string::npos);
         },
         0},
        {"a loaded drawing leaves the view as it stands",
         [&] {
             const std::string name = dir.File("view.tkx");
             window->viewScale = 2.5f;
             if (SaveDrawingFile(name.c_str()) != 1) return -1L;
             window->viewScale = 1.0f;
             j8ifstream in(name.c_str());
             if (ReadDrawingChunks(in) != 1) return -2L;
             return long(window->viewScale * 10);
         },
         10},
        {"a layer the layer bar hides is hidden in the document, without any hook",
         [&] {
             const uint16_t saved = layerBar->cells[3];
             layerBar->cells[3] = LAYER_SIDE_A | LAYER_SIDE_B;
             const bool shown = layerList.LayerShown(3);
             layerBar->cells[3] = saved;
             return long(shown);
         },
         0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

} // namespace
