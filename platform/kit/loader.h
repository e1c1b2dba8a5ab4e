// The loader's tables: which factory builds an object of a stored class number, and which
// program function a stored callback name stands for. The program supplies both tables and
// makes them the kit's defaults; every load that passes no tables of its own uses the defaults.
#pragma once

#include "platform/kit/list.h"
#include "platform/kit/window_object.h"

#include <cstdint>

class ZIL_STORAGE;
class ZIL_STORAGE_OBJECT;

// Builds an object from the storage object, which stands at the object's body (the class number
// has been read). Returns the object's window-object part.
using ZIL_NEW_FUNCTION = UI_WINDOW_OBJECT *(*)(const char *name, ZIL_STORAGE *storage,
                                               ZIL_STORAGE_OBJECT *object,
                                               const ObjectTableEntry *objectTable,
                                               const UserFunctionEntry *userTable);

struct ObjectTableEntry {
    int16_t classNumber; // -1 ends the table
    ZIL_NEW_FUNCTION New;
    const char *className;  // the kit class the row is listed under; not used when loading
    mutable uint16_t flags; // 0 at start; the loader sets 1 once the row has built an object
};

struct UserFunctionEntry {
    int16_t value; // 0 in every row; -1 ends the table
    ZIL_USER_FUNCTION function;
    ZIL_COMPARE_FUNCTION compare; // for rows that name a list's compare function
    const char *name;
    uint16_t flags;
};

extern const ObjectTableEntry *kitDefaultObjectTable;
extern const UserFunctionEntry *kitDefaultUserTable;

// The first row of the class number, or null.
const ObjectTableEntry *FindObjectClass(const ObjectTableEntry *table, int16_t classNumber);
// The first row whose name matches without regard to case, or null.
const UserFunctionEntry *FindUserFunction(const UserFunctionEntry *table, const char *name);

// Reads one stored child: its class number, then the object through its row's factory. Returns
// null when the class has no row (classNumber then holds it) or the object ended early.
UI_WINDOW_OBJECT *LoadStoredObject(ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT &object,
                                   const ObjectTableEntry *objectTable,
                                   const UserFunctionEntry *userTable, int16_t &classNumber);
