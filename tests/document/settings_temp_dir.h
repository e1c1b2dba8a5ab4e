// A fresh temporary directory that a test works in; it is removed again afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <unistd.h>

// The constructor creates a new directory and makes it the working directory of the process, so
// relative names given to Write, Read and Exists resolve inside it. The destructor goes back to
// the directory that was current before and then deletes the new one with its content.
class SettingsTempDir {
public:
    SettingsTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "j8setXXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
        old = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~SettingsTempDir() {
        std::error_code ec;
        // Going back comes before the removal, so the process does not stay in a deleted
        // directory; failures land in ec instead of being thrown from the destructor.
        std::filesystem::current_path(old, ec);
        std::filesystem::remove_all(path, ec);
    }
    SettingsTempDir(const SettingsTempDir &) = delete;
    SettingsTempDir &operator=(const SettingsTempDir &) = delete;

    static void Write(const std::string &name, const std::string &bytes) {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    static std::string Read(const std::string &name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool Exists(const std::string &name) { return std::filesystem::exists(name); }

    std::string path;

private:
    std::filesystem::path old;
};
