// The filter commands end to end with the program's own point-list and listing modules: the scan
// of a new settings file, the choice, the file dialog, the parameter dialogs, the entry points
// and the callbacks that build the import or walk the export; and the refusals of modules and of
// the data they hand back.
#include "app/filter_callbacks.h"
#include "app/filter_command.h"
#include "app/filter_scan.h"
#include "app/filter_windows.h"

#include "app/main_frame.h"
#include "app/main_window.h"
#include "app/recent_files.h"
#include "app/start_up.h"
#include "app_fixture.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/import_list.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/profile.h"
#include "document/program_events.h"
#include "document/selection.h"
#include "document/undo.h"
#include "filters/pointlist/point_list_reader.h"
#include "platform/dos/directory.h"
#include "platform/extender/module.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/language.h"
#include "platform/kit/vt_list.h"
#include "platform/kit/window_manager.h"
#include "support/kit_session.h"
#include "ui/file_dialog.h"
#include "ui/message.h"
#include "ui/program_controls.h"
#include "ui/run_modal.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// Coordinates are in units of 0.025 mm, so 400 is 10 mm and 1200 is 30 mm. The first contour
// repeats its start point, which makes it closed. The second names layer 0, so an import has to
// choose another layer for it.
constexpr const char kSquare[] = "J8PTS 1\n"
                                 "# a closed square and an open line\n"
                                 "contour 2\n"
                                 "0 0\n400 0\n400 400\n0 400\n0 0\n"
                                 "end\n"
                                 "contour 0\n"
                                 "800 0\n1200 0\n"
                                 "end\n";

// Drives the commands through a real MAIN_WINDOW, with the dialogs answered from a queue filled
// beforehand. The drawing, the selection, the parameters and the recent files are globals shared
// by all tests of the process, so SetUp and TearDown both clear them.
class Filters : public ::testing::Test {
protected:
    // The message table and the emptied globals are in place before MAIN_WINDOW is constructed.
    // The window comes last because a fatal failure in SetUp skips the test body, while TearDown
    // still runs and finds the rest set up.
    void SetUp() override {
        std::filesystem::create_directories(dir.path / "work");
        // Drive 3 is D:, so a settings path such as d:\work\wing.pts is the file work/wing.pts
        // below the temporary directory.
        DosSetDrive(3, DOS_DRIVE_FIXED, dir.path.string(), true, "DATEN");
        filterFolder = dir.path.string();
        Install("libfilter_pointlist.so", "PTLIST.DLL");
        Install("libfilter_listing.so", "LISTING.DLL");
        // A text file under a module's name: it exists in the filter folder but cannot be loaded,
        // which is a different case from a name that is absent.
        WriteText("JUNK.DLL", "no module");
        table = new ZIL_LANGUAGE("MESSAGES", kit.storage);
        savedTable = messageTable;
        messageTable = table;
        recentFiles = new FileListe;
        messageSystem->Reset();
        elementList.Clear();
        layerList.Clear();
        importList->Destroy();
        selection.Clear(0);
        currentDrawingPath[0] = 0;
        documentModified = 0;
        drawingNameFromImport = 0;
        importParams = ImportParams{};
        // A started import is global state as well. The test of bad data expects a handle of 0
        // before its own start, so none may be left over from an earlier test.
        AbandonFilterImport();
        exportParams = ExportParams{};
        window = new MAIN_WINDOW;
        ASSERT_EQ(window->woStatus & WOS_READ_ERROR, 0) << window->loadError;
    }
    // The window leaves the window manager before it is deleted, so that the manager keeps no
    // pointer to it. The module count is checked first, before any clearing up could hide a module
    // left loaded.
    void TearDown() override {
        EXPECT_EQ(LoadedModuleCount(), 0) << "every command frees its module";
        if (kit.windows->Index(window) >= 0) kit.windows->Subtract(window);
        delete window;
        selection.Clear(0);
        elementList.Clear();
        layerList.Clear();
        importList->Destroy();
        undoBuffer.Clear();
        redoBuffer.Clear();
        undoBuffer.CloseAndDelete();
        redoBuffer.CloseAndDelete();
        delete recentFiles;
        recentFiles = nullptr;
        // The global pointer goes back to the earlier table before this one is deleted; the other
        // order would leave it dangling for a moment.
        messageTable = savedTable;
        delete table;
        DosResetDrives();
        messageSystem->Reset();
        filterFolder = ".";
    }
    // Gives a built shared library the DLL name that the settings lines use. copy_file without
    // options fails when the target exists, so a name can be installed once per temporary
    // directory.
    void Install(const char *built, const char *name) {
        std::filesystem::copy_file(std::filesystem::path(J8_BINARY_DIR) / built, dir.path / name);
    }
    // Queues the given number of OKs and runs the command.
    void Command(EVENT_TYPE code, int oks) {
        // The answers must be in the queue before the command starts, because its dialogs run
        // inside window->Event and take their events from there. The count therefore has to match
        // the dialogs the command opens.
        for (int i = 0; i < oks; ++i)
            kit.events->Put(UI_EVENT(CMD_OK), Q_END);
        window->Event(UI_EVENT(code));
    }
    // Opens the settings file afresh, so a test sees what the command stored and not the state of
    // some ProFile object in use. An absent key comes back as an empty string, which the scan test
    // relies on for FILTER2.
    std::string Value(const char *section, const char *key) {
        ProFile file(kConfigFileName);
        file.SetSection(section);
        file.SetKey(key);
        std::string value;
        file.GetValue(value);
        return value;
    }
    // Runs the import through the choice, the file and the parameters to the module's error,
    // which the operator closes; the progress window is gone then.
    void ImportUntilTheError() {
        for (int i = 0; i < 3; ++i)
            kit.events->Put(UI_EVENT(CMD_OK), Q_END);
        kit.events->Put(UI_EVENT(CMD_CANCEL), Q_END); // closes the error window
        window->Event(UI_EVENT(CMD_IMPORT));
        // Walks the whole window list and not just its front, since a progress window left behind
        // could lie beneath another window.
        for (UI_WINDOW_OBJECT *w = kit.windows->Front(); w; w = w->Next())
            EXPECT_EQ(dynamic_cast<IMPORT_WINDOW_2 *>(w), nullptr);
    }
    // Returns null both when the drawing holds some other number of objects and when its single
    // object is no group, so callers assert on the pointer before using it.
    Gruppe *OnlyGroup() {
        if (elementList.Count() != 1) return nullptr;
        return dynamic_cast<Gruppe *>(static_cast<CutObject *>(elementList.First()));
    }

