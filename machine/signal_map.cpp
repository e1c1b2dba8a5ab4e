// Decoding and encoding of the signal map.
#include "machine/signal_map.h"

#include <cstring>

// Converts between two 16-character pin strings, one letter and one polarity character per output
// line, and the bit masks of a SignalMap. Character i stands for bit i. Decoding and the string
// helpers find letters through the same case-sensitive lookup, where -1 marks a line without a
// signal. The polarity helpers edit or read the strings directly, so a decoded map changes only
// when it is decoded again.
int SignalLetterIndex(char letter) {
    for (int i = 0; i < kSignalLetters; ++i) {
        if (kSignalLetterOrder[i] == letter) return i;
    }
    return -1;
}

void DecodeSignalMap(const char *pinMask, const char *pinPolarity, SignalMap &map) {
    map = SignalMap{};
    size_t maskLength = pinMask ? strnlen(pinMask, 16) : 0;
    size_t polarityLength = pinPolarity ? strnlen(pinPolarity, 16) : 0;
    for (size_t bit = 0; bit < 16; ++bit) {
        uint16_t line = static_cast<uint16_t>(1u << bit);
        // A missing polarity character is not '1', so it counts as inverted like any other.
        if (bit >= polarityLength || pinPolarity[bit] != '1') map.linePolarity |= line;
        if (bit >= maskLength) continue;
        int index = SignalLetterIndex(pinMask[bit]);
        if (index < 0) continue;
        // A repeated letter keeps only its last line here, while the step or direction mask
        // collects each of its lines.
        map.lineMask[index] = line;
        // Even indexes are step signals, odd ones directions: mask "Aa" with polarity "10" gives
        // stepLines 0x0001, directionLines 0x0002 and linePolarity 0xFFFE.
        if (index % 2 == 0) {
            map.stepLines |= line;
        } else {
            map.directionLines |= line;
        }
    }
    map.signalLines = map.stepLines | map.directionLines;
    map.otherLines = static_cast<uint16_t>(~map.signalLines);
}

void EncodeSignalMap(const SignalMap &map, char pinMask[17], char pinPolarity[17]) {
    for (int bit = 0; bit < 16; ++bit) {
        uint16_t line = static_cast<uint16_t>(1u << bit);
        char letter = 'X';
        for (int i = 0; i < kSignalLetters; ++i) {
            if (map.lineMask[i] & line) {
                letter = kSignalLetterOrder[i];
                break;
            }
        }
        pinMask[bit] = letter;
        // Lines without a signal get 'X', which decodes as inverted, so a '1' there does not
        // survive a round trip.
        if (!(map.signalLines & line)) {
            pinPolarity[bit] = 'X';
        } else {
            pinPolarity[bit] = (map.linePolarity & line) ? '0' : '1';
        }
    }
    pinMask[16] = '\0';
    pinPolarity[16] = '\0';
}

namespace {
int FirstPosition(const char *pinMask, char letter) {
    if (!pinMask || SignalLetterIndex(letter) < 0) return -1;
    size_t length = strnlen(pinMask, 16);
    for (size_t i = 0; i < length; ++i) {
        if (pinMask[i] == letter) return static_cast<int>(i);
    }
    return -1;
}
} // namespace

void SetSignalPolarityString(const char *pinMask, char *pinPolarity, char letter, bool on) {
    int position = FirstPosition(pinMask, letter);
    if (position < 0 || !pinPolarity) return;
    // The polarity string may be shorter than the mask: pad it with 'X', which keeps the meaning
    // of the missing characters.
    size_t length = strnlen(pinPolarity, 16);
    for (size_t i = length; i < static_cast<size_t>(position); ++i)
        pinPolarity[i] = 'X';
    // Only a lengthened string needs a new terminator: mask "XXA" and polarity "1" become "1X1"
    // when A is set on. Position 15 puts it at index 16, so the buffer needs 17 bytes.
    if (static_cast<size_t>(position) >= length) pinPolarity[position + 1] = '\0';
    pinPolarity[position] = on ? '1' : '0';
}

int GetSignalPolarityString(const char *pinMask, const char *pinPolarity, char letter) {
    int position = FirstPosition(pinMask, letter);
    if (position < 0 || !pinPolarity) return 0;
    // A missing character reads as 0, matching the decoder's inverted default.
    if (static_cast<size_t>(position) >= strnlen(pinPolarity, 16)) return 0;
    return pinPolarity[position] == '1' ? 1 : 0;
}
