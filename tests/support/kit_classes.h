// The kit's own classes as a loader table, for the tests of windows that hold nothing but the
// kit's controls: the class numbers of the resource file bound to the kit's factories.
#pragma once

#include "platform/kit/loader.h"

extern const ObjectTableEntry kitClassTable[];

// While one lives, the windows that pass no tables of their own load with the kit's classes
// and no callbacks; the defaults it found come back when it ends.
class KitClassesAsDefaults {
public:
    KitClassesAsDefaults() : objects_(kitDefaultObjectTable), functions_(kitDefaultUserTable) {
        kitDefaultObjectTable = kitClassTable;
        kitDefaultUserTable = nullptr;
    }
    ~KitClassesAsDefaults() {
        kitDefaultObjectTable = objects_;
        kitDefaultUserTable = functions_;
    }
    KitClassesAsDefaults(const KitClassesAsDefaults &) = delete;
    KitClassesAsDefaults &operator=(const KitClassesAsDefaults &) = delete;

private:
    const ObjectTableEntry *objects_;
    const UserFunctionEntry *functions_;
};
