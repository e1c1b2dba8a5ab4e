// The simulated machine at register level.
#include "platform/pc/sim_machine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {
// Plays the machine behind its port registers: writes become motion and controller commands,
// status reads carry the controller's answers. Write8 updates a latch; for a data write it
// compares the output word before and after, and OutputChanged turns step-line edges into
// positions and violations. The serial link runs on status reads, since only they move its clock:
// DataLineChanged opens a frame, AdvanceClock collects it, and WordReceived and Accept act on it.
// The bit tables must be filled before the first write, which the constructor does through
// SetWiring. Saving and loading share one fixed byte layout.
int AxisOfLetter(char c, bool &isStep) {
    static const char steps[] = "ABCDEF";
    static const char directions[] = "abcdef";
    for (int i = 0; i < 6; ++i) {
        if (c == steps[i]) {
            isStep = true;
            return i;
        }
        if (c == directions[i]) {
            isStep = false;
            return i;
        }
    }
    return -1;
}
} // namespace

SimMachine::SimMachine(TickClock *clock) : clock(clock) {
    SetWiring("AaBbCcDdEeXXXXXX", "1111111111XXXXXX");
    // The program's stop on a signal sends its heat-off from the signal handler, perhaps while
    // the interrupted program holds the allocator: the word log has its room beforehand.
    for (SimController &c : controllers)
        c.received.reserve(1 << 16);
}

// Bit n of the output word takes character n of both strings. Bits past the end of the mask, and
// letters AxisOfLetter does not know, get axis -1 and drive nothing. A bit whose polarity is
// missing or not '1' is active low.
void SimMachine::SetWiring(const char *pinMask, const char *pinPolarity) {
    size_t maskLength = strnlen(pinMask, 16);
    size_t polarityLength = strnlen(pinPolarity, 16);
    activeHigh = 0;
    for (int bit = 0; bit < 16; ++bit) {
        bool isStep = false;
        int axis = bit < static_cast<int>(maskLength) ? AxisOfLetter(pinMask[bit], isStep) : -1;
        // The sixth pair exists on the connector but drives nothing.
        if (axis >= kSimAxes) axis = -1;
        bitAxis[bit] = axis;
        bitIsStep[bit] = isStep;
        if (bit < static_cast<int>(polarityLength) && pinPolarity[bit] == '1') {
            activeHigh |= static_cast<uint16_t>(1u << bit);
        }
    }
}

void SimMachine::SetOutputPorts(int lowPort, int highPort) {
    outputLpt[0] = lowPort;
    outputLpt[1] = highPort;
}

uint16_t SimMachine::PrinterPortBase(int n) const {
    return n >= 1 && n <= 3 ? portBase[n - 1] : 0;
}

int SimMachine::LptIndex(uint16_t port, uint16_t &offset) const {
    for (int i = 0; i < 3; ++i) {
        // A port owns three addresses, so with base 0x378 the address 0x37A gives offset 2. A base
        // of 0 means absent and must not match.
        if (portBase[i] && port >= portBase[i] && port < portBase[i] + 3) {
            offset = static_cast<uint16_t>(port - portBase[i]);
            return i;
        }
    }
    return -1;
}

int SimMachine::ControllerOn(int lptIndex) const {
    for (int c = 0; c < 2; ++c) {
        if (controllers[c].present && controllerLpt[c] == lptIndex + 1) return c;
    }
    return -1;
}

uint16_t SimMachine::OutputWord() const {
    uint16_t word = 0;
    if (outputLpt[0] >= 1) word |= lpt[outputLpt[0] - 1].data;
    if (outputLpt[1] >= 1) word |= static_cast<uint16_t>(lpt[outputLpt[1] - 1].data << 8);
    return word;
}

// Goes by the axis's first step line: the byte it lies in picks the port, and bit 0 of that port's
// control latch must equal enableLevel. The latch starts as 0x0C, so with level 1 the drives are
// off until a write such as 0x0F. An axis without a step line, or on a byte without a port, counts
// as off.
bool SimMachine::DrivesEnabled(int axis) const {
    for (int bit = 0; bit < 16; ++bit) {
        if (bitAxis[bit] != axis || !bitIsStep[bit]) continue;
        int n = outputLpt[bit < 8 ? 0 : 1];
        if (n < 1) return false;
        return (lpt[n - 1].control & 0x01) == enableLevel;
    }
    return false;
}

