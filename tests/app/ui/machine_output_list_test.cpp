// The output list on the headless screen: rows from the configuration file, the columns from
// the header, and the in-place editing of actions, times and the blink mark with the mouse and
// the keyboard, which change the I/O manager's descriptors.
#include "ui/machine_output_list.h"

#include "document/settings_temp_dir.h"
#include "machine/io_manager.h"
#include "platform/gfx/draw.h"
#include "platform/kit/field.h"
#include "tests/app/ui/machine_ui_fixture.h"

#include <gtest/gtest.h>

namespace {

// The CR LF at the end lets the results be joined with + into whole sections of the file.
std::string Line(const std::string &key, const std::string &value) {
    return key + "=" + value + "\r\n";
}

class OutputList : public MachineUiTest {
protected:
    // Leaves the filled list on the screen for the test body. It returns void because the ASSERT
    // macros need that, so the frame and the list are handed over in the fields.
    void Open(const std::string &outputs) {
        // The second value holds the card outputs, four bits each, the third the relays, and the
        // last four the times. O3 is made for the editing tests: 0x0700 gives card output 2 the
        // code 7, 0x21 gives relay 1 the code 1 and relay 2 the code 2, and 0x8005 is a low time
        // of 5 tenths with the blink bit.
        std::string general = "[GENERAL]\r\n" + Line("O1", "0x0000,0x0001,0x00,0,0,0,0") +
                              Line("O3", "0x0000,0x0700,0x21,0,0,0x8005,0") +
                              Line("O14", "0x0000,0x0000,0x00,12,0,0,0");
        // Written before the machine starts and before Fill, which loads the descriptors from it.
        SettingsTempDir::Write("IOCONFIG.DAT", general + "[OUTPUTS_DE]\r\n" + outputs);
        StartMachine(true);
        frame = new UIW_WINDOW("OUTPUT_FRAME", storage.get());
        ASSERT_EQ(frame->woStatus & WOS_READ_ERROR, 0) << frame->loadError;
        list = dynamic_cast<OUTPUT_LIST *>(frame->Get(601));
        ASSERT_NE(list, nullptr);
        windows->Add(frame);
        OUTPUT_LIST::Fill(list, frame->Get(600));
    }
    // The qualified call takes the base list's Get, which goes by position, unlike the lookup by
    // number in Open. The cast is unchecked, so i must be a row below Count().
    IO_BUTTON *Row(int i) { return static_cast<IO_BUTTON *>(list->UI_LIST::Get(i)); }
    std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
    // Channels 0 and 1 are the relays, and channels 2 to 9 the card outputs 0 to 7. The 3 pixels
    // put the click inside the symbol, not on its edge.
    std::string ChannelPoint(IO_BUTTON *row, int channel) {
        return At(row->ChannelX(channel) + 3, row->SymbolY() + 3);
    }
    std::string TimePoint(IO_BUTTON *row, int time) {
        return At(row->TimeX(time) + 4, row->SymbolY() + 2);
    }

    UIW_WINDOW *frame = nullptr;
    OUTPUT_LIST *list = nullptr;
};

TEST_F(OutputList, RowsForNamedFunctionsOnlyAndTheColumnsFromTheHeader) {
    // Functions count from 1 to 14 in the file, so 15 and 0 give no row, and neither does the
    // entry with an empty name. Using function 1 twice is allowed: seven entries leave four rows.
    Open(Line("1", "Programmstart,1") + Line("2", "Letzte,14") + Line("3", "Zu gross,15") +
         Line("4", "Null,0") + Line("5", "Nochmal Start,1") + Line("6", ",3") +
         Line("7", "Blinken,3"));
    ASSERT_EQ(list->Count(), 4);
    const char *names[4] = {"Programmstart", "Letzte", "Nochmal Start", "Blinken"};
    // The descriptors count from 0: function 14 of the file is descriptor 13, and both rows of
    // function 1 share descriptor 0.
    const int functions[4] = {0, 13, 0, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Row(i)->text, names[i]) << i;
        EXPECT_EQ(Row(i)->descriptor, &ioManager->descriptors[functions[i]]) << i;
        EXPECT_EQ(Row(i)->symbols, &list->symbols) << i;
    }
    // The columns stand where the titles do.
    auto width = [&](const char *before) { return display->TextWidth(before, 0); };
    // The spaces after a title belong to its column. The first time starts behind the name and all
    // ten channel titles.
    EXPECT_EQ(outputColumns.channel, width("Funktion    "));
    EXPECT_EQ(outputColumns.pitch, width("R1 "));
    EXPECT_EQ(outputColumns.time[0], width("Funktion    R1 R2 A0 A1 A2 A3 A4 A5 A6 A7 "));
    EXPECT_GT(outputColumns.blink, outputColumns.time[3]);
    // Every column lies inside the rows.
    EXPECT_LT(Row(0)->region.left + outputColumns.blink + 10, Row(0)->region.right);
    // The first row shows "ON" (light green) for card output 0 and "NC" for relay 1.
    IO_BUTTON *row = Row(0);
    EXPECT_EQ(GfxGetPixel(row->ChannelX(2) + 2, row->SymbolY() + 2), 10);
    EXPECT_NE(GfxGetPixel(row->ChannelX(0) + 2, row->SymbolY() + 2), 10);
}

