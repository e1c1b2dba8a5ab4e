// Moved down to the document: document/view_state.h.
#pragma once

#include "document/view_state.h"
