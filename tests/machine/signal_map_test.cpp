// Decoding and encoding of the signal map.
#include "machine/signal_map.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// Position i in the mask string stands for output bit i, and the letter there names the signal on
// that bit. The default mask names the first ten signals in order, so signal i is expected at 1u
// << i.
TEST(SignalMap, DefaultMapDecodes) {
    SignalMap map;
    DecodeSignalMap(kDefaultPinMask, kDefaultPinPolarity, map);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(map.lineMask[i], 1u << i) << kSignalLetterOrder[i];
    // Slots 10 and 11 hold the pair F and f. The default mask names neither, so they have no bit.
    EXPECT_EQ(map.lineMask[10], 0);
    EXPECT_EQ(map.lineMask[11], 0);
    // Capital letters are step lines, small ones direction lines. Alternating from bit 0, steps
    // take bits 0, 2, 4, 6 and 8 (0x0155) and directions the odd bits up to 9 (0x02AA).
    EXPECT_EQ(map.stepLines, 0x0155);
    EXPECT_EQ(map.directionLines, 0x02AA);
    EXPECT_EQ(map.signalLines, 0x03FF);
    EXPECT_EQ(map.otherLines, 0xFC00);
    // 'X' is not '1', so the unused bits count as inverted; only signal lines are ever output.
    EXPECT_EQ(map.linePolarity, 0xFC00);
}

struct DecodeCase {
    const char *name;
    const char *mask;
    const char *polarity;
    uint16_t stepLines;
    uint16_t directionLines;
    uint16_t linePolarity;
    int letter;         // index into lineMask to check
    uint16_t letterBit; // expected lineMask of that letter
};

// Characters missing from a short polarity string count as inverted: "1" clears bit 0 only and
// gives 0xFFFE. A letter named twice puts both bits into stepLines (0x0155 | 0x0400 = 0x0555),
// while its lineMask keeps just the later one.
TEST(SignalMap, DecodeCases) {
    const DecodeCase cases[] = {
        {"inverted XA step", "AaBbCcDdEeXXXXXX", "0111111111XXXXXX", 0x0155, 0x02AA, 0xFC01, 0,
         0x0001},
        {"last occurrence wins", "AaBbCcDdEeAXXXXX", "11111111111XXXXX", 0x0555, 0x02AA, 0xF800, 0,
         0x0400},
        {"F pair recorded", "XXXXXXXXXXXXXXFf", "XXXXXXXXXXXXXX11", 0x4000, 0x8000, 0x3FFF, 10,
         0x4000},
        {"short strings", "Aa", "1", 0x0001, 0x0002, 0xFFFE, 1, 0x0002},
        {"only 16 characters count", "XXXXXXXXXXXXXXXXAa", "1111111111111111", 0, 0, 0, 0, 0},
        {"empty", "", "", 0, 0, 0xFFFF, 0, 0},
    };
    for (const DecodeCase &c : cases) {
        SignalMap map;
        DecodeSignalMap(c.mask, c.polarity, map);
        EXPECT_EQ(map.stepLines, c.stepLines) << c.name;
        EXPECT_EQ(map.directionLines, c.directionLines) << c.name;
        EXPECT_EQ(map.signalLines, c.stepLines | c.directionLines) << c.name;
        // ~ works on int, so without the cast the upper 16 bits would be set and the comparison
        // would fail.
        EXPECT_EQ(map.otherLines, static_cast<uint16_t>(~(c.stepLines | c.directionLines)))
            << c.name;
        EXPECT_EQ(map.linePolarity, c.linePolarity) << c.name;
        EXPECT_EQ(map.lineMask[c.letter], c.letterBit) << c.name;
    }
}

struct EncodeCase {
    const char *name;
    const char *mask;
    const char *polarity;
    const char *encodedMask;
    const char *encodedPolarity;
    bool stable = true; // decoding the result gives the same lines
};

