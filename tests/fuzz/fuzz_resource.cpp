// Fuzz target of the resource file reader: open the bytes as a storage and read every object as
// each kind of reader would (window record, language table, strings).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kit/language.h"
#include "platform/kit/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The checksum would stop almost every input at the door; mend it so that the directory and
    // the objects behind it are reached.
    std::vector<uint8_t> bytes(data, data + size);
    if (size >= ZIL_STORAGE_HEADER_SIZE) {
        const uint32_t crc =
            ZilCrc32(bytes.data() + ZIL_STORAGE_HEADER_SIZE, size - ZIL_STORAGE_HEADER_SIZE);
        for (int i = 0; i < 4; i++)
            bytes[24 + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
    ZIL_STORAGE storage(bytes.data(), bytes.size());
    for (const ZIL_STORAGE_ENTRY &entry : storage.Entries()) {
        ZIL_STORAGE_OBJECT object(storage, entry);
        ZIL_STORED_OBJECT record;
        record.LoadTree(object);
        std::map<uint16_t, std::string> texts;
        ZIL_LANGUAGE::Parse(storage.Data(entry), entry.length, &texts);
        ZIL_STORAGE_OBJECT strings(storage, entry);
        char buffer[16];
        while (strings.Load(buffer, sizeof buffer) >= 0 || !strings.objectError) {}
    }
    // The raw bytes as one object, as windows carried by filter libraries are read.
    ZIL_STORAGE_OBJECT raw(data, size);
    ZIL_STORED_OBJECT record;
    record.LoadTree(raw);
    return 0;
}
