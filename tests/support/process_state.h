// What the system shows of another process of the tests (a program run as a child).
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <sys/types.h>

// Whether the process is stopped by a signal (job control), as /proc shows it. A tracing stop
// ('t') is not one: the leak checker of a sanitizer build stops a process's threads that way at
// its exit.
inline bool ProcessStopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}
