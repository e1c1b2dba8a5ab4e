// The undo and redo buttons' behaviour: over the pointer they show their buffer's menu text in
// the status line (or their help while the buffer is empty); after a click they queue the menu
// text for the status line.
#include "ui/undo_button.h"

#include <gtest/gtest.h>
#include <string>

#include "document/document_ui.h"
#include "document/message_table.h"
#include "document/program_events.h"
#include "document/undo.h"
#include "platform/kit/event_manager.h"
#include "support/step_buffer_files.h"

namespace {

// A stand-in for the status line: what the buttons last showed on it.
struct StatusLineStandIn {
    StatusLineStandIn() : saved(documentUi) {
        text.clear();
        help = -1;
        documentUi.hasStatusLine = [] { return true; };
        documentUi.showStatusText = [](const char *shown) { text = shown ? shown : ""; };
        documentUi.showStatusHelp = [](uint16_t context) {
            text.clear();
            help = context;
        };
    }
    ~StatusLineStandIn() { documentUi = saved; }
    DocumentUi saved;
    inline static std::string text;
    inline static int help = -1;
};

class UndoButtonTest : public ::testing::Test {
protected:
    StepBufferFiles buffers;
};

TEST_F(UndoButtonTest, ButtonsShowTheirMenuTextInTheStatusLine) {
    StatusLineStandIn line;
    UI_EVENT_MANAGER manager;
    UI_EVENT_MANAGER *savedManager = kitEventManager;
    kitEventManager = &manager;
    J8_UNDO_REDO_BUTTON undo(undoBuffer, 77);
    J8_UNDO_REDO_BUTTON redo(redoBuffer, 78);
    undo.Event(KIT_POINTER_OVER);
    // An empty buffer shows the button's help.
    EXPECT_EQ(line.text, "");
    EXPECT_EQ(line.help, 77);
    undoBuffer.Add(MessageText(200), 1);
    undo.Event(KIT_POINTER_OVER);
    EXPECT_EQ(line.text, std::string("undo #1 : ") + MessageText(200));
    int before = manager.QueueCount();
    undo.Event(KIT_CLICK_END);
    ASSERT_EQ(manager.QueueCount(), before + 1);
    redo.Event(KIT_CLICK_END); // empty: the event carries no text
    EXPECT_EQ(manager.QueueCount(), before + 2);
    UI_EVENT queued;
    ASSERT_EQ(manager.Get(queued, Q_NO_BLOCK | Q_NO_POLL), KIT_GET_OK);
    EXPECT_EQ(queued.type, EV_STATUS_TEXT);
    EXPECT_EQ(std::string(static_cast<const char *>(queued.data)),
              std::string("undo #1 : ") + MessageText(200));
    ASSERT_EQ(manager.Get(queued, Q_NO_BLOCK | Q_NO_POLL), KIT_GET_OK);
    EXPECT_EQ(queued.data, nullptr);
    kitEventManager = savedManager;
}

} // namespace