    // Members are destroyed in reverse order, so the kit session ends while the working directory
    // still exists.
    WorkingDirectory dir;
    KitSession kit;
    ZIL_LANGUAGE *table = nullptr, *savedTable = nullptr;
    MAIN_WINDOW *window = nullptr;
};

// Three files with DLL names lie in the folder: one with import and export, one with neither of
// these, and one that does not load. Just the first may leave lines, and the other two are passed
// over without a message.
TEST_F(Filters, TheScanWritesTheFilterLinesOfTheModulesThatLoad) {
    {
        // The inner block ends this ProFile before Value opens the same file through another one.
        ProFile file(kConfigFileName);
        ScanFilterDlls(file);
    }
    EXPECT_EQ(Value("IMPORT", "LAST"), "1");
    // The fields are the shown name, the module, the patterns and the last file used, which is
    // still empty, hence the trailing comma. The export line below has one field more, the default
    // extension before the patterns.
    EXPECT_EQ(Value("IMPORT", "FILTER1"), "Punktliste,PTLIST.DLL,*.pts;*.txt,");
    EXPECT_EQ(Value("IMPORT", "FILTER2"), "") << "the listing module has no import filter";
    EXPECT_EQ(Value("EXPORT", "LAST"), "1");
    EXPECT_EQ(Value("EXPORT", "FILTER1"), "Punktliste,PTLIST.DLL,pts,*.pts,");
    EXPECT_EQ(Value("EXPORT", "FILTER2"), "");
    EXPECT_TRUE(messageSystem->Transcript().empty());
}

// Follows one import from the stored line to the drawing, then repeats it with a named drawing.
// The first run has to start with an empty path, which SetUp provides, or the name would not be
// taken from the file.
TEST_F(Filters, AnImportBuildsOneScaledGroupAndNamesAnUntitledDrawing) {
    WriteText("work/wing.pts", kSquare);
    WriteText(kConfigFileName,
              "[IMPORT]\r\nLAST = 1\r\n"
              "FILTER1 = Punktliste,PTLIST.DLL,*.txt;*.pts,d:\\work\\wing.pts\r\n");
    Command(CMD_IMPORT, 3); // the choice, the file, the parameters
    EXPECT_TRUE(messageSystem->Transcript().empty()) << messageSystem->Transcript().front().message;
    Gruppe *group = OnlyGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Count(), 2);
    // The box is brought up to date before it is read. 1200 x 0.025 gives 30 mm at the right and
    // 400 x 0.025 gives 10 mm at the top, both at a scale of 100 percent.
    elementList.RecalcBox();
    EXPECT_FLOAT_EQ(elementList.box.right, 30.0f) << "1200 units of 0.025 mm";
    EXPECT_FLOAT_EQ(elementList.box.top, 10.0f);
    // The drawing holds one object, the group, yet this walk delivers the elements inside it. The
    // square has five points in the file and counts as four, because its closing point repeats the
    // first.
    Element *square = elementList.FirstElement();
    ASSERT_NE(square, nullptr);
    bool foundClosed = false;
    for (Element *e = square; e; e = e->NextElement())
        if (e->IsClosed()) {
            foundClosed = true;
            EXPECT_EQ(e->layer, 2);
            EXPECT_EQ(e->PointCount(), 4);
        } else {
            EXPECT_EQ(e->layer, 1) << "layer 0 becomes 1";
        }
    EXPECT_TRUE(foundClosed);
    // The name comes from the imported file with its folder left out and its extension changed.
    // The flag beside it records that the import supplied the name.
    EXPECT_STREQ(currentDrawingPath, "wing.tkx");
    EXPECT_EQ(drawingNameFromImport, 1);
    ASSERT_NE(importList->First(), nullptr);
    EXPECT_STREQ(importList->First()->filterName, "PTLIST.DLL");
    // The file used is stored with the current pattern first, and the parameters beside it.
    EXPECT_EQ(Value("IMPORT", "FILTER1"), "Punktliste,PTLIST.DLL,*.txt;*.pts,d:\\work\\wing.pts");
    // The settings had no FLAGS1 line, so this one was written by the import. It begins with the
    // two scale percentages.
    EXPECT_EQ(Value("IMPORT", "FLAGS1").substr(0, 8), "100,100,");
    EXPECT_EQ(kit.windows->Index(fileDialog), -1);
    for (UI_WINDOW_OBJECT *w = kit.windows->Front(); w; w = w->Next())
        EXPECT_EQ(dynamic_cast<IMPORT_WINDOW_2 *>(w), nullptr) << "the progress window closed";

    // Into a named drawing: the name stays.
    std::snprintf(currentDrawingPath, sizeof currentDrawingPath, "d:\\work\\mine.tkx");
    drawingNameFromImport = 0;
    // The second import adds a group beside the first, hence a count of two.
    Command(CMD_IMPORT, 3);
    EXPECT_EQ(elementList.Count(), 2);
    EXPECT_STREQ(currentDrawingPath, "d:\\work\\mine.tkx");
    EXPECT_EQ(drawingNameFromImport, 0);
}

