// Every test starts with the document's hooks installed as start-up installs them, so that the
// document reaches the message system, the layer bar, the status line, the view and the machine
// object the way it does in the running program, also after a test that took them back.
#include <gtest/gtest.h>

#include "app/program_hooks.h"

namespace {

class DocumentHooksListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { InstallLayerHooks(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DocumentHooksListener);
    return true;
}();

} // namespace
