// The installation settings of the machine electronics: the controller revisions, the variant
// of the controller link and the electronics variant (controllers only, or the I/O card on the
// PCI bus).
//
// They describe the hardware that was installed, not anything the operator changes, so they are
// kept out of the machine settings file "D8IVU.POS" in a small settings file of their own,
// "D8IVU.INS", written by whoever installs the machine:
//
//   [ELEKTRONIK]
//   CONTROLLER_REV   = 20,20   // revision of controller 1 and 2; 20 and above have the outputs
//                              // A and B and the mode commands
//   PROTOCOL_VARIANT = 0       // 1: the link's data line is the auto-feed line
//   IO_CARD_VARIANT  = 0       // 1: the I/O-card electronics
//
// A missing file or key keeps the defaults (revision 20, both variants off). The values live in
// sharedData beside the other electronics settings.
#pragma once

constexpr char kInstallSettingsFile[] = "D8IVU.INS";

// Reads the file into sharedData; absent values keep what sharedData holds. Returns false when
// the file does not exist.
bool ReadInstallationSettings(const char *fileName = kInstallSettingsFile);
// Writes the current values (an installation tool's and the tests' use). Returns false when the
// file could not be written.
bool WriteInstallationSettings(const char *fileName = kInstallSettingsFile);
