// The file dialog on the headless screen, over a fresh temporary folder given to drive D: the
// caller's loop takes the selection on OK; typing, Enter, Esc, Tab and clicks in the lists
// change the path, the pattern and the name; drawing files are previewed; files and directories
// are deleted and made; a drive without a disk asks the critical-error question.
#include "ui/file_dialog.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/time.h>

#include "../../document/temp_dir.h"
#include "../../ui/drawing_head.h"
#include "app/loader_tables.h"
#include "document/globals.h"
#include "platform/dos/critical_error.h"
#include "platform/dos/directory.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/image.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/field.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/screen/headless.h"
#include "support/screen_snapshot.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/run_modal.h"

namespace {

constexpr const char *ENTER = "key 0x1C0D\n";
constexpr const char *ESC = "key 0x011B\n";
constexpr const char *TAB = "key 0x0F09\n";

struct FileDialog : ::testing::Test {
    TempDir dir;
    HeadlessScreen screen;
    SnapshotOnFailure snapshot;
    UI_DISPLAY *display = nullptr;
    UI_EVENT_MANAGER *events = nullptr;
    UI_WINDOW_MANAGER *windows = nullptr;
    ZIL_STORAGE storage{J8_BINARY_DIR "/RES_DE.DAT"};
    ZIL_STORAGE *oldStorage = nullptr;
    DIRECTORY_SERVICE *dialog = nullptr;

