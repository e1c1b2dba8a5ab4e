// The machine control without the program's hooks, as tools and tests without a screen have
// it: a machine without its settings file goes on with its defaults and tells nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "../document/settings_temp_dir.h"
#include "machine/hw.h"
#include "machine/shared_data.h"
#include "support/message_log.h"

namespace {

TEST(MachineWithoutHooks, AMissingSettingsFileGivesTheDefaults) {
    SettingsTempDir dir;
    ASSERT_FALSE(std::filesystem::exists("D8IVU.POS"));
    ResetSharedData();
    HW::missingSettingsHandler = nullptr;
    MessageLog messages;
    HW hw;
    EXPECT_EQ(hw.travel[0], 500);
    EXPECT_EQ(hw.travel[1], 500);
    EXPECT_EQ(hw.pulleyCorrection, 0);
    EXPECT_EQ(hw.pulleyGeometry[0], 35.5f);
    EXPECT_EQ(hw.pulleyGeometry[5], 10.0f);
    EXPECT_TRUE(messages.Transcript().empty());
}

} // namespace
