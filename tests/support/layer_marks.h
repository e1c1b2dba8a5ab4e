// A stand-in for the layer bar in the tests of the layers below the screen: while a LayerMarks
// lives, the document's layer bar hooks record the last mark each layer got (used or free). The
// hooks it found come back when it ends.
#pragma once

#include <array>
#include <cstdint>

#include "document/document_ui.h"

class LayerMarks {
public:
    enum Mark : uint8_t { NONE, USED, FREE };

    LayerMarks() : saved_(documentUi) {
        marks_.fill(NONE);
        documentUi.markLayerUsed = [](uint8_t layer) { marks_[layer] = USED; };
        documentUi.markLayerFree = [](uint8_t layer) { marks_[layer] = FREE; };
    }
    ~LayerMarks() { documentUi = saved_; }
    LayerMarks(const LayerMarks &) = delete;
    LayerMarks &operator=(const LayerMarks &) = delete;

    Mark operator[](uint8_t layer) const { return marks_[layer]; }

private:
    inline static std::array<Mark, 256> marks_{};
    DocumentUi saved_;
};
