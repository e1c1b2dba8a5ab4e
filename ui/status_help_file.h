// The status-line help file "SHELP_xx.DAT": the short help texts of the help contexts, which
// the status line shows and the help system uses as its topic titles.
//
// Layout, every number a 16-bit little-endian word:
//   offset 0   64 bytes  header: bytes 0 to 31 the magic text "KAVRO HELP FILE Version 1.0"
//                        with its terminator (zero-padded), bytes 32 to 63 the language name
//                        with its terminator (zero-padded), for example "DEUTSCH"
//   offset 64  count     number of entries
//   then count entries:  id (signed), length (the number of text bytes that follow, the
//                        terminator included), the text bytes
// A file whose first 15 bytes are not "KAVRO HELP FILE" has no header: its count stands at
// offset 0. Texts are at most 128 bytes with the terminator when the program writes them; a
// longer text in a file is read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t STATUS_HELP_HEADER_SIZE = 64;
constexpr size_t STATUS_HELP_MAX_TEXT = 128; // bytes with the terminator, as written
extern const char statusHelpMagic[];         // "KAVRO HELP FILE Version 1.0"
constexpr size_t STATUS_HELP_MAGIC_COMPARED = 15;

struct StatusHelpText {
    int16_t id;
    std::string text;
};

struct StatusHelpContents {
    uint8_t header[STATUS_HELP_HEADER_SIZE] = {};
    bool hadHeader = false; // false: the standard header was put in its place
    std::vector<StatusHelpText> texts;
};

// The standard header: the magic text and the language name "DEUTSCH".
void StandardStatusHelpHeader(uint8_t (&header)[STATUS_HELP_HEADER_SIZE]);

// Reads the file's bytes. A file that ends inside its count or an entry is damaged: the entries
// read completely before the damage are kept, and false comes back with a description of the
// damage (German, for the operator) in error.
bool ParseStatusHelp(const uint8_t *data, size_t size, StatusHelpContents &out, std::string *error);

// The file's bytes: header, count, and every entry with its text and terminator. A text longer
// than 127 characters is cut there, so that every entry fits the 128-byte limit.
std::vector<uint8_t> EncodeStatusHelp(const uint8_t (&header)[STATUS_HELP_HEADER_SIZE],
                                      const std::vector<StatusHelpText> &texts);

// "SHELP_xx.DAT" for a language code (first letter in the high byte); a code without letters
// names the German file.
std::string StatusHelpFileName(uint16_t languageCode);
