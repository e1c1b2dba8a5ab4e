// The simulated machine's state in a file, so that two processes can drive the same machine:
// the program and our external cut program hand the machine over to each other. Whoever is about
// to drive it loads the file into its own simulated machine, and saves it again before it hands
// the machine back (at a callback, at its end).
//
// The file holds what outlives a hand-over: the true axis positions, the printer-port bases and
// the controllers' heat, relays and outputs. Its layout is little-endian, field by field:
//   0  4 bytes  "J8SM"
//   4  u16      layout version (1)
//   6  5 x i32  positions XA YA XB YB rotary (steps)
//  26  3 x u16  printer-port bases LPT1 to LPT3
//  32  2 x 7    per controller: heat on (u8), heat value (u16), relay 1, relay 2, output A,
//               output B (u8 each)
// 46 bytes in all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/pc/sim_machine.h"

// The environment variable that names the state file for a child process.
inline constexpr const char *kSimStateVariable = "J8CUT_SIM_STATE";

constexpr size_t kSimStateSize = 46;
constexpr uint16_t kSimStateVersion = 1;
using SimStateBytes = std::array<uint8_t, kSimStateSize>;

SimStateBytes EncodeSimState(const SimMachine &machine);
// Takes the state into the machine; false (and the machine unchanged) for a damaged state.
bool DecodeSimState(const uint8_t *data, size_t size, SimMachine &machine);

// Writes through a temporary file beside the target, then renames it, so that a reader never
// sees half a state. False with errno set when it failed.
bool SaveSimState(const SimMachine &machine, const std::string &path);
// False when the file is missing or damaged; the machine is then unchanged.
bool LoadSimState(SimMachine &machine, const std::string &path);
