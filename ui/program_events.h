// Moved down to the document: document/program_events.h.
#pragma once

#include "document/program_events.h"
