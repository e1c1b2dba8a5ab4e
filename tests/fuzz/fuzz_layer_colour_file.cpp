// Feeds arbitrary bytes to the layer colour file "ebenen.set" and uses the table as the drawing
// does: every layer's colour and palette record on both sides. What the reader took must come
// back unchanged through a write and a second read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/layer_colour_dialog.h"
#include "document/layer_colour.h"
#include "fuzz_folder.h"
#include "ui/message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static std::filesystem::path dir = EnterFuzzFolder("fuzz_layer_colour_file");
    WriteFuzzFile(kLayerColourFile, data, size);
    SetDefaultLayerColours();
    messageSystem->Reset();
    if (!ReadLayerColourFile()) std::abort(); // the file is there
    for (int16_t layer = 0; layer <= 256; ++layer)
        for (int16_t side : {int16_t(0), int16_t(1)}) {
            (void)LayerColour(layer, side);
            const UI_PALETTE *p = LayerPalette(layer, side);
            if (p < layerPaletteTable || p >= layerPaletteTable + LAYER_PALETTE_COUNT) std::abort();
            (void)LayerPaletteInverse(layer, side);
        }
    uint16_t read[256];
    std::memcpy(read, layerColorTable, sizeof read);
    if (!WriteLayerColourFile()) return 0;
    SetDefaultLayerColours();
    if (!ReadLayerColourFile() || std::memcmp(read, layerColorTable, sizeof read) != 0)
        std::abort();
    messageSystem->Reset();
    std::filesystem::remove(kLayerColourFile);
    return 0;
}
