// Feeds arbitrary bytes to the reader of the status-line help file: it must keep what it could
// read completely, and what it kept must survive being written and read again unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/status_help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StatusHelpContents contents;
    std::string error;
    const bool ok = ParseStatusHelp(data, size, contents, &error);
    if (!ok && error.empty()) std::abort();
    std::vector<uint8_t> again = EncodeStatusHelp(contents.header, contents.texts);
    StatusHelpContents back;
    if (!ParseStatusHelp(again.data(), again.size(), back, nullptr)) std::abort();
    if (back.texts.size() != contents.texts.size()) std::abort();
    for (size_t i = 0; i < back.texts.size(); ++i)
        if (back.texts[i].id != contents.texts[i].id ||
            back.texts[i].text != contents.texts[i].text.substr(0, STATUS_HELP_MAX_TEXT - 1))
            std::abort();
    return 0;
}
