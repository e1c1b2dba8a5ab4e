// Start-up, the main loop and shutdown of the program.
//
// main reads the command line in two passes (the first picks the language and the resource file
// before anything is built, the second the display options once the machine object exists),
// opens the resource file and its texts, checks the file handles, builds the machine object,
// the display, the event manager with its devices, the window manager, the help and message
// systems, reads the general settings, starts the machine electronics and the I/O manager,
// builds the main window and runs the one event loop until the window manager answers 1000.
// Every object is deleted by exactly one exit handler, registered before the object is made,
// so every way out through exit() releases what exists and leaves the machine switched off.
//
// The platform is chosen by the environment, never by options: J8CUT_SCREEN and J8CUT_SCRIPT
// pick the screen, J8CUT_MACHINE the machine.
#pragma once

#include <cstdint>
#include <string>

#include "ui/program_options.h"

class ZIL_LANGUAGE;
class ZIL_STORAGE;
class UI_DISPLAY;
class UI_EVENT_MANAGER;
class UI_WINDOW_MANAGER;

extern char resourceFileName[80];
extern int16_t guardsEnabled; // 0 after option f: no handle test, no exception handlers
extern int16_t displayMode;   // 4 VGA; 0x102 800x600; 0x104 1024x768; | 0x4000 option v
extern ZIL_LANGUAGE *messageTable;
extern UI_DISPLAY *guiDisplay;
extern UI_EVENT_MANAGER *guiEventManager;
extern UI_WINDOW_MANAGER *guiWindowManager;

// Display modes of the second pass.
inline constexpr int16_t DISPLAY_VGA = 4;
inline constexpr int16_t DISPLAY_800 = 0x102;
inline constexpr int16_t DISPLAY_1024 = 0x104;
inline constexpr int16_t DISPLAY_FLAG_V = 0x4000;

// Texts of the table "MESSAGES" used before the display exists.
inline constexpr int TEXT_LOW_MEMORY = 42;            // free memory in KB (long)
inline constexpr int TEXT_TOO_FEW_FILES = 310;        // fewer than 21 files can be open
inline constexpr int TEXT_NO_MACHINE_FILE = 311;      // "D8IVU.POS" is missing
inline constexpr int TEXT_USAGE = 320;                // the usage text
inline constexpr int TEXT_DAMAGED_MACHINE_FILE = 400; // "D8IVU.POS" is damaged

// Sets the globals above to their values at load.
void ResetStartUpValues();
// The first pass: options f, l and r; everything else waits for the second pass.
void CommandLineFirstPass(int argc, char **argv);
// The second pass: f, h, v (l and r were taken); false for an argument that is not an option or
// an option letter the program does not know, for which the program prints the usage text.
bool CommandLineSecondPass(int argc, char **argv);
// Steps 4 and 5 of the choice of the resource file: the country code's file, else the first
// resource file of the current directory.
void ChooseResourceFile(int countryCode);
// The resource file the choice took, else the first one of the folder it refused for its
// contents (empty when there was none), so that a failed start can name it.
const char *ResourceFileTried();
// The DOS country code the environment's language setting stands for (49 for German, 43 for
// Austria, 41 for Switzerland, 1 otherwise).
int CountryCode();
// The swap file size tried first for the free disk space, 0 when none is to be made.
int32_t SwapFileSizeFor(int64_t freeDiskBytes);

// Text n of messageTable, converted for the text screen and formatted with the arguments.
void PrintMessage(int n, ...);
// Text n of messageTable formatted with the arguments, in the program's own code page; empty
// when there is no such text.
std::string FormatMessage(int n, ...);

// Start-up messages that come before the program's screen exists wait for it: NoteForScreen
// keeps text n (formatted), ShowScreenNotes shows each in turn on the screen and waits for a
// key, and forgets them. It gives -1 to go on, or the program's exit status: 1 for Esc on a
// note marked escEnds, 0 for the exit command (Alt+F4, or closing the window).
void NoteForScreen(bool escEnds, int n, ...);
int ShowScreenNotes();
// Bell, banner, the usage text and exit(1).
[[noreturn]] void PrintUsage();

// The program: start-up, main loop, shutdown. Returns the exit status.
int J8CutMain(int argc, char **argv);

// The exit handlers, in the order they are registered.
void AtExitSwap();
void AtExitStorage();
void AtExitMachine();
void AtExitLists();
void AtExitGui();
// Told the name of each exit handler as it starts (tests); null: nothing.
extern void (*exitHandlerTraceForTest)(const char *name);
// Called once the main window is built and switched on, before the event loop (tests); null:
// nothing.
extern void (*mainWindowBuiltForTest)();
