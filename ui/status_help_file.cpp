// The status-line help file's layout.
#include "ui/status_help_file.h"

#include "document/byte_order.h"

#include <cctype>
#include <cstring>

// Turns the bytes of a status help file into a list of ids with texts, and such a list back into
// bytes. Reading takes the file's own header or puts the standard one in its place, then goes
// through the entries, checking the remaining size before each access. Writing puts a header first
// in every case, so a file that had none gains one when its contents are encoded again.
const char statusHelpMagic[] = "KAVRO HELP FILE Version 1.0";

void StandardStatusHelpHeader(uint8_t (&header)[STATUS_HELP_HEADER_SIZE]) {
    std::memset(header, 0, sizeof header);
    // The array's size includes the terminator; the 28 bytes fit the 32 of the magic text, and the
    // zeros set above pad the rest.
    std::memcpy(header, statusHelpMagic, sizeof statusHelpMagic);
    static const char language[] = "DEUTSCH";
    std::memcpy(header + 32, language, sizeof language);
}

bool ParseStatusHelp(const uint8_t *data, size_t size, StatusHelpContents &out,
                     std::string *error) {
    out = StatusHelpContents{};
    size_t at = 0;
    if (size >= STATUS_HELP_HEADER_SIZE &&
        std::memcmp(data, statusHelpMagic, STATUS_HELP_MAGIC_COMPARED) == 0) {
        std::memcpy(out.header, data, STATUS_HELP_HEADER_SIZE);
        out.hadHeader = true;
        at = STATUS_HELP_HEADER_SIZE;
    } else {
        StandardStatusHelpHeader(out.header);
    }
    auto fail = [&](const std::string &what) {
        if (error) *error = what;
        return false;
    };
    // The subtraction cannot wrap: the position moves forward only by amounts already checked
    // against the remaining size.
    if (size - at < 2) return fail("die Anzahl der Einträge fehlt");
    const uint16_t count = GetLE16(data + at);
    at += 2;
    // The count may come from a damaged file, so it reserves room for no more than 4096 entries;
    // the list still grows beyond that.
    out.texts.reserve(count < 4096 ? count : 4096);
    for (uint16_t i = 0; i < count; ++i) {
        if (size - at < 4)
            return fail("die Datei endet nach " + std::to_string(i) + " von " +
                        std::to_string(count) + " Einträgen");
        const int16_t id = int16_t(GetLE16(data + at));
        const uint16_t length = GetLE16(data + at + 2);
        at += 4;
        if (size - at < length)
            return fail("der Text von Eintrag " + std::to_string(i + 1) + " ist abgeschnitten");
        const char *text = reinterpret_cast<const char *>(data + at);
        // The text ends at its first zero byte or, without one, at the stored length. The position
        // moves on by the full length either way.
        out.texts.push_back({id, std::string(text, strnlen(text, length))});
        at += length;
    }
    return true;
}

std::vector<uint8_t> EncodeStatusHelp(const uint8_t (&header)[STATUS_HELP_HEADER_SIZE],
                                      const std::vector<StatusHelpText> &texts) {
    std::vector<uint8_t> out(header, header + STATUS_HELP_HEADER_SIZE);
    auto put16 = [&out](uint16_t v) {
        uint8_t b[2];
        PutLE16(b, v);
        out.insert(out.end(), b, b + 2);
    };
    // The count is a 16-bit word, so the list may hold at most 65535 texts.
    put16(uint16_t(texts.size()));
    for (const StatusHelpText &t : texts) {
        // The stored length includes the terminator: "Hilfe" is written with length 6, and a text
        // of 200 characters keeps 127 and gets length 128.
        size_t n = strnlen(t.text.c_str(), STATUS_HELP_MAX_TEXT - 1);
        put16(uint16_t(t.id));
        put16(uint16_t(n + 1));
        out.insert(out.end(), t.text.begin(), t.text.begin() + long(n));
        out.push_back(0);
    }
    return out;
}

std::string StatusHelpFileName(uint16_t languageCode) {
    // 0x4445 splits into 'D' and 'E' and names "SHELP_DE.DAT".
    char first = char(languageCode >> 8), second = char(languageCode & 0xFF);
    if (!std::isalpha(static_cast<unsigned char>(first)) ||
        !std::isalpha(static_cast<unsigned char>(second)))
        first = 'D', second = 'E';
    return std::string("SHELP_") + first + second + ".DAT";
}
