// A stand-in for the machine in the tests of the layers below it: while a MachineStandIn lives,
// the document reads the machine's settings from its fields and sets them there (with the
// defaults of a machine without a settings file); centrings counts the blocks taken as centred.
#pragma once

#include <cstdint>

#include "document/document_ui.h"

class MachineStandIn : public DocumentMachine {
public:
    MachineStandIn() : outer_(active_), savedHook_(documentMachine) {
        active_ = this;
        documentMachine = [] { return static_cast<DocumentMachine *>(active_); };
    }
    ~MachineStandIn() override {
        documentMachine = savedHook_;
        active_ = outer_;
    }
    MachineStandIn(const MachineStandIn &) = delete;
    MachineStandIn &operator=(const MachineStandIn &) = delete;

    float HeatValue() const override { return heatValue; }
    float RotarySpeed() const override { return rotarySpeed; }
    float WireGuideDistance() const override { return wireGuideDistance; }
    uint16_t BlockLowerMargin() const override { return blockLowerMargin; }
    void TakeBlock(float distance, const uint16_t *lowerMargin, bool centred) override {
        wireGuideDistance = distance;
        if (lowerMargin) blockLowerMargin = *lowerMargin;
        if (centred) ++centrings;
    }
    void TakeMaterial(uint16_t speed, float heat, uint16_t wait) override {
        cutSpeed = speed;
        heatValue = heat;
        materialWait = wait;
    }

    float heatValue = 4.0f;
    float rotarySpeed = 20.0f;
    float wireGuideDistance = 500.0f;
    uint16_t blockLowerMargin = 3;
    uint16_t cutSpeed = 0;
    uint16_t materialWait = 0;
    int centrings = 0;

private:
    inline static MachineStandIn *active_ = nullptr;
    MachineStandIn *outer_;
    DocumentMachine *(*savedHook_)();
};