TEST(SignalMap, EncodeCases) {
    const EncodeCase cases[] = {
        {"default round trip", "AaBbCcDdEeXXXXXX", "1111111111XXXXXX", "AaBbCcDdEeXXXXXX",
         "1111111111XXXXXX"},
        {"inverted lines", "AaBbCcDdEeXXXXXX", "0110111111XXXXXX", "AaBbCcDdEeXXXXXX",
         "0110111111XXXXXX"},
        // A letter named twice keeps only its last bit in the mask; the first bit stays a step
        // line, so its polarity is still written.
        {"duplicate letter", "AaBbCcDdEeAXXXXX", "11111111111XXXXX", "XaBbCcDdEeAXXXXX",
         "11111111111XXXXX", false},
        {"other characters become X", "A?b-zZ1Ff", "1x11111011", "AXbXXXXFfXXXXXXX",
         "1X1XXXX01XXXXXXX"},
        {"polarity of unused bit dropped", "XXXXXXXXXXXXXXXX", "0000000000000000",
         "XXXXXXXXXXXXXXXX", "XXXXXXXXXXXXXXXX"},
    };
    for (const EncodeCase &c : cases) {
        SignalMap map;
        DecodeSignalMap(c.mask, c.polarity, map);
        char mask[17];
        char polarity[17];
        // The filler makes a position the encoder leaves unwritten show up as '#' in the
        // comparison.
        std::memset(mask, '#', sizeof mask);
        std::memset(polarity, '#', sizeof polarity);
        EncodeSignalMap(map, mask, polarity);
        EXPECT_STREQ(mask, c.encodedMask) << c.name;
        EXPECT_STREQ(polarity, c.encodedPolarity) << c.name;
        // In the duplicate case the first 'A' is encoded as 'X', so decoding again loses bit 0 as
        // a signal line.
        if (!c.stable) continue;
        SignalMap again;
        DecodeSignalMap(mask, polarity, again);
        EXPECT_EQ(again.signalLines, map.signalLines) << c.name;
        // Only signal lines are compared: an unused bit given as '1' is encoded as 'X' and comes
        // back inverted.
        EXPECT_EQ(again.linePolarity & again.signalLines, map.linePolarity & map.signalLines)
            << c.name;
    }
}

TEST(SignalMap, SetAndGetPolarity) {
    char polarity[17] = "1111111111XXXXXX";
    // 'c' stands at index 5 of the mask, so false writes '0' at index 5 of the polarity. Case
    // matters: 'C' at index 4 keeps its '1'.
    SetSignalPolarityString(kDefaultPinMask, polarity, 'c', false);
    EXPECT_STREQ(polarity, "1111101111XXXXXX");
    EXPECT_EQ(GetSignalPolarityString(kDefaultPinMask, polarity, 'c'), 0);
    EXPECT_EQ(GetSignalPolarityString(kDefaultPinMask, polarity, 'C'), 1);
    SetSignalPolarityString(kDefaultPinMask, polarity, 'c', true);
    EXPECT_STREQ(polarity, "1111111111XXXXXX");
    // A letter the mask lacks changes nothing and reads as 0.
    SetSignalPolarityString(kDefaultPinMask, polarity, 'F', false);
    EXPECT_STREQ(polarity, "1111111111XXXXXX");
    EXPECT_EQ(GetSignalPolarityString(kDefaultPinMask, polarity, 'F'), 0);
    EXPECT_EQ(GetSignalPolarityString(kDefaultPinMask, polarity, 'X'), 0);
    // The first occurrence is the one changed.
    char twice[17] = "11111111111XXXXX";
    // This differs from decoding, where lineMask takes the last occurrence: here index 0 changes
    // and index 10 stays '1'.
    SetSignalPolarityString("AaBbCcDdEeAXXXXX", twice, 'A', false);
    EXPECT_STREQ(twice, "01111111111XXXXX");
}

TEST(SignalMap, SetPolarityPastAShortString) {
    // The initializer zeroes the rest of the array, so the string is still terminated after the
    // write at index 4. Indexes 2 and 3 must be filled with 'X', or the string would end before
    // the new '1'.
    char polarity[17] = "11";
    SetSignalPolarityString(kDefaultPinMask, polarity, 'C', true);
    EXPECT_STREQ(polarity, "11XX1");
}

} // namespace
