// Start-up, main loop and shutdown.
#include "app/start_up.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/loader_tables.h"
#include "app/main_window.h"
#include "app/program_hooks.h"
#include "app/recent_files.h"
#include "document/import_list.h"
#include "document/undo.h"
#include "machine/cut_launcher.h"
#include "machine/cut_link.h"
#include "machine/hw.h"
#include "machine/io_manager.h"
#include "machine/run/cut_run.h"
#include "machine/shared_data.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/font.h"
#include "platform/gfx/image.h"
#include "platform/gfx/surface.h"
#include "platform/kit/cursor.h"
#include "platform/kit/display.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/frame.h"
#include "platform/kit/keyboard.h"
#include "platform/kit/language.h"
#include "platform/kit/storage.h"
#include "platform/kit/window_manager.h"
#include "platform/pc/machine_devices.h"
#include "platform/screen/screen.h"
#include "ui/compiled_fonts.h"
#include "ui/error_fatal.h"
#include "ui/error_win.h"
#include "ui/help_dialogs.h"
#include "ui/help_system.h"
#include "ui/line_float.h"
#include "ui/machine_loop_input.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/status_fields.h"

char resourceFileName[80] = "";
// A resource file of the folder that the choice refused for its contents.
static char refusedResourceFile[80] = "";
int16_t guardsEnabled = 1;
int16_t displayMode = DISPLAY_VGA;
UI_DISPLAY *guiDisplay = nullptr;
UI_EVENT_MANAGER *guiEventManager = nullptr;
UI_WINDOW_MANAGER *guiWindowManager = nullptr;
void (*exitHandlerTraceForTest)(const char *name) = nullptr;
void (*mainWindowBuiltForTest)() = nullptr;

namespace {

// The program ended during a move the last time: the position is uncertain.
constexpr int MSG_POSITION_UNCERTAIN = 127;

// What start-up made beside the globals, and what it replaced, so that the exit handlers can
// put things back.
std::unique_ptr<Screen> screen;
ZIL_STORAGE *resourceStorage = nullptr;
ImportListe *startImportList = nullptr;
MY_ERROR_SYSTEM *startMessageSystem = nullptr;
KitMessagePresenter *messagePresenter = nullptr;

void Trace(const char *name) {
    if (exitHandlerTraceForTest) exitHandlerTraceForTest(name);
}

bool IsOption(const char *arg) {
    return arg[0] == '-' || arg[0] == '/';
}

bool IsLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool Exists(const char *name) {
    struct stat st;
    return name[0] && stat(name, &st) == 0;
}

// ISO 8859-1 to the text screen's UTF-8.
std::string ToTerminal(const char *latin1) {
    std::string out;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(latin1); *p; ++p) {
        if (*p < 0x80) {
            out += char(*p);
        } else {
            out += char(0xC0 | *p >> 6);
            out += char(0x80 | (*p & 0x3F));
        }
    }
    return out;
}

// Start-up messages kept for the program's screen, in the order they came.
struct ScreenNote {
    std::string text;
    bool escEnds;
};
std::vector<ScreenNote> screenNotes;

constexpr uint16_t kEscKey = 0x011B;
constexpr uint16_t kExitKey = 0x6B00; // Alt+F4, also what closing the window gives

std::string FormatMessageList(int n, va_list args) {
    const char *text = messageTable ? messageTable->GetMessage(uint16_t(n)) : nullptr;
    if (!text) return {};
    char out[512];
    std::vsnprintf(out, sizeof out, text, args);
    return out;
}

// The machine settings file is missing or damaged: the operator is asked on the program's
// screen whether to go on with defaults; until then the machine object keeps the file as it is.
bool damagedMachineFile = false;

bool NoteMissingMachineFile() {
    NoteForScreen(true, TEXT_NO_MACHINE_FILE);
    return true;
}

bool NoteDamagedMachineFile() {
    NoteForScreen(true, TEXT_DAMAGED_MACHINE_FILE);
    damagedMachineFile = true;
    return true;
}

