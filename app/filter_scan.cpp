// The filter scan.
#include "app/filter_scan.h"

#include "app/filter_command.h"
#include "document/profile.h"
#include "platform/dos/directory.h"
#include "platform/extender/filter_abi.h"
#include "platform/extender/module.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// An empty line uses up no number, so each section is numbered without gaps. If the first module
// offers only an export filter and the second offers both, the second becomes FILTER1 of IMPORT
// and FILTER2 of EXPORT.
void AddLine(ProFile &file, const char *section, int16_t &next, const char *line) {
    if (!line[0]) return;
    file.SetSection(section);
    if (next == 1) {
        file.SetKey("LAST");
        file.Decimal().PutWord(1);
    }
    file.SetKey(("FILTER" + std::to_string(next)).c_str());
    // The whole line is one value: its commas separate the items of the filter line.
    file.PutItem(line);
    ++next;
}

} // namespace

void ScanFilterDlls(ProFile &file) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that can't be opened sets ec, so the loop doesn't run and the file is committed
    // without filter lines.
    for (std::filesystem::directory_iterator it(filterFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!DosNameMatches(name, "*.DLL") || !it->is_regular_file(ec)) continue;
        names.push_back(name);
    }
    int16_t nextImport = 1, nextExport = 1;
    for (const std::string &name : names) {
        uint16_t module = LoadFilterModule(name.c_str());
        if (module <= MODULE_LAST_ERROR) continue;
        // Both buffers start zeroed, so a missing entry point leaves an empty line, which AddLine
        // skips.
        char importLine[80] = {}, exportLine[80] = {};
        if (auto define = reinterpret_cast<FilterDefineEntry>(ModuleEntry(module, "_DEFIMP")))
            define(importLine);
        if (auto define = reinterpret_cast<FilterDefineEntry>(ModuleEntry(module, "_DEFEXP")))
            define(exportLine);
        // The module can go now because its lines are in local buffers.
        FreeFilterModule(module);
        // Forces an end at the last byte, leaving at most 79 characters, before the text is
        // searched.
        importLine[79] = exportLine[79] = 0;
        BlankControlCharacters(importLine);
        BlankControlCharacters(exportLine);
        AddLine(file, "IMPORT", nextImport, importLine);
        AddLine(file, "EXPORT", nextExport, exportLine);
    }
    file.Commit();
}
