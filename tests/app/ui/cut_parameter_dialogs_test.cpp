// The cut-parameter dialogs on the headless screen: the kerf dialog writes its caller's five
// variables only on OK; the direction dialog reverses the contours that run the other way as one
// undo step; the presets change only the direction bits of the selection; the object list makes
// the selection and ends after 201 items.
#include "ui/cut_parameter_dialogs.h"

#include <gtest/gtest.h>
#include <stdexcept>

#include "../../document/temp_dir.h"
#include "app/loader_tables.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/layer.h"
#include "document/message_table.h"
#include "document/orientation.h"
#include "document/selection.h"
#include "document/undo.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/language.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "support/saved_value.h"
#include "support/screen_snapshot.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/run_modal.h"

namespace {

// The newline belongs to the script line, so such strings can be joined, as the object list test
// does.
constexpr const char *ENTER = "key 0x1C0D\n";
constexpr const char *ESC = "key 0x011B\n";

// Builds a new screen, kit and empty drawing for each test. The document lists, the undo buffers
// and the kit's resource pointers are globals shared by all tests, so SetUp empties or replaces
// them and TearDown empties or restores them. A test queues a command or a key script, then lets
// Run or Settle deliver it.
struct CutParameterDialogs : ::testing::Test {
    // The dialogs mark the drawing as changed; the mark goes back after the test.
    SavedValue<int16_t> savedModified{documentModified};
    // Holds the undo and redo files. As a member it outlives TearDown, which closes and deletes
    // them.
    TempDir dir;
    HeadlessScreen screen;
    SnapshotOnFailure snapshot;
    UI_DISPLAY *display = nullptr;
    UI_EVENT_MANAGER *events = nullptr;
    UI_WINDOW_MANAGER *windows = nullptr;
    ZIL_STORAGE storage{J8_BINARY_DIR "/RES_DE.DAT"};
    ZIL_STORAGE *oldStorage = nullptr;
    // Initialised with the address of storage, so it must stay declared after it.
    ZIL_LANGUAGE texts{"MESSAGES", &storage};
    ZIL_LANGUAGE *oldTable = nullptr;
    UIW_WINDOW *main = nullptr;

    void SetUp() override {
        ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK);
        InstallLoaderTables();
        // The old pointer is kept because the global is about to point at a member of this
        // fixture, which dies with the test. The message table below is handled the same way.
        oldStorage = kitResourceStorage;
        kitResourceStorage = &storage;
        oldTable = messageTable;
        messageTable = &texts;
        SetCurrentScreen(&screen);
        display = new UI_DISPLAY(4);
        events = new UI_EVENT_MANAGER(display);
        events->Add(new UID_KEYBOARD);
        events->Add(new UID_MOUSE);
        windows = new UI_WINDOW_MANAGER(display, events);
        main = new UIW_WINDOW(0, 0, 640, 480, 0, 0);
        windows->Add(main);
        // A modal loop whose script has run out would wait for input that never comes; the
        // exception gets out of it, and the test fails instead of hanging.
        screen.exhausted = [] { throw std::runtime_error("script exhausted"); };
        undoBuffer.Open(dir.File("undo.tmp").c_str());
        redoBuffer.Open(dir.File("redo.tmp").c_str());
        undoBuffer.Clear();
        redoBuffer.Clear();
        // Selection entries point at elements, so the selection is emptied before the list that
        // holds them.
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        messageSystem->Reset();
    }
    void TearDown() override {
        // Reverse order of creation: the window manager was given the event manager and the
        // display, and the event manager the display.
        delete windows;
        delete events;
        delete display;
        SetCurrentScreen(nullptr);
        kitResourceStorage = oldStorage;
        messageTable = oldTable;
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
    }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    void Script(const std::string &text) {
        std::string error;
        ASSERT_TRUE(screen.AddScript(text, &error)) << error;
    }
    // A closed square at (x, 0), clockwise or not.
    static CutElement *Square(float x, bool clockwise, Gruppe *group = nullptr) {
        // With a group the square goes into that group and not into the drawing's list, so the
        // caller has to add the group to elementList itself.
        auto *e = new CutElement;
        if (clockwise) {
            // Up the left side first, then right and down: for x = 20 the points are (20,0),
            // (20,10), (30,10), (30,0).
            for (auto [px, py] : {std::pair{0, 0}, {0, 10}, {10, 10}, {10, 0}})
                e->AddPoint(x + float(px), float(py));
        } else {
            for (auto [px, py] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
                e->AddPoint(x + float(px), float(py));
        }
        e->Close();
        e->RecalcBox();
        if (group)
            group->Add(e);
        else
            elementList.Add(e);
        return e;
    }
    // Measures the direction from the contour itself. The stored direction bits are masked out of
    // a local copy first, so a flag set by hand cannot pass for the real order of the points, and
    // the element's own flags stay as they are.
    static uint16_t Sense(Element *e) {
        uint16_t flags = uint16_t(e->flags & ~(OF_CLOCKWISE | OF_COUNTERCLOCKWISE));
        ContourOrientation(e->contour, flags);
        return flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE);
    }
    void Settle() {
        // Both conditions are needed: the script may be finished while its last key, or an event
        // posted in answer to it, is still in the queue.
        while (!screen.ScriptDone() || events->QueueCount()) {
            UI_EVENT event;
            if (events->Get(event) == KIT_GET_OK) windows->Event(event);
        }
    }
    // A command put into the queue beforehand stays there until the modal loop reads it, which is
    // how most tests press a button. The result is the dialog's own: the kerf dialog gives 1 for
    // OK and 0 for Cancel or Esc.
    template <class W> int16_t Run(W *dialog, const std::string &script = "") {
        EXPECT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
        windows->Add(dialog);
        if (!script.empty()) Script(script);
        return RunModal(main, dialog);
    }
};

