// rescomp: compiles the text sources under resources/ into a resource file, or dumps a resource
// file back to text.
//   rescomp -o RES_DE.DAT SOURCE...   compile; on any error nothing is written (exit code 1)
//   rescomp --dump FILE               print FILE as source text
//   rescomp --help-file -o HELP_DE.DAT [-s SHELP_DE.DAT] PAGES [RESOURCE...]
//                                       the help file, the status-help file of its topics, and
//                                       the check of the names the pages quote
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/rescomp/rescomp.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: rescomp -o OUTPUT SOURCE...\n"
                         "       rescomp --dump FILE\n"
                         "       rescomp --help-file -o OUTPUT [-s STATUS] SOURCE [RESOURCE...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--dump") == 0) {
        std::string text, error;
        if (!rescomp::Dump(argv[2], &text, &error)) {
            std::fprintf(stderr, "rescomp: %s\n", error.c_str());
            return 1;
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (argc >= 5 && std::strcmp(argv[1], "--help-file") == 0 && std::strcmp(argv[2], "-o") == 0) {
        int next = 4;
        std::string status;
        if (argc >= 7 && std::strcmp(argv[4], "-s") == 0) {
            status = argv[5];
            next = 6;
        }
        if (next >= argc) return Usage();
        std::vector<std::string> resources(argv + next + 1, argv + argc);
        return rescomp::CompileHelp(argv[next], argv[3], status, resources) ? 0 : 1;
    }
    if (argc < 4 || std::strcmp(argv[1], "-o") != 0) return Usage();
    std::vector<std::string> sources(argv + 3, argv + argc);
    return rescomp::Compile(sources, argv[2]) ? 0 : 1;
}
