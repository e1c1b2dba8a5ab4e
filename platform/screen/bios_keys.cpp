// Characters of the US layout and the keys that type them.
#include "platform/screen/bios_keys.h"

namespace {

// Answers from one table which US-layout key types a character and whether it needs Shift.
// BiosCodeForCharacter settles Esc, Enter, Tab and Backspace itself, turns the other control
// characters into their letters, and leaves every table search to BiosScanForCharacter. A result
// of 0 means that no key was found.
struct KeyChars {
    uint8_t scan;
    char normal;
    char shifted;
};

const KeyChars keys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

} // namespace

// The unshifted column is tested first, so a space, which stands in both, reports no Shift. When
// nothing matches, shifted is left as the caller had it.
uint8_t BiosScanForCharacter(unsigned char c, bool &shifted) {
    for (const KeyChars &k : keys) {
        if (k.normal == char(c)) return shifted = false, k.scan;
        if (k.shifted == char(c)) return shifted = true, k.scan;
    }
    return 0;
}

uint16_t BiosCodeForCharacter(unsigned char c) {
    switch (c) {
    case 0x1B:
        return BIOS_ESC;
    case '\r':
    case '\n':
        return BIOS_ENTER;
    case '\t':
        return BIOS_TAB;
    case 0x08:
        return BIOS_BACKSPACE;
    default:
        break;
    }
    // The switch has already taken 8, 9, 10 and 13. Character 3 looks up 'c', scan 0x2E, and gives
    // 0x2E03.
    if (c >= 1 && c <= 26) { // Ctrl+letter
        bool shifted;
        return uint16_t(BiosScanForCharacter(uint8_t('a' + c - 1), shifted) << 8 | c);
    }
    bool shifted;
    uint8_t scan = BiosScanForCharacter(c, shifted);
    return scan ? uint16_t(scan << 8 | c) : 0;
}