TEST_F(CutParameterDialogs, KerfDialogOpensOnTheValuesAndWritesThemOnOk) {
    // The side value has two bits set at once, yet only 380 of the two boxes 380 and 381 comes up
    // ticked.
    uint16_t mask = KERF_MASK_APPLY_SIDE, side = 0x0060, option = 0;
    int16_t angle = 30;
    float extension = 1.5f;
    auto *dialog = new ABRAND_KORREKTUR(&mask, &side, &option, &angle, &extension);
    EXPECT_NE(dialog->Get(380)->woStatus & WOS_SELECTED, 0) << "outside is looked at first";
    EXPECT_EQ(dialog->Get(381)->woStatus & WOS_SELECTED, 0);
    EXPECT_NE(dialog->Get(385)->woStatus & WOS_SELECTED, 0);
    EXPECT_NE(dialog->Get(554)->woFlags & WOF_NON_SELECTABLE, 0) << "nothing is selected";
    EXPECT_EQ(dynamic_cast<UIW_INTEGER *>(dialog->Get(388))->value, 30);
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(Run(dialog), 1);
    EXPECT_EQ(side, KERF_SIDE_OUTSIDE);
    // The caller's KERF_MASK_APPLY_SIDE is gone: OK builds the mask from the check boxes, and
    // these do not start from the value passed in.
    EXPECT_EQ(mask, KERF_MASK_SHOWN_LAYERS) << "the check boxes as the resource has them";
    EXPECT_EQ(angle, 30);
    EXPECT_FLOAT_EQ(extension, 1.5f);

    // Cancel and Esc leave every variable alone.
    for (const char *how : {"cancel", "esc"}) {
        // All five start away from zero, so a dialog that wrote cleared values on the way out
        // would be noticed.
        uint16_t m = 0x000F, s = KERF_SIDE_INSIDE, o = 1;
        int16_t a = 45;
        float x = 2.0f;
        dialog = new ABRAND_KORREKTUR(&m, &s, &o, &a, &x);
        EXPECT_NE(dialog->Get(381)->woStatus & WOS_SELECTED, 0);
        // Cancel arrives as a queued command, Esc as a scripted key; just one of them is supplied
        // in each pass.
        if (how[0] == 'c') events->Put(UI_EVENT(CMD_CANCEL));
        EXPECT_EQ(Run(dialog, how[0] == 'e' ? ESC : ""), 0) << how;
        EXPECT_EQ(m, 0x000F) << how;
        EXPECT_EQ(s, KERF_SIDE_INSIDE) << how;
        EXPECT_EQ(o, 1) << how;
        EXPECT_EQ(a, 45) << how;
        EXPECT_FLOAT_EQ(x, 2.0f) << how;
    }
}

