// Feeds arbitrary bytes to the general settings "D8IVU.CFG" and the installation settings
// "D8IVU.INS": the reading of the general settings with the recent files, colours and the
// settings password, the filter lines of the import, export and print sections, the
// installation values, and the write-back.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/config_file.h"
#include "app/filter_command.h"
#include "app/recent_files.h"
#include "app/settings_password.h"
#include "document/profile.h"
#include "fuzz_folder.h"
#include "machine/install_settings.h"
#include "machine/shared_data.h"
#include "ui/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::filesystem::path dir = [] {
        ProFile::writeFailureHandler = nullptr;
        return EnterFuzzFolder("fuzz_config_file");
    }();
    WriteFuzzFile(kConfigFileName, data, size);
    WriteFuzzFile("D8IVU.INS", data, size);
    ResetSharedData();
    ResetConfigValues();
    messageSystem->Reset();
    recentFiles = new FileListe;
    ReadConfigFile();
    // Hashing is slow: the password is tried only when no hash has to be made for it.
    if (!settingsPassword.Changed()) (void)settingsPassword.Check("4711");
    {
        ProFile settings(kConfigFileName);
        for (const char *section : {"IMPORT", "EXPORT", "DRUCKEN"}) {
            settings.SetSection(section);
            for (int16_t n = 0; n <= 9; ++n) {
                FilterLine line;
                ReadFilterLine(settings, n, section[0] == 'E', line);
            }
        }
    }
    ReadInstallationSettings("D8IVU.INS");
    WriteConfigFile();
    delete recentFiles;
    recentFiles = nullptr;
    messageSystem->Reset();
    std::filesystem::remove(kConfigFileName);
    std::filesystem::remove(kDamagedConfigCopy);
    std::filesystem::remove("D8IVU.INS");
    return 0;
}
