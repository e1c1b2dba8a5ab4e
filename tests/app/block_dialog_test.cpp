// The block definition dialog on the simulated machine: the centre button, the B face that
// follows the A face while its box is clear, OK taking the block and the machine values (and
// marking the drawing only when the place of the faces changed), the centring with its saved
// zero points, and the default material taking effect at once.
#include "app/block_dialog.h"

#include <filesystem>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/material.h"
#include "settings_test_support.h"

namespace {

// Opens the block definition on a block and a machine with known measures, changes fields, and
// compares the globals after OK or cancel. Most of the values wait in the fields until OK, while a
// new material reaches the machine and the elements as soon as the refresh event is handled.
// Whether the drawing was marked is read from documentModified and from the OF_CHANGED flag of the
// single element in the list. Block, machine and list are shared globals, so each test starts by
// setting them again.
class BlockDialog : public SettingsDialogTest {
protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        BLOCK &b = workpieceBlock;
        // Both faces are alike, 200 by 100 without offset; a test that needs box 380 checked sets
        // differing faces before it opens the dialog.
        b.SetFaces(200, 100, 200, 100, 0, 0);
        b.faceDistanceA = 100;
        b.length = 300;
        b.clearance = 10;
        b.waitSeconds = 0;
        // Clears the one bit and leaves the block's other flags as they are.
        b.flags = uint16_t(b.flags & ~BLOCK_CENTRED);
        machineObject->wireGuideDistance = 1000;
        documentModified = 0;
        elementList.Clear();
        // The list gets the element, and the fixture does not delete it. The pointer is kept only
        // to look at its flags and values, and must not be used once the list is cleared.
        element = new CutElement;
        elementList.Add(element);
        currentMaterial.Clear();
    }
    void TearDown() override {
        elementList.Clear();
        currentMaterial.Clear();
        documentModified = 0;
        workpieceBlock.flags = uint16_t(workpieceBlock.flags & ~BLOCK_CENTRED);
        SettingsDialogTest::TearDown();
    }
    bool ElementChanged() const { return element->flags & OF_CHANGED; }
    CutElement *element = nullptr;
};

TEST_F(BlockDialog, TheCentreButtonPlacesTheBlockBetweenTheTowers) {
    auto *d = Show(new BLOCK_DEFINITION);
    EXPECT_FLOAT_EQ(GetReal(d->Get(507), 0), 1000.0f);
    // The free length is shared equally: (1000 - 300) / 2 = 350.
    Click(d->Field(803, 390));
    EXPECT_FLOAT_EQ(GetReal(d->Get(509), 0), 350.0f);
    Type(d->Get(507), "800");
    Type(d->Get(508), "200");
    // The button works from the fields, not from the stored block: (800 - 200) / 2 = 300, although
    // workpieceBlock still has a length of 300.
    Click(d->Field(803, 390));
    EXPECT_FLOAT_EQ(GetReal(d->Get(509), 0), 300.0f);
    EXPECT_FLOAT_EQ(workpieceBlock.faceDistanceA, 100.0f) << "only OK takes it";
    Finish(d, CMD_CANCEL);
    EXPECT_FLOAT_EQ(machineObject->wireGuideDistance, 1000.0f);
}

TEST_F(BlockDialog, TheBFaceFollowsTheAFaceWhileItsBoxIsClear) {
    workpieceBlock.SetFaces(200, 100, 150, 100, 20, 0);
    auto *d = Show(new BLOCK_DEFINITION);
    UI_WINDOW_OBJECT *box = d->Field(802, 380);
    EXPECT_TRUE(GetCheck(box)) << "the faces differ";
    EXPECT_FALSE(Greyed(d->Get(522)));
    // Clearing the box copies the A face at once: the B width goes from 150 to 200 and its offset
    // from 20 to 0.
    Click(box);
    EXPECT_TRUE(Greyed(d->Get(522)));
    EXPECT_TRUE(Greyed(d->Get(524)));
    EXPECT_FLOAT_EQ(GetReal(d->Get(522), 0), 200.0f);
    EXPECT_FLOAT_EQ(GetReal(d->Get(524), 1), 0.0f);
    Type(d->Get(520), "250");
    EXPECT_FLOAT_EQ(GetReal(d->Get(522), 0), 250.0f) << "follows while greyed";
    Type(d->Get(521), "80");
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    const BLOCK &b = workpieceBlock;
    EXPECT_FLOAT_EQ(b.widthA, 250.0f);
    EXPECT_FLOAT_EQ(b.widthB, 250.0f);
    EXPECT_FLOAT_EQ(b.offsetXB, 0.0f);
    EXPECT_FLOAT_EQ(b.heightB, 80.0f) << "the B face is as high as the A face";
}

TEST_F(BlockDialog, AZeroBWidthTakesTheAWidth) {
    workpieceBlock.SetFaces(200, 100, 150, 100, 20, 0);
    auto *d = Show(new BLOCK_DEFINITION);
    // The box stays checked, so only the zero width is replaced. The B face keeps its own offset
    // of 20.
    Type(d->Get(522), "0");
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_FLOAT_EQ(workpieceBlock.widthB, 200.0f);
    EXPECT_FLOAT_EQ(workpieceBlock.offsetXB, 20.0f);
}

