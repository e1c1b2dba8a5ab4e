// Gathering the inputs of a run's preparation from the objects that hold them. Each source has
// its own function, so the run block stays independent of where a setting lives.
#pragma once

#include "document/block.h"
#include "machine/block_travel.h"
#include "machine/hw.h"
#include "machine/j8_hw.h"
#include "machine/run_block.h"
#include "machine/shared_data.h"

// The step counters, the port settings, the switch options, the electronics variant, the
// output latch and the signal map.
void GatherSharedDataInputs(const SharedData &shared, CutRunInputs &inputs);

// The settings kept by the port-access base of the hardware object.
void GatherJ8HwInputs(const J8_HW &hw, CutRunInputs &inputs);

// The machine settings of the hardware object (with those of its base): speeds, rates, steps
// per unit, the material wait, the heat factor, the wire-guide distance and the zero point.
void GatherHwInputs(const HW &hw, CutRunInputs &inputs);

// The first step of a run's preparation: the machine object takes over the positions the step
// generator counted.
void TakeStepCountersIntoMachine(HW &hw, const SharedData &shared);

// The workpiece block: the distance of its A face from tower A, its length and the corners of
// both faces.
void GatherBlockInputs(const BLOCK &block, CutRunInputs &inputs);

// The block's faces as the travel around the block sees them.
BlockFaces BlockFacesOf(const BLOCK &block);