TEST_F(CutParameterDialogs, KerfDialogTakesWhatWasTypedAndChecked) {
    selection.Add(Square(0, true));
    uint16_t mask = 0, side = 0, option = 0;
    int16_t angle = 0;
    float extension = 0;
    auto *dialog = new ABRAND_KORREKTUR(&mask, &side, &option, &angle, &extension);
    EXPECT_EQ(dialog->Get(554)->woFlags & WOF_NON_SELECTABLE, 0);
    EXPECT_NE(dialog->Get(382)->woStatus & WOS_SELECTED, 0) << "no kerf side";
    // The corner-loop box switches the field 553.
    UI_WINDOW_OBJECT *loops = dialog->Get(556);
    // Changing the status bit by hand tells the dialog nothing, so the command a click would cause
    // is sent after it, with the box as its object.
    loops->woStatus |= WOS_SELECTED;
    dialog->Event(UI_EVENT(CMD_KERF_OPTION, loops));
    EXPECT_EQ(dialog->Get(553)->woFlags & WOF_NON_SELECTABLE, 0);
    loops->woStatus &= uint16_t(~WOS_SELECTED);
    dialog->Event(UI_EVENT(CMD_KERF_OPTION, loops));
    EXPECT_NE(dialog->Get(553)->woFlags & WOF_NON_SELECTABLE, 0);
    // Inside, apply the side, corner loops with 60 degrees and 2.5 mm.
    dialog->Get(382)->woStatus &= uint16_t(~WOS_SELECTED);
    // Setting a bit directly does not untick the neighbouring choice, which is why 382 was cleared
    // by hand first.
    dialog->Get(381)->woStatus |= WOS_SELECTED;
    dialog->Get(550)->woStatus |= WOS_SELECTED;
    dialog->Get(554)->woStatus |= WOS_SELECTED;
    dialog->Get(387)->woStatus |= WOS_SELECTED;
    loops->woStatus |= WOS_SELECTED;
    dynamic_cast<UIW_INTEGER *>(dialog->Get(388))->SetValue(60);
    dynamic_cast<UIW_REAL *>(dialog->Get(558))->SetValue(2.5f);
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(Run(dialog), 1);
    EXPECT_EQ(side, KERF_SIDE_INSIDE | KERF_SIDE_CHOICE);
    // KERF_MASK_SHOWN_LAYERS was not ticked here; it comes from the resource, as in the test
    // before.
    EXPECT_EQ(mask, KERF_MASK_APPLY_SIDE | KERF_MASK_SHOWN_LAYERS | KERF_MASK_CHOICE_8);
    EXPECT_EQ(option, KERF_OPTION_CORNER_LOOPS);
    EXPECT_EQ(angle, 60);
    EXPECT_FLOAT_EQ(extension, 2.5f);
}

TEST_F(CutParameterDialogs, ClockwiseReversesTheOthersAsOneUndoStep) {
    CutElement *a = Square(0, false);
    CutElement *b = Square(20, true);
    CutElement *c = Square(40, false);
    auto *dialog = new FRAES_RICHTUNG;
    EXPECT_EQ(dialog->Get(382)->woFlags & WOF_NON_SELECTABLE, 0) << "the whole drawing";
    events->Put(UI_EVENT(CMD_CLOCKWISE));
    // Here 0 does not mean cancelled: the direction command was carried out and the dialog still
    // returns 0.
    EXPECT_EQ(Run(dialog), 0);
    EXPECT_EQ(Sense(a), OF_CLOCKWISE);
    EXPECT_EQ(Sense(b), OF_CLOCKWISE);
    EXPECT_EQ(Sense(c), OF_CLOCKWISE);
    // Two contours, a and c, were turned, but they share a single step.
    ASSERT_EQ(undoBuffer.StepCount(), 1);
    EXPECT_EQ(undoBuffer.Last()->type, UNDO_REVERSED);
    EXPECT_EQ(undoBuffer.StepBack(), 0);
    EXPECT_EQ(Sense(a), OF_COUNTERCLOCKWISE) << "undo reverses exactly the reversed ones";
    // An undo that turned every contour would leave b counterclockwise.
    EXPECT_EQ(Sense(b), OF_CLOCKWISE);
    EXPECT_EQ(Sense(c), OF_COUNTERCLOCKWISE);

    // With a selection only its elements turn; the hint on the whole drawing is greyed.
    selection.Add(a);
    dialog = new FRAES_RICHTUNG;
    EXPECT_NE(dialog->Get(382)->woFlags & WOF_NON_SELECTABLE, 0);
    events->Put(UI_EVENT(CMD_CLOCKWISE));
    Run(dialog);
    EXPECT_EQ(Sense(a), OF_CLOCKWISE);
    // Only c can show that the rest was spared, since b was clockwise before.
    EXPECT_EQ(Sense(c), OF_COUNTERCLOCKWISE);
}