// The words of the text in lines no wider than width pixels in the kit's font 0; line breaks
// of the text stay, and a word wider than a line stands alone.
std::vector<std::string> WrapText(const std::string &text, int width) {
    std::vector<std::string> lines;
    std::string line, word;
    auto endWord = [&] {
        if (word.empty()) return;
        std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && guiDisplay->TextWidth(longer.c_str()) > width) {
            lines.push_back(line);
            longer = word;
        }
        line = longer;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\n') {
            endWord();
            if (c == '\n' && !line.empty()) {
                lines.push_back(line);
                line.clear();
            }
        } else {
            word += c;
        }
    }
    endWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The note in a framed box in the middle of the screen.
void DrawScreenNote(const std::string &text) {
    std::vector<std::string> lines = WrapText(text, guiDisplay->columns - 96);
    int font = guiDisplay->fontTable[0].font;
    int lineHeight = GfxFontHeight(font) + 4;
    int widest = 0;
    for (const std::string &l : lines)
        widest = std::max(widest, guiDisplay->TextWidth(l.c_str()));
    int width = widest + 32, height = int(lines.size()) * lineHeight + 24;
    int left = (guiDisplay->columns - width) / 2, top = (guiDisplay->lines - height) / 2;
    gfxClipRect = GfxRect{0, 0, int16_t(guiDisplay->columns - 1), int16_t(guiDisplay->lines - 1)};
    GfxFillRectangle(left, top, left + width - 1, top + height - 1, 7);
    GfxRectangle(left, top, left + width - 1, top + height - 1, 0);
    GfxRectangle(left + 2, top + 2, left + width - 3, top + height - 3, 0);
    for (size_t i = 0; i < lines.size(); ++i)
        GfxDrawText(font, left + 16, top + 12 + int(i) * lineHeight, lines[i].c_str(), 0);
    screen->Flush();
}

// The next key from the event manager; 0 when no more input can come. Other events go to the
// window manager; when it answers the exit code (the window was closed), -1.
int WaitForScreenKey() {
    UI_EVENT event;
    while (guiEventManager->Get(event, Q_BLOCK) == KIT_GET_OK) {
        if (event.type == KIT_EVENT_KEY) return uint16_t(event.rawCode);
        if (guiWindowManager && guiWindowManager->Event(event) == KIT_EVENT_EXIT) return -1;
    }
    return 0;
}

} // namespace

std::string FormatMessage(int n, ...) {
    va_list args;
    va_start(args, n);
    std::string text = FormatMessageList(n, args);
    va_end(args);
    return text;
}

void NoteForScreen(bool escEnds, int n, ...) {
    va_list args;
    va_start(args, n);
    std::string text = FormatMessageList(n, args);
    va_end(args);
    if (!text.empty()) screenNotes.push_back({text, escEnds});
}

int ShowScreenNotes() {
    std::vector<ScreenNote> notes;
    notes.swap(screenNotes);
    if (!guiDisplay || !guiEventManager || !screen) return -1;
    for (const ScreenNote &note : notes) {
        DrawScreenNote(note.text);
        int key = WaitForScreenKey();
        if (key < 0 || key == kExitKey) return 0;
        if (key == kEscKey && note.escEnds) return 1;
    }
    return -1;
}

namespace {

// The handle test: open a file again and again, up to 40 times, until an open fails.
int CountOpenableFiles(const char *name) {
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 64 && limit.rlim_max >= 64) {
        limit.rlim_cur = 64;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    std::vector<int> handles;
    while (handles.size() < 40) {
        int fd = open(name, O_RDONLY);
        if (fd <= 0) break;
        handles.push_back(fd);
    }
    int count = int(handles.size());
    while (!handles.empty()) {
        close(handles.back());
        handles.pop_back();
    }
    return count;
}

void ShowLogo(const char *name, int x, int y) {
    ZIL_STORAGE_OBJECT object(*resourceStorage, name, ZIL_CLASS_IMAGE);
    if (object.objectError) return;
    uint16_t unused;
    uint8_t header[GFX_IMAGE_HEADER_SIZE];
    GfxImage image;
    if (object.Load(&unused) < 0 || object.Load(header, 1, GFX_IMAGE_HEADER_SIZE) < 0 ||
        GfxDecodeImageHeader(header, image) != GFX_IMAGE_OK)
        return;
    uint32_t words = GfxImageHeaderDataSize(header) / 2 + 1;
    if (words * 2 > object.Remaining()) return;
    std::vector<uint8_t> pixels(words * 2);
    if (object.Load(pixels.data(), 2, int(words)) < 0) return;
    std::copy_n(pixels.begin(), image.DataSize(), image.data.begin());
    GfxPutImage(&image, x, y, GFX_PUT_CENTRED | GFX_PUT_COPY);
}

// The picture of every window's system button, "syslogo" of the resource file's bitmaps; a
// missing or short one leaves the button its bar.
void LoadSystemButtonImage() {
    systemButtonImage = {};
    DIRECTORY_IMAGE image;
    if (!LoadIndexImage("syslogo", image)) return;
    systemButtonImage.width = image.width;
    systemButtonImage.height = image.height;
    systemButtonImage.pixels.assign(image.pixels.begin(), image.pixels.end());
}

} // namespace

