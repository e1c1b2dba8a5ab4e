// The filter commands: choice, file, module, entry points.
#include "app/filter_command.h"

#include "app/config_file.h"
#include "app/filter_callbacks.h"
#include "app/filter_dllwin.h"
#include "app/filter_windows.h"
#include "app/main_frame.h"
#include "document/byte_order.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/profile.h"
#include "platform/dos/directory.h"
#include "platform/extender/filter_abi.h"
#include "platform/extender/module.h"
#include "platform/kit/event_manager.h"
#include "platform/kit/kit_codes.h"
#include "platform/kit/window_manager.h"
#include "ui/file_dialog.h"
#include "ui/message.h"
#include "ui/mouse_device.h"
#include "ui/run_modal.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// Carries out one import, export or print command. The chosen filter's numbered lines are read
// from the configuration, its module is loaded and given the callback table, the user picks a
// file, and the import or export routine settles the options and calls the module's main entry.
// While that entry runs, the module works back through the callbacks, which read the parameters
// and file names left in globals here. So those globals must be set before the entry is called. A
// guard frees the module on each way out.
char filterDllName[80] = "";
std::string filterFolder = ".";

namespace {

constexpr EVENT_TYPE kPointerNormal = -1200;
constexpr EVENT_TYPE kPointerBusy = -1202;

void Copy(char *target, size_t size, const std::string &text) {
    // Text that doesn't fit is cut to size - 1 characters and is still terminated.
    std::snprintf(target, size, "%s", text.c_str());
}

std::string Key(const char *name, int16_t n) {
    // Key("FILTER", 3) gives "FILTER3"; the same number ties a filter's FILTER, FLAGS and CONFIG
    // lines together.
    return name + std::to_string(n);
}

} // namespace

void ReadFilterLine(ProFile &settings, int16_t n, bool withExtension, FilterLine &line) {
    settings.SetKey(Key("FILTER", n).c_str());
    settings.SetWidth(sizeof line.name);
    settings.GetString(line.name);
    settings.SetWidth(sizeof line.dll);
    settings.GetString(line.dll);
    // The items are read in sequence, so this flag must match how the line was written: RunExport
    // stores an extension, RunImport does not. With the wrong flag the patterns and the path would
    // land in the wrong fields.
    if (withExtension) {
        settings.SetWidth(sizeof line.extension);
        settings.GetString(line.extension);
    }
    settings.SetWidth(sizeof line.patterns);
    settings.GetString(line.patterns);
    settings.SetWidth(sizeof line.path);
    settings.GetString(line.path);
    // Resets the width so that the size of the path field does not carry over to later reads.
    settings.SetWidth(0);
}

