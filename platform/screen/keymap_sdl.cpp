// SDL key presses to BIOS key codes.
#include "platform/screen/keymap_sdl.h"

#include "platform/screen/bios_keys.h"
#include "platform/screen/screen.h"

namespace {

// Keys whose four variants (plain, Shift, Ctrl, Alt) do not follow from the character table.
struct Variants {
    SDL_Scancode scancode;
    // Complete BIOS codes, scan byte and character byte together. With several modifiers held, Alt
    // wins over Ctrl and Ctrl over Shift.
    uint16_t plain, shift, ctrl, alt;
};

// SdlKeyToBios searches this table before the others, so an entry here overrides them. The scan
// byte can change with the modifier: F1 goes from 0x3B00 to 0x5400 with Shift.
const Variants special[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_SPACE, 0x3920, 0x3920, 0x3920, 0x3920},
    {SDL_SCANCODE_F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {SDL_SCANCODE_F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {SDL_SCANCODE_F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {SDL_SCANCODE_F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {SDL_SCANCODE_F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {SDL_SCANCODE_F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {SDL_SCANCODE_F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {SDL_SCANCODE_F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {SDL_SCANCODE_F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {SDL_SCANCODE_F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {SDL_SCANCODE_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The grey cursor block: character 0xE0.
    {SDL_SCANCODE_INSERT, 0x52E0, 0x52E0, 0x92E0, 0xA200},
    {SDL_SCANCODE_DELETE, 0x53E0, 0x53E0, 0x93E0, 0xA300},
    {SDL_SCANCODE_HOME, 0x47E0, 0x47E0, 0x77E0, 0x9700},
    {SDL_SCANCODE_END, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},
    {SDL_SCANCODE_PAGEUP, 0x49E0, 0x49E0, 0x84E0, 0x9900},
    {SDL_SCANCODE_PAGEDOWN, 0x51E0, 0x51E0, 0x76E0, 0xA100},
    {SDL_SCANCODE_UP, 0x48E0, 0x48E0, 0x8DE0, 0x9800},
    {SDL_SCANCODE_DOWN, 0x50E0, 0x50E0, 0x91E0, 0xA000},
    {SDL_SCANCODE_LEFT, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},
    {SDL_SCANCODE_RIGHT, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},
    // The grey keys of the keypad.
    {SDL_SCANCODE_KP_DIVIDE, 0xE02F, 0xE02F, 0x9500, 0xA400},
    {SDL_SCANCODE_KP_MULTIPLY, 0x372A, 0x372A, 0x9600, 0x3700},
    {SDL_SCANCODE_KP_MINUS, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {SDL_SCANCODE_KP_PLUS, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {SDL_SCANCODE_KP_ENTER, 0xE00D, 0xE00D, 0xE00A, 0xA600},
};

// Keypad digits: the cursor code without Num Lock, the digit with it.
struct Keypad {
    SDL_Scancode scancode;
    // The scan byte alone, joined with digit or with a zero character: keypad 7 gives 0x4737 or
    // 0x4700.
    uint8_t scan;
    char digit;
    // A complete code, unlike scan, because Ctrl changes the scan byte as well.
    uint16_t ctrl;
};

const Keypad keypad[] = {
    {SDL_SCANCODE_KP_7, 0x47, '7', 0x7700},      {SDL_SCANCODE_KP_8, 0x48, '8', 0x8D00},
    {SDL_SCANCODE_KP_9, 0x49, '9', 0x8400},      {SDL_SCANCODE_KP_4, 0x4B, '4', 0x7300},
    {SDL_SCANCODE_KP_5, 0x4C, '5', 0x8F00},      {SDL_SCANCODE_KP_6, 0x4D, '6', 0x7400},
    {SDL_SCANCODE_KP_1, 0x4F, '1', 0x7500},      {SDL_SCANCODE_KP_2, 0x50, '2', 0x9100},
    {SDL_SCANCODE_KP_3, 0x51, '3', 0x7600},      {SDL_SCANCODE_KP_0, 0x52, '0', 0x9200},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.', 0x9300},
};

// Characters of the main block by scan code, for the SDL scancodes of the US layout.
struct MainKey {
    SDL_Scancode scancode;
    // The character without Shift. It is also the key into the BIOS character table, from which
    // the scan code is looked up.
    char normal;
};

// Letters are missing because SdlKeyToBios works them out from the scancode range.
const MainKey mainKeys[] = {
    {SDL_SCANCODE_1, '1'},           {SDL_SCANCODE_2, '2'},
    {SDL_SCANCODE_3, '3'},           {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'},           {SDL_SCANCODE_6, '6'},
    {SDL_SCANCODE_7, '7'},           {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'},           {SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_MINUS, '-'},       {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['}, {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_SEMICOLON, ';'},   {SDL_SCANCODE_APOSTROPHE, '\''},
    {SDL_SCANCODE_GRAVE, '`'},       {SDL_SCANCODE_BACKSLASH, '\\'},
    {SDL_SCANCODE_COMMA, ','},       {SDL_SCANCODE_PERIOD, '.'},
    {SDL_SCANCODE_SLASH, '/'},
};

// Ctrl characters of the main block beside the letters.
uint16_t CtrlOfMain(uint8_t scan) {
    switch (scan) {
    case 0x03:
        return 0x0300; // Ctrl+2 gives NUL
    case 0x07:
        return 0x071E; // Ctrl+6
    case 0x0C:
        return 0x0C1F; // Ctrl+-
    case 0x1A:
        return 0x1A1B; // Ctrl+[
    case 0x1B:
        return 0x1B1D; // Ctrl+]
    case 0x2B:
        return 0x2B1C; // Ctrl+backslash
    default:
        // The remaining keys, such as Ctrl+1, give no code. Ctrl+2 stays distinct from this
        // because its scan byte is not zero.
        return 0;
    }
}

uint16_t AltOfMain(uint8_t scan) {
    // The number row gets scan bytes of its own: Alt+1 is 0x02 + 0x76 = 0x78, code 0x7800, and
    // Alt+= ends the row at 0x8300.
    if (scan >= 0x02 && scan <= 0x0D) return uint16_t((scan + 0x76) << 8); // Alt+1 .. Alt+=
    // Other keys keep their scan byte and lose the character: Alt+; is 0x2700.
    return uint16_t(scan << 8);
}

} // namespace

uint8_t SdlModifiersToShiftFlags(uint16_t mod) {
    uint8_t flags = 0;
    // The two Shift keys have separate flags, whereas the Ctrl and Alt masks cover both sides and
    // give one flag each.
    if (mod & KMOD_RSHIFT) flags |= SHIFT_RIGHT;
    if (mod & KMOD_LSHIFT) flags |= SHIFT_LEFT;
    if (mod & KMOD_CTRL) flags |= SHIFT_CTRL;
    if (mod & KMOD_ALT) flags |= SHIFT_ALT;
    if (mod & KMOD_NUM) flags |= SHIFT_NUM_LOCK;
    if (mod & KMOD_CAPS) flags |= SHIFT_CAPS_LOCK;
    return flags;
}

uint16_t SdlKeyToBios(SDL_Scancode sc, uint16_t mod) {
    bool shift = mod & KMOD_SHIFT, ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    for (const Variants &v : special)
        if (v.scancode == sc) return alt ? v.alt : ctrl ? v.ctrl : shift ? v.shift : v.plain;
    for (const Keypad &k : keypad)
        if (k.scancode == sc) {
            if (alt) return 0; // Alt+digits on the keypad build a character code; not emulated
            if (ctrl) return k.ctrl;
            // Shift reverses Num Lock. With Num Lock on, keypad 8 gives 0x4838, and with Shift
            // held as well 0x4800.
            bool digits = bool(mod & KMOD_NUM) != shift;
            return digits ? uint16_t(k.scan << 8 | k.digit) : uint16_t(k.scan << 8);
        }
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        // SDL numbers the letter scancodes alphabetically, so the offset from A gives the letter.
        // BIOS scan codes follow the place on the keyboard instead, hence the table lookup.
        char letter = char('a' + (sc - SDL_SCANCODE_A));
        bool shifted;
        uint8_t scan = BiosScanForCharacter(uint8_t(letter), shifted);
        if (alt) return uint16_t(scan << 8);
        // Letters become control characters 1 to 26: Ctrl+C is 0x2E03, the same code
        // BiosCodeForCharacter gives for character 3.
        if (ctrl) return uint16_t(scan << 8 | (letter - 'a' + 1));
        // Shift and Caps Lock cancel each other out. Caps Lock counts only for letters; the keys
        // of mainKeys below ignore it.
        bool upper = shift != bool(mod & KMOD_CAPS);
        return uint16_t(scan << 8 | (upper ? letter - 'a' + 'A' : letter));
    }
    for (const MainKey &k : mainKeys)
        if (k.scancode == sc) {
            bool shifted;
            // normal is an unshifted character, so only the scan code matters and shifted goes
            // unread.
            uint8_t scan = BiosScanForCharacter(uint8_t(k.normal), shifted);
            if (alt) return AltOfMain(scan);
            if (ctrl) return CtrlOfMain(scan);
            if (!shift) return uint16_t(scan << 8 | uint8_t(k.normal));
            // The table here has no shifted characters, so printable ASCII is searched for the one
            // on the same key that needs Shift. For the 1 key, scan 0x02, that is '!', giving
            // 0x0221. The scan has to be compared before s is read, because s is set only when a
            // key was found.
            for (int c = 32; c < 127; ++c) {
                bool s;
                if (c != k.normal && BiosScanForCharacter(uint8_t(c), s) == scan && s)
                    return uint16_t(scan << 8 | c);
            }
        }
    // Keys in none of the tables, such as a modifier pressed alone, have no code.
    return 0;
}