void ResetStartUpValues() {
    resourceFileName[0] = '\0';
    guardsEnabled = 1;
    displayMode = DISPLAY_VGA;
    helpEditMode = 0;
    languageCode = 0;
    swapFileSize = 0;
}

void CommandLineFirstPass(int argc, char **argv) {
    resourceFileName[0] = '\0';
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!IsOption(arg)) continue;
        switch (std::tolower(static_cast<unsigned char>(arg[1]))) {
        case 'f':
            guardsEnabled = 0;
            break;
        case 'l': {
            // File names are compared without regard to case, as DOS does; the files are
            // named in upper case.
            std::string code = arg + 2;
            for (char &c : code)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            std::snprintf(resourceFileName, sizeof resourceFileName, "RES_%s.DAT", code.c_str());
            if (IsLetter(arg[2]) && IsLetter(arg[3]))
                languageCode = uint16_t(std::toupper(static_cast<unsigned char>(arg[2])) << 8 |
                                        std::toupper(static_cast<unsigned char>(arg[3])));
            break;
        }
        case 'r': {
            char path[256] = "";
            if (std::sscanf(arg + 2, "%255s", path) == 1 && Exists(path) &&
                std::strlen(path) < sizeof resourceFileName)
                std::strcpy(resourceFileName, path);
            break;
        }
        default:
            break;
        }
    }
}

bool CommandLineSecondPass(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!IsOption(arg)) return false;
        switch (std::tolower(static_cast<unsigned char>(arg[1]))) {
        case 'f':
            guardsEnabled = 0;
            break;
        case 'l':
        case 'r':
            break;
        case 'h':
            if (arg[2] == '1')
                displayMode = DISPLAY_800;
            else if (arg[2] == '2')
                displayMode = DISPLAY_1024;
            else if (arg[2] == 'e')
                helpEditMode = 1;
            break;
        case 'v':
            displayMode = int16_t(displayMode | DISPLAY_FLAG_V);
            break;
        default:
            return false;
        }
    }
    return true;
}

int CountryCode() {
    const char *names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char *n : names) {
        const char *v = std::getenv(n);
        if (!v || !*v) continue;
        std::string s = v;
        if (s.rfind("de_AT", 0) == 0) return 43;
        if (s.rfind("de_CH", 0) == 0) return 41;
        if (s.rfind("de", 0) == 0) return 49;
        return 1;
    }
    return 1;
}