// A file that is no point list goes through to the import, which refuses it in its error
// window (naming the line) and imports nothing.
TEST_F(Filters, AFileThatIsNoPointListIsRefusedAndImportsNothing) {
    WriteText("work/other.pts", "not a point list\nnor this\n");
    WriteText(kConfigFileName, "[IMPORT]\r\nLAST = 1\r\n"
                               "FILTER1 = Punktliste,PTLIST.DLL,*.pts,d:\\work\\other.pts\r\n");
    ImportUntilTheError();
    EXPECT_EQ(elementList.Count(), 0);
    EXPECT_STREQ(currentDrawingPath, "");
}

// A list without the J8PTS header: a heading, then pairs parted by a space, tab, comma or
// semicolon, with an empty line between contours. In "1200,5;0" the semicolon parts the pair, so
// the comma is a decimal one: 1200.5 x 0.025 = 30.0125 mm.
TEST_F(Filters, APlainListOfCoordinatesImports) {
    WriteText("work/plain.txt", "Rippe 4\r\n0 0\r\n400\t0\r\n400,400\r\n0;400\r\n0 0\r\n"
                                "\r\n800 0\r\n1200,5;0\r\n");
    WriteText(kConfigFileName,
              "[IMPORT]\r\nLAST = 1\r\n"
              "FILTER1 = Punktliste,PTLIST.DLL,*.txt;*.pts,d:\\work\\plain.txt\r\n");
    Command(CMD_IMPORT, 3);
    Gruppe *group = OnlyGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Count(), 2);
    elementList.RecalcBox();
    EXPECT_FLOAT_EQ(elementList.box.right, 30.0125f) << "1200.5 units of 0.025 mm";
    int closed = 0;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        closed += e->IsClosed();
    EXPECT_EQ(closed, 1);
}

// What the reader takes and what it refuses, with the line it names.
TEST(PointListReader, FormsAndRefusals) {
    // Writes the calls of the reader as text: "[" with the layer at Begin, the points, "]" at End.
    // A missing "]" therefore shows a contour that was begun but not finished when the reader
    // stopped.
    struct Recorder : PointListSink {
        std::string got;
        void Begin(float x, float y, int layer) override {
            got += "[" + std::to_string(layer) + " " + Point(x, y);
        }
        void Add(float x, float y) override { got += " " + Point(x, y); }
        void End() override { got += "]"; }
        static std::string Point(float x, float y) {
            char text[40];
            std::snprintf(text, sizeof text, "%g/%g", double(x), double(y));
            return text;
        }
    };
    struct Case {
        std::string text;
        long refused;
        const char *got;
    } cases[] = {
        {"1 2\n3 4\n", 0, "[1 1/2 3/4]"},
        {"Name\n1 2\n\n\n3 4\n", 0, "[1 1/2][1 3/4]"},
        {"# note\nName\n1,2\n3 , 4\n5;6\n-1,5;2,25\n1e2\t-3\n", 0,
         "[1 1/2 3/4 5/6 -1.5/2.25 100/-3]"},
        {"J8PTS 1\ncontour 7\n1 2\n3,4\nend\n\n5 6\n", 0, "[7 1/2 3/4][7 5/6]"},
        {"1 2\nName\n", 2, "[1 1/2"},
        {"1 2\n\n3 4 5\n", 3, "[1 1/2]"},
        {"1 2\n1,2,3\n", 2, "[1 1/2"},
        {"1 2\n0x10 4\n", 2, "[1 1/2"},
        {"1 2\ninf 4\n", 2, "[1 1/2"},
        {"1 2\n1e39 4\n", 2, "[1 1/2"},
        {"Name\nOther\n", 2, ""},
        {"", 1, ""},
        {"Name only\n", 1, ""},
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 3, ""},
        {"J8PTS 1\ncontour 1\n1 2\ncontour 1\n", 4, "[1 1/2"},
        {"J8PTS 1\ncontour 300\n", 2, ""},
        {"J8PTS 1\n", 1, ""},
    };
    for (const Case &c : cases) {
        Recorder sink;
        std::string error;
        EXPECT_EQ(ReadPointList(c.text.data(), c.text.size(), sink, error), c.refused) << c.text;
        // The delivered points are compared for refused texts too: the reader hands contours on
        // while it reads, so what came before the bad line has already reached the sink.
        EXPECT_EQ(sink.got, c.got) << c.text;
        EXPECT_EQ(error.empty(), c.refused == 0) << c.text;
    }
}

