// Moved down to the document: document/message_table.h.
#pragma once

#include "document/message_table.h"
