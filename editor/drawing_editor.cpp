// The drawing editor's window, as the loader builds it.
#include "editor/drawing_editor.h"

UI_WINDOW_OBJECT *EDITOR_GWIN::New(const char *, ZIL_STORAGE *storage, ZIL_STORAGE_OBJECT *object,
                                   const ObjectTableEntry *objectTable,
                                   const UserFunctionEntry *userTable) {
    return new EDITOR_GWIN(nullptr, storage, object, objectTable, userTable);
}