TEST_F(Filters, AnErrorOfTheModuleIsShownUntilTheOperatorCloses) {
    WriteText("work/bad.pts", "J8PTS 1\ncontour 1\n0 0\n10 0\nend\ncontour 1\n5 5\nkaputt\n");
    WriteText(kConfigFileName, "[IMPORT]\r\nLAST = 1\r\n"
                               "FILTER1 = Punktliste,PTLIST.DLL,*.pts,d:\\work\\bad.pts\r\n");
    ImportUntilTheError();
    // What the module finished before the error is imported; the open contour is not.
    Gruppe *group = OnlyGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Count(), 1);
}

TEST_F(Filters, TheFilterInformationNeedsAModuleWithItsVersionEntry) {
    WriteText(kConfigFileName, "[IMPORT]\r\nFILTER1 = A,PTLIST.DLL,*.pts,\r\n"
                               "CONFIG1 = werk.cfg\r\nFILTER2 = B,JUNK.DLL,*.x,\r\n");
    ProFile settings(kConfigFileName);
    settings.SetSection("IMPORT");
    // The number of the last filter counts from 1, like the FILTER keys, whereas the list's Choose
    // below counts from 0. Choose(1) is therefore FILTER2, the module that does not load.
    int16_t last = 1;
    auto *choice = new KONTUR_IMPORT(&settings, &last, "IMPORT");
    // One queued event is enough for both requests: the first opens an information window, the
    // second ends in message 16 without one.
    kit.events->Put(UI_EVENT(CMD_OK), Q_END); // closes the information
    choice->Event(UI_EVENT(CMD_FILTER_INFO));
    EXPECT_TRUE(messageSystem->Transcript().empty());
    EXPECT_EQ(kit.windows->Index(choice), 0) << "the choice stays open";
    static_cast<UIW_VT_LIST *>(choice->list)->Choose(1);
    choice->Event(UI_EVENT(CMD_FILTER_INFO));
    EXPECT_EQ(messageSystem->Count(16), 1);
    // The choice was sent its events directly and not through RunModal, so the test itself takes
    // it off the screen and deletes it.
    kit.windows->Subtract(choice);
    delete choice;
}

// Checks both sides of the limit: at 200000 bytes the joining stays on, one byte more switches it
// off. The settings are written anew with the same flags for both sizes, so the size alone makes
// the difference.
TEST_F(Filters, TheJoiningIsSwitchedOffForFilesAbove200000Bytes) {
    for (int32_t size : {200000, 200001}) {
        std::string text = kSquare;
        // Pads with comment lines of 61 bytes, which add no points, as long as a whole one fits.
        // kSquare has 112 bytes, so for 200000 there are 3276 such lines and 52 bytes remain.
        while (text.size() + 61 <= size_t(size))
            text += "#" + std::string(59, 'x') + "\n";
        // The last line fills the rest exactly: "#", 50 letters and the line end for the 52 bytes.
        // At least 2 bytes must remain, because the subtraction is unsigned.
        text += "#" + std::string(size_t(size) - text.size() - 2, 'x') + "\n";
        ASSERT_EQ(text.size(), size_t(size));
        WriteText("work/big.pts", text);
        WriteText(kConfigFileName, "[IMPORT]\r\nLAST = 1\r\n"
                                   "FILTER1 = Punktliste,PTLIST.DLL,*.pts,d:\\work\\big.pts\r\n"
                                   "FLAGS1 = 100,100,1,0,0.025,0,0\r\n");
        Command(CMD_IMPORT, 3);
        EXPECT_TRUE(messageSystem->Transcript().empty()) << size;
        EXPECT_EQ(importParams.flags & IMPORT_JOIN, size == 200000 ? IMPORT_JOIN : 0) << size;
        EXPECT_EQ(importParams.flags & IMPORT_HAS_CRES, 0) << "the module has no _SET_CRES";
    }
}

