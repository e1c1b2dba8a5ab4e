// The ppdev port bus.
#include "platform/pc/ppdev_bus.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// Addresses go by position in the list, not by device number: /dev/parport1 named first answers at
// 0x378.
constexpr uint16_t kBases[3] = {0x378, 0x278, 0x3BC};
}

int LinuxPpdevLayer::Open(const char *path) {
    return ::open(path, O_RDWR | O_CLOEXEC);
}

int LinuxPpdevLayer::Ioctl(int fd, unsigned long request, void *arg) {
    return ::ioctl(fd, request, arg);
}

void LinuxPpdevLayer::Close(int fd) {
    ::close(fd);
}

PpdevPortBus::~PpdevPortBus() {
    CloseAll();
}

bool PpdevPortBus::Open(const std::vector<std::string> &paths, std::string &error) {
    // Ports of an earlier Open are given up before the new list is even checked, so a refused list
    // leaves the bus with no printer ports.
    CloseAll();
    // The upper limit matches the three entries of kBases, which is indexed by position below.
    if (paths.empty() || paths.size() > 3) {
        error = "between one and three printer ports are needed";
        return false;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string &path = paths[i];
        int fd = layer.Open(path.c_str());
        if (fd < 0) {
            error = path + ": " + std::strerror(errno);
            CloseAll();
            return false;
        }
        // Exclusive: nothing else may drive the lines of a machine.
        if (layer.Ioctl(fd, PPEXCL, nullptr) != 0 || layer.Ioctl(fd, PPCLAIM, nullptr) != 0) {
            error = path + ": cannot claim the port: " + std::strerror(errno);
            // This device is not in the list yet, so CloseAll would miss it and it is closed here.
            // The message is built first, while errno still belongs to the failed ioctl.
            layer.Close(fd);
            CloseAll();
            return false;
        }
        int mode = IEEE1284_MODE_COMPAT;
        layer.Ioctl(fd, PPSETMODE, &mode);
        // Listed only once claimed, so CloseAll sends PPRELEASE to claimed ports only.
        devices.push_back({path, fd, kBases[i]});
    }
    return true;
}

void PpdevPortBus::CloseAll() {
    for (const Device &d : devices) {
        // The release goes through the descriptor, so it has to come before the close.
        layer.Ioctl(d.fd, PPRELEASE, nullptr);
        layer.Close(d.fd);
    }
    devices.clear();
}

uint16_t PpdevPortBus::PrinterPortBase(int n) const {
    return n >= 1 && n <= static_cast<int>(devices.size()) ? devices[n - 1].base : 0;
}

const PpdevPortBus::Device *PpdevPortBus::Find(uint16_t port, uint16_t &offset) const {
    for (const Device &d : devices) {
        // Each port spans three registers, data, status and control: 0x37A is offset 2 of the
        // device at 0x378.
        if (port >= d.base && port < d.base + 3) {
            offset = static_cast<uint16_t>(port - d.base);
            return &d;
        }
    }
    return nullptr;
}

bool PpdevPortBus::OpenCardPorts(uint16_t base, uint16_t length, std::string &error) {
    // An error kept from earlier accesses ends here, so that CardPortError tells only of the range
    // now being opened.
    cardError.clear();
    if (!card) {
        error = "no access to I/O ports is set up for the card";
        cardError = error;
        return false;
    }
    if (card->Open(portFilePath, base, length, error)) return true;
    cardError = error;
    return false;
}

std::string PpdevPortBus::CardPortError() const {
    return cardError;
}

uint8_t PpdevPortBus::Read8(uint16_t port) {
    // The card's range comes first, so it wins where it overlaps a printer port. Once it is closed
    // Covers is false, and its ports are looked up like any others.
    if (card && card->Covers(port)) {
        uint8_t value = 0xFF;
        if (card->Read(port, value)) return value;
        // The failed read has closed the range, so later accesses no longer reach the card; the
        // reason is kept until the next OpenCardPorts.
        cardError = card->Error();
        return 0xFF;
    }
    uint16_t offset = 0;
    const Device *d = Find(port, offset);
    if (!d) return 0xFF;
    unsigned char value = 0xFF;
    // Indexed by the register offset from Find, which is 0 to 2.
    static const unsigned long requests[3] = {PPRDATA, PPRSTATUS, PPRCONTROL};
    if (layer.Ioctl(d->fd, requests[offset], &value) != 0) return 0xFF;
    return value;
}

void PpdevPortBus::Write8(uint16_t port, uint8_t value) {
    if (card && card->Covers(port)) {
        if (!card->Write(port, value)) cardError = card->Error();
        return;
    }
    uint16_t offset = 0;
    const Device *d = Find(port, offset);
    if (!d || offset == 1) return; // the status register cannot be written
    unsigned char byte = value;
    // Offset 1 has returned above, so what is not data here is control.
    layer.Ioctl(d->fd, offset == 0 ? PPWDATA : PPWCONTROL, &byte);
}

bool ParseMachineChoice(const std::string &choice, bool &simulated,
                        std::vector<std::string> &paths) {
    paths.clear();
    simulated = false;
    if (choice.empty() || choice == "sim") {
        simulated = true;
        return true;
    }
    const std::string prefix = "parport:";
    if (choice.compare(0, prefix.size(), prefix) != 0) return false;
    std::string rest = choice.substr(prefix.size());
    size_t start = 0;
    // The comparison includes the end so that an empty last piece is seen: "parport:" alone and
    // "parport:/dev/parport0," both come to an empty path and are refused.
    while (start <= rest.size()) {
        size_t comma = rest.find(',', start);
        std::string path =
            rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (path.empty()) return false;
        paths.push_back(path);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The count is checked only after splitting, so paths can hold entries even when the result is
    // false.
    return !paths.empty() && paths.size() <= 2;
}
