// The layer colour file byte for byte, and the layer colour dialog: the colour samples of its
// lists, choosing colours for a layer, the default colours, OK and cancel.
#include "app/layer_colour_dialog.h"

#include "app/start_up.h"
#include "app_fixture.h"
#include "document/fixture.h"
#include "document/layer_colour.h"
#include "document/program_events.h"
#include "platform/dos/file.h"
#include "platform/gfx/draw.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/language.h"
#include "platform/kit/vt_list.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/message.h"
#include "ui/run_modal.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

namespace {

// The iterator constructor copies the zero bytes as well, so the string keeps the full 512 bytes
// of the table; building it from a char pointer would stop at the first B colour that is 0.
std::string Bytes(const Fixture &f) {
    return std::string(f.bytes.begin(), f.bytes.end());
}

// The colour table, the message system and the write fault are global and outlive a test. They are
// therefore put back both before and after it, and the tests that expect no colour file at the end
// start from a directory of their own.
class LayerColours : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultLayerColours();
        messageSystem->Reset();
    }
    void TearDown() override {
        // A test that sets a write fault does not take it back itself; left in place, it could hit
        // the writes of the next test.
        DosInjectWriteFault(-1, 0);
        SetDefaultLayerColours();
        messageSystem->Reset();
    }
    WorkingDirectory dir;
};

TEST_F(LayerColours, TheFileIsTheTableAsLittleEndianWords) {
    Fixture f;
    // Byte pairs, A colour first: A runs through 6 to 12 and B through 0 to 5. For n = 1 the pair
    // is 7, 1 and for n = 2 it is 8, 2, which are layers 1 and 2 below. As the two cycles differ
    // in length, a shifted or swapped table would not compare equal.
    for (int n = 1; n <= 256; n++)
        f.u8(uint8_t(6 + n % 7)).u8(uint8_t(n % 6));
    f.bytes[0] = 7, f.bytes[1] = 1, f.bytes[2] = 8, f.bytes[3] = 2;
    WriteText(kLayerColourFile, Bytes(f));
    ASSERT_TRUE(ReadLayerColourFile());
    EXPECT_EQ(LayerColour(1, 0), 7);
    EXPECT_EQ(LayerColour(1, 1), 1);
    EXPECT_EQ(LayerColour(2, 0), 8);
    EXPECT_EQ(LayerColour(2, 1), 2);
    // The file read above already has the expected bytes. Without removing it, the comparison
    // would pass even if nothing had been written.
    std::remove(kLayerColourFile);
    ASSERT_TRUE(WriteLayerColourFile());
    EXPECT_EQ(ReadText(kLayerColourFile), Bytes(f));

    // A short file leaves the rest of the table 0; a missing one leaves the table alone.
    WriteText(kLayerColourFile, std::string("\x03\x04", 2));
    // Two bytes are enough for a successful read: 0x03 is the low byte and 0x04 the high one,
    // giving 0x0403 for layer 1.
    ASSERT_TRUE(ReadLayerColourFile());
    EXPECT_EQ(layerColorTable[0], 0x0403);
    EXPECT_EQ(layerColorTable[1], 0);
    EXPECT_FALSE(ReadLayerColourFile("missing.set"));
    EXPECT_EQ(layerColorTable[0], 0x0403);
}

// A file that is not the table, or names colours the palette does not have, is told once and
// stays as it is.
TEST_F(LayerColours, ADamagedFileIsToldAndKept) {
    std::string table;
    for (int n = 0; n < 256; n++)
        table += std::string{char(7 + n % 6), char(1 + n % 6)};
    // The offsets pick out one side of one layer: even ones are A colours, odd ones B colours.
    // Byte 10 is A of layer 6, byte 20 is A of layer 11, and byte 511 is B of layer 256, the last
    // byte of the file. LAYER_PALETTE_COUNT - 1 is still valid, LAYER_PALETTE_COUNT itself is the
    // first value refused.
    std::string highest = table;
    highest[10] = char(LAYER_PALETTE_COUNT - 1);
    std::string beyondA = table, beyondB = table;
    beyondA[20] = char(LAYER_PALETTE_COUNT);
    beyondB[511] = char(0xFF);
    const struct {
        const char *name;
        std::string file;
        bool damaged;
    } cases[] = {
        {"the table", table, false},
        {"the last colour of the palette", highest, false},
        {"one byte short", table.substr(0, 511), true},
        {"empty", "", true},
        {"one byte more", table + "x", true},
        {"an A colour beyond the palette", beyondA, true},
        {"a B colour beyond the palette", beyondB, true},
    };
    MY_ERROR_SYSTEM messages(J8_BINARY_DIR "/RES_DE.DAT");
    // This has to be checked before the global pointer is changed, because a failed ASSERT leaves
    // the test at once and would leave messageSystem pointing at a destroyed object.
    ASSERT_NE(messages.storage, nullptr);
    MY_ERROR_SYSTEM *saved = messageSystem;
    messageSystem = &messages;
    for (const auto &c : cases) {
        messages.Reset();
        WriteText(kLayerColourFile, c.file);
        // Damage is told by a message, not by the result: the read returns true in the damaged
        // cases too.
        EXPECT_TRUE(ReadLayerColourFile()) << c.name;
        EXPECT_EQ(messages.Count(MSG_LAYER_COLOUR_FILE_DAMAGED), c.damaged ? 1 : 0) << c.name;
        if (c.damaged) {
            EXPECT_NE(messages.Transcript()[0].message.find(kLayerColourFile), std::string::npos);
        }
        EXPECT_EQ(ReadText(kLayerColourFile), c.file) << c.name;
    }
    // TearDown calls Reset through this pointer, and the local message system is gone by then.
    messageSystem = saved;
}

