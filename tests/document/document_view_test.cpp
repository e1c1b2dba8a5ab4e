// The document without a drawing window: every view hook and every undo item hook at its
// default. The document then has no current object, no point marks and no shown paths, and its
// selection, undo steps and step buffers go on as before.
#include "document/document_view.h"

#include <gtest/gtest.h>
#include <string>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/selection.h"
#include "document/undo.h"
#include "support/message_log.h"
#include "support/step_buffer_files.h"

namespace {

class NoViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(documentView.currentObject, nullptr);
        ASSERT_EQ(documentView.setCurrentObject, nullptr);
        ASSERT_EQ(documentView.pointMarksShown, nullptr);
        ASSERT_EQ(documentView.shownPaths, nullptr);
        ASSERT_EQ(documentView.selectionChanged, nullptr);
        ASSERT_EQ(stepBufferItems.setText, nullptr);
        ASSERT_EQ(stepBufferItems.setSelectable, nullptr);
        ASSERT_EQ(stepBufferItems.show, nullptr);
    }
    void TearDown() override {
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
    }
    StepBufferFiles buffers;
    MessageLog messages;
};

TEST_F(NoViewTest, TheViewHooksAnswerNone) {
    CutElement e(0, 0, 1);
    EXPECT_EQ(ViewCurrentObject(), nullptr);
    SetViewCurrentObject(&e);
    EXPECT_EQ(ViewCurrentObject(), nullptr);
    ForgetViewCurrentObject(&e);
    ForgetViewCurrentObject(nullptr);
    EXPECT_FALSE(ViewPointMarksShown());
    EXPECT_EQ(ViewShownPaths(), 0);
    ViewSelectionChanged();
}

// Without point marks shown a dropped object keeps its selected points; without shown paths a
// transform runs no contour check; an undo and a redo of a move still take the object back
// and forth, and the buffers count their steps.
TEST_F(NoViewTest, SelectionAndUndoGoOnWithoutAWindow) {
    static int checks = 0;
    checks = 0;
    void (*savedCheck)() = checkAllContours;
    checkAllContours = [] { checks++; };
    auto *e = new CutElement(0, 0, 1);
    e->AddPoint(2, 0);
    e->AddPoint(2, 2);
    e->RecalcBox();
    elementList.Add(e);
    e->contour.First()->flags |= PF_SELECTED;
    selection.Add(e);
    selection.MirrorX();
    selection.Move(3, 0, 0);
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(e->box.left, 3);
    EXPECT_EQ(undoBuffer.StepCount(), 2);
    EXPECT_EQ(std::string(undoBuffer.MenuText()), std::string("undo #2 : ") + MessageText(200));
    EXPECT_EQ(undoBuffer.StepBack(), 1);
    EXPECT_EQ(undoBuffer.StepBack(), 1);
    EXPECT_EQ(e->box.left, 0);
    EXPECT_EQ(redoBuffer.StepCount(), 2);
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    selection.Remove(e);
    EXPECT_TRUE(e->contour.First()->flags & PF_SELECTED);
    EXPECT_TRUE(messages.Transcript().empty());
    checkAllContours = savedCheck;
}

// Without the program's notification and input hooks the elements are made and the first one
// enters the empty drawing all the same.
TEST_F(NoViewTest, ElementsAreMadeWithoutTheKit) {
    ASSERT_EQ(postNotification, nullptr);
    ASSERT_EQ(serviceInputDevices, nullptr);
    CutElement *e = NewCutElement();
    e->AddPoint(0, 0);
    e->AddPoint(1, 0);
    e->RecalcBox();
    elementList.Add(e);
    EXPECT_EQ(elementList.ElementCount(), 1);
    EXPECT_EQ(elementList.FirstElement(), e);
}

} // namespace
