// Writes a resource file back as source text that the compiler takes again unchanged.
#include <cstdio>
#include <map>

#include "platform/gfx/image.h"
#include "platform/kit/language.h"
#include "platform/kit/storage.h"
#include "tools/rescomp/message.h"
#include "tools/rescomp/rescomp.h"

namespace rescomp {

namespace {

// The longest result, such as 0xFFFF, takes six characters and a terminator, so it fits the eight
// bytes. Small values keep their leading zeros: 4 becomes 0x0004.
std::string Hex(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", v);
    return text;
}

// ClassName gives null for a number it has no name for; the number itself is then written in
// decimal, so that the class is not lost.
std::string ClassText(int16_t number) {
    const char *name = ClassName(number);
    return name ? name : std::to_string(number);
}

// Builds the tail of a window's or control's line. Each item brings its own leading space, so the
// result can be appended straight after a name or number, and a record with nothing set gives an
// empty string. Zero and empty fields are left out.
std::string Attributes(const ZIL_STORED_OBJECT &o) {
    std::string out;
    // One non-zero edge is enough to write all four: left 0, top 0, right 10, bottom 0 gives
    // region=0,0,10,0. Only a region of four zeros is omitted.
    if (o.left || o.top || o.right || o.bottom)
        out += " region=" + std::to_string(o.left) + "," + std::to_string(o.top) + "," +
               std::to_string(o.right) + "," + std::to_string(o.bottom);
    if (o.regionUnit == 1)
        out += " unit=pixels";
    else if (o.regionUnit != 0)
        out += " unit=" + std::to_string(o.regionUnit); // refused by the compiler
    if (o.flags) out += " flags=" + Hex(o.flags);
    if (o.advancedFlags) out += " advanced=" + Hex(o.advancedFlags);
    if (o.status) out += " status=" + Hex(o.status);
    if (o.classFlags) out += " classFlags=" + Hex(o.classFlags);
    if (o.helpContext) out += " help=" + std::to_string(o.helpContext);
    if (o.font) out += " font=" + std::to_string(o.font);
    if (!o.text.empty()) out += " text=" + QuoteLatin1(o.text);
    if (!o.userObjectName.empty()) out += " userObject=" + QuoteLatin1(o.userObjectName);
    if (!o.userFunctionName.empty()) out += " userFunction=" + QuoteLatin1(o.userFunctionName);
    // Keys go out bare and in stored order; only the values are quoted.
    for (const auto &[key, value] : o.properties)
        out += " " + key + "=" + QuoteLatin1(value);
    return out;
}

// Writes one line per child and recurses for grandchildren, four spaces deeper per level. Dump
// starts it at depth 1 because the window's own line and closing brace stand at the margin.
void DumpChildren(const ZIL_STORED_OBJECT &o, int depth, std::string *out) {
    for (const ZIL_STORED_OBJECT &c : o.children) {
        *out +=
            std::string(4 * depth, ' ') + ClassText(c.objectClass) + " " + std::to_string(c.number);
        if (!c.name.empty()) *out += " " + c.name;
        *out += Attributes(c);
        // A control without children ends on its own line, with no empty pair of braces.
        if (c.children.empty()) {
            *out += "\n";
            continue;
        }
        *out += " {\n";
        DumpChildren(c, depth + 1, out);
        *out += std::string(4 * depth, ' ') + "}\n";
    }
}

std::string Args(const std::string &signature) {
    return signature.empty() ? "" : " args=\"" + ArgsText(signature) + "\"";
}

} // namespace

// Returns false only when the storage reports an error on opening, and then leaves *text
// untouched. An entry that cannot be written becomes a line starting with # and the loop goes on,
// so true does not mean that every object has a text form.
bool Dump(const std::string &file, std::string *text, std::string *error) {
    ZIL_STORAGE storage(file.c_str());
    if (storage.storageError) {
        *error = file + ": " + storage.ErrorText();
        return false;
    }
    std::string &out = *text;
    out = "# " + file + ": " + std::to_string(storage.Entries().size()) + " objects\n";
    for (const ZIL_STORAGE_ENTRY &e : storage.Entries()) {
        const uint8_t *data = storage.Data(e);
        out += "\n";
        // Windows are chosen by directory alone; the class written comes from the loaded record,
        // not from the entry.
        if (e.directory == ZIL_DIRECTORY_WINDOW) {
            ZIL_STORAGE_OBJECT object(storage, e);
            ZIL_STORED_OBJECT record;
            // Bytes left over after the tree count as damage too, since the text would drop them
            // without notice.
            if (!record.LoadTree(object) || object.Remaining() != 0) {
                out += "# damaged window " + e.name + "\n";
                continue;
            }
            out += "window " + e.name + " " + ClassText(record.objectClass);
            if (record.number) out += " number=" + std::to_string(record.number);
            out += Attributes(record) + " {\n";
            DumpChildren(record, 1, &out);
            out += "}\n";
        } else if (e.directory == ZIL_DIRECTORY_BITMAP && e.objectClass == ZIL_CLASS_IMAGE) {
            ZIL_STORAGE_OBJECT object(storage, e);
            uint16_t width = 0, height = 0;
            object.Load(&width);
            object.Load(&height);
            // Rows are gathered apart from the output, so a pixel refused halfway leaves no
            // partial bitmap behind.
            std::string rows;
            // One byte per pixel must remain, no more and no fewer. The cast comes before the
            // product because 65535 * 65535 would overflow int.
            bool ok = !object.objectError && object.Remaining() == size_t(width) * height;
            for (size_t y = 0; ok && y < height; y++) {
                rows += "    ";
                for (size_t x = 0; ok && x < width; x++) {
                    uint8_t p = 0;
                    object.Load(&p);
                    // 255 becomes a dot and 0 to 15 one hex digit, so 10 gives A. Values 16 to 254
                    // have no single character here and make the whole bitmap unwritable.
                    if (p == 255)
                        rows += '.';
                    else if (p < 16)
                        rows += "0123456789ABCDEF"[p];
                    else
                        ok = false;
                }
                rows += "\n";
            }
            if (!ok) {
                out += "# bitmap " + e.name + " cannot be written as text\n";
                continue;
            }
            out += "bitmap " + e.name + " width=" + std::to_string(width) +
                   " height=" + std::to_string(height) + " {\n" + rows + "}\n";
        } else if (e.directory == ZIL_DIRECTORY_LOGO && e.objectClass == ZIL_CLASS_IMAGE) {
            ZIL_STORAGE_OBJECT object(storage, e);
            uint16_t skipped = 0;
            uint8_t header[GFX_IMAGE_HEADER_SIZE];
            GfxImage image;
            object.Load(&skipped);
            object.Load(header, 1, sizeof header);
            // The order matters: the header must decode before image.DataSize() means anything,
            // and Remaining() must be compared before the pixel load consumes bytes. The stored
            // length is the data size rounded up to the next larger even number: 10 and 11 both
            // need 12. A non-zero leading word is refused, as the text written below has no place
            // for it.
            const bool ok = !object.objectError && skipped == 0 &&
                            GfxDecodeImageHeader(header, image) == GFX_IMAGE_OK &&
                            GfxImageHeaderDataSize(header) == image.DataSize() &&
                            object.Remaining() == size_t(image.DataSize() / 2 + 1) * 2 &&
                            object.Load(image.data.data(), 1, int(image.DataSize())) >= 0;
            if (!ok) {
                out += "# logo " + e.name + " cannot be written as text\n";
                continue;
            }
            out += "logo " + e.name + " width=" + std::to_string(image.width) +
                   " height=" + std::to_string(image.height) + " {\n";
            for (int y = 0; y < image.height; y++) {
                out += "    ";
                for (int x = 0; x < image.width; x++)
                    out += "0123456789ABCDEF"[image.Pixel(x, y) & 15];
                out += "\n";
            }
            out += "}\n";
        } else if (e.directory == ZIL_DIRECTORY_ERROR && e.objectClass == ZIL_CLASS_MESSAGE) {
            Message m;
            if (!LoadMessage(data, e.length, &m)) {
                out += "# damaged message " + e.name + "\n";
                continue;
            }
            out += "message " + std::to_string(e.number) + " " + e.name + Args(m.signature);
            if (!m.title.empty()) out += " title=" + QuoteLatin1(m.title);
            if (!m.icon.empty()) out += " icon=" + QuoteLatin1(m.icon);
            out += " {\n";
            // An empty format gets no text line at all; the loop below would write one with an
            // empty string.
            if (!m.format.empty()) {
                size_t start = 0;
                // Each line of the format becomes its own text line. "A\nB" gives A and B, and
                // "A\n" gives A and an empty string, which keeps the closing newline.
                while (true) {
                    size_t end = m.format.find('\n', start);
                    // For the last piece end is npos, so the count is larger than what is left and
                    // substr stops at the end of the string.
                    out += "    text " + QuoteLatin1(m.format.substr(start, end - start)) + "\n";
                    if (end == std::string::npos) break;
                    start = end + 1;
                }
            }
            for (const MessageButton &b : m.buttons) {
                out += "    button " + std::to_string(b.value) + " " + QuoteLatin1(b.label) +
                       " width=" + std::to_string(b.width);
                if (!b.bitmap.empty()) out += " bitmap=" + QuoteLatin1(b.bitmap);
                out += "\n";
            }
            out += "}\n";
        } else if (e.directory == ZIL_DIRECTORY_LANGUAGE && e.objectClass == ZIL_CLASS_LANGUAGE) {
            // The map puts the texts out in ascending order of number, whatever their order in the
            // table.
            std::map<uint16_t, std::string> texts;
            if (!ZIL_LANGUAGE::Parse(data, e.length, &texts)) {
                out += "# damaged language table " + e.name + "\n";
                continue;
            }
            out += "language " + e.name + " {\n";
            for (const auto &[n, t] : texts) {
                // Declared inside the loop so that no text inherits the signature of the one
                // before. It is worked out from the text itself, whereas a message brings its own.
                std::string signature, why;
                FormatSignature(t, &signature, &why);
                out += "    " + std::to_string(n) + " " + QuoteLatin1(t) + Args(signature) + "\n";
            }
            out += "}\n";
        } else {
            // Also reached by entries in the bitmap, logo, error and language directories whose
            // class is not the expected one; they are listed, not decoded.
            out += "# " + e.directory + "/" + e.name + ": number " + std::to_string(e.number) +
                   ", class " + std::to_string(e.objectClass) + ", " + std::to_string(e.length) +
                   " bytes that have no text form\n";
        }
    }
    return true;
}

} // namespace rescomp
