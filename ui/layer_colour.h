// Moved down to the document: document/layer_colour.h.
#pragma once

#include "document/layer_colour.h"
