// What the fuzz targets that read files by their fixed names share: a working folder of the
// process's own, and the input written as a file there.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

// Makes a folder of this name and process in the temporary folder and enters it.
inline std::filesystem::path EnterFuzzFolder(const std::string &name) {
    auto d = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::filesystem::current_path(d);
    return d;
}

inline void WriteFuzzFile(const char *name, const uint8_t *data, size_t size) {
    if (std::FILE *f = std::fopen(name, "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}
