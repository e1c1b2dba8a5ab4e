// Moved down to the document: document/orientation.h.
#pragma once

#include "document/orientation.h"
