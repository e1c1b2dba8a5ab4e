// A drawing, a block, a material and a machine object for the cut run tests, in a fresh
// working directory, with a reader of the written cut program that shows every record in face
// coordinates (projected targets taken back from the towers), so that a stream can be checked
// against the drawing by eye.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/header_chunks.h"
#include "document/layer.h"
#include "document/material.h"
#include "document/temp_dir.h"
#include "geometry/machine_setup.h"
#include "geometry/projection.h"
#include "machine/cut_path.h"
#include "machine/cut_program.h"
#include "machine/cut_record.h"
#include "machine/hw.h"
#include "machine/run/cut_emit.h"
#include "machine/run/cut_run.h"
#include "machine/shared_data.h"
#include "support/message_log.h"

struct XY {
    float x, y;
    uint16_t flags = 0;
};

// Records what the run shows.
class RecordingCutUi : public CutRunUi {
public:
    void Beep() override { events.push_back("beep"); }
    void StatusText(int text, int16_t cutNumber, uint8_t layer) override {
        events.push_back("status " + std::to_string(text) + " " + std::to_string(cutNumber) + " " +
                         std::to_string(layer));
    }
    void RepaintDrawing() override { events.push_back("repaint"); }
    std::vector<std::string> events;
};

class CutRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
        ResetSharedData();
        HW::missingSettingsHandler = nullptr;
        hw = new HW;
        Configure();
        savedSetupSource = machineSetupSource;
        machineSetupSource = ReadFixtureMachine;
        workpieceBlock.SetFaces(100, 50, 100, 50, 0, 0);
        workpieceBlock.SetRegionCount(1);
        workpieceBlock.length = 100;
        workpieceBlock.faceDistanceA = 50;
        workpieceBlock.clearance = 10;
        workpieceBlock.waitSeconds = 0;
        elementList.Clear();
        layerList.Clear();
        currentMaterial.Clear();
        cutMaterial.Clear();
        currentMaterial.SetField(0, "EPS");
        currentMaterial.SetField(1, "300");
        currentMaterial.SetField(2, "2.5");
        currentMaterial.SetField(5, "1.0");
        currentMaterial.SetField(6, "1.0");
        currentMaterial.SetField(7, "1.0");
        currentMaterial.SetField(8, "1.0");
        cutMaterial = currentMaterial;
        drawingHeader.flags = 0;
        basicOptions = 0;
        previewPass = false;
        cutRunState = CutRunState{};
        cutRunState.ui = &ui;
        standInCutProgramRunner.calls = 0;
        pathMoveState = PathMoveState{};
        messages.Reset();
    }
    void TearDown() override {
        cutRunState = CutRunState{};
        elementList.Clear();
        layerList.Clear();
        drawingHeader.flags = 0;
        basicOptions = 0;
        machineSetupSource = savedSetupSource;
        delete hw;
        machineObject = nullptr;
        ResetSharedData();
        workpieceBlock.length = workpieceBlock.faceDistanceA = 0;
        workpieceBlock.SetFaces(0, 0, 0, 0, 0, 0);
        messages.Reset();
        std::filesystem::current_path(old);
    }

    // The machine of every test: 100 steps per mm, zero points and positions at 10,000 steps.
    void Configure() {
        machineObject = hw;
        hw->wireGuideDistance = 500;
        hw->pulleyCorrection = 0;
        hw->stepsPerUnit[0] = hw->stepsPerUnit[1] = 100;
        hw->stepsPerUnit[2] = 3600; // 10 steps per degree
        for (int i = 0; i < 4; ++i) {
            hw->zeroPoint[i] = 10000;
            hw->position[i] = 10000;
            hw->travelLimit[i] = 200000;
            sharedData.axisStepCounters[i].store(10000);
        }
        hw->travel[0] = hw->travel[1] = 2000;
        hw->maxPathSpeed = 500;
        hw->maxSpeedX = hw->maxSpeedY = 1000;
        hw->cutSpeed = 300;
        hw->simulationSpeed = 100;
    }

    // The geometry reads the settings of the machine object as the program hands them over:
    // lengths and zero points in mm.
    static bool ReadFixtureMachine(MachineSetup &setup) {
        const HW *m = machineObject;
        if (!m) return false;
        setup = MachineSetup{};
        setup.mechanicsType = m->mechanicsType;
        setup.wireGuideDistance = m->wireGuideDistance;
        setup.pulleyCorrection = m->pulleyCorrection != 0;
        std::copy(std::begin(m->pulleyGeometry), std::end(m->pulleyGeometry), setup.pulleyGeometry);
        setup.zeroPointMm[0] = m->StepsToMmX(m->zeroPoint[0]);
        setup.zeroPointMm[1] = m->StepsToMmY(m->zeroPoint[1]);
        setup.zeroPointMm[2] = m->StepsToMmX(m->zeroPoint[2]);
        setup.zeroPointMm[3] = m->StepsToMmY(m->zeroPoint[3]);
        setup.travel[0] = float(m->travel[0]);
        setup.travel[1] = float(m->travel[1]);
        return true;
    }

    // A cut element on a layer whose kerf path is given (as the preparation leaves it: kerf
    // points linking to the contour point of the same index).
    CutElement *Add(uint8_t layer, const std::vector<XY> &kerf, float heat = 2.0f,
                    int16_t speed = 200) {
        auto *e = new CutElement;
        for (const XY &p : kerf) {
            e->AddPoint(p.x, p.y);
            e->contour.Last()->flags = p.flags;
        }
        int i = 0;
        for (const XY &p : kerf) {
            auto *k = new gpoint(p.x, p.y);
            k->flags = static_cast<uint16_t>(p.flags | PF_KERF);
            k->link = PointLinkFromIndex(i++);
            e->kerfPath.Add(k);
        }
        e->heat = heat;
        e->speed = speed;
        e->SetLayer(layer);
        elementList.Add(e);
        return e;
    }
    static void Pair(CutElement *a, CutElement *b) {
        a->partnerId = b->id;
        b->partnerId = a->id;
        b->flags |= OF_B_SIDE;
        b->cutNumber = a->cutNumber;
    }
    static void SetPath(P_LIST &list, const std::vector<XY> &pts) {
        list.Destroy();
        for (const XY &p : pts) {
            auto *g = new gpoint(p.x, p.y);
            g->flags = p.flags;
            list.Add(g);
        }
    }

    static std::vector<uint8_t> ReadFile(const std::string &name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<CutRecord> Records() {
        std::vector<uint8_t> bytes = ReadFile(kCutProgramName);
        CutProgramReadResult r = ReadCutProgram(bytes.data(), bytes.size());
        EXPECT_EQ(r.error, CutProgramError::None) << CutProgramErrorText(r);
        return r.records;
    }

    static std::string Num(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", v + 0.0f == 0.0f ? 0.0f : v);
        return buf;
    }
    // One line per record. Move targets are shown in mm from the zero point, taken back onto
    // the faces when the move was projected.
    std::string Show(const CutRecord &r) const {
        switch (r.type) {
        case CUT_HEAT_ON:
            return "heat " + Num(r.heatValue) + " " + std::to_string(r.timeMs);
        case CUT_WAIT:
            return "wait " + std::to_string(r.timeMs);
        case CUT_STOP:
            return "stop";
        case CUT_HEAT_OFF:
            return "off";
        default:
            break;
        }
        if (r.moveFlags & MOVE_ROTARY) return "turn " + Num(r.rotaryValue);
        float v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = float(r.target[i] - hw->zeroPoint[i]) / hw->stepsPerUnit[i % 2];
        if (r.moveFlags & MOVE_PROJECTED)
            ProjectFromMachine(v[0], v[1], v[2], v[3], static_cast<const EbenenCfg *>(nullptr));
        char flags[8];
        std::snprintf(flags, sizeof flags, "%02X", r.moveFlags);
        std::string s = "move " + Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2]) + " " + Num(v[3]) +
                        " f" + flags + " v" + std::to_string(int(r.speed));
        if (r.rotaryValue != 0) s += " r" + Num(r.rotaryValue);
        return s;
    }
    std::string Stream() {
        std::string s;
        for (const CutRecord &r : Records())
            s += Show(r) + "\n";
        return s;
    }

    HW *hw = nullptr;
    RecordingCutUi ui;
    bool (*savedSetupSource)(MachineSetup &) = nullptr;
    MessageLog messages; // the run's messages, answered as scripted
    std::filesystem::path old;
    TempDir dir; // the test's working directory, removed after it
};
