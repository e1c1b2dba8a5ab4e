// The settings password: hashing and checking through libsodium, and the reader of the old
// scrambled form.
#include "app/settings_password.h"

#include <sodium.h>

#include <cstdint>
#include <sys/stat.h>

#include "document/profile.h"

// Holds the settings password as a hash and checks entries against it or against the
// installation's default. Load sorts a stored text into three cases: a hash in "$" form, an old
// scrambled password that is hashed at once, or an unreadable value that is kept as it is. Check
// relies on that sorting and asks the stored hash first, then the hashed default, then the plain
// one. LibraryString is the common test for the "$" form, and its empty result means "not a hash"
// to its callers.
SettingsPassword settingsPassword;

namespace {

bool SodiumReady() {
    // sodium_init gives 1 when the library was initialised before, so only a negative value is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string ToHex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The library's hash string behind the "$" form; empty when the text is not of that form.
std::string LibraryString(const std::string &stored) {
    // "$" plus two digits per byte always makes an odd length.
    if (stored.size() < 3 || stored[0] != '$' || stored.size() % 2 == 0) return {};
    std::string out;
    for (size_t i = 1; i + 1 < stored.size(); i += 2) {
        int hi = HexDigit(stored[i]), lo = HexDigit(stored[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out += char(hi << 4 | lo);
    }
    // The library reads a zero-terminated string of at most crypto_pwhash_STRBYTES with its
    // terminator, so a longer text or an inner zero is refused.
    if (out.size() >= crypto_pwhash_STRBYTES || out.find('\0') != std::string::npos) return {};
    return out;
}

bool Verify(const std::string &stored, const std::string &password) {
    std::string s = LibraryString(stored);
    if (s.empty() || !SodiumReady()) return false;
    return crypto_pwhash_str_verify(s.c_str(), password.data(), password.size()) == 0;
}

std::string Hash(const std::string &password) {
    if (!SodiumReady()) return {};
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return "$" + ToHex(out);
}

} // namespace

void SettingsPassword::Clear() {
    // The installation's default is left alone, here and in Remove.
    hash.clear();
    changed = false;
    unreadable = false;
}

void SettingsPassword::Remove() {
    hash.clear();
    changed = true;
    unreadable = false;
}

void SettingsPassword::Load(const std::string &stored) {
    Clear();
    if (stored.empty()) return;
    if (!LibraryString(stored).empty()) {
        hash = stored;
        return;
    }
    // An old scrambled password: keep it only as a hash, written back at the next write.
    std::string old = UnscramblePassword(stored);
    // Set marks the value as changed, which gets the hash written. If hashing fails, the old text
    // falls through and is kept below.
    if (!old.empty() && Set(old)) return;
    // Anything else is no password the program can check. It stays locked rather than open:
    // only the default opens it, and the value goes back to the file as it stood.
    hash = stored;
    unreadable = true;
}

bool SettingsPassword::SetDefault(const std::string &installed) {
    defaultHash.clear();
    defaultText.clear();
    if (!LibraryString(installed).empty()) {
        defaultHash = installed;
        return true;
    }
    if (installed.size() == 4) {
        defaultText = installed;
        return true;
    }
    return false;
}

bool SettingsPassword::Set(const std::string &password) {
    std::string h = Hash(password);
    // Tested before any member is touched, so a failure leaves the earlier password valid.
    if (h.empty()) return false;
    hash = h;
    changed = true;
    unreadable = false;
    return true;
}

bool SettingsPassword::Check(const std::string &password) const {
    // With a readable hash the default is not tried, even when the password is wrong.
    if (!hash.empty() && !unreadable) return Verify(hash, password);
    if (!defaultHash.empty()) return Verify(defaultHash, password);
    if (!defaultText.empty()) {
        // sodium_memcmp compares equal lengths only, so the sizes are tested first.
        if (!SodiumReady() || password.size() != defaultText.size()) return false;
        return sodium_memcmp(password.data(), defaultText.data(), password.size()) == 0;
    }
    return !unreadable; // nothing protects the settings, unless a value could not be read
}

bool ReadDefaultSettingsPassword(const char *installFile) {
    // Clears an earlier default, so a missing file leaves none behind.
    settingsPassword.SetDefault("");
    struct stat st;
    if (stat(installFile, &st) != 0) return false;
    ProFile file(installFile);
    file.SetSection("GRUNDEINSTELLUNGEN");
    file.SetKey("PWD_DEFAULT");
    std::string value;
    file.GetValue(value);
    return settingsPassword.SetDefault(value);
}

std::string ScramblePassword(const std::string &password) {
    // The length byte goes in front and is not XORed, unlike the characters after it.
    std::string bytes(1, char(password.size()));
    for (size_t i = 0; i < password.size(); ++i)
        bytes += char(password[i] ^ kPasswordScrambleKey[i % 18]);
    std::string out;
    for (unsigned char b : bytes) {
        // The high half lands in 0x30 to 0x4F, the low half in 0x31 to 0x40. Byte 0x05 becomes
        // 0x40 0x36, byte 0x9A becomes 0x39 0x3B.
        out += char(b < 0x80 ? 0x40 + (b >> 4) : 0x30 + (b >> 4));
        out += char(0x31 + (b & 15));
    }
    return out;
}

std::string UnscramblePassword(const std::string &text) {
    std::string t = text.substr(0, 127);
    if (t.size() < 2) return {};
    std::string bytes;
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
        unsigned first = uint8_t(t[i]), second = uint8_t(t[i + 1]);
        if (first < 0x30 || first > 0x4F || second < 0x31 || second > 0x40) return {};
        // The mask undoes the wrap of the high half: 0x39 - 0x40 is -7, times 16 is -112, masked
        // 0x90; with 0x3B - 0x31 = 10 that gives 0x9A again.
        bytes += char(uint8_t(((first - 0x40) * 16) & 0xFF) | (second - 0x31));
    }
    // Read as signed, so a length byte of 0x80 or more turns negative and is refused like 0.
    int n = int8_t(bytes[0]);
    if (n <= 0) return {};
    if (n > 31) n = 31;
    std::string out;
    // Also ends with the bytes at hand when the length byte promises more than the text holds.
    for (int i = 1; i <= n && i < int(bytes.size()); ++i)
        out += char(bytes[size_t(i)] ^ kPasswordScrambleKey[(i - 1) % 18]);
    return out;
}
