// The loader: stored class numbers to factories, stored callback names to functions.
#include "platform/kit/loader.h"

#include "platform/kit/storage.h"

// Rebuilds stored objects by looking up their class number in a table and calling the factory of
// the row found. LoadStoredObject passes both tables on to the factory, which can use them for
// nested children and callbacks. The searches are linear and rely on a closing row of -1.
const ObjectTableEntry *kitDefaultObjectTable = nullptr;
const UserFunctionEntry *kitDefaultUserTable = nullptr;

const ObjectTableEntry *FindObjectClass(const ObjectTableEntry *table, int16_t classNumber) {
    if (!table) return nullptr;
    for (const ObjectTableEntry *row = table; row->classNumber != -1; ++row)
        if (row->classNumber == classNumber) return row;
    return nullptr;
}

const UserFunctionEntry *FindUserFunction(const UserFunctionEntry *table, const char *name) {
    if (!table || !name || !*name) return nullptr;
    for (const UserFunctionEntry *row = table; row->value != -1; ++row)
        if (KitNameEquals(row->name, name)) return row;
    return nullptr;
}

UI_WINDOW_OBJECT *LoadStoredObject(ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT &object,
                                   const ObjectTableEntry *objectTable,
                                   const UserFunctionEntry *userTable, int16_t &classNumber) {
    // Only the object table falls back to the default here; a null userTable reaches the factory
    // as null.
    if (!objectTable) objectTable = kitDefaultObjectTable;
    classNumber = 0;
    if (object.Load(&classNumber) < 0) return nullptr;
    const ObjectTableEntry *row = FindObjectClass(objectTable, classNumber);
    if (!row || !row->New) return nullptr;
    UI_WINDOW_OBJECT *made = row->New(nullptr, storage, &object, objectTable, userTable);
    if (!made) return nullptr;
    // Set after the factory has run, so the stored class number replaces whatever searchID the
    // constructor chose.
    made->searchID = classNumber;
    row->flags = 1;
    return made;
}
