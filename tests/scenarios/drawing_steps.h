// Steps the scenarios of the drawing window share: the test drawings kept with the scenarios,
// and the script steps that open a drawing of the working folder.
#pragma once

#include "scenario.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A file of tests/scenarios/data, whole; empty when it is not there.
inline std::string ScenarioDataFile(const char *name) {
    std::ifstream in(std::filesystem::path(J8_SCENARIO_DATA) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The script steps that open a drawing of the working folder through the file menu.
inline Script &OpenDrawing(Script &script, const char *name) {
    script.Key(keys::Alt('d')).Wait(100).Key(0x2166).Wait(300); // Datei, Öffnen...
    for (int i = 0; i < 8; ++i)
        script.Key(0x0E08); // the name field's wildcard goes
    return script.Type(name).Key(keys::kEnter).Wait(500);
}
