// A ppdev layer without any printer port: tests of the real-machine bus that ask only the I/O
// card's ports.
#pragma once

#include <cerrno>

#include "platform/pc/ppdev_bus.h"

class NoPrinterPorts : public PpdevDeviceLayer {
public:
    int Open(const char *) override {
        errno = ENOENT;
        return -1;
    }
    int Ioctl(int, unsigned long, void *) override { return -1; }
    void Close(int) override {}
};
