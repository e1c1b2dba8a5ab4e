// The picture of the screen that a failed test leaves behind.
#include "support/screen_snapshot.h"

#include "platform/gfx/surface.h"
#include "platform/screen/png.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

// When the running test has failed and a screen surface exists, saves it as a PNG and prints the
// outcome.
SnapshotOnFailure::~SnapshotOnFailure() {
    if (!::testing::Test::HasFailure() || !GfxScreen()) return;
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "screen";
    // Parameterised tests have slashes in their names: Edit/Tools.Draws/0 becomes
    // Edit_Tools.Draws_0, a plain file name.
    for (char &c : name)
        if (c == '/') c = '_';
    name += ".png";
    std::string error;
    if (WriteSurfacePng(name, *GfxScreen(), &error))
        std::printf("screen of the failed test written to %s\n", name.c_str());
    else
        std::printf("screen of the failed test not written: %s\n", error.c_str());
}
