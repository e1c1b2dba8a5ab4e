// Moved down to the document: document/view_flags.h.
#pragma once

#include "document/view_flags.h"
