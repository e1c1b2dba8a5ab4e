// The fixture of the automatic start points' tests: closed contours in an empty drawing, the
// repaints counted.
#pragma once

#include <vector>

#include "geometry/auto_start.h"
#include "geometry/auto_tool_fixture.h"

// Internal to each test file that includes it.
namespace {

using XY = ContourPoint;

class AutoStartTest : public AutoToolTest<XY> {};

} // namespace