// The stored flags scale x by 200 percent and y by 100. The point 10/5 therefore becomes 10 x 2 /
// 0.025 = 800 and 5 / 0.025 = 200. The name comes from the drawing part.tkx with the filter's
// extension, and it replaces old.pts in the settings.
TEST_F(Filters, AnExportWritesTheScaledPointsUnderTheDefaultExtension) {
    auto *e = new CutElement(0, 0, 3);
    e->AddPoint(10, 0);
    e->AddPoint(10, 5);
    e->AddPoint(0, 0);
    e->Close();
    e->RecalcBox();
    elementList.Add(e);
    std::snprintf(currentDrawingPath, sizeof currentDrawingPath, "d:\\work\\part.tkx");
    WriteText(kConfigFileName, "[EXPORT]\r\nLAST = 1\r\n"
                               "FILTER1 = Punktliste,PTLIST.DLL,pts,*.pts,d:\\work\\old.pts\r\n"
                               "FLAGS1 = 200,100,0.025\r\n");
    Command(CMD_EXPORT, 3);
    EXPECT_TRUE(messageSystem->Transcript().empty());
    EXPECT_EQ(ReadText("work/part.pts"), "J8PTS 1\ncontour 3\n0 0\n800 0\n800 200\n0 0\nend\n");
    EXPECT_EQ(Value("EXPORT", "FILTER1"), "Punktliste,PTLIST.DLL,pts,*.pts,d:\\work\\part.pts");

    // An existing file is replaced only on yes.
    WriteText("work/part.pts", "keep");
    // The answer to message 9 is scripted before the command runs. The events are queued by hand
    // because Command can queue nothing but OKs, and here the file dialog, still open after the
    // refusal, needs a close.
    messageSystem->Script({ANSWER_NO});
    kit.events->Put(UI_EVENT(CMD_OK), Q_END);
    kit.events->Put(UI_EVENT(CMD_OK), Q_END); // refused: the dialog stays
    kit.events->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_END);
    window->Event(UI_EVENT(CMD_EXPORT));
    EXPECT_EQ(messageSystem->Count(9), 1);
    EXPECT_EQ(ReadText("work/part.pts"), "keep");
}

// The listing shows the area in millimetres but the points in units of 0.025 mm, so the point 1/2
// appears as 40/80 and 3/4 as 120/160. The CONFIG1 text reaches the module and becomes the first
// line.
TEST_F(Filters, APrintRunsTheListingWithItsConfigurationAndNoDialog) {
    auto *e = new CutElement(1, 2, 1);
    e->AddPoint(3, 4);
    e->RecalcBox();
    elementList.Add(e);
    WriteText(kConfigFileName, "[DRUCKEN]\r\nLAST = 1\r\n"
                               "FILTER1 = Liste,LISTING.DLL,*.lst,d:\\work\\out.lst\r\n"
                               "CONFIG1 = Werkstatt\r\n");
    Command(CMD_PRINT, 2); // the choice and the file: no parameters
    EXPECT_EQ(ReadText("work/out.lst"), "Werkstatt\nBereich 1.000 2.000 bis 3.000 4.000\n"
                                        "Kontur 1 (Ebene 1, 2 Punkte)\n  40.000 80.000\n"
                                        "  120.000 160.000\n");
    EXPECT_EQ(Value("DRUCKEN", "FILTER1"), "Liste,LISTING.DLL,*.lst,d:\\work\\out.lst");
}

// Message 16 tells two failures apart by its number: -1 for a module that loads but has no import
// entry, 0 for one that does not load. The names with a path end in PTLIST.DLL, which does lie in
// the filter folder, so cutting them down to the file name would wrongly let them load.
TEST_F(Filters, AModuleThatDoesNotLoadOrLacksItsEntryIsRefusedWithMessage16) {
    struct Case {
        const char *dll;
        const char *argument; // how message 16 shows its number and name
    } cases[] = {
        {"LISTING.DLL", "-1 LISTING.DLL"}, // no "_IMPORT"
        {"JUNK.DLL", "0 JUNK.DLL"},
        {"GONE.DLL", "0 GONE.DLL"},
        {"..\\PTLIST.DLL", "0 ..\\PTLIST.DLL"}, // only the filter folder is searched
        {"/tmp/PTLIST.DLL", "0 /tmp/PTLIST.DLL"},
    };
    for (const Case &c : cases) {
        // The transcript is emptied per case, otherwise the count of 1 would fail from the second
        // case on.
        messageSystem->Reset();
        WriteText(kConfigFileName, std::string("[IMPORT]\r\nLAST = 1\r\nFILTER1 = X,") + c.dll +
                                       ",*.pts,d:\\work\\a.pts\r\n");
        // A single OK, for the choice: the module is checked before the file dialog opens, so no
        // further answer is needed.
        Command(CMD_IMPORT, 1);
        // Asserted and not just expected, because the next line reads the first transcript entry,
        // which must exist.
        ASSERT_EQ(messageSystem->Count(16), 1) << c.dll;
        EXPECT_EQ(messageSystem->Transcript().front().text, c.argument) << c.dll;
        EXPECT_EQ(kit.windows->Index(fileDialog), -1) << c.dll;
    }
    EXPECT_EQ(elementList.Count(), 0);
}

