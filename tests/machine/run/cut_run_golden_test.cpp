// The record stream of a real run over a fixture drawing.
#include "cut_run_fixture.h"

namespace {

class CutRunGoldenTest : public CutRunFixture {
protected:
    // Layer 3 comes into use first: an outer A/B pair with lead-ins of different point counts,
    // a stop point on the A lead-in and one on the contour, an inner contour linked from the
    // second kerf point, and a lead-out to the layer's end point. Layer 1 comes second: one
    // contour turned through 0, 45 and 90 degrees.
    void BuildDrawing() {
        outerA = Add(3, {{10, 10}, {40, 10}, {40, 40}, {10, 40}, {10, 10}}, 2.0f, 200);
        outerB = Add(3, {{15, 15}, {35, 15}, {35, 35}, {15, 35}, {15, 15}}, 2.0f, 200);
        Pair(outerA, outerB);
        outerA->startWait = 20;
        SetPath(outerA->leadIn, {{-5, 20}, {5, 15, PF_STOP}, {10, 10}});
        SetPath(outerB->leadIn, {{-5, 20}, {15, 15}});
        SetPath(outerA->leadOut, {{10, 10}, {0, 45}, {-10, 45}});
        inner = Add(3, {{20, 20}, {30, 20}, {25, 30}, {20, 20}}, 1.5f, 150);
        inner->startWait = 50;
        inner->endWait = 30;
        SetPath(inner->leadIn, {{40, 10}, {20, 20}});
        outerA->contour.Get(1)->link = inner->id;
        outerA->kerfPath.Get(2)->flags |= PF_STOP;
        turned = Add(1, {{60, 10}, {90, 10}, {75, 40}, {60, 10}}, 1.0f, 250);

        EbenenCfg *l3 = layerList.Find(3);
        l3->referencePoints[0] = gpoint(-10, 30);
        l3->referencePoints[2] = gpoint(-10, 45);
        EbenenCfg *l1 = layerList.Find(1);
        l1->angleStep = 45;
        l1->endAngle = 90;
        l1->rotarySpeed = 2;
    }

    CutElement *outerA = nullptr, *outerB = nullptr, *inner = nullptr, *turned = nullptr;
};

TEST_F(CutRunGoldenTest, RealRunWritesTheFixtureStream) {
    BuildDrawing();
    CutRun(*hw, CMD_CUT_RUN);
    EXPECT_EQ(standInCutProgramRunner.calls, 1);
    // Leave the block sideways, travel to the layer's start, then the outer pair: heat and
    // start wait, the lead-in (B synchronised to three points), the stop on the lead-in, the
    // wait at the start, the detour into the inner contour with its own heat, lead-in and
    // waits, back to this object's heat, back along the inner lead-in and to the outer contour
    // (0x40), the stop on the contour, the lead-out to the end point. Layer 1: travel to its
    // start at the zero point, three turns of the table, the run's closing heat-off.
    const char *expected = "move -5.00 0.00 -5.00 0.00 f02 v300\n"
                           "move -10.00 0.00 -10.00 0.00 f03 v500\n"
                           "move -10.00 30.00 -10.00 30.00 f03 v500\n"
                           "heat 2.00 200\n"
                           "wait 200\n"
                           "move -5.00 20.00 -5.00 20.00 f23 v200\n"
                           "move 5.00 15.00 7.25 16.93 f03 v200\n"
                           "stop\n"
                           "move 10.00 10.00 15.00 15.00 f03 v200\n"
                           "wait 200\n"
                           "move 40.00 10.00 35.00 15.00 f03 v200\n"
                           "heat 1.50 500\n"
                           "wait 500\n"
                           "move 40.00 10.00 40.00 10.00 f23 v150\n"
                           "move 20.00 20.00 20.00 20.00 f03 v150\n"
                           "wait 500\n"
                           "move 30.00 20.00 30.00 20.00 f03 v150\n"
                           "move 25.00 30.00 25.00 30.00 f03 v150\n"
                           "move 20.00 20.00 20.00 20.00 f03 v150\n"
                           "wait 300\n"
                           "heat 2.00 200\n"
                           "move 40.00 10.00 40.00 10.00 f03 v150\n"
                           "move 40.00 10.00 35.00 15.00 f43 v200\n"
                           "move 40.00 40.00 35.00 35.00 f03 v200\n"
                           "stop\n"
                           "move 10.00 40.00 15.00 35.00 f03 v200\n"
                           "move 10.00 10.00 15.00 15.00 f03 v200\n"
                           "move -0.01 45.00 -4.62 38.53 f03 v200\n"
                           "move -10.00 45.00 -10.00 45.00 f03 v200\n"
                           "move -10.00 0.00 -10.00 0.00 f03 v500\n"
                           "move 0.00 0.00 0.00 0.00 f03 v500\n"
                           "heat 1.00 0\n"
                           "move 60.00 10.00 60.00 10.00 f03 v250\n"
                           "move 90.00 10.00 90.00 10.00 f03 v250\n"
                           "move 75.00 40.00 75.00 40.00 f03 v250\n"
                           "move 60.00 10.00 60.00 10.00 f03 v250\n"
                           "move 0.00 0.00 0.00 0.00 f03 v250\n"
                           "turn 450.00\n"
                           "heat 1.00 0\n"
                           "move 60.00 10.00 60.00 10.00 f03 v250\n"
                           "move 90.00 10.00 90.00 10.00 f03 v250\n"
                           "move 75.00 40.00 75.00 40.00 f03 v250\n"
                           "move 60.00 10.00 60.00 10.00 f03 v250\n"
                           "move 0.00 0.00 0.00 0.00 f03 v250\n"
                           "turn 900.00\n"
                           "heat 1.00 0\n"
                           "move 60.00 10.00 60.00 10.00 f03 v250\n"
                           "move 90.00 10.00 90.00 10.00 f03 v250\n"
                           "move 75.00 40.00 75.00 40.00 f03 v250\n"
                           "move 60.00 10.00 60.00 10.00 f03 v250\n"
                           "move 0.00 0.00 0.00 0.00 f03 v250\n"
                           "off\n";
    EXPECT_EQ(Stream(), expected);
}

} // namespace
