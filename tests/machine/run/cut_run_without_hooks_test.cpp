// The cut run with every hook at its default, as a tool or a test without a screen has it: the
// run shows nothing (the base screen does nothing), the stand-in runner finishes the cut
// program and takes the machine's positions back unchanged, and a run that cannot start writes
// no program.
#include "cut_run_fixture.h"
#include "machine/cut_path.h"
#include "machine/jog.h"

namespace {

class CutRunWithoutHooks : public CutRunFixture {
protected:
    void SetUp() override {
        CutRunFixture::SetUp();
        // The fixture's stand-ins go: only the message log stays, to see that nothing is said,
        // and the geometry reads the machine object's settings, as a run always has a machine.
        cutRunState.ui = nullptr;
        cutRunState.runner = nullptr;
        markerViewSource = nullptr;
        simulatedWireHook = nullptr;
    }
};

TEST_F(CutRunWithoutHooks, TheRunGoesOnWithTheStandInsAndSaysNothing) {
    struct Case {
        const char *name;
        int16_t code;
        bool element;     // one element on layer 1 at a heat the machine can set
        float heat;       // of the element
        int runs;         // the stand-in runner's calls
        bool programFile; // the cut program is written
    } cases[] = {
        {"a run of the drawing", CMD_CUT_RUN, true, 2.0f, 1, true},
        {"the second run of the drawing", CMD_CUT_RUN_2, true, 2.0f, 1, true},
        {"a trim of the block", CMD_CUT_TRIM_LEFT, false, 2.0f, 1, true},
        {"an empty drawing", CMD_CUT_RUN, false, 2.0f, 0, false},
        {"an element at a heat the machine cannot set", CMD_CUT_RUN, true, 40.0f, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        elementList.Clear();
        layerList.Clear();
        messages.Reset();
        std::remove(kCutProgramName);
        standInCutProgramRunner.calls = 0;
        if (c.element) Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, c.heat, 200);
        const int32_t before[4] = {hw->position[0], hw->position[1], hw->position[2],
                                   hw->position[3]};
        CutRun(*hw, c.code);
        EXPECT_EQ(standInCutProgramRunner.calls, c.runs);
        EXPECT_EQ(std::filesystem::exists(kCutProgramName), c.programFile);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(hw->position[i], before[i]) << "axis " << i;
        // The refused heat is named (and goes nowhere without a screen); every other case says
        // nothing at all.
        if (c.heat > 6.0f)
            EXPECT_EQ(messages.Count(MSG_CUT_HEAT_OUT_OF_RANGE), 1);
        else
            for (const MessageLog::Shown &s : messages.Transcript())
                ADD_FAILURE() << "message " << s.number << " " << s.text;
    }
}

} // namespace
