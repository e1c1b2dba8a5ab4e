// The import, export and print commands of the main window through the filter modules: the
// filter is chosen from its section of "D8IVU.CFG", the file through the file dialog, then the
// module is loaded from the program's filter folder, its entry points are looked up by name and
// called in their fixed order, and the module is freed again before the command returns.
//
// Sections of the settings file: "IMPORT", "EXPORT" and "DRUCKEN" (print), each with "LAST" (the
// filter chosen last, from 1) and per filter n "FILTER<n>" (name, module file, for export the
// default extension, the file patterns separated by ';', the path used last), "CONFIG<n>" (a text
// handed to the module unchanged) and "FLAGS<n>" (the saved parameters).
#pragma once

#include <cstdint>
#include <string>

#include "document/import_list.h"
#include "platform/kit/event.h"

class J8_MAIN_WINDOW;
class ProFile;

// The filter line of filter n of a section.
struct FilterLine {
    char name[39] = "";
    char dll[79] = "";
    char extension[9] = "";
    char patterns[255] = "";
    char path[79] = "";
};
// Reads "FILTER<n>" of the current section of the settings; the extension only for export.
void ReadFilterLine(ProFile &settings, int16_t n, bool withExtension, FilterLine &line);

// Import flag bits beyond IMPORT_JOIN.
enum : uint16_t {
    IMPORT_TO_ORIGIN = 0x0010, // move the imported objects so that their box starts at 0, 0
    IMPORT_HAS_CRES = 0x0080,  // the module takes a curve resolution ("_SET_CRES")
    IMPORT_CRES_B = 0x0100,    // the curve resolution handed over is the second one
};
// Export flag bits.
enum : uint16_t {
    EXPORT_SELECTION = 0x0001,    // only the selected objects
    EXPORT_KERF_PATH = 0x0002,    // the kerf path where an element has one
    EXPORT_SHOWN_LAYERS = 0x0004, // only elements whose layer the layer bar shows
};

// Numbered messages of the filter commands.
constexpr int kMsgFilterFileMissing = 5;
constexpr int kMsgFilterWriteFailed = 8;
constexpr int kMsgFilterReplace = 9;
constexpr int kMsgFilterWindowField = 12;
constexpr int kMsgFilterLibrary = 16;
constexpr int kMsgFilterBadData = 17;

// A file larger than this has the joining of the import switched off before the dialog.
constexpr int32_t kImportJoinSizeLimit = 200000;

// The filter kinds.
enum class FilterKind { import, export_, print };

// The module file of the running filter command (80 bytes with the NUL).
extern char filterDllName[80];
// The host folder the filter modules are loaded from and scanned in; "." (the program's current
// directory) unless a test or the start-up sets another.
extern std::string filterFolder;

// The 22 bytes of the import parameter block as a module sees them, and back.
void PackImportParams(const ImportParams &params, uint8_t *bytes);
void UnpackImportParams(const uint8_t *bytes, ImportParams &params);

// Loads a filter module from the filter folder and hands it the program's callbacks. A handle
// above 32, or the loader's error code.
uint16_t LoadFilterModule(const char *fileName);
// Closes the windows the module made and frees it.
void FreeFilterModule(uint16_t handle);

// The command of the main window for 10105, 10106 and 10110.
void RunFilterCommand(J8_MAIN_WINDOW *frame, EVENT_TYPE command);

// Blanks every control character of a text a module handed back, so that it stays one value
// of one line of the settings file.
void BlankControlCharacters(char *text);

// Reorders a pattern list ("a;b;c") so that current stands first; an empty current leaves it.
std::string PatternsWithCurrentFirst(const std::string &patterns, const std::string &current);
// Export: a chosen path without extension gets '.' and the first three characters of the
// default extension.
std::string WithDefaultExtension(const std::string &path, const std::string &extension);
