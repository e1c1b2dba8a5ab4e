// The resource compiler's check that the texts of a window's controls fit them.
#pragma once

#include "platform/kit/storage.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rescomp {

// Adds a line for every label, button, check box, option button, menu title and menu item of the
// window whose text is wider than its control leaves room for, as the program draws it on its
// 640 x 480 screen: the window, the control, the text, and the pixels needed and available.
void CheckTextsFit(const std::string &window, const ZIL_STORED_OBJECT &record,
                   std::vector<std::string> *problems);

// One heading that does not fit: the number of the text it comes from and the line saying so.
using HeadingProblem = std::pair<uint16_t, std::string>;

// Adds a line for every column heading (either line of it) of the program's lists with headings,
// the material database's table and the layer list, that is wider than its column as the list
// draws it on the 640 x 480 screen: the window, the column, the heading, the pixels needed and
// available. texts are the table MESSAGES of the sources; headings they lack are not checked.
void CheckHeadingsFit(const std::map<uint16_t, std::string> &texts,
                      std::vector<HeadingProblem> *problems);

} // namespace rescomp
