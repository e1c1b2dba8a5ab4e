// The machine's settings for the geometry tests, in a fresh temporary directory as the test's
// working directory, with a plain workpiece block.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "document/block.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/temp_dir.h"
#include "geometry/machine_setup.h"

// The machine's settings the geometry reads stand in for a machine object with 100 steps per
// mm, all zero points at 10000 steps (100 mm) and a travel of 600 mm; a test may change them.
class MachineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
        savedSource = machineSetupSource;
        setup = MachineSetup{};
        setup.wireGuideDistance = 500;
        setup.pulleyCorrection = false;
        const float pulleys[6] = {35.5f, 40.0f, 10.0f, 35.5f, 40.0f, 10.0f};
        std::copy(std::begin(pulleys), std::end(pulleys), setup.pulleyGeometry);
        for (float &zero : setup.zeroPointMm)
            zero = 100;
        setup.travel[0] = setup.travel[1] = 600; // mm: travel box -100 .. 500 on every axis
        machineSetupSource = [](MachineSetup &s) {
            s = setup;
            return true;
        };
        workpieceBlock.length = 100;
        workpieceBlock.faceDistanceA = 50;
        elementList.Clear();
        layerList.Clear();
        layerList.ResetCells();
        currentMaterial.Clear();
        cutMaterial.Clear();
    }
    void TearDown() override {
        elementList.Clear();
        layerList.Clear();
        layerList.ResetCells();
        machineSetupSource = savedSource;
        workpieceBlock.length = workpieceBlock.faceDistanceA = 0;
        std::filesystem::current_path(old);
    }

    inline static MachineSetup setup;
    bool (*savedSource)(MachineSetup &) = nullptr;
    std::filesystem::path old;
    TempDir dir; // the test's working directory, removed after it
};
