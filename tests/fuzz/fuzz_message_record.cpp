// Feeds arbitrary bytes to the message system as record 1 of "~UI_ERROR": the record reader, the
// formatter (with text, int and double arguments against whatever format the bytes hold) and the
// window layout must refuse or cope, never read out of bounds.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/storage.h"
#include "ui/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ZIL_STORAGE_WRITER writer;
    std::string error;
    if (!writer.Add(ZIL_DIRECTORY_ERROR, "FUZZ", 1, ZIL_CLASS_MESSAGE,
                    std::vector<uint8_t>(data, data + size), &error))
        return 0;
    std::vector<uint8_t> bytes = writer.Build();
    ZIL_STORAGE storage(bytes.data(), bytes.size());
    MY_ERROR_SYSTEM system;
    system.storage = &storage;
    MY_ERROR_SYSTEM::ReportError(&system, 1, "text", 7, 2.5);
    MY_ERROR_SYSTEM::ReportError(&system, 1);
    return 0;
}
