// Every fuzz target runs with the lower layers' hooks installed as start-up installs them, so
// that the drawing's chunks of the view and the machine and the document's messages are reached.
#include "app/program_hooks.h"

namespace {

const bool installed = [] {
    InstallLayerHooks();
    return true;
}();

} // namespace
