// A machine object for the geometry tests, built in a fresh temporary directory (it reads and
// writes its settings file in the current directory), with a plain workpiece block.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "document/block.h"
#include "document/element_list.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/temp_dir.h"
#include "machine/hw.h"
#include "machine/shared_data.h"

class MachineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
        ResetSharedData();
        HW::missingSettingsHandler = nullptr;
        hw = new HW;
        machineObject = hw;
        hw->wireGuideDistance = 500;
        hw->pulleyCorrection = 0;
        hw->stepsPerUnit[0] = hw->stepsPerUnit[1] = 100;
        hw->zeroPoint[0] = hw->zeroPoint[1] = hw->zeroPoint[2] = hw->zeroPoint[3] = 10000;
        hw->travel[0] = hw->travel[1] = 600; // mm: travel box -100 .. 500 on every axis
        workpieceBlock.length = 100;
        workpieceBlock.faceDistanceA = 50;
        elementList.Clear();
        layerList.Clear();
        currentMaterial.Clear();
        cutMaterial.Clear();
    }
    void TearDown() override {
        elementList.Clear();
        layerList.Clear();
        delete hw;
        machineObject = nullptr;
        workpieceBlock.length = workpieceBlock.faceDistanceA = 0;
        std::filesystem::current_path(old);
    }

    HW *hw = nullptr;
    std::filesystem::path old;
    TempDir dir; // the test's working directory, removed after it
};
