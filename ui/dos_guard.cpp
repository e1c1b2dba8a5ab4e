// The start-up guard and its static instance, built before every other static object.
#include "ui/dos_guard.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

#include "document/allocation.h"
#include "ui/critical_error_prompt.h"
#include "ui/out_of_memory.h"

void *memoryReserve = nullptr;
int16_t startDrive = 2;
char startDirectory[80] = "";

namespace {

// The start directory as the system names it; the DOS form may be too short to go back by.
char startPath[PATH_MAX] = "";

} // namespace

DOS::DOS() {
    memoryReserve = std::malloc(kMemoryReserveSize);
    InstallAllocationHandler();
    InstallCriticalErrorHandler();
    startDrive = 2;
    if (!getcwd(startPath, sizeof startPath)) startPath[0] = '\0';
    // "C:" and the path with backslashes, as DOS would report it.
    std::strcpy(startDirectory, "C:");
    size_t n = 2;
    for (const char *p = startPath; *p && n + 1 < sizeof startDirectory; ++p)
        startDirectory[n++] = *p == '/' ? '\\' : *p;
    if (n == 2) startDirectory[n++] = '\\';
    startDirectory[n] = '\0';
}

DOS::~DOS() {
    ReleaseMemoryReserve();
    RemoveCriticalErrorHandler();
    RestoreStartDirectory();
}

void ReleaseMemoryReserve() {
    std::free(memoryReserve);
    memoryReserve = nullptr;
}

int RestoreStartDirectory() {
    if (!startPath[0]) return -1;
    return chdir(startPath) == 0 ? 0 : -1;
}

// First in, last out: built before the default-priority static objects of every other module.
__attribute__((init_priority(101))) DOS dosGuard;
