// Every test starts with the lower layers' hooks installed as start-up installs them, so that
// the document, the geometry and the drawing window reach the message system, the layer bar,
// the status line, the view, the machine object and the editor the way they do in the running
// program, also after a test that took them back.
#include <gtest/gtest.h>

#include "app/program_hooks.h"

namespace {

class LayerHooksListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { InstallLayerHooks(); }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LayerHooksListener);
    return true;
}();

} // namespace
