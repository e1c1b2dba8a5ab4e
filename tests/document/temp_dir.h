// A fresh temporary directory for tests that write files; removed with its content.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Creates a uniquely named directory below the system's temporary directory and deletes it
// recursively at the end of its life; the working directory stays as it is, so files are reached
// through the full paths from File, which ReadAll and WriteAll take.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "j8test-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable,
        // zero-terminated copy.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back(0);
        if (const char *made = mkdtemp(name.data())) path = made; // stays empty on failure
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string &name) const { return (path / name).string(); }
    std::filesystem::path path;
};

inline std::vector<uint8_t> ReadAll(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string &file, const std::vector<uint8_t> &bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}
