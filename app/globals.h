// Moved down to the document: document/globals.h.
#pragma once

#include "document/globals.h"
