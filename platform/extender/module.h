// Loading of the program's filter modules: shared objects that the operator installs in the
// program's filter folder and that the program loads for the run of one command.
//
// A module is named by its plain file name (no directory part, extension ".DLL" in any case) and
// is looked for in one folder only (in any case of its letters, as DOS names are), so a settings
// file can never make the program load code from elsewhere. Handles are small numbers as the
// program's callers expect them: a value of 32 or less is an error code, anything above names a
// loaded module until it is freed. Entry points are found by name; a missing one is a null pointer,
// never a crash.
#pragma once

#include <cstdint>
#include <string>

// Results of LoadModule that are no handle.
enum : uint16_t {
    MODULE_NOT_FOUND = 2,    // no such plain file in the folder
    MODULE_NAME_REFUSED = 3, // a directory part, no ".DLL" extension, or too long
    MODULE_BAD_FORMAT = 11,  // the file is no loadable module
    MODULE_TOO_MANY = 4,     // every handle is in use
    MODULE_LAST_ERROR = 32,  // handles above this are modules
};

// True for a name LoadModule accepts: 1 to 78 characters, no '/', '\\' or ':', ending in ".dll"
// in any case, not starting with '.'.
bool ModuleNameAcceptable(const char *fileName);

// Loads fileName from folder (a host path; "." is the current directory). Returns a handle above
// MODULE_LAST_ERROR, or one of the error codes above.
uint16_t LoadModule(const std::string &folder, const char *fileName);
// The entry point of that name in a loaded module; null when the handle names no module or the
// module lacks it.
void *ModuleEntry(uint16_t handle, const char *name);
// Unloads the module; an unknown handle is ignored.
void FreeModule(uint16_t handle);
// How many modules are loaded now (tests check that every command frees what it loaded).
int LoadedModuleCount();
// The loader's text for the last failed load (empty when none).
const std::string &ModuleLoadError();