TEST_F(LayerColours, AFailedWriteKeepsTheOldFile) {
    // A file of one repeated byte shows up any part of the new table that was written over it.
    std::string old(512, '\x05');
    WriteText(kLayerColourFile, old);
    DosInjectWriteFault(100, ENOSPC);
    EXPECT_FALSE(WriteLayerColourFile());
    EXPECT_EQ(ReadText(kLayerColourFile), old);
}

// The layer button at position i of the list.
E_BUTTON *Nth(UIW_WINDOW *list, int i) {
    // The cast to UI_LIST picks the Get that counts positions from 0, so position 6 is layer 7.
    // The Get taking a uint16_t looks for an object's number instead. The position is not checked
    // and must exist.
    return static_cast<E_BUTTON *>(static_cast<UI_LIST *>(list)->Get(i));
}

// The member order matters: the language table is read from the storage of kit, so kit is built
// first and destroyed last. TearDown puts messageTable back before either of them goes.
class LayerColourDialog : public LayerColours {
protected:
    void SetUp() override {
        LayerColours::SetUp();
        savedTable = messageTable;
        messageTable = &table;
    }
    void TearDown() override {
        messageTable = savedTable;
        LayerColours::TearDown();
    }
    KitSession kit;
    ZIL_LANGUAGE table{"MESSAGES", kit.storage};
    ZIL_LANGUAGE *savedTable = nullptr;
};

TEST_F(LayerColourDialog, ShowsEveryLayerWithTheSamplesOfItsColours) {
    auto *dialog = new Ebenen_Color_Dialog;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    ASSERT_TRUE(dialog->layers && dialog->coloursA && dialog->coloursB);
    // The colour table has 256 entries but the list has 255 lines; the last entry cannot be edited
    // here.
    EXPECT_EQ(dialog->layers->Count(), 255);
    for (int k = 0; k < kLayerSwatchCount; k++)
        EXPECT_NE(dialog->swatches[k].image, nullptr) << k;
    auto *first = static_cast<E_BUTTON *>(dialog->layers->First());
    EXPECT_EQ(dialog->layers->Current(), first);
    EXPECT_EQ(first->text, "Ebene 1");
    EXPECT_EQ(first->colourA, LayerColour(1, 0));
    EXPECT_EQ(first->colourB, LayerColour(1, 1));
    // The B sample of the first line, 5 pixels right of the A sample, shows its colour's middle.
    UI_REGION line = first->region;
    // The samples stand at the right end of the line with 5 pixels between them and 5 after the B
    // sample. If both were 20 wide, A would begin 50 pixels left of the edge and B 25, and the
    // pixel tested would lie 15 left of it.
    int x = line.right - first->swatchA.width - first->swatchB.width - 10 + first->swatchA.width +
            5 + first->swatchB.width / 2;
    int y = line.top + (line.bottom - line.top - first->swatchA.height) / 2 - 1 +
            first->swatchB.height / 2;
    // The image is stored row by row, so its middle is at half the height times the width, plus
    // half the width.
    EXPECT_EQ(GfxGetPixel(x, y),
              first->swatchB.image
                  ->pixels[size_t(first->swatchB.height / 2) * size_t(first->swatchB.width) +
                           size_t(first->swatchB.width / 2)]);
    kit.windows->Close(dialog);
}