void ChooseResourceFile(int countryCode) {
    refusedResourceFile[0] = '\0';
    if (!resourceFileName[0] && (countryCode == 41 || countryCode == 43 || countryCode == 49)) {
        std::strcpy(resourceFileName, "RES_DE.DAT");
        CheckResourceFile("RES_DE.DAT", resourceFileName, &languageCode);
    }
    if (resourceFileName[0] && Exists(resourceFileName)) return;
    // The first resource file of the current directory; names as DOS matches them, in a fixed
    // order.
    std::vector<std::string> names;
    if (DIR *dir = opendir(".")) {
        while (dirent *e = readdir(dir)) {
            std::string n = e->d_name;
            if (n.size() >= 8 && strncasecmp(n.c_str(), "RES_", 4) == 0 &&
                strcasecmp(n.c_str() + n.size() - 4, ".DAT") == 0)
                names.push_back(n);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string &n : names) {
        struct stat st;
        if (stat(n.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (CheckResourceFile(n.c_str(), resourceFileName, &languageCode)) return;
        if (!refusedResourceFile[0] && n.size() < sizeof refusedResourceFile)
            std::strcpy(refusedResourceFile, n.c_str());
    }
}

const char *ResourceFileTried() {
    return resourceFileName[0] ? resourceFileName : refusedResourceFile;
}

int32_t SwapFileSizeFor(int64_t freeDiskBytes) {
    if (freeDiskBytes <= 2097152) return 0;
    int64_t size = 2097152;
    if (freeDiskBytes < 4194304) size = freeDiskBytes / 2 / 1048576 * 1048576;
    return size > 1048576 ? int32_t(size) : 0;
}

void PrintMessage(int n, ...) {
    va_list args;
    va_start(args, n);
    std::string text = FormatMessageList(n, args);
    va_end(args);
    std::printf("%s", ToTerminal(text.c_str()).c_str());
    std::fflush(stdout);
}

void PrintUsage() {
    std::printf("\a\nJ8CUT %s %s\n\n", "4-Achsen-Schneideprogramm", "Version 4.6");
    PrintMessage(TEXT_USAGE);
    std::exit(1);
}

void AtExitSwap() {
    Trace("AtExitSwap");
    // There is no virtual-memory swap file to give back on this system.
    swapFileSize = 0;
}

void AtExitStorage() {
    Trace("AtExitStorage");
    if (kitResourceStorage == resourceStorage) kitResourceStorage = nullptr;
    if (kitLanguageStorage == resourceStorage) kitLanguageStorage = nullptr;
    ZIL_LANGUAGE::ResetKitTexts();
    delete resourceStorage;
    resourceStorage = nullptr;
    delete messageTable;
    messageTable = nullptr;
}

void AtExitMachine() {
    Trace("AtExitMachine");
    delete machineObject;
    machineObject = nullptr;
}

void AtExitLists() {
    Trace("AtExitLists");
    if (startImportList) {
        delete importList;
        importList = startImportList;
        startImportList = nullptr;
    }
    delete recentFiles;
    recentFiles = nullptr;
}

void AtExitGui() {
    Trace("AtExitGui");
    RemoveProgramHooks();
    delete ioManager;
    ioManager = nullptr;
    if (startMessageSystem) {
        delete messageSystem;
        messageSystem = startMessageSystem;
        startMessageSystem = nullptr;
    }
    delete messagePresenter;
    messagePresenter = nullptr;
    delete kitHelpSystem;
    kitHelpSystem = nullptr;
    delete guiWindowManager;
    guiWindowManager = nullptr;
    systemButtonImage = {};
    delete guiEventManager;
    guiEventManager = nullptr;
    delete guiDisplay;
    guiDisplay = nullptr;
    RemoveMachineInputPoller();
    SetCurrentScreen(nullptr);
    screen.reset();
}

// Takes events and routes them until the window manager answers the exit code.
static int MainLoop() {
    UI_EVENT event;
    EVENT_TYPE answer;
    do {
        if (guiEventManager->Get(event, Q_BLOCK) == KIT_GET_NO_INPUT) {
            std::printf("keine Eingabe mehr\n");
            std::exit(3);
        }
        answer = guiWindowManager->Event(event);
    } while (answer != KIT_EVENT_EXIT);
    return 0;
}

int J8CutMain(int argc, char **argv) {
    // 1, 2: a swap file only when memory is short; this system pages by itself, so the size it
    // would take is never used.
    swapFileSize = 0;
    std::atexit(AtExitSwap);
    // The lower layers reach the messages, the layer bar, the machine object and the editor
    // through their hooks from the first settings they read on.
    InstallLayerHooks();

    // 3 to 5: the resource file.
    CommandLineFirstPass(argc, argv);
    ChooseResourceFile(resourceFileName[0] ? 0 : CountryCode());

    // 6, 7: the resource storage and its texts.
    std::atexit(AtExitStorage);
    // No name at all is no file; the storage is not asked to search for it.
    if (resourceFileName[0]) resourceStorage = new ZIL_STORAGE(resourceFileName, UIS_READ);
    if (!resourceStorage || resourceStorage->storageError != ZIL_STORAGE_OK) {
        // The file that was tried is named; one that is there was refused by its contents.
        const char *tried = ResourceFileTried();
        if (tried[0] && Exists(tried))
            std::printf("Resourcedatei %s ist beschädigt oder keine Resourcedatei dieses "
                        "Programms\n",
                        tried);
        else
            std::printf("Resourcedatei %s nicht gefunden\n", tried[0] ? tried : "RES_??.DAT");
        return -1;
    }
    kitResourceStorage = kitLanguageStorage = resourceStorage;
    ZIL_LANGUAGE::ResetKitTexts();
    messageTable = new ZIL_LANGUAGE("MESSAGES", resourceStorage);

    // 8: enough files can be open at once. The undo file exists from the undo buffer's start;
    // where it could not be made, the resource file serves.
    if (guardsEnabled == 1) {
        const char *probe = Exists(undoBuffer.FileName().c_str()) ? undoBuffer.FileName().c_str()
                                                                  : resourceFileName;
        if (CountOpenableFiles(probe) < 21) {
            PrintMessage(TEXT_TOO_FEW_FILES);
            std::printf("\n");
            return -1;
        }
    }

    // 9: the machine object, on the machine the environment names.
    // The machine's devices are made before the handler that deletes the machine object is
    // registered, so that they are still there when it runs.
    std::string error;
    const char *machine = std::getenv("J8CUT_MACHINE");
    if (!SelectMachineDevices(machine ? machine : "", error)) {
        std::printf("J8CUT_MACHINE: %s\n", error.c_str());
        return -1;
    }
    DefaultMachineDevices();
    // A supervisor that names the simulated machine's state file finds the machine there as the
    // program left it, whichever way the program ended (registered first, so it runs last).
    if (const char *kept = std::getenv(kSimStateVariable); kept && *kept) {
        KeepSimulatedStateAtEnd(kept);
        std::atexit(SaveSimulatedStateAtEnd);
        fatalExitObserverForTest = [](int) { SaveSimulatedStateAtEnd(); };
        // A stopped program shows the machine as it left it too.
        jobStopObserverForTest = [](int) { SaveSimulatedStateAtEnd(); };
    }
    std::atexit(AtExitMachine);
    // From the machine object on, every signal that ends the program stops the machine first:
    // the start outputs and the questions before the main loop can already have the wire hot
    // (option f leaves the handlers out, as it leaves out the main loop's guard).
    if (guardsEnabled == 1) InstallFaultHandlers();
    // The questions about a missing or damaged machine settings file are asked on the
    // program's screen once it exists (step 24); a damaged file stays as it is until the
    // operator goes on.
    screenNotes.clear();
    damagedMachineFile = false;
    HW::missingSettingsHandler = NoteMissingMachineFile;
    HW::damagedSettingsHandler = NoteDamagedMachineFile;
    machineObject = new HW;
    if (damagedMachineFile) machineObject->saveSettingsAtExit = false;
    // A real cut goes to the external cut program.
    cutRunState.runner = &externalCutProgramRunner;

    // 10, 11: the lists, and a warning when memory is short.
    std::atexit(AtExitLists);
    recentFiles = new FileListe;
    startImportList = importList;
    importList = new ImportListe;
    int64_t freeMemory = FreeMemory();
    if (freeMemory < 1000000) NoteForScreen(false, TEXT_LOW_MEMORY, long(freeMemory / 1024));

    // 12: the display options; anything else ends here with the usage text.
    if (!CommandLineSecondPass(argc, argv)) PrintUsage();

    // 13 to 18: the machine's start, the screen and the display, the start logo.
    std::atexit(AtExitGui);
    machineObject->Init();
    screen = OpenScreenFromEnvironment(&error);
    if (!screen) {
        std::printf("Bildschirm: %s\n", error.c_str());
        return -1;
    }
    SetCurrentScreen(screen.get());
    // Every run and move reads the screen's keyboard from now on: Esc stops it.
    InstallMachineInputPoller();
    guiDisplay = new UI_GRAPHICS_DISPLAY(displayMode);
    if (!guiDisplay->installed) {
        std::printf("Grafikmodus %#x nicht verfügbar\n", unsigned(displayMode));
        return -1;
    }
    sharedData.isrMarkersEnabled = GfxBiosVideoMode() == 18 ? 1 : 0;
    FillFontTable(*guiDisplay);
    guiDisplay->cellHeight = 22;
    if (machineObject->mechanicsType != 8) {
        resourceStorage->ChDir(ZIL_DIRECTORY_LOGO);
        ShowLogo("logo", guiDisplay->columns / 2, guiDisplay->lines / 2);
        screen->Flush();
    }

    // 19 to 22: the event manager with its devices, the window manager, help and messages.
    guiEventManager = new UI_EVENT_MANAGER(guiDisplay, 100);
    guiEventManager->Add(new UID_KEYBOARD(EV_DEVICE_ON));
    guiEventManager->Add(new UID_MOUSE(EV_DEVICE_ON, -1202));
    guiEventManager->Add(new UID_CURSOR(EV_DEVICE_OFF, CURSOR_INSERT));
    guiWindowManager = new UI_WINDOW_MANAGER(guiDisplay, guiEventManager, ExitCallback);
    LoadSystemButtonImage();
    InstallLoaderTables();
    kitBreakEvent = 0;
    // The messages are shown on the screen before the help system is built, so that its
    // report of a damaged help file reaches the operator.
    startMessageSystem = messageSystem;
    messageSystem = new MY_ERROR_SYSTEM;
    messagePresenter = new KitMessagePresenter;
    messageSystem->presenter = messagePresenter;
    kitHelpSystem = new UI_HELP_SYSTEM(resourceStorage, guiWindowManager);

    // 23, 24: the general settings; a first event may already end the program.
    ReadConfigFile();
    RemoveStaleTemporaries();
    UI_EVENT event;
    if (guiEventManager->Get(event, Q_NO_BLOCK) == KIT_GET_OK &&
        guiWindowManager->Event(event) == KIT_EVENT_EXIT)
        return 0;

    // The start-up messages that came before the screen existed. Esc at the question about
    // the machine settings file ends the program and writes no machine settings; the exit
    // command (Alt+F4, which closing the window gives) ends it, and a damaged machine settings
    // file stays as it is.
    if (int end = ShowScreenNotes(); end >= 0) {
        if (end == 1) machineObject->saveSettingsAtExit = false;
        return end;
    }
    machineObject->saveSettingsAtExit = true;

    // Every hook through which the machine side, the view and the dialogs reach the screen.
    InstallProgramHooks();

    // 25 to 28: the electronics, the I/O manager, the main window, the start outputs.
    machineObject->StartControllerOutputs();
    ioManager = new IO_Manager;
    auto *window = new MAIN_WINDOW;
    guiWindowManager->Add(window);
    guiWindowManager->screenID = window->screenID;
    window->Event(UI_EVENT(KIT_EVENT_INITIALISE));
    ioManager->Event(UI_EVENT(EV_DEVICE_ON));
    ioManager->RunOutputFunction(OUT_PROGRAM_START);
    if (mainWindowBuiltForTest) mainWindowBuiltForTest();
    // The program ended during a move: the operator is told that the position is uncertain
    // and offered the reference run.
    if (machineObject->positionUncertainAtStart) {
        MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_POSITION_UNCERTAIN);
        window->Event(UI_EVENT(CMD_REFERENCE_RUN));
    }

    // The one event loop of the program. Unless option f was given, a divide error or a
    // protection fault in it shows its message and ends the program with the machine stopped.
    if (guardsEnabled == 1)
        RunWithFaultGuard(MainLoop);
    else
        MainLoop();

    // Shutdown; the exit handlers delete the rest.
    guiWindowManager->Subtract(window);
    delete window;
    ioManager->RunOutputFunction(OUT_PROGRAM_END);
    WriteConfigFile();
    // The machine settings while the screen can still tell a failure; the machine object's
    // own write at its end repeats it only when something changed since.
    if (machineObject->saveSettingsAtExit) machineObject->SaveSettings();
    return 0;
}