TEST_F(BlockDialog, OnlyThePlaceOfTheFacesMarksTheDrawing) {
    struct Case {
        const char *name;
        uint16_t field;
        const char *value;
        bool marks;
    } cases[] = {
        {"clearance", 510, "25", false},   {"below the block", 512, "7", false},
        {"pause", 513, "3", false},        {"length", 508, "310", true},
        {"face offset", 509, "120", true}, {"tower distance", 507, "900", true},
    };
    // The block is not reset between the rounds. Each dialog opens on what the earlier ones left,
    // so the checks after the loop find all six values together.
    for (const Case &c : cases) {
        documentModified = 0;
        // The same element serves all rounds, so its flag has to be cleared by hand or one marking
        // case would show in the next.
        element->flags = uint16_t(element->flags & ~OF_CHANGED);
        auto *d = Show(new BLOCK_DEFINITION);
        Type(d->Get(c.field), c.value);
        EXPECT_EQ(Finish(d, CMD_OK), 1) << c.name;
        EXPECT_EQ(documentModified != 0, c.marks) << c.name;
        EXPECT_EQ(ElementChanged(), c.marks) << c.name;
    }
    EXPECT_EQ(workpieceBlock.clearance, 25);
    EXPECT_EQ(machineObject->blockLowerMargin, 7);
    EXPECT_EQ(workpieceBlock.waitSeconds, 3);
    EXPECT_FLOAT_EQ(workpieceBlock.length, 310.0f);
    EXPECT_FLOAT_EQ(workpieceBlock.faceDistanceA, 120.0f);
    EXPECT_FLOAT_EQ(machineObject->wireGuideDistance, 900.0f);
}

TEST_F(BlockDialog, CentringSavesTheXZeroPointsAndGivesThemBack) {
    HW &hw = *machineObject;
    hw.zeroPoint[0] = 1111;
    hw.zeroPoint[2] = 2222;
    // The centred zero point comes from this distance, 250 mm turned into steps, and not from the
    // block's face distance of 100.
    hw.blockDistanceA = 250;
    auto *d = Show(new BLOCK_DEFINITION);
    EXPECT_TRUE(GetCheck(d->Field(20, 380)));
    Click(d->Field(20, 381));
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_TRUE(workpieceBlock.Centred());
    const int32_t da = hw.MmToStepsX(250);
    EXPECT_EQ(hw.zeroPoint[0], da);
    EXPECT_EQ(hw.zeroPoint[2], da);
    // Entries 0 and 1 of storedZeroX keep zeroPoint 0 and 2. The second half of the test needs
    // them, since nothing else remembers 1111 and 2222 once centring has overwritten them.
    EXPECT_EQ(hw.storedZeroX[0], 1111);
    EXPECT_EQ(hw.storedZeroX[1], 2222);

    d = Show(new BLOCK_DEFINITION);
    EXPECT_TRUE(GetCheck(d->Field(20, 381)));
    Click(d->Field(20, 380));
    EXPECT_EQ(Finish(d, CMD_OK), 1);
    EXPECT_FALSE(workpieceBlock.Centred());
    EXPECT_EQ(hw.zeroPoint[0], 1111);
    EXPECT_EQ(hw.zeroPoint[2], 2222);
}

TEST_F(BlockDialog, ANewDefaultMaterialTakesEffectAtOnceAndCanBeStored) {
    auto *d = Show(new BLOCK_DEFINITION);
    EXPECT_TRUE(Greyed(d->Get(387))) << "no material to store";
    currentMaterial.SetField(0, "EPS 25");
    currentMaterial.SetField(1, "180");
    currentMaterial.SetField(2, "3.50");
    // Setting the fields of currentMaterial tells the dialog nothing by itself; it takes up the
    // material when this event is handled.
    events->Put(UI_EVENT(EV_REFRESH));
    Drain();
    EXPECT_EQ(d->Get(202)->text, "EPS 25");
    EXPECT_EQ(documentModified, 1);
    // The material's texts become numbers, "180" a speed of 180 and "3.50" a heat of 3.5, for the
    // machine and for the element already in the drawing, before OK is pressed.
    EXPECT_EQ(machineObject->cutSpeed, 180);
    EXPECT_FLOAT_EQ(machineObject->heatValue, 3.5f);
    EXPECT_EQ(element->speed, 180);
    EXPECT_FLOAT_EQ(element->heat, 3.5f);
    EXPECT_TRUE(ElementChanged());

    // Not yet in the database: the store button is free and works once.
    EXPECT_FALSE(Greyed(d->Get(387)));
    Click(d->Get(387));
    // The record is looked up with the heat as well as the material.
    EXPECT_NE(FindMaterialRecord(currentMaterial, 3.5f), nullptr);
    EXPECT_TRUE(Greyed(d->Get(387)));
    Finish(d, CMD_CANCEL);
    EXPECT_EQ(machineObject->cutSpeed, 180) << "the material stays after cancel";

    // Opened again on a stored material, the store button is greyed from the start.
    d = Show(new BLOCK_DEFINITION);
    EXPECT_EQ(d->Get(202)->text, "EPS 25");
    EXPECT_TRUE(Greyed(d->Get(387)));
    Finish(d, CMD_CANCEL);
}

TEST_F(BlockDialog, ACancelledMaterialEditChangesNothing) {
    currentMaterial.SetField(0, "XPS");
    currentMaterial.SetField(1, "90");
    auto *d = Show(new BLOCK_DEFINITION);
    // Zeroed after the dialog is open, so that only the cancelled edit could set it.
    documentModified = 0;
    // The record dialog runs modally inside the block dialog and is left with Esc.
    Script("key 0x011B\n");
    // The key is scripted before this event, because the record dialog runs its own loop and has
    // to find the Esc waiting.
    events->Put(UI_EVENT(EV_BLOCK_EDIT_MATERIAL));
    Settle();
    // An index of 0 or more means that the block dialog is still among the open windows.
    EXPECT_GE(windows->Index(d), 0) << "the Esc went to the record dialog";
    EXPECT_EQ(currentMaterial.FieldText(0), "XPS");
    EXPECT_EQ(documentModified, 0);
    Finish(d, CMD_CANCEL);
}

} // namespace
