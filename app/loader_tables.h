// The program's loader tables: the class numbers of the resource file bound to the factories
// of the classes, and the callback names bound to the program's functions. InstallLoaderTables
// makes them the kit's defaults; start-up calls it before the first window is built. They are
// defined where the program is put together, since their rows name the classes of all layers;
// the windows of the layers below pass no tables to their constructors and so load with the
// kit's defaults, which are these.
//
// Rows come with their classes and functions: a class that does not exist yet has no row, and a
// window that stores it is loaded with the read-error status (the loader names the class).
#pragma once

#include "platform/kit/loader.h"

extern const ObjectTableEntry objectTable[];
extern const UserFunctionEntry userFunctionTable[];

void InstallLoaderTables();

// "groupcallback": the fields of the settings dialogs. When a field stops being current (-13)
// it puts EV_REFRESH (20011) with the field as data at the end of the event queue; the code is
// returned unchanged.
EVENT_TYPE GroupCallback(UI_WINDOW_OBJECT *object, UI_EVENT &event, EVENT_TYPE ccode);
