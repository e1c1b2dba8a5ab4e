// The recording port-bus wrapper.
#include "platform/pc/recording_bus.h"

#include <cstdio>

// Stands between a caller and the inner port bus and keeps a time-stamped trace of the traffic,
// from which WritesTo prints one port's writes as text.
uint8_t RecordingPortBus::Read8(uint16_t port) {
    uint8_t value = inner.In8(port);
    if (recordReads) trace.push_back({clock.Now(), port, value, false});
    return value;
}

void RecordingPortBus::Write8(uint16_t port, uint8_t value) {
    trace.push_back({clock.Now(), port, value, true});
    inner.Out8(port, value);
}

std::string RecordingPortBus::WritesTo(uint16_t port) const {
    std::string text;
    // Room for the longest line: 20 digits, colon, two hex digits, newline and terminator make 25.
    char line[32];
    for (const PortAccess &a : trace) {
        if (!a.write || a.port != port) continue;
        std::snprintf(line, sizeof line, "%llu:%02X\n", static_cast<unsigned long long>(a.tick),
                      a.value);
        text += line;
    }
    return text;
}
