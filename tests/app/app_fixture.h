// Shared set-up of the application tests: a fresh temporary working directory, because the
// program keeps its settings files in the current directory.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/config_file.h"
#include "app/recent_files.h"
#include "document/profile.h"
#include "support/saved_value.h"
#include "ui/message.h"

class WorkingDirectory {
public:
    WorkingDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "j8app-XXXXXX").string();
        path = mkdtemp(pattern.data());
        old = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory() {
        std::filesystem::current_path(old);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
    std::filesystem::path old;
};

inline std::string ReadText(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteText(const std::string &file, const std::string &text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

inline ino_t Inode(const std::string &file) {
    struct stat st {};
    stat(file.c_str(), &st);
    return st.st_ino;
}

// Settings tests start from the values at start, an empty recent list and fresh messages, and
// leave the values at start behind them.
class SettingsTest : public ::testing::Test {
protected:
    SavedValue<std::time_t (*)()> savedClock{ProFile::clock};
    void SetUp() override {
        ResetConfigValues();
        recentFiles = new FileListe;
        messageSystem->Reset();
        ProFile::clock = [] { return std::time_t(1767225600); };
    }
    void TearDown() override {
        delete recentFiles;
        recentFiles = nullptr;
        messageSystem->Reset();
        ResetConfigValues();
    }
    WorkingDirectory dir;
};