TEST_F(OutputList, FillingReloadsTheDescriptorsAndClearsTheMarks) {
    Open(Line("1", "Programmstart,1"));
    // Sets the active mark, so that the second Fill has something to clear.
    ioManager->RunOutputFunction(0);
    // Changes only the memory; the file still says 0x0001, which must come back.
    ioManager->descriptors[0].outputActions = 0x2;
    EXPECT_EQ(ioManager->IsActive(0), 1);
    OUTPUT_LIST::Fill(list, nullptr);
    EXPECT_EQ(ioManager->IsActive(0), 0);
    EXPECT_EQ(ioManager->descriptors[0].outputActions, 0x1u);
}

TEST_F(OutputList, ChannelPopUpChoosesTheAction) {
    Open(Line("1", "Programmstart,1") + Line("2", "Dritte,3"));
    IO_BUTTON *row = Row(0);
    // Card output 0 holds "ON": its item is the current one of the pop-up.
    Script("click " + ChannelPoint(row, 2) + "\n");
    Drain();
    auto *popup = dynamic_cast<VLIST_RELAY *>(windows->Front());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->channel, 2);
    // The items stand in the order of the action codes, and O1 holds code 1 for this output.
    EXPECT_EQ(popup->CurrentIndex(), IO_NC + 1);
    // Choosing "OFF" writes code 2 and closes the pop-up.
    auto *off = static_cast<UI_WINDOW_OBJECT *>(popup->UI_LIST::Get(IO_OFF));
    Script("click " + At(off->region.left + 4, (off->region.top + off->region.bottom) / 2) + "\n");
    Drain();
    EXPECT_EQ(ioManager->descriptors[0].Action(2), IO_OFF);
    // The frame is in front again, so the pop-up has left the window manager.
    EXPECT_EQ(windows->Front(), frame);
    // A nibble of 7 shows "NA" and no item is current; relay 2 of the second row holds 2.
    IO_BUTTON *second = Row(1);
    Script("click " + ChannelPoint(second, 4) + "\n"); // card output 2 holds 7
    Drain();
    popup = dynamic_cast<VLIST_RELAY *>(windows->Front());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->CurrentIndex(), -1);
    // A second pop-up replaces the first.
    Script("click " + ChannelPoint(second, 1) + "\n");
    Drain();
    popup = dynamic_cast<VLIST_RELAY *>(windows->Front());
    ASSERT_NE(popup, nullptr);
    // The pointer was fetched again after the click, because the earlier pop-up is gone: the two
    // windows counted below are the frame and the new one.
    EXPECT_EQ(popup->channel, 1);
    EXPECT_EQ(windows->Count(), 2);
    EXPECT_EQ(popup->CurrentIndex(), 2);
    auto *nc = static_cast<UI_WINDOW_OBJECT *>(popup->UI_LIST::Get(IO_NC));
    Script("click " + At(nc->region.left + 4, (nc->region.top + nc->region.bottom) / 2) + "\n");
    Drain();
    // 0x21 with the upper four bits, relay 2, set to 0 leaves relay 1 untouched.
    EXPECT_EQ(ioManager->descriptors[2].relayActions, 0x01);
}

