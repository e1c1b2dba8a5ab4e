// The signal map: which bit of the 16-bit step output word carries which step or direction line,
// and which lines are inverted.
//
// The map is written as two strings of 16 characters, bit 0 first. In the mask an upper-case
// letter A to F is the step line of an axis and its lower-case letter the direction line (A XA,
// B YA, C XB, D YB, E rotary, F a sixth pair that is recorded but never driven); anything else
// leaves the bit unused. In the polarity string '1' marks an active-high line, anything else an
// inverted one. The decoded form is what the output routines use.
#pragma once

#include <cstdint>

// Indices into SignalMap::lineMask, in the order A a B b C c D d E e F f.
constexpr int kSignalLetters = 12;
constexpr char kSignalLetterOrder[kSignalLetters + 1] = "AaBbCcDdEeFf";

struct SignalMap {
    uint16_t lineMask[kSignalLetters] = {}; // bit of the last occurrence of each letter
    uint16_t stepLines = 0;                 // every bit named by an upper-case letter
    uint16_t directionLines = 0;            // every bit named by a lower-case letter
    uint16_t signalLines = 0;               // stepLines | directionLines
    uint16_t otherLines = 0xFFFF;           // ~signalLines
    uint16_t linePolarity = 0;              // bits whose polarity character is not '1'
};

constexpr char kDefaultPinMask[17] = "AaBbCcDdEeXXXXXX";
constexpr char kDefaultPinPolarity[17] = "1111111111XXXXXX";

// Index of letter in kSignalLetterOrder, -1 for a character that names no signal.
int SignalLetterIndex(char letter);

// Strings to the decoded form. Only the first 16 characters count; past the end of a shorter
// string a bit is unused (mask) or, like every character other than '1', inverted (polarity).
void DecodeSignalMap(const char *pinMask, const char *pinPolarity, SignalMap &map);

// Decoded form to strings of exactly 16 characters plus the terminator: each bit gets the first
// letter, in the order A a B b C c D d E e F f, whose lineMask holds it, else 'X'; the polarity
// is 'X' where the bit is no signal line, '0' where linePolarity has it, else '1'.
void EncodeSignalMap(const SignalMap &map, char pinMask[17], char pinPolarity[17]);

// Sets the polarity character at the first position of letter in pinMask to '1' (on) or '0'.
// Nothing changes when the letter is absent. The caller decodes again afterwards.
void SetSignalPolarityString(const char *pinMask, char *pinPolarity, char letter, bool on);

// 1 when letter occurs in pinMask and its polarity character is '1', else 0.
int GetSignalPolarityString(const char *pinMask, const char *pinPolarity, char letter);
