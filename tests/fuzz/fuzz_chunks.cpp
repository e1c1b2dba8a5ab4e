// Fuzzes the drawing-file chunk reader with the program's chunk table over bytes in memory.
#include <cstddef>
#include <cstdint>

#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/import_list.h"
#include "document/j8stream.h"
#include "document/layer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    j8ifstream in(data, size);
    if (IsDrawingHeader(in.HeaderText())) ReadDrawingChunks(in);
    // Every input starts from an empty document, as the opener clears it before reading.
    elementList.Clear();
    layerList.Clear();
    importList->Destroy();
    return 0;
}