    void SetUp() override {
        ASSERT_EQ(storage.storageError, ZIL_STORAGE_OK);
        std::filesystem::create_directories(dir.path / "work" / "sub1");
        std::filesystem::create_directories(dir.path / "work" / "Sub2");
        std::filesystem::create_directories(dir.path / "empty");
        // The header as the program writes it, with the DOS end-of-file mark before its NUL.
        WriteAll(dir.File("work/a.tkx"),
                 DrawingHead("J8TKX V3.1\x1A", "Flügel", "Schnitt bei 20 mm"));
        WriteAll(dir.File("work/B.TKX"),
                 DrawingHead("J8TKX V4.5", "123456789012345678901234567890", "", false));
        WriteAll(dir.File("work/notes.txt"), {'x', 'y'});
        DosSetDrive(3, DOS_DRIVE_FIXED, dir.path.string(), true, "DATEN");
        InstallLoaderTables();
        oldStorage = kitResourceStorage;
        kitResourceStorage = &storage;
        SetCurrentScreen(&screen);
        display = new UI_DISPLAY(4);
        events = new UI_EVENT_MANAGER(display);
        events->Add(new UID_KEYBOARD);
        events->Add(new UID_MOUSE);
        windows = new UI_WINDOW_MANAGER(display, events);
        screen.exhausted = [] { throw std::runtime_error("script exhausted"); };
        messageSystem->Reset();
        basicOptions = 0;
        criticalErrorFlag = 0;
        dialog = new DIRECTORY_SERVICE;
        ASSERT_EQ(dialog->woStatus & WOS_READ_ERROR, 0) << dialog->loadError;
    }
    void TearDown() override {
        if (windows && windows->Index(dialog) >= 0) windows->Subtract(dialog);
        delete dialog;
        delete windows;
        delete events;
        delete display;
        SetCurrentScreen(nullptr);
        kitResourceStorage = oldStorage;
        DosResetDrives();
        messageSystem->Reset();
        criticalErrorFlag = 0;
    }
    void Script(const std::string &text) {
        std::string error;
        ASSERT_TRUE(screen.AddScript(text, &error)) << error;
    }
    // The caller's loop: every OK takes the selection and closes the dialog.
    std::string Run() {
        windows->Add(dialog);
        std::string chosen;
        while (windows->Index(dialog) >= 0) {
            UI_EVENT event;
            if (events->Get(event) != KIT_GET_OK) break;
            if (event.type == CMD_OK) {
                char buffer[80];
                dialog->GetSelection(buffer);
                chosen = buffer;
                events->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
            }
            windows->Event(event);
        }
        return chosen;
    }
    // Handles what is queued, with the dialog on the screen.
    // Handles the script's input and what is queued, with the dialog on the screen.
    void Settle() {
        if (windows->Index(dialog) < 0) windows->Add(dialog);
        for (;;) {
            UI_EVENT event;
            if (events->Get(event, Q_NO_BLOCK) == KIT_GET_OK)
                windows->Event(event);
            else if (screen.ScriptDone())
                break;
        }
    }
    static std::vector<std::string> Texts(UIW_WINDOW *list) {
        std::vector<std::string> texts;
        for (UI_WINDOW_OBJECT *o = list->First(); o; o = o->Next())
            texts.push_back(o->text);
        return texts;
    }
    DIRECTORY_LIST *List(uint16_t number) {
        return dynamic_cast<DIRECTORY_LIST *>(dialog->Get(number));
    }
    std::string NameField() { return dialog->fileNameField->text; }
    std::string Erase(int n) {
        std::string keys;
        for (int i = 0; i < n; ++i)
            keys += "key 0x0E08\n";
        return keys;
    }
    // A click on line `line` of a list.
    std::string Click(DIRECTORY_LIST *list, int line) {
        UI_REGION area = list->ItemArea();
        int y = area.top + line * (KitLineHeight(list) + 2) + 3;
        return "click " + std::to_string(area.left + 20) + " " + std::to_string(y) + "\n";
    }
};

using V = std::vector<std::string>;

TEST_F(FileDialog, StartPathAndFiltersFillTheLists) {
    dialog->Open("Zeichnung laden");
    dialog->SetPathAndFilter("D:\\WORK\\A.TKX", "*.tkx;*.txt");
    EXPECT_EQ(dialog->text, "Zeichnung laden");
    EXPECT_STREQ(dialog->path, "d:\\work\\");
    EXPECT_STREQ(dialog->pattern, "*.tkx");
    EXPECT_EQ(Texts(List(100)), (V{"*.tkx", "*.txt"}));
    EXPECT_EQ(Texts(List(103)), (V{"a.tkx", "b.tkx"}));
    ASSERT_NE(List(103)->Current(), nullptr);
    EXPECT_EQ(List(103)->Current()->text, "a.tkx") << "the start name is the current file";
    char size[16];
    std::snprintf(size, sizeof size, "%7ld ",
                  long(std::filesystem::file_size(dir.path / "work/a.tkx")));
    EXPECT_EQ(List(103)->First()->stringID.substr(0, 8), size)
        << "the size comes first in the details: " << List(103)->First()->stringID;
    EXPECT_EQ(Texts(List(105)), (V{"d:", "work", "sub1", "sub2"}));
    EXPECT_EQ(List(105)->Current()->text, "work");
    EXPECT_GE(dialog->Index(dialog->previewCheck), 0) << "drawings can be previewed";
    V drives = Texts(List(104));
    EXPECT_NE(std::find(drives.begin(), drives.end(), "d:  DATEN"), drives.end());
    EXPECT_EQ(List(104)->Current()->text, "d:  DATEN");

    // Without the drawing pattern there is no preview check box; a name the list lacks makes no
    // button current.
    dialog->SetPathAndFilter("d:\\work\\missing.txt", "*.txt");
    EXPECT_LT(dialog->Index(dialog->previewCheck), 0);
    EXPECT_EQ(Texts(List(103)), (V{"notes.txt"}));
    EXPECT_EQ(List(103)->Current(), nullptr);
    EXPECT_EQ(NameField(), "missing.txt");
}

TEST_F(FileDialog, TypedNamesPathsAndPatterns) {
    dialog->Open("Laden");
    dialog->SetPathAndFilter("d:\\work\\", "*.tkx");
    KitSetCurrent(dialog, dialog->fileNameField);
    struct Case {
        const char *name;
        std::string keys;
        const char *path;    // the path afterwards
        const char *pattern; // the pattern afterwards
        V files;
    } cases[] = {
        {"a subdirectory", Erase(3) + "type sub1\\\n" + ENTER, "d:\\work\\sub1\\", "*.tkx", {}},
        {"back up, with a wildcard name",
         "type ..\\*.txt\n" + std::string(ENTER),
         "d:\\work\\",
         "*.txt",
         {"notes.txt"}},
        {"an absolute path", Erase(5) + "type \\empty\\\n" + ENTER, "d:\\empty\\", "*.txt", {}},
        {"never above the root",
         "type ..\\..\\..\\work\\*.tkx\n" + std::string(ENTER),
         "d:\\work\\",
         "*.tkx",
         {"a.tkx", "b.tkx"}},
    };
    windows->Add(dialog);
    for (const Case &c : cases) {
        Script(c.keys);
        Settle();
        EXPECT_STREQ(dialog->path, c.path) << c.name;
        EXPECT_STREQ(dialog->pattern, c.pattern) << c.name;
        EXPECT_EQ(Texts(List(103)), c.files) << c.name;
    }
    // A plain name and Enter is the choice; the caller's loop takes it and closes the dialog.
    windows->Subtract(dialog);
    Script(Erase(5) + "type wing.tkx\n" + ENTER);
    EXPECT_EQ(Run(), "d:\\work\\wing.tkx");
    EXPECT_LT(windows->Index(dialog), 0);
}

// A name typed with its folder and Enter: the dialog goes to the folder and takes the name there,
// once; the name field holds the name alone.
TEST_F(FileDialog, ANameTypedWithItsFolderIsTheChoice) {
    dialog->Open("Speichern unter");
    KitSetCurrent(dialog, dialog->fileNameField);
    // Typed in the folder work of drive D each time: what was typed, the path of the choice.
    const std::pair<const char *, const char *> cases[] = {
        {"d:\\work\\sub1\\shapes.tkx", "d:\\work\\sub1\\shapes.tkx"},
        {"sub2\\wing.tkx", "d:\\work\\sub2\\wing.tkx"},
        {"\\empty\\Part7.TKX", "d:\\empty\\Part7.TKX"},
    };
    for (const auto &[typed, chosen] : cases) {
        dialog->SetPathAndFilter("d:\\work\\", "*.tkx");
        Script(Erase(8) + "type " + typed + "\n" + ENTER);
        EXPECT_EQ(Run(), chosen) << typed;
        const std::string name = chosen;
        EXPECT_EQ(NameField(), name.substr(name.rfind('\\') + 1)) << typed;
    }
}

TEST_F(FileDialog, ATypedNameKeepsItsCaseAndAnExistingFileIsFoundInAnyCase) {
    dialog->Open("Speichern unter");
    dialog->SetPathAndFilter("d:\\work\\", "*.tkx");
    struct Case {
        const char *typed; // over the marked pattern the dialog opens with
        const char *chosen;
        std::string hostFile; // what the choice opens on the disk, below the drive's folder
    } cases[] = {
        {"Part7", "d:\\work\\Part7", "work/Part7"},
        {"SUB2\\Part7", "d:\\work\\sub2\\Part7", "work/Sub2/Part7"},
        {"b.tkx", "d:\\work\\b.tkx", "work/B.TKX"},
        {"A.TKX", "d:\\work\\A.TKX", "work/a.tkx"},
    };
    for (const Case &c : cases) {
        if (std::strchr(c.typed, '\\')) {
            // Enter on a path changes the directory; the OK button takes it as the choice.
            dialog->fileNameField->Information(I_SET_TEXT, const_cast<char *>(c.typed));
            events->Put(UI_EVENT(CMD_OK));
        } else {
            Script(std::string("type ") + c.typed + "\n" + ENTER);
        }
        EXPECT_EQ(Run(), c.chosen) << c.typed;
        EXPECT_EQ(DosHostPath(c.chosen), (dir.path / c.hostFile).string()) << c.typed;
    }
}

TEST_F(FileDialog, OkButtonResolvesTheNameAndEscCancels) {
    dialog->Open("Laden");
    dialog->SetPathAndFilter("d:\\work\\sub1\\", "*.tkx");
    dialog->fileNameField->Information(I_SET_TEXT, const_cast<char *>("..\\a.tkx"));
    // The OK button takes the name as opening it from the path would: no further.
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(Run(), "d:\\work\\a.tkx");
    dialog->fileNameField->Information(I_SET_TEXT, const_cast<char *>("c:\\tmp\\x.tkx"));
    events->Put(UI_EVENT(CMD_OK));
    EXPECT_EQ(Run(), "c:\\tmp\\x.tkx") << "an absolute path is the operator's choice";
    Script(ESC);
    EXPECT_EQ(Run(), "");
    EXPECT_LT(windows->Index(dialog), 0) << "Esc takes the dialog off the screen";
}

TEST_F(FileDialog, PickingInTheListsWithTheMouse) {
    dialog->Open("Laden");
    dialog->SetPathAndFilter("d:\\work\\", "*.tkx;*.txt");
    windows->Add(dialog);
    // A click on the second file puts its name in the field; a click on a filter shows its
    // files; a click on a subdirectory only makes it current, a double click goes there; a
    // double click on the drive's path button goes back to the root.
    Script(Click(List(103), 1));
    Settle();
    EXPECT_EQ(NameField(), "b.tkx");
    Script(Click(List(100), 1));
    Settle();
    EXPECT_STREQ(dialog->pattern, "*.txt");
    EXPECT_EQ(NameField(), "*.txt");
    EXPECT_EQ(Texts(List(103)), (V{"notes.txt"}));
    Script(Click(List(100), 0));
    Settle();
    EXPECT_EQ(Texts(List(103)), (V{"a.tkx", "b.tkx"}));
    Script(Click(List(105), 3));
    Settle();
    EXPECT_STREQ(dialog->path, "d:\\work\\");
    Script(Click(List(105), 3) + Click(List(105), 3));
    Settle();
    EXPECT_STREQ(dialog->path, "d:\\work\\sub2\\");
    Script(Click(List(105), 0) + Click(List(105), 0));
    Settle();
    EXPECT_STREQ(dialog->path, "d:\\");
    EXPECT_EQ(Texts(List(105)), (V{"d:", "empty", "work"}));
    // A double click on a file is OK.
    dialog->SetPathAndFilter("d:\\work\\", nullptr);
    windows->Subtract(dialog);
    Script(Click(List(103), 0) + Click(List(103), 0));
    EXPECT_EQ(Run(), "d:\\work\\a.tkx");
}

TEST_F(FileDialog, PreviewOfDrawingFiles) {
    delete dialog; // it stores its check box in the option word
    basicOptions = OPT_FILE_PREVIEW;
    dialog = new DIRECTORY_SERVICE;
    dialog->Open("Laden");
    dialog->SetPathAndFilter("d:\\work\\a.tkx", "*.tkx;*.*");
    windows->Add(dialog);
    Settle();
    EXPECT_TRUE(dialog->PreviewShown());
    ASSERT_NE(dialog->PreviewPicture(), nullptr);
    EXPECT_EQ(dialog->PreviewPicture()->width, 4);
    EXPECT_EQ(dialog->VersionText(), "J8TKX V3.1");
    EXPECT_EQ(dialog->VersionColour(), KIT_BLACK);
    EXPECT_EQ(dialog->descriptionLine->text, "Flügel");
    ASSERT_NE(dialog->Comment(), nullptr);
    EXPECT_STREQ(dialog->Comment(), "Schnitt bei 20 mm");
    EXPECT_EQ(dialog->commentButton->woFlags & WOF_NON_SELECTABLE, 0);
    EXPECT_LT(dialog->Index(dialog->detailControls[1]), 0) << "the plain details are out";
    // The picture lies at the inner top-left of its control.
    UI_REGION r = dialog->previewControl->region;
    EXPECT_EQ(GfxGetPixel(r.left + 1, r.top + 1), 9);
    EXPECT_EQ(GfxGetPixel(r.left + 2, r.top + 1), 12);

    // A newer version in brackets and red; a long description cut; no stored picture.
    dialog->SetPathAndFilter("d:\\work\\b.tkx", nullptr);
    EXPECT_EQ(dialog->VersionText(), "(J8TKX V4.5)");
    EXPECT_EQ(dialog->VersionColour(), 12);
    EXPECT_EQ(dialog->descriptionLine->text, "12345678901234567890...");
    EXPECT_EQ(dialog->PreviewPicture(), nullptr);
    EXPECT_EQ(dialog->Comment(), nullptr);
    EXPECT_NE(dialog->commentButton->woFlags & WOF_NON_SELECTABLE, 0);
    // Something that is no drawing: no version, no description.
    dialog->SetPathAndFilter("d:\\work\\notes.txt", nullptr);
    EXPECT_EQ(dialog->VersionText(), "");
    EXPECT_EQ(dialog->descriptionLine->text, "");

    // The check box switches back to the plain details and is remembered from run to run.
    KitSetCurrent(dialog, dialog->previewCheck);
    dialog->previewCheck->Event(UI_EVENT(KIT_EVENT_SELECT));
    Settle();
    EXPECT_FALSE(dialog->PreviewShown());
    EXPECT_GE(dialog->Index(dialog->detailControls[1]), 0);
    // Day, month and year, as the program writes dates elsewhere.
    std::tm when{};
    when.tm_year = 2026 - 1900, when.tm_mon = 11, when.tm_mday = 27, when.tm_hour = 9;
    when.tm_min = 5, when.tm_isdst = -1;
    struct timeval times[2] = {{std::mktime(&when), 0}, {std::mktime(&when), 0}};
    ASSERT_EQ(utimes(dir.File("work/notes.txt").c_str(), times), 0);
    dialog->SetPathAndFilter("d:\\work\\notes.txt", nullptr);
    EXPECT_EQ(dialog->detailControls[1]->text, "2") << "the size";
    EXPECT_EQ(dialog->detailControls[3]->text, "27-12-26  9:05");
    windows->Subtract(dialog);
    delete dialog;
    dialog = nullptr;
    EXPECT_EQ(basicOptions & OPT_FILE_PREVIEW, 0);
}

TEST_F(FileDialog, DeleteOffersTheDirectoryOrTheFile) {
    dialog->Open("Laden");
    dialog->SetPathAndFilter("d:\\empty\\", nullptr);
    windows->Add(dialog);
    // An empty directory: "no" keeps it, "yes" removes it and goes to its parent.
    messageSystem->Script({ANSWER_NO, ANSWER_YES});
    events->Put(UI_EVENT(FD_DELETE));
    Settle();
    ASSERT_EQ(messageSystem->Transcript().size(), 1u);
    EXPECT_EQ(messageSystem->Transcript()[0].number, 4);
    EXPECT_EQ(messageSystem->Transcript()[0].text, "\\empty");
    EXPECT_TRUE(std::filesystem::exists(dir.path / "empty"));
    events->Put(UI_EVENT(FD_DELETE));
    Settle();
    EXPECT_FALSE(std::filesystem::exists(dir.path / "empty"));
    EXPECT_STREQ(dialog->path, "d:\\");
    // At the root the file named in the field is offered; a file goes on "yes".
    WriteAll(dir.File("old.tkx"), {1});
    dialog->SetPathAndFilter("d:\\old.tkx", nullptr);
    messageSystem->Reset();
    messageSystem->Script({ANSWER_YES});
    events->Put(UI_EVENT(FD_DELETE));
    Settle();
    ASSERT_EQ(messageSystem->Transcript().size(), 1u);
    EXPECT_EQ(messageSystem->Transcript()[0].text, "old.tkx");
    EXPECT_FALSE(std::filesystem::exists(dir.path / "old.tkx"));
    EXPECT_EQ(Texts(List(103)), V{});
    // A name with a path in it is never deleted.
    messageSystem->Reset();
    dialog->fileNameField->Information(I_SET_TEXT, const_cast<char *>("work\\notes.txt"));
    events->Put(UI_EVENT(FD_DELETE));
    Settle();
    EXPECT_TRUE(messageSystem->Transcript().empty());
    EXPECT_TRUE(std::filesystem::exists(dir.path / "work" / "notes.txt"));
}

TEST_F(FileDialog, NewDirectoryIsTypedIntoItsDialog) {
    dialog->Open("Sichern");
    dialog->SetPathAndFilter("d:\\work\\", nullptr);
    windows->Add(dialog);
    // Ten letters typed, eight taken; Tab to OK and Enter.
    Script("type Projekt1X\n" + std::string(TAB) + ENTER);
    events->Put(UI_EVENT(FD_NEW_DIRECTORY));
    Settle();
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "work" / "Projekt1"));
    EXPECT_STREQ(dialog->path, "d:\\work\\projekt1\\");
    // Esc in the small dialog makes nothing.
    Script("type abc\n" + std::string(ESC));
    events->Put(UI_EVENT(FD_NEW_DIRECTORY));
    Settle();
    EXPECT_FALSE(std::filesystem::exists(dir.path / "work" / "Projekt1" / "abc"));
    EXPECT_STREQ(dialog->path, "d:\\work\\projekt1\\");
}