// Plays the part of a module by calling the callbacks directly. Bad calls are turned away one by
// one and counted, the import goes on, and a single message at the end gives the number.
TEST_F(Filters, BadDataFromAModuleIsRefusedAndTheRestImported) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(MainNewElement(1, 1, 1), 0u) << "no import runs";
    MainStartDecode();
    EXPECT_EQ(MainNewElement(nan, 0, 1), 0u);
    EXPECT_EQ(MainNewElement(0, 2e9f, 1), 0u);
    uint32_t good = MainNewElement(0, 0, 1);
    ASSERT_NE(good, 0u);
    // A bad point is left out but the handle still comes back, so the module can continue with the
    // element. That is why the contour ends up with two points, 0/0 and 40/0.
    EXPECT_EQ(MainAddElement(good, 40, inf), good);
    EXPECT_EQ(MainAddElement(good, 40, 0), good);
    EXPECT_EQ(MainAddElement(good + 7, 40, 0), 0u) << "a handle never given";
    EXPECT_EQ(MainAddElement(0, 40, 0), 0u);
    // This element gets two valid points but no closing call, so MainEndDecode leaves it out of
    // the group.
    uint32_t unfinished = MainNewElement(5, 5, 1);
    MainAddElement(unfinished, 6, 6);
    MainDecCloseElement(good);
    MainDecCloseElement(good); // finished already
    MainDecCloseElement(123456);
    MainEndDecode();
    Gruppe *group = OnlyGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Count(), 1) << "the unfinished element is dropped";
    Element *e = group->FirstElement();
    EXPECT_EQ(e->contour.Count(), 2);
    for (gpoint *p = e->contour.First(); p; p = p->Next())
        EXPECT_TRUE(std::isfinite(p->x) && std::isfinite(p->y));
    ASSERT_EQ(messageSystem->Count(17), 1);
    // The seven are the two refused starts, the infinite point, the two unknown handles in
    // MainAddElement, the second close and the close of 123456. The call before the start and the
    // unfinished element are not among them.
    EXPECT_EQ(messageSystem->Transcript().front().text.substr(0, 2), "7 ");
    // Calls after the end find no import.
    EXPECT_EQ(MainAddElement(good, 1, 1), 0u);

    // An import that delivers nothing changes nothing and records nothing.
    messageSystem->Reset();
    int imports = importList->Count();
    MainStartDecode();
    MainEndDecode();
    EXPECT_EQ(elementList.Count(), 1);
    EXPECT_EQ(importList->Count(), imports);
    EXPECT_TRUE(messageSystem->Transcript().empty());
}

// The originals stay in the drawing while their saved copy is imported, so the copies need new
// ids. The partner ids and the link of a point refer to ids and must be changed to the new ones,
// or the copies would point at the originals.
TEST_F(Filters, ADrawingOfTheProgramsOwnFormatIsImportedWithItsPartners) {
    auto *a = new CutElement(0, 0, 4);
    a->AddPoint(10, 0);
    auto *b = new CutElement(0, 0, 4);
    b->AddPoint(20, 0);
    b->flags |= OF_B_SIDE;
    a->partnerId = b->id;
    b->partnerId = a->id;
    a->contour.First()->link = b->id; // a point that names another element
    a->RecalcBox();
    b->RecalcBox();
    elementList.Add(a);
    elementList.Add(b);
    ASSERT_EQ(SaveDrawingFile("d:\\work\\pair.tkx"), 1);
    // The ids are noted before the import for comparison with those of the copies.
    uint32_t oldA = a->id, oldB = b->id;
    std::string host = (dir.path / "work" / "pair.tkx").string();
    EXPECT_EQ(MainImportDrawing(host.c_str()), 1);
    ASSERT_EQ(elementList.Count(), 3) << "the two elements and the imported group";
    auto *group = dynamic_cast<Gruppe *>(static_cast<CutObject *>(elementList.Last()));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Count(), 2);
    // The group keeps the order of the file, so its first element is the copy of a and its last
    // the copy of b.
    auto *na = dynamic_cast<CutElement *>(group->First());
    auto *nb = dynamic_cast<CutElement *>(group->Last());
    ASSERT_TRUE(na && nb);
    EXPECT_NE(na->id, oldA);
    EXPECT_EQ(na->partnerId, nb->id);
    EXPECT_EQ(nb->partnerId, na->id);
    EXPECT_EQ(na->contour.First()->link, nb->id);
    EXPECT_NE(na->flags & OF_CHANGED, 0);
    EXPECT_NE(oldB, nb->id);
    EXPECT_TRUE(messageSystem->Transcript().empty());

    // A file of another kind: message 11, nothing imported, the progress window gone.
    WriteText("work/other.tkx", "something else entirely, longer than a header");
    std::string other = (dir.path / "work" / "other.tkx").string();
    // The result is 1 for a refused file as well, just as for the good one above. The refusal
    // shows in message 11 and in the unchanged object count.
    EXPECT_EQ(MainImportDrawing(other.c_str()), 1);
    EXPECT_EQ(messageSystem->Count(11), 1);
    EXPECT_EQ(elementList.Count(), 3);
    EXPECT_EQ(dynamic_cast<IMPORT_WINDOW_2 *>(kit.windows->Front()), nullptr);
}

