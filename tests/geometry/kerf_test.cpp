// Tests of the kerf width from the speed and the material's kerf table.
#include "geometry/kerf.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

namespace {

// Checks how a cutting speed and a table of four kerf widths become one width: the speed is taken
// as a share of the table speed, the width is interpolated between two table entries, and an
// unusable table falls back to 0.01. Several tests pass their own KerfTable, while one fills the
// global cutMaterial and has to put it back. The last test turns a width into a signed offset from
// the contour flags.
TEST(KerfFromSpeed, Table) {
    struct Case {
        const char *name;
        // A row lists the table speed, then the widths at 100, 80, 60 and 40 %. With table speed
        // 1236 the 80 % boundary of 988.8 truncates to 988, so speed 1000 lies 236 below the top
        // of a class 248 wide.
        KerfTable table;
        int16_t speed;
        float expected;
    } cases[] = {
        {"no table speed", {0, 1.0f, 0.8f, 0.6f, 0.4f}, 500, 0.01f},
        {"kerf100 at most 0.01", {1000, 0.01f, 0.8f, 0.6f, 0.4f}, 500, 0.01f},
        {"negative table speed", {-1000, 1.0f, 0.8f, 0.6f, 0.4f}, 500, 0.01f},
        {"middle of 40-60 %", {1000, 1.0f, 0.9f, 0.8f, 0.6f}, 500, 0.7f},
        {"80-100 % with truncated boundary",
         {1236, 1.0f, 0.8f, 0.6f, 0.4f},
         1000,
         1.0f - 0.2f * 236.0f / 248.0f},
        {"above the table speed", {1000, 1.0f, 0.9f, 0.8f, 0.6f}, 2000, 1.0f},
        {"at the table speed", {1000, 1.0f, 0.9f, 0.8f, 0.6f}, 1000, 1.0f},
        {"speed 0", {1000, 1.0f, 0.9f, 0.8f, 0.6f}, 0, 0.6f},
        {"negative speed", {1000, 1.0f, 0.9f, 0.8f, 0.6f}, -50, 0.6f},
        {"below 40 %", {1000, 1.0f, 0.9f, 0.8f, 0.6f}, 300, 0.6f},
        {"at 80 %", {1000, 1.0f, 0.9f, 0.8f, 0.6f}, 800, 0.9f},
        {"fractional table speed is truncated", {12.9f, 1.0f, 0.9f, 0.8f, 0.6f}, 12, 1.0f},
        {"a width of exactly 0", {1000, 1.0f, 0.9f, 0.8f, 0.0f}, 100, 0.01f},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(KerfFromSpeed(c.speed, c.table), c.expected, 1e-6f) << c.name;
}

TEST(KerfFromSpeed, TruncatedFractionChangesTheClasses) {
    // Table speed 12.9 counts as 12: speed 12 is then 100 %, not 93 %.
    KerfTable t{12.9f, 1.0f, 0.5f, 0.3f, 0.2f};
    EXPECT_EQ(KerfFromSpeed(12, t), 1.0f);
}

TEST(KerfFromSpeed, SlowMaterialNeverGivesNaN) {
    // Below a table speed of 5 the truncated class boundaries crowd together; every speed must
    // still give a kerf between kerf40 and kerf100.
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 4.9f}) {
        // Table speed 2 puts both the 80 % boundary (1.6) and the 60 % boundary (1.2) at 1, a
        // class of zero width that a plain interpolation would divide by.
        KerfTable t{v, 1.0f, 0.8f, 0.6f, 0.4f};
        for (int16_t speed = -2; speed <= 6; ++speed) {
            float k = KerfFromSpeed(speed, t);
            EXPECT_TRUE(std::isfinite(k)) << v << " " << speed;
            EXPECT_GE(k, 0.4f) << v << " " << speed;
            EXPECT_LE(k, 1.0f) << v << " " << speed;
        }
    }
}

TEST(KerfFromSpeed, NaNTableGivesTheSmallestKerf) {
    // Speed 500 lies between kerf60 and kerf40, yet a NaN in kerf100 alone already forces the
    // fallback.
    KerfTable t{1000, NAN, 0.8f, 0.6f, 0.4f};
    EXPECT_EQ(KerfFromSpeed(500, t), 0.01f);
    KerfTable u{1000, 1.0f, NAN, NAN, NAN};
    EXPECT_EQ(KerfFromSpeed(500, u), 0.01f);
}

TEST(KerfFromSpeed, ReadsTheWorkingMaterial) {
    // cutMaterial is shared by the whole test program, so the copy is written back at the end.
    MaterialRecord saved = cutMaterial;
    cutMaterial.Clear();
    cutMaterial.SetField(0, "Styro");
    std::strcpy(cutMaterial.speed, "12.9");
    std::strcpy(cutMaterial.kerf100, "1.0");
    std::strcpy(cutMaterial.kerf80, "0.9");
    std::strcpy(cutMaterial.kerf60, "0.8");
    std::strcpy(cutMaterial.kerf40, "0.6");
    KerfTable t = KerfTableOf(cutMaterial);
    EXPECT_EQ(t.speed, 12.9f);
    EXPECT_EQ(t.kerf80, 0.9f);
    EXPECT_EQ(t.kerf40, 0.6f);
    EXPECT_EQ(KerfFromSpeed(12), 1.0f);
    // 2 of 12 is about 17 %, below the 40 % class, so kerf40 applies unscaled.
    EXPECT_EQ(KerfFromSpeed(2), 0.6f);
    std::strcpy(cutMaterial.speed, "0");
    EXPECT_EQ(KerfFromSpeed(12), 0.01f) << "a material without speed";
    cutMaterial = saved;
}

TEST(SignedKerf, PutsTheWireOnTheAskedSide) {
    struct Case {
        uint16_t flags;
        float expected;
    } cases[] = {
        {uint16_t(int(OF_KERF_INSIDE) | int(OF_COUNTERCLOCKWISE)), 1},
        {uint16_t(int(OF_KERF_INSIDE) | int(OF_CLOCKWISE)), -1},
        {uint16_t(int(OF_KERF_OUTSIDE) | int(OF_COUNTERCLOCKWISE)), -1},
        {uint16_t(int(OF_KERF_OUTSIDE) | int(OF_CLOCKWISE)), 1},
    };
    // Changing either the side or the sense flips the sign, and changing both restores it.
    for (const Case &c : cases)
        EXPECT_EQ(SignedKerf(1, c.flags), c.expected) << c.flags;
}

} // namespace
