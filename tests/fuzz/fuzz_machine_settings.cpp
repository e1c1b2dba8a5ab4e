// Feeds arbitrary bytes to the machine object as its settings file "D8IVU.POS": the reading, the
// port settings, the signal map and the unit conversions with what was read, then the write-back.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "document/profile.h"
#include "fuzz_folder.h"
#include "machine/hw.h"
#include "machine/shared_data.h"

namespace {
bool GoOn() {
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::filesystem::path dir = [] {
        ProFile::writeFailureHandler = nullptr;
        HW::missingSettingsHandler = GoOn;
        HW::damagedSettingsHandler = GoOn;
        return EnterFuzzFolder("fuzz_machine_settings");
    }();
    WriteFuzzFile("D8IVU.POS", data, size);
    ResetSharedData();
    {
        HW hw;
        hw.ApplyPortSettings();
        hw.EncodeSignalMap();
        hw.DecodeSignalMap();
        for (char letter : {'A', 'b', 'E', 'X', '\0'})
            (void)hw.GetSignalPolarity(letter);
        for (float mm : {0.0f, -1.5f, 1000.0f, 1e30f}) {
            (void)hw.MmToStepsX(mm);
            (void)hw.MmToStepsY(mm);
            (void)hw.MmToStepsXTruncated(mm);
            (void)hw.MmToStepsYTruncated(mm);
            (void)hw.DegreesToSteps(mm);
        }
        for (int32_t steps : {0, 1, -1, INT32_MAX, INT32_MIN}) {
            (void)hw.StepsToMmX(steps);
            (void)hw.StepsToMmY(steps);
        }
        // Every other run writes the settings back as the program does at its end.
        hw.saveSettingsAtExit = size % 2 == 0;
    }
    std::filesystem::remove("D8IVU.POS");
    std::filesystem::remove(HW::kDamagedSettingsCopy);
    return 0;
}