// MainFirstPoint starts the walk and MainNextPoint moves it on, both returning 0 when there is no
// point. The code is the layer, with 4096 added at the first point of an element: 5 + 4096 here,
// then plain 5.
TEST_F(Filters, TheExportWalkScalesAndMarksTheFirstPointOfEachElement) {
    float x = 0, y = 0;
    int16_t code = 0;
    EXPECT_EQ(MainFirstPoint(&x, &y, &code), 0) << "an empty drawing";
    auto *square = new CutElement(0, 0, 5);
    for (auto [px, py] : {std::pair{10.0f, 0.0f}, {10, 10}, {0, 10}, {0, 0}})
        square->AddPoint(px, py);
    square->Close();
    square->RecalcBox();
    elementList.Add(square);
    exportParams.xScalePercent = 200;
    ASSERT_EQ(MainFirstPoint(&x, &y, &code), 1);
    EXPECT_EQ(code, 5 + 4096);
    // Asked while the walk stands in the square. The constructor's point and the four added ones
    // make five, the last equal to the first, so the count is 4 although the walk delivers all
    // five.
    EXPECT_EQ(MainGetNumPoints(), 4) << "a closed contour counts its seam once";
    int points = 1;
    std::vector<float> xs{x};
    while (MainNextPoint(&x, &y, &code)) {
        EXPECT_EQ(code, 5);
        xs.push_back(x);
        ++points;
    }
    EXPECT_EQ(points, 5);
    // The second point lies at x = 10 mm: at 200 percent that is 20 mm, and 20 / 0.025 = 800.
    EXPECT_FLOAT_EQ(xs[1], 800.0f);
    EXPECT_EQ(MainNextPoint(&x, &y, &code), 0) << "the walk stays at its end";
    // Past the end there is no current element, so the count is 0 and not that of the last
    // element.
    EXPECT_EQ(MainGetNumPoints(), 0);
}

// MainShowBar takes the total first and the part done second: 1 of 3 gives 33, rounded down. A
// total of 0 counts as finished and gives 100, a negative one gives 0, and a part beyond the total
// stops at 100.
TEST_F(Filters, TheProgressWindowRedrawsOnChangeAndStaysOpenOnCancel) {
    MainStartDecode();
    auto *progress = dynamic_cast<IMPORT_WINDOW_2 *>(kit.windows->Front());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(MainShowBar(0, 0), 0);
    EXPECT_EQ(progress->lastPercent, 100);
    MainShowBar(3, 1);
    EXPECT_EQ(progress->lastPercent, 33);
    int paints = progress->barPaints;
    // The same value twice: the first call paints 42 percent, the second finds the percentage
    // unchanged and paints nothing.
    MainShowBar(100, 42);
    MainShowBar(100, 42);
    EXPECT_EQ(progress->barPaints, paints + 1);
    MainShowBar(-5, 1000000000); // absurd values stay within the bar
    EXPECT_EQ(progress->lastPercent, 0);
    MainShowBar(1, 1000000000);
    EXPECT_EQ(progress->lastPercent, 100);
    EXPECT_EQ(MainShowMessage("Kontur 7"), 0);
    // The cancel waits in the queue until a callback looks for it. From then on the callbacks
    // return nonzero, and stopping is left to the module; the window itself goes with
    // MainEndDecode.
    kit.events->Put(UI_EVENT(CMD_CANCEL), Q_END);
    EXPECT_NE(MainShowBar(10, 5), 0) << "the cancel is heard";
    EXPECT_EQ(kit.windows->Index(progress), 0) << "and the window stays";
    EXPECT_NE(MainShowMessage("weiter"), 0);
    MainEndDecode();
    EXPECT_EQ(kit.windows->Index(progress), -1);
}

// Twenty filters are written and the list stops at sixteen. The settings hold no LAST key, so the
// current entry comes from the variable passed in.
TEST_F(Filters, TheChoiceListsSixteenFiltersWithTheLastCurrent) {
    std::string text = "[IMPORT]\r\n";
    for (int n = 1; n <= 20; ++n)
        text += "FILTER" + std::to_string(n) + " = F" + std::to_string(n) + ",F.DLL,*.x,\r\n";
    WriteText(kConfigFileName, text);
    ProFile settings(kConfigFileName);
    settings.SetSection("IMPORT");
    int16_t last = 3;
    auto *choice = new KONTUR_IMPORT(&settings, &last, "IMPORT");
    ASSERT_NE(choice->list, nullptr);
    EXPECT_EQ(choice->list->Count(), 16);
    EXPECT_EQ(choice->text, "IMPORT");
    kit.events->Put(UI_EVENT(CMD_OK), Q_END);
    // Cleared after construction, so that the 3 read at the end must have been written back on OK
    // and is not the starting value left alone.
    last = 0;
    EXPECT_EQ(RunModal(nullptr, choice), 1);
    EXPECT_EQ(last, 3);
}

