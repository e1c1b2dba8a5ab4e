// Feeds arbitrary bytes to the point-list filter's reader, in both of its forms.
#include <cstdint>
#include <string>

#include "filters/pointlist/point_list_reader.h"

namespace {
class Counter : public PointListSink {
public:
    void Begin(float x, float y, int layer) override {
        open = true;
        sum += double(x) + double(y) + layer;
    }
    void Add(float x, float y) override {
        if (!open) __builtin_trap(); // a point without its contour
        sum += double(x) + double(y);
    }
    void End() override {
        if (!open) __builtin_trap();
        open = false;
    }
    bool open = false;
    double sum = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Counter sink;
    std::string error;
    long refused = ReadPointList(reinterpret_cast<const char *>(data), size, sink, error);
    if ((refused == 0) != error.empty()) __builtin_trap(); // a refusal always says why
    return 0;
}