namespace {

// Host file size, -1 when the DOS path names no file.
int32_t FileSize(const char *dosPath) {
    std::string host = DosHostPath(dosPath);
    struct stat st {};
    if (host.empty() || stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    // Larger files are reported as the largest 32-bit size, so the result can't turn negative and
    // look like a missing file.
    return st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(st.st_size);
}

// The name part of a DOS path without its extension.
std::string BaseName(const std::string &path) {
    size_t slash = path.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last dot counts: "C:\DATA\part.v2.dxf" gives "part.v2". The colon is a separator
    // too, so "C:part.dxf" gives "part".
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Extension(const std::string &path) {
    size_t slash = path.find_last_of("\\/:");
    size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: "C:\A.B\PART" has no extension. The
    // result comes without the dot.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot + 1);
}

std::string Directory(const std::string &path) {
    size_t slash = path.find_last_of("\\/:");
    // The separator stays at the end, so a file name can be appended directly; a bare name gives
    // an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Lower(std::string text) {
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool HasWildcard(const char *path) {
    return std::strchr(path, '*') || std::strchr(path, '?');
}

// The value none means that no file was chosen; print commands also use write.
enum class Mode { none, import, write };

// Modules open files with the host's calls, so they get the host path of the chosen DOS path.
std::vector<char> HostPathFor(const std::string &dosPath) {
    std::string host = DosHostPath(dosPath.c_str());
    std::vector<char> text(host.begin(), host.end());
    text.push_back(0);
    return text;
}

// The file dialog's own loop of the filter commands. Answers the mode and the chosen path.
Mode ChooseFilterFile(FilterKind kind, const FilterLine &line, const char *startPath,
                      std::string &chosen, std::string &currentPattern) {
    if (!fileDialog || !UI_WINDOW_OBJECT::eventManager || !UI_WINDOW_OBJECT::windowManager)
        return Mode::none;
    UI_EVENT_MANAGER *events = UI_WINDOW_OBJECT::eventManager;
    UI_WINDOW_MANAGER *windows = UI_WINDOW_OBJECT::windowManager;
    char start[80];
    Copy(start, sizeof start, startPath);
    fileDialog->Open(line.name);
    fileDialog->SetPathAndFilter(start, line.patterns);
    windows->Add(fileDialog);
    if (UI_WINDOW_OBJECT *first = fileDialog->Get(1)) fileDialog->SetCurrent(first);
    Mode mode = Mode::none;
    while (windows->Index(fileDialog) >= 0) {
        UI_EVENT event;
        if (events->Get(event, Q_BLOCK) != KIT_GET_OK) {
            windows->Subtract(fileDialog);
            return Mode::none;
        }
        // Once a file is chosen, a further OK waiting in the queue does not choose again.
        if (event.type == CMD_OK && mode == Mode::none) {
            char path[80];
            fileDialog->GetSelection(path, sizeof path);
            if (!path[0] || HasWildcard(path)) continue; // no choice: the dialog stays
            std::string candidate = path;
            // Only an export completes the name, and it does so before the existence check, so the
            // question about replacing concerns the file really written.
            if (kind == FilterKind::export_)
                candidate = WithDefaultExtension(candidate, line.extension);
            bool exists = FileSize(candidate.c_str()) >= 0;
            if (kind == FilterKind::import) {
                if (exists)
                    mode = Mode::import;
                else
                    MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFilterFileMissing,
                                                 candidate.c_str());
            } else if (!exists || MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFilterReplace,
                                                               candidate.c_str()) == ANSWER_YES) {
                mode = Mode::write;
            } else {
                // When the user declines to replace the file, the OK is not dispatched and the
                // dialog stays open for another name.
                continue;
            }
            if (mode != Mode::none) {
                chosen = candidate;
                currentPattern = fileDialog->pattern;
                // The close request goes to the front of the queue; the loop ends once the dialog
                // has left the window manager.
                events->Put(UI_EVENT(KIT_EVENT_CLOSE), Q_BEGIN);
            }
        }
        // An exit of the program overrides a choice already made, so no filter starts any more.
        if (ModalLoopEndsForExit(fileDialog, windows->Event(event))) return Mode::none;
    }
    return mode;
}

// Frees the module and puts the pointer back however the command ends.
struct ModuleGuard {
    uint16_t handle = 0;
    ~ModuleGuard() {
        // Handles up to MODULE_LAST_ERROR are error codes, and the initial 0 counts among them, so
        // a guard without a module just restores the pointer.
        if (handle > MODULE_LAST_ERROR) FreeFilterModule(handle);
        ShowPointerImage(kPointerNormal);
    }
};

template <class T> T Entry(uint16_t handle, const char *name) {
    // The cast is unchecked: the type must match the module's function exactly. Callers test for
    // null, as most entries are optional.
    return reinterpret_cast<T>(ModuleEntry(handle, name));
}

void ReadImportFlags(ProFile &settings, int16_t n) {
    settings.SetKey(Key("FLAGS", n).c_str());
    // The order, three words and then four floats, must stay the same as in WriteImportFlags,
    // because the values have no names in the file.
    settings.GetWord(importParams.xScalePercent)
        .GetWord(importParams.yScalePercent)
        .GetWord(importParams.flags)
        .GetFloat(importParams.joinDistance)
        .GetFloat(importParams.resolution)
        .GetFloat(importParams.value14)
        .GetFloat(importParams.value18);
}

void WriteImportFlags(ProFile &settings, int16_t n) {
    settings.SetKey(Key("FLAGS", n).c_str());
    settings.Decimal().PutWord(importParams.xScalePercent);
    settings.Decimal().PutWord(importParams.yScalePercent);
    settings.Decimal().PutWord(importParams.flags);
    settings.PutFloat(importParams.joinDistance)
        .PutFloat(importParams.resolution)
        .PutFloat(importParams.value14)
        .PutFloat(importParams.value18);
}

void RunImport(J8_MAIN_WINDOW *frame, ProFile &settings, int16_t n, const FilterLine &line,
               uint16_t module, FilterMainEntry mainEntry, const std::string &chosen,
               const std::string &currentPattern) {
    std::string base = BaseName(chosen);
    auto startDecoder = Entry<FilterStartDecoderEntry>(module, "START_DECODER");
    auto loadFlags = Entry<FilterTextEntry>(module, "_LOAD_FLAGS");
    auto saveFlags = Entry<FilterTextEntry>(module, "_SAVE_FLAGS");
    auto endDecoder = Entry<FilterPlainEntry>(module, "_END_DECODER");
    auto setCres = Entry<FilterResolutionEntry>(module, "_SET_CRES");
    char path[80];
    Copy(path, sizeof path, chosen);
    std::vector<char> host = HostPathFor(chosen);
    if (startDecoder) {
        // The parameters cross to the module as packed bytes, so it does not depend on the layout
        // of the program's structure.
        uint8_t block[kImportParamsBytes];
        PackImportParams(importParams, block);
        int16_t refused = startDecoder(host.data(), block);
        // Values the module changed are taken only when they are numbers.
        ImportParams changed;
        UnpackImportParams(block, changed);
        // One value that is infinite or not a number discards the whole block, so old and new
        // parameters are not mixed.
        if (std::isfinite(changed.joinDistance) && std::isfinite(changed.resolution) &&
            std::isfinite(changed.value14) && std::isfinite(changed.value18))
            importParams = changed;
        // A nonzero answer ends the import before any settings are written, though valid changes
        // to the parameters have been taken over.
        if (refused) return;
    }
    // A module with this entry gets its saved options as text, and the program's import dialog is
    // not shown. For the others the program reads the flags and shows the dialog.
    if (loadFlags) {
        settings.SetKey(Key("FLAGS", n).c_str());
        std::string saved;
        settings.GetValue(saved);
        if (!saved.empty()) {
            std::vector<char> text(saved.begin(), saved.end());
            text.push_back(0);
            loadFlags(text.data());
        }
    } else {
        ReadImportFlags(settings, n);
        // Joining is switched off for large files before the dialog gets the parameters.
        if (FileSize(chosen.c_str()) > kImportJoinSizeLimit)
            importParams.flags &= uint16_t(~IMPORT_JOIN);
        // The flag records whether the module has the _SET_CRES entry, whatever the saved flags
        // said.
        if (setCres)
            importParams.flags |= IMPORT_HAS_CRES;
        else
            importParams.flags &= uint16_t(~IMPORT_HAS_CRES);
        auto *dialog = new IMPORT_WINDOW(line.name, base.c_str(), &importParams);
        if (!RunModal(frame, dialog)) return;
    }
    ShowPointerImage(kPointerBusy);
    // MainEndDecode and MainImportDrawing enter this path in the import list, so it must be set
    // before the main entry runs.
    Copy(filterFilePath, sizeof filterFilePath, chosen);
    std::string patterns = PatternsWithCurrentFirst(line.patterns, currentPattern);
    settings.SetKey(Key("FILTER", n).c_str());
    // Four items in the order ReadFilterLine expects without an extension. The stored path is the
    // DOS path; the host path goes to the module alone.
    settings.PutItem(line.name).PutItem(line.dll).PutItem(patterns.c_str()).PutItem(path);
    if (saveFlags) {
        char buffer[kSaveFlagsBytes] = {};
        saveFlags(buffer);
        // The terminator is forced, because the module filled the buffer. Control characters are
        // then blanked, since a line break would split the settings line.
        buffer[kSaveFlagsBytes - 1] = 0;
        BlankControlCharacters(buffer);
        // An empty answer leaves the saved flags as they are.
        if (buffer[0]) {
            settings.SetKey(Key("FLAGS", n).c_str());
            settings.PutItem(buffer);
        }
    } else {
        WriteImportFlags(settings, n);
    }
    // Written before the filter runs, so the choices are kept even if the import itself fails.
    settings.Commit();
    if (setCres) {
        float value = importParams.value14;
        // With this flag the value is derived: 5 in value18 and a resolution of 2 give -2.5. A
        // resolution of 0 gives 0 instead of a division by zero.
        if (importParams.flags & IMPORT_CRES_B)
            value = importParams.resolution != 0.0f
                        ? -importParams.value18 / importParams.resolution
                        : 0.0f;
        setCres(value);
    }
    mainEntry(host.data());
    if (endDecoder) endDecoder();
    // A filter that never ended its import leaves nothing half done behind.
    AbandonFilterImport();
    // Only an untitled drawing that now has elements takes its name from the import: "part.dxf"
    // makes it "part.tkx".
    if (IsUntitledName(currentDrawingPath) && elementList.Count() > 0) {
        drawingNameFromImport = 1;
        Copy(currentDrawingPath, sizeof currentDrawingPath, base + ".tkx");
        if (frame) frame->SetTitle(currentDrawingPath, 1);
    }
    if (frame) frame->UpdateFileMenu();
    ShowPointerImage(kPointerNormal);
}

void RunExport(J8_MAIN_WINDOW *frame, ProFile &settings, int16_t n, const FilterLine &line,
               uint16_t module, FilterMainEntry mainEntry, const std::string &chosen,
               const std::string &currentPattern, const std::string &config, bool print) {
    auto startEncoder = Entry<FilterTextEntry>(module, "_START_ENCODER");
    char path[80];
    Copy(path, sizeof path, chosen);
    char configText[80];
    Copy(configText, sizeof configText, config);
    std::vector<char> host = HostPathFor(chosen);
    // Printing shows no export dialog, stores no settings and does not look at the module's
    // result.
    if (print) {
        if (startEncoder && configText[0]) startEncoder(configText);
        BeginFilterExport();
        mainEntry(host.data());
        ShowPointerImage(kPointerNormal);
        return;
    }
    settings.SetKey(Key("FLAGS", n).c_str());
    settings.GetWord(exportParams.xScalePercent)
        .GetWord(exportParams.yScalePercent)
        .GetFloat(exportParams.resolution);
    std::string title = "Export " + BaseName(chosen);
    std::string extension = Extension(chosen);
    // For "C:\OUT\Part.NC" the title becomes "Export Part.nc": the name keeps its case, the
    // extension is lowered.
    if (!extension.empty()) title += "." + Lower(extension);
    auto *dialog = new EXPORT_WINDOW(title.c_str());
    if (!RunModal(frame, dialog)) return;
    ShowPointerImage(kPointerBusy);
    std::string patterns = PatternsWithCurrentFirst(line.patterns, currentPattern);
    settings.SetKey(Key("FILTER", n).c_str());
    // Five items, with the extension in third place, as ReadFilterLine reads them for an export.
    settings.PutItem(line.name)
        .PutItem(line.dll)
        .PutItem(line.extension)
        .PutItem(patterns.c_str())
        .PutItem(path);
    settings.SetKey(Key("FLAGS", n).c_str());
    settings.Decimal().PutWord(exportParams.xScalePercent);
    settings.Decimal().PutWord(exportParams.yScalePercent);
    settings.PutFloat(exportParams.resolution);
    settings.Commit();
    if (startEncoder && configText[0]) startEncoder(configText);
    // The walk is reset directly before the module starts, so no pointer from an earlier export is
    // followed.
    BeginFilterExport();
    int16_t result = mainEntry(host.data());
    ShowPointerImage(kPointerNormal);
    if (result != 0) MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFilterWriteFailed, path);
}

} // namespace

