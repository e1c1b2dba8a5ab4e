// The simulated machine's state file: encoding, decoding and the atomic save.
#include "platform/pc/sim_state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Turns the simulated machine into a fixed block of bytes and back. The block holds a mark and
// version, the axis positions, the port bases and the heat, relays and outputs of both
// controllers, with numbers lowest byte first. SaveSimState encodes and puts the file in place by
// a rename; LoadSimState reads and hands over to DecodeSimState, which finishes its checks before
// it changes the machine. Encoder and decoder share the offsets below and must change together.
constexpr char kMagic[4] = {'J', '8', 'S', 'M'};
// Each offset is the end of the part before it: 4 + 2 = 6, then 6 + 5 * 4 = 26, then 26 + 3 * 2 =
// 32. Two controllers of 7 bytes end at 46.
constexpr size_t kAtPositions = 6;
constexpr size_t kAtPorts = 26;
constexpr size_t kAtControllers = 32;
constexpr size_t kControllerSize = 7;

void PutU16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void PutI32(uint8_t *p, int32_t value) {
    // Going through unsigned keeps the bit pattern: -2 is stored as FE FF FF FF.
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint16_t GetU16(const uint8_t *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
int32_t GetI32(const uint8_t *p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    return static_cast<int32_t>(v);
}
} // namespace

SimStateBytes EncodeSimState(const SimMachine &machine) {
    SimStateBytes bytes{};
    std::memcpy(bytes.data(), kMagic, 4);
    PutU16(&bytes[4], kSimStateVersion);
    for (int axis = 0; axis < kSimAxes; ++axis)
        PutI32(&bytes[kAtPositions + 4 * axis], machine.Position(axis));
    for (int n = 1; n <= 3; ++n)
        PutU16(&bytes[kAtPorts + 2 * (n - 1)], machine.PrinterPortBase(n));
    for (int c = 1; c <= 2; ++c) {
        const SimController &controller = machine.Controller(c);
        uint8_t *p = &bytes[kAtControllers + kControllerSize * (c - 1)];
        p[0] = controller.heatOn ? 1 : 0;
        PutU16(p + 1, controller.heatValue);
        p[3] = controller.relay[0] ? 1 : 0;
        p[4] = controller.relay[1] ? 1 : 0;
        p[5] = controller.outputA ? 1 : 0;
        p[6] = controller.outputB ? 1 : 0;
    }
    return bytes;
}

bool DecodeSimState(const uint8_t *data, size_t size, SimMachine &machine) {
    // The size is tested first, so the comparisons never read past a short buffer.
    if (size != kSimStateSize || std::memcmp(data, kMagic, 4) != 0 ||
        GetU16(data + 4) != kSimStateVersion) {
        return false;
    }
    for (int c = 0; c < 2; ++c) {
        const uint8_t *p = data + kAtControllers + kControllerSize * c;
        // Bytes 1 and 2 hold the heat value, where any content is valid; the flags must be 0 or 1.
        // Both controllers are checked before the first setter, so a bad second one leaves the
        // machine untouched.
        for (int i : {0, 3, 4, 5, 6})
            if (p[i] > 1) return false;
    }
    for (int axis = 0; axis < kSimAxes; ++axis)
        machine.SetPosition(axis, GetI32(data + kAtPositions + 4 * axis));
    for (int n = 1; n <= 3; ++n)
        machine.SetPrinterPort(n, GetU16(data + kAtPorts + 2 * (n - 1)));
    for (int c = 1; c <= 2; ++c) {
        SimController &controller = machine.Controller(c);
        const uint8_t *p = data + kAtControllers + kControllerSize * (c - 1);
        controller.heatOn = p[0] != 0;
        controller.heatValue = GetU16(p + 1);
        controller.relay[0] = p[3] != 0;
        controller.relay[1] = p[4] != 0;
        controller.outputA = p[5] != 0;
        controller.outputB = p[6] != 0;
    }
    return true;
}

bool SaveSimState(const SimMachine &machine, const std::string &path) {
    SimStateBytes bytes = EncodeSimState(machine);
    std::string temp = path + ".tmp";
    std::FILE *file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int saved = errno;
    // The stream may still hold unwritten bytes, so a failed close is a failed save.
    if (std::fclose(file) != 0) ok = false;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        saved = errno;
        std::remove(temp.c_str());
        errno = saved;
        return false;
    }
    return true;
}

bool LoadSimState(SimMachine &machine, const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // The spare byte makes a file that is too long fail the size test.
    std::vector<uint8_t> bytes(kSimStateSize + 1);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return DecodeSimState(bytes.data(), got, machine);
}
