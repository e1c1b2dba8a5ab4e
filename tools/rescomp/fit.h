// The resource compiler's check that the texts of a window's controls fit them.
#pragma once

#include "platform/kit/storage.h"

#include <string>
#include <vector>

namespace rescomp {

// Adds a line for every label, button, check box, option button, menu title and menu item of the
// window whose text is wider than its control leaves room for, as the program draws it on its
// 640 x 480 screen: the window, the control, the text, and the pixels needed and available.
void CheckTextsFit(const std::string &window, const ZIL_STORED_OBJECT &record,
                   std::vector<std::string> *problems);

} // namespace rescomp
