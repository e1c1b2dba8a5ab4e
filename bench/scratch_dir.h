// A fresh folder under the temporary directory, made the current directory for the lifetime of
// the object, then removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "j8bench-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        old = std::filesystem::current_path();
        if (const char *made = mkdtemp(name.data())) {
            dir = made;
            std::filesystem::current_path(dir);
        }
    }
    ~ScratchDir() {
        if (dir.empty()) return;
        std::error_code ec;
        std::filesystem::current_path(old, ec);
        std::filesystem::remove_all(dir, ec);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

private:
    std::filesystem::path old;
    std::filesystem::path dir;
};