void SimMachine::OutputChanged(uint16_t oldWord, uint16_t newWord) {
    uint16_t changed = oldWord ^ newWord;
    for (int bit = 0; bit < 16; ++bit) {
        uint16_t line = static_cast<uint16_t>(1u << bit);
        int axis = bitAxis[bit];
        if (!(changed & line) || axis < 0 || !bitIsStep[bit]) continue;
        // Flipping the active-low bits makes 1 mean active for both polarities: an active-low line
        // at 0 gives 1 here.
        bool active = ((newWord ^ ~activeHigh) & line) != 0;
        if (active) {
            bool negative = false;
            for (int d = 0; d < 16; ++d) {
                if (bitAxis[d] == axis && !bitIsStep[d]) {
                    // The direction comes from the new word, so a write that changes step and
                    // direction together steps in the new direction. An active direction line
                    // means negative.
                    negative = ((newWord ^ ~activeHigh) & (1u << d)) != 0;
                }
            }
            // A step with the drives off is noted but still moves the position below.
            if (!DrivesEnabled(axis))
                violations.push_back({SimViolation::STEP_DRIVES_OFF, axis, Now()});
            if (axis == 4) {
                int64_t r = int64_t(position[4]) + (negative ? -1 : 1);
                // The rotary position wraps: with a modulus of 4800, a step back from 0 gives 4799
                // and a step on from 4799 gives 0.
                if (r < 0) r = int64_t(rotaryModulus) - 1;
                if (r >= rotaryModulus) r = 0;
                position[4] = int32_t(r);
            } else {
                // A position counter wraps like the machine's 32-bit one; a state file may hold
                // any value.
                position[axis] = int32_t(uint32_t(position[axis]) + (negative ? ~0u : 1u));
            }
            // The first step has no predecessor to measure from. The check must come before
            // lastStep is overwritten, or the gap would be zero.
            if (maximumRate && stepCount[axis] > 0 &&
                (Now() - lastStep[axis]) * maximumRate < kTicksPerSecond) {
                violations.push_back({SimViolation::RATE_TOO_HIGH, axis, Now()});
            }
            lastStep[axis] = Now();
            ++stepCount[axis];
            pulseStart[axis] = Now();
            pulseActive[axis] = true;
        } else if (pulseActive[axis]) {
            // Only pulses the machine saw begin count; a line that starts out active is none.
            pulseActive[axis] = false;
            if (Now() - pulseStart[axis] < minimumPulse) {
                violations.push_back({SimViolation::PULSE_TOO_SHORT, axis, Now()});
            }
        }
    }
}

void SimMachine::AdvanceClock(SimController &c, int lptIndex) {
    if (c.noClock) return;
    // With a half period of 3, the third status read flips the clock, and a full period takes six
    // reads.
    if (++c.clockReads < c.clockHalfPeriod) return;
    c.clockReads = 0;
    c.clockHigh = !c.clockHigh;
    if (!c.clockHigh) return;
    if (!c.inFrame) {
        // The answer stands for one clock period after the last bit, then the line idles.
        c.replyHigh = true;
        return;
    }
    // Bits come highest first: the first one sampled ends up as bit 15.
    c.shift = static_cast<uint16_t>(c.shift << 1 | (c.dataHigh ? 1 : 0));
    if (++c.bitsReceived == 16) {
        c.inFrame = false;
        WordReceived(c, c.shift);
    }
    (void)lptIndex;
}

void SimMachine::DataLineChanged(SimController &c, int lptIndex) {
    bool high = c.variant ? !(lpt[lptIndex].control & 0x02) : (lpt[lptIndex].data & 0x80) != 0;
    // This needs the old level, so dataHigh is replaced only afterwards. A write that leaves the
    // line as it was opens no frame.
    bool rose = high && !c.dataHigh;
    c.dataHigh = high;
    // The data line rising while the clock is high opens a frame; data bits only change while
    // the clock is low.
    if (rose && c.clockHigh) {
        // A rise in the middle of a frame starts over and drops the bits collected so far.
        c.inFrame = true;
        c.bitsReceived = 0;
        c.shift = 0;
    }
}

