// Moved down to the document: document/main_window_items.h.
#pragma once

#include "document/main_window_items.h"
