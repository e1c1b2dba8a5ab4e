// Moved down to the document: document/duplicate_options.h.
#pragma once

#include "document/duplicate_options.h"
