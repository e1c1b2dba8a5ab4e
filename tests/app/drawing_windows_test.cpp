// The save window writes the drawing while it shows the preview and tells the modal run whether
// it succeeded; the drawing information dialog edits the description and the comment and
// removes imported-file records.
#include "app/drawing_windows.h"

#include "app_fixture.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/header_chunks.h"
#include "document/import_list.h"
#include "document/j8stream.h"
#include "document/layer.h"
#include "platform/dos/file.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/vt_list.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/message.h"
#include "ui/run_modal.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

void SetText(UI_WINDOW_OBJECT *field, const char *text) {
    field->Information(I_SET_TEXT, const_cast<char *>(text));
}

// The drawing, its header and comment, the import list and the message transcript are all global,
// so they are emptied around each test. The members are constructed before SetUp runs, so the kit
// session and the working directory already exist when the lists are cleared.
class DrawingWindows : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
        importList->Destroy();
        drawingHeader.Clear();
        ClearDrawingComment();
        documentModified = 0;
        messageSystem->Reset();
    }
    void TearDown() override {
        // Takes back the fault a test may have injected, which would otherwise also hit the writes
        // of the tests that follow.
        DosInjectWriteFault(-1, 0);
        elementList.Clear();
        layerList.Clear();
        importList->Destroy();
        messageSystem->Reset();
    }
    WorkingDirectory dir;
    KitSession kit;
};

TEST_F(DrawingWindows, TheSaveWindowWritesTheDrawingAndReportsOk) {
    auto *e = new CutElement(0, 0, 1);
    e->AddPoint(100, 40);
    e->RecalcBox();
    elementList.Add(e);
    elementList.RecalcBox();
    {
        // The inner scope destroys the stream before ReadPreviewImage opens the same file by name.
        j8ofstream out("a.tkx", kDrawingMagic);
        auto *window = new SaveWindow(&out);
        ASSERT_EQ(window->woStatus & WOS_READ_ERROR, 0) << window->loadError;
        ASSERT_NE(window->previewField, nullptr);
        EXPECT_EQ(RunModal(nullptr, window), 1);
        // RunModal has returned by now, so the pointer serves only as a key for the lookup and is
        // not dereferenced.
        EXPECT_EQ(kit.windows->Index(window), -1) << "it closes itself";
    }
    GfxImage *preview = ReadPreviewImage("a.tkx");
    ASSERT_NE(preview, nullptr) << "the file begins with the preview of what was drawn";
    // The corners of the region are both inclusive, hence the + 1: left 0 and right 99 would give
    // a width of 100.
    EXPECT_EQ(preview->width, previewRegion.right - previewRegion.left + 1);
    GfxFreeImage(preview);
}

TEST_F(DrawingWindows, AFailedWriteEndsTheRunWithoutOk) {
    auto *e = new CutElement(0, 0, 1);
    e->AddPoint(10, 10);
    e->RecalcBox();
    elementList.Add(e);
    j8ofstream out("b.tkx", kDrawingMagic);
    // Injected after the stream is constructed, so opening the file cannot run into the error.
    DosInjectWriteFault(0, ENOSPC);
    auto *window = new SaveWindow(&out);
    EXPECT_EQ(RunModal(nullptr, window), 0);
    EXPECT_EQ(kit.windows->Index(window), -1);
    // The transcript was emptied in SetUp, so the count covers this test alone: the failure is
    // reported once, not once per write.
    EXPECT_EQ(messageSystem->Count(43), 1);
}

TEST_F(DrawingWindows, InformationShowsAndTakesTheDescriptionAndTheComment) {
    SetDrawingDescription("Fluegel");
    auto *dialog = new DAT_INFO;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    EXPECT_EQ(dialog->Get(INFO_DESCRIPTION_FIELD)->text, "Fluegel");
    EXPECT_EQ(dialog->Get(INFO_COMMENT_FIELD)->text, "");
    // Unchanged: OK leaves the drawing unmodified, also without a comment.
    kit.events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(documentModified, 0);
    // An empty comment field confirmed with OK must not count as a comment.
    EXPECT_FALSE(hasDrawingComment);

    dialog = new DAT_INFO;
    // 45 characters are typed and the first 39 are kept, so the letters at the end are cut off
    // without the dialog refusing OK.
    SetText(dialog->Get(INFO_DESCRIPTION_FIELD), "123456789012345678901234567890123456789ABCDEF");
    SetText(dialog->Get(INFO_COMMENT_FIELD), "zweite Zeile");
    kit.events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(documentModified, 1);
    EXPECT_STREQ(drawingDescription, "123456789012345678901234567890123456789");
    EXPECT_TRUE(hasDrawingComment);
    EXPECT_EQ(drawingComment, "zweite Zeile");

    // Cancel changes nothing.
    documentModified = 0;
    dialog = new DAT_INFO;
    SetText(dialog->Get(INFO_COMMENT_FIELD), "verworfen");
    // The run ends through a key instead of CMD_OK. RunModal then returns 0 and the typed text is
    // dropped.
    kit.Script("key 0x011B\n");
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_EQ(drawingComment, "zweite Zeile");
    EXPECT_EQ(documentModified, 0);
}

TEST_F(DrawingWindows, InformationRemovesTheChosenImportedFile) {
    ImportParams params;
    importList->Add("a.dxf", "DXF", params);
    importList->Add("b.hpg", "HPGL", params);
    auto *dialog = new DAT_INFO;
    auto *list = static_cast<UIW_VT_LIST *>(dialog->Get(INFO_IMPORT_LIST));
    ASSERT_EQ(list->Count(), 2);
    // The shown number starts at 1, whereas Choose below counts lines from 0.
    EXPECT_EQ(list->First()->text, "1   a.dxf");
    // Without a chosen line nothing goes.
    if (list->Current()) list->Current()->woStatus &= uint16_t(~WOS_SELECTED);
    dialog->Event(UI_EVENT(CMD_REMOVE_IMPORT));
    EXPECT_EQ(importList->Count(), 2);
    for (int left : {1, 0}) {
        list->Choose(0);
        dialog->Event(UI_EVENT(CMD_REMOVE_IMPORT));
        EXPECT_EQ(list->Count(), left);
        EXPECT_EQ(importList->Count(), left);
    }
    // Removing records leaves the flag at the 0 from SetUp, unlike a changed description or
    // comment.
    EXPECT_EQ(documentModified, 0);
    kit.windows->Close(dialog);
}

} // namespace