void PackImportParams(const ImportParams &p, uint8_t *b) {
    // The layout is fixed: words at 0, 2 and 4, floats at 6, 10, 14 and 18, so the buffer needs at
    // least 22 bytes. The low byte comes first.
    PutLE16(b + 0, p.xScalePercent);
    PutLE16(b + 2, p.yScalePercent);
    PutLE16(b + 4, p.flags);
    PutLE32(b + 6, FloatBits(p.joinDistance));
    PutLE32(b + 10, FloatBits(p.resolution));
    PutLE32(b + 14, FloatBits(p.value14));
    PutLE32(b + 18, FloatBits(p.value18));
}

void UnpackImportParams(const uint8_t *b, ImportParams &p) {
    // Must mirror PackImportParams offset by offset. Nothing is checked here, so the caller tests
    // the floats before using them.
    p.xScalePercent = GetLE16(b + 0);
    p.yScalePercent = GetLE16(b + 2);
    p.flags = GetLE16(b + 4);
    p.joinDistance = FloatFromBits(GetLE32(b + 6));
    p.resolution = FloatFromBits(GetLE32(b + 10));
    p.value14 = FloatFromBits(GetLE32(b + 14));
    p.value18 = FloatFromBits(GetLE32(b + 18));
}

uint16_t LoadFilterModule(const char *fileName) {
    uint16_t handle = LoadModule(filterFolder, fileName);
    // Error codes are returned unchanged, and the caller must compare with MODULE_LAST_ERROR
    // before using the result as a handle.
    if (handle <= MODULE_LAST_ERROR) return handle;
    // The table is bound before any other entry is called, since those may already call back. The
    // handle goes along so the module can identify itself.
    if (auto bind = reinterpret_cast<FilterBindEntry>(ModuleEntry(handle, "_CALLBACKS")))
        bind(&FilterCallbackTable(), handle);
    return handle;
}