TEST_F(FileDialog, DriveWithoutDiskAsksAndKeepsThePath) {
    DosSetDrive(0, DOS_DRIVE_REMOVABLE, dir.path.string(), false);
    dialog->FillDrives();
    EXPECT_EQ(List(104)->First()->text, "a:") << "removable drives show no label";
    dialog->Open("Laden");
    dialog->SetPathAndFilter("d:\\work\\", "*.tkx");
    windows->Add(dialog);
    KitSetCurrent(dialog, dialog->fileNameField);
    // Retry once, then cancel: the drive and the path stay.
    messageSystem->Script({ANSWER_RETRY, ANSWER_CANCEL});
    Script(Erase(5) + "type a:\n" + ENTER);
    Settle();
    ASSERT_EQ(messageSystem->Transcript().size(), 2u);
    EXPECT_EQ(messageSystem->Transcript()[0].number, 35);
    EXPECT_EQ(messageSystem->Transcript()[0].text, "A") << "the drive letter";
    EXPECT_EQ(dialog->drive, 3);
    EXPECT_STREQ(dialog->path, "d:\\work\\");
    // With the disk in, the drive changes to its root.
    DosSetDrive(0, DOS_DRIVE_REMOVABLE, dir.path.string(), true);
    Script("type a:\n" + std::string(ENTER));
    Settle();
    EXPECT_EQ(dialog->drive, 0);
    EXPECT_STREQ(dialog->path, "a:\\");
}

TEST(FileDialogProbes, DriveKinds) {
    DosSetDrive(0, DOS_DRIVE_REMOVABLE, "/", false);
    DosSetDrive(7, DOS_DRIVE_NETWORK, "/");
    struct Case {
        int16_t drive;
        int16_t kind;
    } cases[] = {{0, DRIVE_REMOVABLE}, {1, 0}, {2, DRIVE_FIXED}, {7, DRIVE_NETWORK}, {9, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(GetDriveKind(c.drive), c.kind) << c.drive;
    EXPECT_EQ(DriveIoctl(3, 7), -1) << "only subfunctions 8 and 9";
    DosResetDrives();
}

} // namespace