TEST_F(Filters, TheImportDialogGreysTheCurveResolutionsWithoutTheirEntry) {
    // The dialog works on this object through the pointer, so it has to outlive the dialog.
    ImportParams params;
    params.value14 = 0.5f;
    params.value18 = 2.0f;
    params.flags = IMPORT_JOIN; // no IMPORT_HAS_CRES
    auto *dialog = new IMPORT_WINDOW("Punktliste", "wing", &params);
    for (UI_WINDOW_OBJECT *f :
         {dialog->cresA, dialog->cresB, dialog->cresAChoice, dialog->cresBChoice}) {
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f->woFlags & WOF_NON_SELECTABLE, 0);
    }
    // The title joins the filter's name and the file's name.
    EXPECT_EQ(dialog->text, "Punktliste : wing");
    EXPECT_NE(dialog->joinOn->woStatus & WOS_SELECTED, 0);
    // The join choice is taken at once, even when the dialog is cancelled.
    dialog->Event(UI_EVENT(CMD_JOIN_OFF));
    kit.events->Put(UI_EVENT(CMD_CANCEL), Q_END);
    EXPECT_EQ(RunModal(nullptr, dialog), 0);
    EXPECT_EQ(params.flags & IMPORT_JOIN, 0);
    EXPECT_FLOAT_EQ(params.value14, 0.5f);
    EXPECT_FLOAT_EQ(params.value18, 2.0f);
}

// The stored flag asks for the selection alone, but SetUp has emptied the selection. The control
// is therefore greyed and unmarked, and OK writes that state back. Of the three bits set at the
// start, 0x0010 alone remains.
TEST_F(Filters, TheExportDialogCannotLimitToAnEmptySelection) {
    exportParams.flags = EXPORT_SELECTION | 0x0008 | 0x0010;
    auto *dialog = new EXPORT_WINDOW("Export part.pts");
    ASSERT_NE(dialog->selectionOnly, nullptr);
    EXPECT_NE(dialog->selectionOnly->woFlags & WOF_NON_SELECTABLE, 0);
    EXPECT_EQ(dialog->selectionOnly->woStatus & WOS_SELECTED, 0);
    kit.events->Put(UI_EVENT(CMD_OK), Q_END);
    EXPECT_EQ(RunModal(nullptr, dialog), 1);
    EXPECT_EQ(exportParams.flags, 0x0010) << "bit 1 cleared, bit 8 dropped, higher bits kept";
}

TEST(FilterHelpers, PatternsExtensionsAndTheParameterBlock) {
    // The current pattern moves to the front and the others keep their order; with no current
    // pattern the list stays as it was.
    EXPECT_EQ(PatternsWithCurrentFirst("*.plt;*.hpg;*.hp2", "*.hpg"), "*.hpg;*.plt;*.hp2");
    EXPECT_EQ(PatternsWithCurrentFirst("*.plt;*.hpg", ""), "*.plt;*.hpg");
    // The extension is cut to three characters, and an empty one still adds the dot. A name that
    // has an extension is left alone, and a dot in a folder name, as in O.X, does not count as
    // one.
    EXPECT_EQ(WithDefaultExtension("C:\\OUT\\PART", "PLTX"), "C:\\OUT\\PART.PLT");
    EXPECT_EQ(WithDefaultExtension("C:\\OUT\\PART", ""), "C:\\OUT\\PART.");
    EXPECT_EQ(WithDefaultExtension("C:\\OUT\\PART.HP", "PLT"), "C:\\OUT\\PART.HP");
    EXPECT_EQ(WithDefaultExtension("C:\\O.X\\PART", "PLT"), "C:\\O.X\\PART.PLT");

    ImportParams p;
    p.xScalePercent = 0xFF9C; // -100
    p.yScalePercent = 200;
    p.flags = 0x0191;
    p.joinDistance = 1.0f;
    p.resolution = 0.5f;
    p.value14 = -2.0f;
    p.value18 = 0.0f;
    // The block is packed low byte first and without gaps: three 16-bit values take 6 bytes and
    // four floats 16, which makes 22. The floats start at offset 6, so value14 and value18 lie at
    // offsets 14 and 18.
    const uint8_t expected[kImportParamsBytes] = {0x9C, 0xFF, 0xC8, 0x00, 0x91, 0x01, 0x00, 0x00,
                                                  0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00,
                                                  0x00, 0xC0, 0x00, 0x00, 0x00, 0x00};
    uint8_t bytes[kImportParamsBytes];
    PackImportParams(p, bytes);
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    ImportParams back;
    // Unpacks the expected bytes and not the packed ones, so that matching mistakes in both
    // directions cannot cancel out.
    UnpackImportParams(expected, back);
    EXPECT_TRUE(ImportParams::Equals(back, p));
    EXPECT_FLOAT_EQ(back.value14, -2.0f);

    // An array and not a pointer to a literal, because the text is changed in place. A blank
    // replaces a control character one for one, so the length stays, and the comma is kept.
    char text[] = "a\nb\rc,d";
    BlankControlCharacters(text);
    EXPECT_STREQ(text, "a b c,d");
}

} // namespace