TEST_F(CutParameterDialogs, PresetsChangeOnlyTheBitsOfTheSelection) {
    // The group will be selected as a whole, so the preset has to reach a and b inside it, while c
    // stays outside.
    Gruppe *group = new Gruppe;
    CutElement *a = Square(0, false, group);
    CutElement *b = Square(20, true, group);
    elementList.Add(group);
    CutElement *c = Square(40, false);
    // Starts from cleared bits, so whatever is found later was set by the preset or by the line
    // for b below.
    for (Element *e :
         {static_cast<Element *>(a), static_cast<Element *>(b), static_cast<Element *>(c)})
        e->flags = uint16_t(e->flags & ~(OF_CLOCKWISE | OF_COUNTERCLOCKWISE | 0x0080));
    b->flags |= OF_CLOCKWISE;
    // An empty selection changes nothing.
    events->Put(UI_EVENT(CMD_CLOCKWISE));
    // Unlike FRAES_RICHTUNG, which takes the whole drawing when nothing is selected, this dialog
    // then does nothing.
    Run(new RICHTUNGSVORGABE);
    for (Element *e : {static_cast<Element *>(a), static_cast<Element *>(c)})
        EXPECT_EQ(e->flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE | 0x0080), 0);
    selection.Add(group);
    events->Put(UI_EVENT(CMD_CLOCKWISE));
    Run(new RICHTUNGSVORGABE);
    // Bit 0x0080 is set together with a changed direction: a gets both, while b, already
    // clockwise, does not get it.
    EXPECT_EQ(a->flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE | 0x0080), OF_CLOCKWISE | 0x0080);
    EXPECT_EQ(b->flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE | 0x0080), OF_CLOCKWISE)
        << "it had the bit already";
    EXPECT_EQ(c->flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE), 0);
    EXPECT_EQ(Sense(a), OF_COUNTERCLOCKWISE) << "the points keep their order";
    EXPECT_EQ(undoBuffer.StepCount(), 0);
    // Cancel is no close request here; Esc is.
    auto *presets = new RICHTUNGSVORGABE;
    // The command does not end this dialog, so the Esc script has to follow to finish the modal
    // loop.
    events->Put(UI_EVENT(CMD_CANCEL));
    EXPECT_EQ(Run(presets, ESC), 0);
}

TEST_F(CutParameterDialogs, ObjectListMakesTheSelection) {
    Gruppe *group = new Gruppe;
    CutElement *a = Square(0, true, group);
    Square(20, true, group);
    elementList.Add(group);
    CutElement *c = Square(40, true);
    selection.Add(c);
    auto *dialog = new OBJ_INFO_DIALOG;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    // Three contours make four rows: the group, its two indented members, then c.
    ASSERT_EQ(dialog->list->Count(), 4);
    std::vector<std::string> texts;
    for (UI_WINDOW_OBJECT *o = dialog->list->First(); o; o = o->Next())
        texts.push_back(o->text);
    EXPECT_EQ(texts[0], "Gruppe: 2 Objekte, Nr. " + std::to_string(group->id));
    EXPECT_EQ(texts[1], "   Element " + std::to_string(a->id) + ", Schnitt " +
                            std::to_string(a->cutNumber) + ", Ebene 1");
    EXPECT_EQ(texts[3].substr(0, 8), "Element ");
    EXPECT_NE(dialog->list->Last()->woStatus & WOS_SELECTED, 0) << "c is selected";
    EXPECT_EQ(dialog->infoButton->woFlags & WOF_NON_SELECTABLE, 0) << "one element";
    // Down to the group and Enter toggles it: a group and an element make no information.
    windows->Add(dialog);
    KitSetCurrent(dialog, dialog->list);
    Script("key 0x4700\n" + std::string(ENTER));
    // Settle instead of RunModal, so that the dialog stays open and its rows can be examined
    // between the keys.
    Settle();
    EXPECT_NE(dialog->list->First()->woStatus & WOS_SELECTED, 0);
    EXPECT_NE(dialog->infoButton->woFlags & WOF_NON_SELECTABLE, 0);
    // Space on the last toggles c off; OK selects the group alone.
    Script("key 0x4F00\nkey 0x3920\n");
    Settle();
    EXPECT_EQ(dialog->list->Last()->woStatus & WOS_SELECTED, 0);
    events->Put(UI_EVENT(CMD_OK));
    // The dialog is already in the window manager; Run would add it a second time.
    EXPECT_EQ(RunModal(main, dialog), 1);
    ASSERT_NE(selection.First(), nullptr);
    EXPECT_EQ(selection.First()->object, group);
    // The members a and b get no entries of their own beside their group.
    EXPECT_EQ(selection.Count(), 1);
}

TEST_F(CutParameterDialogs, ObjectListEndsAfter201Items) {
    for (int i = 0; i < 300; ++i)
        Square(float(i) * 20, true);
    auto *dialog = new OBJ_INFO_DIALOG;
    // 201 elements and one closing row of dots; the other 99 squares are not listed.
    ASSERT_EQ(dialog->list->Count(), 202);
    UI_WINDOW_OBJECT *last = dialog->list->Last();
    EXPECT_EQ(last->text, "....");
    // The closing row stands for no element, so it must not be selectable.
    EXPECT_NE(last->woFlags & WOF_NON_SELECTABLE, 0);
    EXPECT_NE(dialog->infoButton->woFlags & WOF_NON_SELECTABLE, 0) << "nothing selected";
    // This dialog was never added to the window manager, so the test deletes it itself.
    delete dialog;
}

} // namespace
