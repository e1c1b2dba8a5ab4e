// Reading and writing the general settings file.
#include "app/config_file.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "app/filter_scan.h"
#include "app/layer_colour_dialog.h"
#include "app/recent_files.h"
#include "app/settings_password.h"
#include "document/j8stream.h"
#include "document/profile.h"
#include "ui/message.h"

namespace {

// The keys of section LastUsed.
const char *const kRecentKeys[kRecentFilesMax] = {"1", "2", "3", "4"};

bool FileExists(const char *name) {
    struct stat st;
    return stat(name, &st) == 0;
}

// The name part of a DOS-style path (after drive and directory, before the extension).
std::string NamePart(const std::string &path) {
    size_t start = path.find_last_of("\\/:");
    std::string name = start == std::string::npos ? path : path.substr(start + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The display code page is ISO 8859-1 with a few of the program's own glyphs below 0x20, which
// never occur in paths, so file names pass between the file and the program unchanged.

// False when a value had to be refused.
bool ReadGeneral(ProFile &file) {
    file.SetSection("GENERAL");
    file.SetKey("EINHEIT");
    file.GetWord(unitMode);
    if (unitMode > 1) unitMode = 0;

    pickDistance = 4;
    file.SetKey("FANG");
    file.GetWord(pickDistance);
    if (pickDistance < 2 || pickDistance > 20) pickDistance = 3;

    gridStepX = gridStepY = 1.0f;
    file.SetKey("RASTER");
    file.GetFloat(gridStepX).GetFloat(gridStepY).GetWord(gridFlags);
    const bool usable = CheckGridSteps(gridStepX, gridStepY);

    uint16_t value = keyRepeatRate;
    file.SetKey("REPEAT");
    file.GetWord(value);
    if (value >= 2 && value <= 29) keyRepeatRate = value;
    value = doubleClickTime;
    file.SetKey("DOUBLECLICK");
    file.GetWord(value);
    if (value >= 6 && value <= 99) doubleClickTime = value;

    basicOptions = menuLockMask = 0;
    file.SetKey("GRUNDEINSTELLUNGEN");
    file.GetWord(basicOptions).GetWord(menuLockMask);

    GeoDialogValues &g = geoValues;
    file.SetKey("GEO");
    file.GetFloat(g.moveDx).GetFloat(g.moveDy).GetWord(g.moveReference).GetWord(g.moveOptions);
    file.GetWord(g.moveMode).GetFloat(g.duplicateDx).GetFloat(g.duplicateDy);
    file.GetWord(g.duplicateMode).GetWord(g.duplicateReference).GetWord(g.duplicateOptions);
    file.GetFloat(g.rotateAngle);

    file.SetKey("AUFLOESUNG");
    file.GetFloat(reservedResolution).GetFloat(nudgeStepShift).GetFloat(nudgeStepCtrl);
    file.GetFloat(nudgeStep);
    file.SetKey("AUTOASSIGN");
    file.GetWord(autoAssignFlags);
    for (float &v : autoAssignValues)
        file.GetFloat(v);
    file.SetKey("EDGE");
    file.GetWord(edgeCount).GetFloat(edgeLimit);

    // The value is read whole: the stored hash is one item.
    std::string stored;
    file.SetKey("PWD");
    file.GetValue(stored);
    settingsPassword.Load(stored);
    return usable;
}

void ReadRecentFiles(ProFile &file) {
    file.SetSection("LastUsed");
    file.SetWidth(80);
    for (const char *key : kRecentKeys) {
        char path[80] = "";
        file.SetKey(key);
        file.GetString(path);
        if (!path[0]) break;
        if (NamePart(path).empty()) continue;
        UpdateRecentFiles(recentFiles, new FileName(path), nullptr);
    }
}

void ReadColours(ProFile &file) {
    file.SetSection("COLORS");
    for (int i = 0; i < 16; ++i) {
        char key[8];
        std::snprintf(key, sizeof key, "C%d", paletteIndexMap[i]);
        file.SetKey(key);
        GfxRgb &c = paletteRgb[i];
        c.red = 255;
        file.GetByte(c.red).GetByte(c.green).GetByte(c.blue);
        uint8_t rgb[3];
        if (c.red == 255) {
            GfxGetDacRegisters(paletteIndexMap[i], 1, rgb);
            c = GfxRgb{rgb[0], rgb[1], rgb[2]};
        } else {
            rgb[0] = c.red;
            rgb[1] = c.green;
            rgb[2] = c.blue;
            GfxSetDacRegisters(paletteIndexMap[i], 1, rgb);
        }
    }
}

// Puts every rewritten key into the open file.
void PutConfigValues(ProFile &file) {
    file.SetSection("GENERAL");
    file.SetKey("RASTER");
    file.PutFloat(gridStepX).PutFloat(gridStepY).PutWord(gridFlags);
    file.SetKey("FANG");
    file.PutWord(pickDistance);
    file.SetKey("GRUNDEINSTELLUNGEN");
    file.Binary().PutWord(basicOptions);
    file.Binary().PutWord(menuLockMask);

    const GeoDialogValues &g = geoValues;
    file.SetKey("GEO");
    file.PutFloat(g.moveDx).PutFloat(g.moveDy).PutWord(g.moveReference).PutWord(g.moveOptions);
    file.PutWord(g.moveMode).PutFloat(g.duplicateDx).PutFloat(g.duplicateDy);
    file.PutWord(g.duplicateMode).PutWord(g.duplicateReference).PutWord(g.duplicateOptions);
    file.PutFloat(g.rotateAngle);

    file.SetKey("AUFLOESUNG");
    file.PutFloat(reservedResolution).PutFloat(nudgeStepShift).PutFloat(nudgeStepCtrl);
    file.PutFloat(nudgeStep);
    file.SetKey("AUTOASSIGN");
    file.PutWord(autoAssignFlags);
    for (float v : autoAssignValues)
        file.PutFloat(v);
    file.SetKey("EDGE");
    file.PutWord(uint16_t(edgeCount)).PutFloat(edgeLimit);

    // The stored hash goes back as it was read unless the password changed; no stored password
    // (the installation's default applies) writes nothing, so the default keeps applying. A
    // password taken away in the basic settings leaves the key empty, so that it does not come
    // back at the next start.
    if (!settingsPassword.Stored().empty() || settingsPassword.Changed()) {
        file.SetKey("PWD");
        file.PutItem(settingsPassword.Stored().c_str());
    }

    file.SetSection("LastUsed");
    int k = 0;
    for (FileName *f = recentFiles ? recentFiles->First() : nullptr; f && k < kRecentFilesMax;
         f = f->Next(), ++k) {
        file.SetKey(kRecentKeys[k]);
        file.PutItem(f->path);
    }
}

} // namespace

bool CheckGridSteps(float &x, float &y) {
    bool usable = true;
    for (float *step : {&x, &y}) {
        if (*step < kGridStepMin) *step = 0;
        if (!GridStepUsable(*step)) {
            *step = 1.0f;
            usable = false;
        }
    }
    return usable;
}

void ResetConfigValues() {
    unitMode = 0;
    pickDistance = 4;
    gridStepX = gridStepY = 1.0f;
    gridFlags = 0;
    keyRepeatRate = 6;
    doubleClickTime = 25;
    basicOptions = menuLockMask = 0;
    geoValues = GeoDialogValues{};
    reservedResolution = 0.001f;
    nudgeStepShift = 0.1f;
    nudgeStepCtrl = 1.0f;
    nudgeStep = 10.0f;
    autoAssignFlags = 0;
    autoAssignValues[0] = 45.0f;
    autoAssignValues[1] = 60.0f;
    autoAssignValues[2] = 50.0f;
    edgeCount = 5;
    edgeLimit = 5.0f;
    settingsPassword.Clear();
    for (GfxRgb &c : paletteRgb)
        c = GfxRgb{};
    cutProgramCommand[0] = cutProgramParams[0] = '\0';
}

void ReadConfigFile() {
    bool existed = FileExists(kConfigFileName);
    if (!existed && MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_NO_CONFIG_FILE) != ANSWER_OK)
        std::exit(1);
    ReadDefaultSettingsPassword();
    ProFile file(kConfigFileName);
    const bool usable = ReadGeneral(file);
    // Once the operator has taken the defaults, the file is made whole at once, so that a run
    // that ends before its shutdown (Esc at a later start-up question) leaves a file the next
    // start can read.
    if (!existed) {
        PutConfigValues(file);
        ScanFilterDlls(file);
    }
    ReadRecentFiles(file);
    ReadColours(file);
    cutProgramCommand[0] = cutProgramParams[0] = '\0';
    file.SetSection("CUTPRG");
    file.SetKey("CMD");
    file.GetString(cutProgramCommand);
    file.SetKey("PAR");
    file.GetString(cutProgramParams);
    // A damaged file is told once, and kept as it is before the first rewrite puts defaults in
    // place of what could not be read.
    if (existed && file.Exists() && (file.Damaged() || !usable || !file.HasSection("GENERAL"))) {
        file.KeepCopy(kDamagedConfigCopy);
        MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_SETTINGS_FILE_DAMAGED, kConfigFileName,
                                     kDamagedConfigCopy);
    }
    if (settingsPassword.Unreadable())
        MY_ERROR_SYSTEM::ReportError(messageSystem, MSG_SETTINGS_PASSWORD_UNREADABLE,
                                     kConfigFileName);
}

void RemoveStaleTemporaries() {
    for (FileName *f = recentFiles ? recentFiles->First() : nullptr; f; f = f->Next())
        RemoveStaleSaveTemporary(f->path);
    for (const char *name : {kConfigFileName, "D8IVU.POS", "IOCONFIG.DAT", kLayerColourFile})
        RemoveStaleSaveTemporary(name);
}

void WriteConfigFile() {
    ProFile file(kConfigFileName);
    PutConfigValues(file);
    file.Save();
}