TEST_F(OutputList, TimePopUpStoresTenthsAndTheUnitOfTheDelaysOnly) {
    Open(Line("1", "Programmstart,1") + Line("2", "Dritte,3"));
    // 2.56 s before: 25 tenths.
    Script("click " + TimePoint(Row(0), 0) + "\n");
    Drain();
    auto *spin = dynamic_cast<SPIN_RELAY *>(windows->Front());
    ASSERT_NE(spin, nullptr);
    // A delay can be in seconds or minutes, so its pop-up offers both units.
    ASSERT_EQ(spin->units.Count(), 2);
    EXPECT_EQ(spin->CurrentUnit()->name, "[s]");
    // Emptied with the cursor at the start, so that the typed number is the whole text.
    spin->Field()->text.clear();
    spin->Field()->cursor = 0;
    Script("type 2.56\nkey 0x1C0D\n");
    Drain();
    // 2.56 s are 25.6 tenths; the fraction is cut off, not rounded.
    EXPECT_EQ(ioManager->descriptors[0].delayBefore, 25);
    EXPECT_EQ(windows->Front(), frame);
    // The unit "[m]" marks the delay after.
    Script("click " + TimePoint(Row(0), 1) + "\n");
    Drain();
    spin = dynamic_cast<SPIN_RELAY *>(windows->Front());
    ASSERT_NE(spin, nullptr);
    // One click on the unit field moves on from "[s]" to "[m]".
    UI_REGION unit = spin->unit->region;
    Script("click " + At(unit.left + 4, unit.top + 4) + "\n");
    Drain();
    EXPECT_EQ(spin->CurrentUnit()->value, 'm');
    EXPECT_EQ(spin->unit->text, "[m]");
    spin->Field()->SetValue(1.5f);
    Script("key 0x1C0D\n");
    Drain();
    // The top bit of a delay stands for minutes, the rest counts tenths: 1.5 becomes 15.
    EXPECT_EQ(ioManager->descriptors[0].delayAfter, 0x8000 | 15);
    // The pulse-low time of a blinking function: one unit only, the blink stays.
    Script("click " + TimePoint(Row(1), 2) + "\n");
    Drain();
    spin = dynamic_cast<SPIN_RELAY *>(windows->Front());
    ASSERT_NE(spin, nullptr);
    // In the pulse times the top bit is the blink flag, which leaves no room for a unit.
    EXPECT_EQ(spin->units.Count(), 1);
    EXPECT_FLOAT_EQ(spin->Field()->value, 0.5f);
    spin->Field()->SetValue(0.3f);
    Script("key 0x1C0D\n");
    Drain();
    // Only the tenths change, from 5 to 3; losing the top bit here would stop the blinking.
    EXPECT_EQ(ioManager->descriptors[2].lowTime, 0x8000 | 3);
}

TEST_F(OutputList, BlinkColumnTogglesTheBlinkFlag) {
    Open(Line("1", "Programmstart,1"));
    IO_BUTTON *row = Row(0);
    // The blink column is counted from the left edge of the row, so that edge is added.
    std::string blink = At(row->region.left + outputColumns.blink + 3, row->SymbolY() + 3);
    Script("click " + blink + "\n");
    Drain();
    EXPECT_TRUE(ioManager->descriptors[0].Blinks());
    Script("click " + blink + "\n");
    Drain();
    EXPECT_FALSE(ioManager->descriptors[0].Blinks());
}

TEST(OutputEditing, ActionsAndTimesOfADescriptor) {
    IoOutputDescriptor d;
    IO_Manager::SetAction(d, 0, IO_ON);
    IO_Manager::SetAction(d, 1, IO_L_IMPULS);
    IO_Manager::SetAction(d, 9, IO_H_IMPULS);
    IO_Manager::SetAction(d, 10, IO_ON); // no such channel
    // Each channel has four bits: code 1 in channel 0 and code 4 in channel 1 make 0x41. Channel 9
    // is card output 7, whose code 3 lands in bits 28 to 31. Channel 10 changes neither value.
    EXPECT_EQ(d.relayActions, 0x41);
    EXPECT_EQ(d.outputActions, 0x30000000u);
    EXPECT_EQ(IO_Manager::GetAction(d, 9), IO_H_IMPULS);
    EXPECT_EQ(IO_Manager::GetAction(d, 10), 0);
    EXPECT_EQ(IO_Manager::GetAction(d, 11), 6);
    // Unit 'm' sets the top bit for a delay but not for a pulse time: time 2 stays a plain 10.
    // 4000 s would be 40000 tenths and stop at 32767, the largest value that leaves the top bit
    // alone; a negative time becomes 0.
    struct Case {
        int time;
        float seconds;
        char unit;
        uint16_t raw;
    } cases[] = {
        {0, 2.56f, 's', 25},      {1, 0.3f, 'm', 0x8000 | 3}, {2, 1.0f, 'm', 10},
        {3, 4000.0f, 's', 32767}, {0, -1.0f, 's', 0},
    };
    for (const Case &c : cases) {
        // A new descriptor for each case, so that no top bit is left from the one before.
        IoOutputDescriptor e;
        IO_Manager::SetTime(e, c.time, c.seconds, c.unit);
        uint16_t raw = c.time == 0   ? e.delayBefore
                       : c.time == 1 ? e.delayAfter
                       : c.time == 2 ? e.lowTime
                                     : e.highTime;
        EXPECT_EQ(raw, c.raw) << c.time << " " << c.seconds;
    }
    d.lowTime = 0x8000 | 5;
    IO_Manager::SetTime(d, 2, 0.7f, 's');
    // The blink bit set beforehand survives SetTime, and GetTime leaves it out of the seconds.
    EXPECT_EQ(d.lowTime, 0x8000 | 7);
    EXPECT_FLOAT_EQ(IO_Manager::GetTime(d, 2), 0.7f);
    // There are four times, 0 to 3; asking for another gives 0.
    EXPECT_FLOAT_EQ(IO_Manager::GetTime(d, 4), 0.0f);
}

} // namespace
