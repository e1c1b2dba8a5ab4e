// Steps the scenarios of the drawing window share: the test drawings kept with the scenarios or
// made by them, and the script steps that open a drawing of the working folder.
#pragma once

#include "scenario.h"

#include "document/block.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/material.h"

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

// The general settings with the drawing name set to be opened at the start, as the last one used;
// empty when the settings have no basic settings line.
inline std::string OpenedAtTheStart(std::string settings, const std::string &name) {
    size_t eq = settings.find('=', settings.find("GRUNDEINSTELLUNGEN"));
    if (eq == std::string::npos) return "";
    settings.replace(eq + 2, 16, "0000000000000001");
    return settings + "\n[LastUsed]\n1 = " + name + "\n";
}

// The material the scenarios cut with: EPS at 200 mm/min, heat 2.0, a kerf of 1 mm at every
// speed; it becomes the material of layer 1 when that layer is there.
inline void UseScenarioMaterial() {
    currentMaterial.Clear();
    currentMaterial.SetField(0, "EPS");
    currentMaterial.SetField(1, "200");
    currentMaterial.SetField(2, "2.0");
    for (int field : {5, 6, 7, 8})
        currentMaterial.SetField(field, "1.0");
    if (EbenenCfg *layer = layerList.Find(1)) layer->material = currentMaterial;
}

// Saves the drawing made in this process to path, in the scenarios' block (300 mm long, faces
// 150 x 60 mm, 100 mm from tower A), as the user brings it; the drawing is emptied again.
inline void SaveInScenarioBlock(const std::filesystem::path &path) {
    workpieceBlock.SetFaces(150, 60, 150, 60, 0, 0);
    workpieceBlock.SetRegionCount(1);
    workpieceBlock.length = 300;
    workpieceBlock.faceDistanceA = 100;
    workpieceBlock.clearance = 10;
    ASSERT_EQ(SaveDrawingFile(path.string().c_str()), 1);
    elementList.Clear();
    layerList.Clear();
}