// Each colour's sample shows the screen colour that the contours of a layer with that colour
// are drawn in (index 7 is light blue, 9, and so on).
TEST_F(LayerColourDialog, EverySampleShowsTheColourItsContoursAreDrawnIn) {
    // The index is the layer colour and the value the screen colour. They agree up to 6; from 7 on
    // the screen colour is 2 higher, so 12 becomes 14.
    const uint8_t screen[kLayerSwatchCount] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14};
    auto *dialog = new Ebenen_Color_Dialog;
    ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    for (int k = 0; k < kLayerSwatchCount; k++) {
        const LayerSwatch &s = dialog->swatches[k];
        ASSERT_NE(s.image, nullptr) << k;
        EXPECT_EQ(s.image->pixels[size_t(s.height / 2) * size_t(s.width) + size_t(s.width / 2)],
                  screen[k])
            << k;
        // The low byte is the A colour, so this gives side A of layer 1 the colour k and side B
        // the colour 0.
        layerColorTable[0] = uint16_t(k);
        EXPECT_EQ(LayerScreenColour(1, 0), screen[k]) << k;
    }
    SetDefaultLayerColours();
    kit.windows->Close(dialog);
}

TEST_F(LayerColourDialog, ChosenColoursAreStoredOnOkWithTheLastEntryKept) {
    layerColorTable[255] = 0x0C0B;
    auto *dialog = new Ebenen_Color_Dialog;
    auto *second = static_cast<E_BUTTON *>(dialog->layers->First()->Next());
    // Choose moves the list to layer 2 but the test sends the refresh itself, with the button that
    // the dialog is to show.
    static_cast<UIW_VT_LIST *>(dialog->layers)->Choose(1);
    // Choosing the layer shows its colours in both lists.
    dialog->Event(UI_EVENT(EV_REFRESH, second));
    EXPECT_EQ(static_cast<UIW_VT_LIST *>(dialog->coloursA)->CurrentIndex(), second->colourA);
    EXPECT_EQ(static_cast<UIW_VT_LIST *>(dialog->coloursB)->CurrentIndex(), second->colourB);
    // An entry's number is 700 plus the colour in the A list and 720 plus the colour in the B
    // list: 703 is colour 3, 732 is colour 12.
    UI_WINDOW_OBJECT *three = static_cast<UI_WINDOW_OBJECT *>(dialog->coloursA->Get(uint16_t(703)));
    UI_WINDOW_OBJECT *twelve = dialog->coloursB->Get(uint16_t(732));
    ASSERT_TRUE(three && twelve);
    // Both lists send the same range of commands. The object in the event tells which list was
    // used, so colour 3 goes to A and 12 to B.
    dialog->Event(UI_EVENT(CMD_LAYER_COLOUR_FIRST + 3, three));
    dialog->Event(UI_EVENT(CMD_LAYER_COLOUR_FIRST + 12, twelve));
    EXPECT_EQ(second->colourA, 3);
    EXPECT_EQ(second->colourB, 12);
    EXPECT_EQ(second->swatchB.image, dialog->swatches[12].image);
    // The command must be waiting before RunModal starts, since the call returns only when the
    // dialog has ended.
    kit.events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(layerColorTable[1], 0x0C03);
    EXPECT_EQ(layerColorTable[255], 0x0C0B) << "layer 256 has no button";
    std::string file = ReadText(kLayerColourFile);
    ASSERT_EQ(file.size(), 512u);
    EXPECT_EQ(file[2], 3);
    EXPECT_EQ(file[3], 12);
    EXPECT_EQ(uint8_t(file[510]), 0x0B);
}

TEST_F(LayerColourDialog, DefaultColoursThenCancelChangeNothing) {
    // A colour 2 and B colour 1 for every layer, set before the dialog copies the table into its
    // buttons. The default command then changes the buttons alone.
    for (int i = 0; i < 256; i++)
        layerColorTable[i] = 0x0102;
    auto *dialog = new Ebenen_Color_Dialog;
    dialog->Event(UI_EVENT(CMD_DEFAULT_LAYER_COLOURS));
    auto *seventh = Nth(dialog->layers, 6);
    EXPECT_EQ(seventh->colourA, 7);
    EXPECT_EQ(seventh->colourB, 1);
    EXPECT_EQ(Nth(dialog->layers, 2)->colourA, 9);
    // This is the key code of Esc, which ends the dialog with 0.
    kit.Script("key 0x011B\n");
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_EQ(layerColorTable[6], 0x0102);
    EXPECT_FALSE(std::filesystem::exists(kLayerColourFile));
}

TEST_F(LayerColourDialog, AFileThatCannotBeWrittenIsReportedAndTheColoursStay) {
    auto *dialog = new Ebenen_Color_Dialog;
    dialog->Event(UI_EVENT(CMD_DEFAULT_LAYER_COLOURS));
    DosInjectWriteFault(0, ENOSPC);
    kit.events->Put(UI_EVENT(CMD_OK));
    // The failed write does not stop OK: the result is still 1, message 7 is given once, and no
    // partly written file is left behind.
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(messageSystem->Count(7), 1);
    EXPECT_EQ(layerColorTable[0], 0x0107);
    EXPECT_FALSE(std::filesystem::exists(kLayerColourFile));
}

} // namespace