void SimMachine::WordReceived(SimController &c, uint16_t word) {
    ++c.transfers;
    if (c.bitErrors > 0) {
        // Flipping bit 0 turns 0x2431 into 0x2430. One error makes the two copies differ, but two
        // in a row give equal words, which count as a pair.
        word ^= 0x0001;
        --c.bitErrors;
    }
    c.received.push_back(word);
    // The armed word stays after it is carried out, so running the same command again needs a
    // different word in between.
    if (c.armedValid && c.armed == word) {
        // A repeat of a word already carried out is confirmed again but not carried out twice.
        if (c.armedDone) {
            c.replyHigh = false;
        } else if (Accept(c, word)) {
            c.armedDone = true;
            c.replyHigh = false;
        } else {
            // Forgetting the word makes the sender start a new pair: with refusals at 1, four
            // arrivals of one word are answered 1, 1, 1, 0 and the last is carried out.
            c.armedValid = false;
            c.replyHigh = true;
        }
        return;
    }
    c.armed = word;
    c.armedValid = true;
    c.armedDone = false;
    c.replyHigh = true;
}

// Carries out a matched word: the high byte picks the kind, the low byte is the payload. A false
// return leaves heat, relays and outputs as they were, and WordReceived answers 1.
bool SimMachine::Accept(SimController &c, uint16_t word) {
    if (c.refusals > 0) {
        --c.refusals;
        return false;
    }
    uint8_t payload = static_cast<uint8_t>(word & 0xFF);
    switch (word >> 8) {
    case 0x24: {
        char command = static_cast<char>(payload);
        if (c.revision < 20 && std::strchr("89AB", command)) return false;
        switch (command) {
        case '0':
            c.heatOn = false;
            break;
        case '1':
            c.heatOn = true;
            break;
        case '4':
            c.relay[0] = true;
            break;
        case '5':
            c.relay[0] = false;
            break;
        case '6':
            c.relay[1] = true;
            break;
        case '7':
            c.relay[1] = false;
            break;
        case '8':
            c.outputA = true;
            break;
        case '9':
            c.outputA = false;
            break;
        case 'A':
            c.outputB = true;
            break;
        case 'B':
            c.outputB = false;
            break;
        // These are accepted and logged in commands but change no heat, relay or output.
        case '2':
        case '3':
        case 'C':
        case 'D':
        case 'E':
        case 'F':
        case 'G':
            break;
        default:
            return false;
        }
        c.commands += command;
        return true;
    }
    case 0x3C:
        c.heatLowHalf = static_cast<uint16_t>(0x100 | payload); // 0x100 marks "waiting"
        return true;
    case 0x3E:
        // The 0x100 mark tells a waiting low half of 0 from none at all. After 0x3C34, the word
        // 0x3E12 gives 0x1234; alone it gives 0x12.
        if (c.heatLowHalf & 0x100) {
            c.heatValue = static_cast<uint16_t>(payload << 8 | (c.heatLowHalf & 0xFF));
        } else {
            c.heatValue = payload;
        }
        c.heatLowHalf = 0;
        return true;
    default:
        return false;
    }
}

uint8_t SimMachine::Read8(uint16_t port) {
    if (cardBase && port == cardBase) return cardInputs;
    uint16_t offset = 0;
    int i = LptIndex(port, offset);
    if (i < 0) return 0xFF;
    if (offset == 0) return lpt[i].data;
    if (offset == 2) return lpt[i].control;
    uint8_t status = statusFunction ? static_cast<uint8_t>(statusFunction(*this, i + 1) & 0x38)
                                    : statusInputs[i];
    int c = ControllerOn(i);
    if (c >= 0) {
        SimController &controller = controllers[c];
        // The clock moves before the bits are set, so the read that completes a frame already
        // shows the answer.
        AdvanceClock(controller, i);
        if (controller.clockHigh) status |= 0x40;
        if (controller.replyHigh) status |= 0x80;
    }
    return status;
}

