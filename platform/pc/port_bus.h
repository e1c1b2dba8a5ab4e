// PortBus: the machine's I/O port space (in8/out8 on port addresses), behind which sits the
// simulated machine, a real printer port through ppdev, or a recording wrapper around either.
//
// Every access is serialised by one recursive lock, so the real-time step thread and the main
// thread never interleave inside a multi-access sequence: a caller that needs several accesses
// to stay together (a controller wire word, the two writes of a step word) holds a PortHold.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

class PortBus {
public:
    PortBus() = default;
    PortBus(const PortBus &) = delete;
    PortBus &operator=(const PortBus &) = delete;
    virtual ~PortBus() = default;

    uint8_t In8(uint16_t port) {
        std::lock_guard<std::recursive_mutex> hold(mutex);
        return Read8(port);
    }
    void Out8(uint16_t port, uint8_t value) {
        std::lock_guard<std::recursive_mutex> hold(mutex);
        Write8(port, value);
    }

    // Base address of printer port n (1 to 3) as the BIOS printer-port table lists it; 0 when
    // there is no such port.
    virtual uint16_t PrinterPortBase(int n) const = 0;

    // Makes the ports of the I/O card, base to base + length - 1, reachable where the bus needs
    // to ask the system for them; false with the reason in error when the system refuses them.
    // A bus that answers the card's ports itself (the simulated machine) needs nothing.
    virtual bool OpenCardPorts(uint16_t /*base*/, uint16_t /*length*/, std::string & /*error*/) {
        return true;
    }
    // Why an access of the card's ports failed since they were opened; empty while none did.
    virtual std::string CardPortError() const { return {}; }

    std::recursive_mutex &Mutex() { return mutex; }

protected:
    virtual uint8_t Read8(uint16_t port) = 0;
    virtual void Write8(uint16_t port, uint8_t value) = 0;

private:
    std::recursive_mutex mutex;
};

// Keeps the bus to the current thread for a sequence of accesses.
class PortHold {
public:
    explicit PortHold(PortBus &bus) : hold(bus.Mutex()) {}

private:
    std::lock_guard<std::recursive_mutex> hold;
};

// Register offsets of a printer port from its base address.
enum : uint16_t {
    LPT_DATA = 0,    // data latch, written and read back
    LPT_STATUS = 1,  // status lines: bit 6 acknowledge, bit 7 busy (as the register shows it)
    LPT_CONTROL = 2, // control lines: bit 0 strobe, bit 1 auto-feed, as the register holds them
};
