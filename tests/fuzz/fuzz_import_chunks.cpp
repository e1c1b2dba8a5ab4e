// Feeds arbitrary bytes to the import of a drawing through the filter callbacks: the header
// checks, the import chunk table and the renumbering of partners and point links.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "app/filter_callbacks.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "ui/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::string name = "/tmp/fuzz_import_chunks_" + std::to_string(getpid()) + ".tkx";
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    messageSystem->Reset();
    MainImportDrawing(name.c_str());
    elementList.Clear();
    layerList.Clear();
    messageSystem->Reset();
    std::remove(name.c_str());
    return 0;
}
