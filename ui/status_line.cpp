// The status line pointer.
#include "ui/status_line.h"

STB *statusLine = nullptr;
