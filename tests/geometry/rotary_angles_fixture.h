// The fixture of the rotary-table angles' tests: layers of an empty layer list and their start
// angles.
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "document/layer.h"

// Internal to each test file that includes it.
namespace {

class RotaryTest : public ::testing::Test {
protected:
    void SetUp() override { layerList.Clear(); }
    void TearDown() override { layerList.Clear(); }
    static void Layers(const std::vector<int> &numbers) {
        for (int n : numbers)
            layerList.Use(uint8_t(n))->startAngle = -1;
    }
    static std::vector<float> StartAngles(const std::vector<int> &numbers) {
        std::vector<float> out;
        for (int n : numbers)
            out.push_back(layerList.Find(uint8_t(n))->startAngle);
        return out;
    }
};

} // namespace