void BlankControlCharacters(char *text) {
    for (; text && *text; ++text)
        if (static_cast<unsigned char>(*text) < 32) *text = ' ';
}

void FreeFilterModule(uint16_t handle) {
    // The module's windows go first; after FreeModule any code of the module they rely on would be
    // gone.
    CloseModuleWindows(handle);
    FreeModule(handle);
}

std::string PatternsWithCurrentFirst(const std::string &patterns, const std::string &current) {
    if (current.empty()) return patterns;
    // The current pattern moves to the front and its old place is dropped: "*.DXF;*.PLT;*.HPG"
    // with "*.PLT" gives "*.PLT;*.DXF;*.HPG". Empty entries vanish, and the comparison is case
    // sensitive.
    std::string result = current;
    size_t start = 0;
    // The start may equal the length after a trailing semicolon; substr allows that and gives an
    // empty entry.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        std::string entry =
            patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!entry.empty() && entry != current) result += ";" + entry;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

std::string WithDefaultExtension(const std::string &path, const std::string &extension) {
    if (!Extension(path).empty()) return path;
    // At most three characters are added: "part" with "html" becomes "part.htm".
    return path + "." + extension.substr(0, 3);
}

void RunFilterCommand(J8_MAIN_WINDOW *frame, EVENT_TYPE command) {
    // Any command other than import and export is treated as print.
    FilterKind kind = command == CMD_IMPORT   ? FilterKind::import
                      : command == CMD_EXPORT ? FilterKind::export_
                                              : FilterKind::print;
    const char *sectionName = kind == FilterKind::import    ? "IMPORT"
                              : kind == FilterKind::export_ ? "EXPORT"
                                                            : "DRUCKEN";
    ProFile settings(kConfigFileName);
    settings.SetSection(sectionName);
    settings.SetKey("LAST");
    int16_t last = 0;
    settings.GetWord(last);

    // The dialog works on these local variables through pointers and leaves the chosen number in
    // the second, so it must finish before this function returns.
    auto *choice = new KONTUR_IMPORT(&settings, &last, sectionName);
    if (!RunModal(frame, choice) || last < 1) return;

    // Declared before the first change of the pointer image, so each return below restores it.
    ModuleGuard guard;
    ShowPointerImage(kPointerBusy);
    settings.SetSection(sectionName);
    settings.SetKey("LAST");
    settings.Decimal().PutWord(uint16_t(last));
    FilterLine line;
    ReadFilterLine(settings, last, kind == FilterKind::export_, line);
    Copy(filterDllName, sizeof filterDllName, line.dll);
    Copy(filterFilePath, sizeof filterFilePath, line.path);
    char config[79] = "";
    settings.SetKey(Key("CONFIG", last).c_str());
    settings.SetWidth(sizeof config);
    settings.GetString(config);
    settings.SetWidth(0);

    uint16_t module = LoadFilterModule(filterDllName);
    if (module <= MODULE_LAST_ERROR) {
        // The number tells the two failures apart: 0 for a module that did not load, -1 for one
        // without the main entry.
        MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFilterLibrary, 0, filterDllName);
        return;
    }
    guard.handle = module;
    auto mainEntry =
        Entry<FilterMainEntry>(module, kind == FilterKind::import ? "_IMPORT" : "_EXPORT");
    if (!mainEntry) {
        MY_ERROR_SYSTEM::ReportError(messageSystem, kMsgFilterLibrary, -1, filterDllName);
        return;
    }
    ShowPointerImage(kPointerNormal);
    std::string start = filterFilePath;
    if (kind == FilterKind::export_) {
        std::string base =
            IsUntitledName(currentDrawingPath) ? std::string() : BaseName(currentDrawingPath);
        // Proposes the drawing's name in the folder used last: "C:\OUT\old.nc" and the drawing
        // "D:\PART.tkx" with extension "nc" give "C:\OUT\PART.nc".
        start = Directory(filterFilePath) + base + "." + line.extension;
    }
    std::string chosen, currentPattern;
    Mode mode = ChooseFilterFile(kind, line, start.c_str(), chosen, currentPattern);
    // When no file was chosen neither branch runs, and the guard frees the module.
    if (mode == Mode::import)
        RunImport(frame, settings, last, line, module, mainEntry, chosen, currentPattern);
    else if (mode == Mode::write)
        RunExport(frame, settings, last, line, module, mainEntry, chosen, currentPattern, config,
                  kind == FilterKind::print);
}
