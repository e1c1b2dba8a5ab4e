// The settings password of the basic-settings dialog: kept only as a salted hash, never in a
// form that gives the password back.
//
// The hash is libsodium's Argon2id string. Because that string holds commas and slashes, which
// the settings file reads as item separators and comments, the file holds it as "$" followed by
// the string's bytes in hexadecimal. An older file may still hold the reversible scrambled form
// (length byte and XORed characters, two characters per byte, all between '0' and 'O'); it is
// read once, hashed and replaced at the next write.
//
// When no password is stored the installation's default applies: four characters given by the
// installer in "D8IVU.INS", section [GRUNDEINSTELLUNGEN], key PWD_DEFAULT, either as the four
// characters themselves or already hashed in the "$..." form. Without one the settings are not
// protected. The program itself has no built-in password.
#pragma once

#include <string>

class SettingsPassword {
public:
    // The text of key PWD as it stands in the file (empty: none).
    void Load(const std::string &stored);
    // The installation's default: four characters or the hashed form; anything else is
    // refused (false) and leaves no default.
    bool SetDefault(const std::string &installed);

    // Hashes a new password with a fresh salt; false when the library failed (nothing changes).
    bool Set(const std::string &password);
    // Whether the password entered matches the stored one, or the default when none is stored.
    bool Check(const std::string &password) const;
    // A password (stored or default) protects the settings. A stored value that is no form
    // the program reads keeps them locked: only the default opens them then.
    bool IsSet() const { return !hash.empty() || !defaultHash.empty() || !defaultText.empty(); }
    // The stored value was there but could not be read; it is kept and written back as it was.
    bool Unreadable() const { return unreadable; }

    // The text to write for key PWD: what was read, unchanged, unless Set was called or an old
    // scrambled form was read. Empty when there is nothing to write.
    const std::string &Stored() const { return hash; }
    bool Changed() const { return changed; }
    void Clear();
    // Takes the stored password away (the default applies again); the next write of the
    // settings file removes it there too.
    void Remove();

private:
    std::string hash;        // "$" + hex of the library's string, or empty
    std::string defaultHash; // the installation's default in hashed form, or empty
    std::string defaultText; // the installation's default as four characters, or empty
    bool changed = false;
    bool unreadable = false;
};

extern SettingsPassword settingsPassword;

// Reads the installation's default into settingsPassword (false when there is none).
bool ReadDefaultSettingsPassword(const char *installFile = "D8IVU.INS");

// The reversible form older files hold; read only, to replace it by a hash.
// The scrambling key: any fixed text of 18 characters, the same for both directions.
inline constexpr char kPasswordScrambleKey[] = "J8CUT-Einstellung!";
// Decodes the scrambled form; at most 31 characters come back. Empty for a text that is not
// of that form.
std::string UnscramblePassword(const std::string &text);
// The scrambled form of a password (tests build old files with it).
std::string ScramblePassword(const std::string &password);