void SimMachine::Write8(uint16_t port, uint8_t value) {
    if (cardBase && port == cardBase) {
        cardOutputs = value;
        return;
    }
    uint16_t offset = 0;
    int i = LptIndex(port, offset);
    if (i < 0) return;
    int c = ControllerOn(i);
    if (offset == 0) {
        uint16_t before = OutputWord();
        lpt[i].data = value;
        OutputChanged(before, OutputWord());
        // In the default wiring bit 7 of port 1 is also a direction line. Link traffic there moves
        // no axis, because OutputChanged acts on step lines only.
        if (c >= 0 && !controllers[c].variant) DataLineChanged(controllers[c], i);
    } else if (offset == 2) {
        lpt[i].control = value;
        if (c >= 0 && controllers[c].variant) DataLineChanged(controllers[c], i);
    }
}

namespace {
constexpr char kStateMagic[8] = {'J', '8', 'S', 'I', 'M', 'S', 'T', 1};

// Reads lowest byte first and moves the caller's pointer on, so the calls must follow the order of
// EncodeState: bytes 34 12 give 0x1234.
uint64_t Get(const uint8_t *&in, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(in[i]) << (8 * i);
    in += bytes;
    return value;
}
} // namespace

// The parts add up as 8 + 20 + 40 + 6 + 14 + 2 = 90, which is kStateBytes. A new field needs that
// constant and LoadState changed with it.
void SimMachine::EncodeState(uint8_t (&bytes)[kStateBytes]) const {
    size_t at = 0;
    auto put = [&](uint64_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[at++] = static_cast<uint8_t>(value >> (8 * i));
    };
    for (char c : kStateMagic)
        put(static_cast<uint8_t>(c), 1);
    for (int32_t p : position)
        put(static_cast<uint32_t>(p), 4);
    for (uint64_t n : stepCount)
        put(n, 8);
    for (const LptRegisters &r : lpt) {
        put(r.data, 1);
        put(r.control, 1);
    }
    for (const SimController &c : controllers) {
        put(c.heatOn, 1);
        put(c.heatValue, 2);
        put(c.relay[0], 1);
        put(c.relay[1], 1);
        put(c.outputA, 1);
        put(c.outputB, 1);
    }
    put(cardOutputs, 1);
    put(cardInputs, 1);
}

bool SimMachine::SaveState(const std::string &path, std::string &error) const {
    uint8_t out[kStateBytes];
    EncodeState(out);
    std::string temporary = path + ".tmp";
    std::FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = temporary + ": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(out, 1, sizeof out, file) == sizeof out;
    // The close stands first in the test so that it also runs after a failed write; buffered bytes
    // may only fail here.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool SimMachine::SaveStateNow(const char *path, const char *temporary) const {
    uint8_t out[kStateBytes];
    EncodeState(out);
    int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // A short write counts as failure, so path keeps its old content.
    bool written = write(fd, out, sizeof out) == static_cast<ssize_t>(sizeof out);
    written = close(fd) == 0 && written;
    if (!written || rename(temporary, path) != 0) {
        unlink(temporary);
        return false;
    }
    return true;
}

bool SimMachine::LoadState(const std::string &path, std::string &error) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    // One byte more than a valid file, so that a longer file shows up as a wrong size.
    uint8_t bytes[kStateBytes + 1];
    size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    if (got != kStateBytes || std::memcmp(bytes, kStateMagic, 8) != 0) {
        error = path + ": not a machine state of this program";
        return false;
    }
    const uint8_t *in = bytes + 8;
    for (int32_t &p : position)
        p = static_cast<int32_t>(Get(in, 4));
    for (uint64_t &n : stepCount)
        n = Get(in, 8);
    // Set directly and not through Write8, so restoring a latch counts no step.
    for (LptRegisters &r : lpt) {
        r.data = static_cast<uint8_t>(Get(in, 1));
        r.control = static_cast<uint8_t>(Get(in, 1));
    }
    for (SimController &c : controllers) {
        c.heatOn = Get(in, 1) != 0;
        c.heatValue = static_cast<uint16_t>(Get(in, 2));
        c.relay[0] = Get(in, 1) != 0;
        c.relay[1] = Get(in, 1) != 0;
        c.outputA = Get(in, 1) != 0;
        c.outputB = Get(in, 1) != 0;
    }
    cardOutputs = static_cast<uint8_t>(Get(in, 1));
    cardInputs = static_cast<uint8_t>(Get(in, 1));
    // Lines that are active now began before this process saw them: no pulse to check.
    for (bool &active : pulseActive)
        active = false;
    return true;
}
