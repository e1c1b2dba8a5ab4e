// Emission of contour pairs: linked inner contours, failed moves, move flags, rotary shares.
#include <algorithm>
#include <sstream>

#include "cut_run_fixture.h"

namespace {

// Runs CutRun on a few small contours and checks what it emits when contours are linked, paths are
// lacking, moves fail or the rotary axis turns along. A test adds elements to a layer, alters
// links, flags, paths or limits, starts the run and then reads the result as text lines through
// RunLines or as typed entries through Records. Element flags, run state and scripted messages
// show the rest. Cases in a loop share one fixture, so those that add elements first empty the
// element and layer lists, and some also put the axes back.
class CutEmitTest : public CutRunFixture {
protected:
    std::vector<std::string> RunLines(int16_t code = CMD_CUT_RUN) {
        CutRun(*hw, code);
        std::vector<std::string> out;
        std::istringstream in(Stream());
        for (std::string l; std::getline(in, l);)
            out.push_back(l);
        return out;
    }
    // rfind with start 0 matches at the beginning of a line and nowhere else. The prefix "heat
    // 1.00" therefore counts such records whatever wait follows the value, and plain "heat" counts
    // them all.
    static int Count(const std::vector<std::string> &lines, const std::string &prefix) {
        int n = 0;
        for (const std::string &l : lines)
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
};

TEST_F(CutEmitTest, ContoursLinkedToEachOtherAreEachCutOnce) {
    CutElement *first = Add(1, {{10, 10}, {40, 10}, {40, 40}, {10, 10}}, 1.0f, 200);
    CutElement *second = Add(1, {{20, 20}, {30, 20}, {25, 30}, {20, 20}}, 2.0f, 200);
    CutElement *third = Add(1, {{50, 10}, {60, 10}, {55, 20}, {50, 10}}, 3.0f, 200);
    first->contour.Get(1)->link = second->id;
    second->contour.Get(1)->link = third->id;
    // Following links without regard to contours already begun would never end here.
    third->contour.Get(1)->link = first->id; // back to the start: a cycle of three
    std::vector<std::string> s = RunLines();
    // The detours nest, so the heat goes 1.00, 2.00, 3.00, 2.00, 1.00: an outer contour sets its
    // own value again when the inner one is finished. The third has no detour left to make and
    // sets its heat once.
    EXPECT_EQ(Count(s, "heat 1.00"), 2); // its own, and back after its detour
    EXPECT_EQ(Count(s, "heat 2.00"), 2);
    EXPECT_EQ(Count(s, "heat 3.00"), 1);
    // This is the third contour's tip; one move to it shows that the contour was not run through
    // twice.
    EXPECT_EQ(Count(s, "move 55.00 20.00"), 1);
    for (CutElement *e : {first, second, third})
        EXPECT_TRUE(e->flags & OF_CUT_DONE);
}

TEST_F(CutEmitTest, LinkToAContourAlreadyCutLeadsToTheNextOneNotCut) {
    CutElement *outer = Add(1, {{10, 10}, {40, 10}, {40, 40}, {10, 10}}, 1.0f, 200);
    CutElement *done = Add(1, {{20, 20}, {30, 20}, {25, 30}, {20, 20}}, 2.0f, 200);
    Add(1, {{50, 10}, {60, 10}, {55, 20}, {50, 10}}, 3.0f, 200);
    outer->contour.Get(1)->link = done->id;
    // The linked contour comes first in cut order, so it is cut before the outer one.
    std::swap(outer->cutNumber, done->cutNumber);
    std::vector<std::string> s = RunLines();
    // The outer's link passes the contour already cut and itself and detours to number 3.
    const int heat2 = int(std::find(s.begin(), s.end(), "heat 2.00 0") - s.begin());
    const int heat3 = int(std::find(s.begin(), s.end(), "heat 3.00 0") - s.begin());
    // find gives the first occurrence, which is the outer contour's start and not its return after
    // the detour. The full order is 2.00, 1.00, 3.00, 1.00.
    const int heat1 = int(std::find(s.begin(), s.end(), "heat 1.00 0") - s.begin());
    EXPECT_LT(heat2, heat1);
    EXPECT_LT(heat1, heat3);
    EXPECT_EQ(Count(s, "heat 2.00"), 1);
    EXPECT_EQ(Count(s, "heat 1.00"), 2); // back to the outer's heat after the detour
}

TEST_F(CutEmitTest, OnlyMoveFlagsReachTheMoveRecords) {
    // Direction classes and the selection mark would read as positioning speed (0x04) and a
    // share of the rotary turn (0x10) in a move's flag byte.
    struct Case {
        uint16_t mode;
        int withShare; // contour moves of a rotary-path layer carry their share
    };
    for (const Case c : {Case{0, 0}, Case{2, 3}}) {
        SCOPED_TRACE(c.mode);
        elementList.Clear();
        layerList.Clear();
        // These marks belong to contour points. They are set on every point, so a point flag
        // copied unmasked into a move would show in any of the records checked below.
        const uint16_t marks = PF_CLASS_X | PF_CLASS_Y | PF_SELECTED | PF_SYNC;
        Add(1, {{20, 10, marks}, {60, 10, marks}, {40, 40, marks}, {20, 10, marks}}, 1.0f, 200);
        layerList.Find(1)->mode = c.mode;
        layerList.Find(1)->pathAngle = 90;
        layerList.Find(1)->referencePoints[2] = gpoint(-1, -1); // no lead-out
        CutRun(*hw, CMD_CUT_RUN);
        int contourMoves = 0, withShare = 0;
        for (const CutRecord &r : Records()) {
            // 200 is the cutting speed given to Add; the filter drops moves made at another speed.
            if (r.type != CUT_MOVE || r.speed != 200.0f) continue;
            // The share bit is masked out so that one exact comparison serves both modes; any
            // further bit fails it.
            EXPECT_EQ(r.moveFlags & ~MOVE_ROTARY_SHARE, MOVE_AT_FACES | MOVE_PROJECTED);
            withShare += (r.moveFlags & MOVE_ROTARY_SHARE) != 0;
            ++contourMoves;
        }
        EXPECT_EQ(contourMoves, 4); // the lead-in's end and three contour moves
        // In mode 2 the share is on three of the four moves, as the lead-in's end has none.
        EXPECT_EQ(withShare, c.withShare);
    }
}

TEST_F(CutEmitTest, RotaryTurnSpreadOverTheLayerPathAfterAPreview) {
    Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 1.0f, 200);
    Add(1, {{70, 10}, {90, 10}, {80, 30}, {70, 10}}, 1.5f, 200);
    EbenenCfg *l = layerList.Find(1);
    l->mode = 2;
    l->pathAngle = 90; // 900 steps
    CutRun(*hw, CMD_CUT_RUN);
    double shares = 0;
    int heats = 0, withShare = 0;
    for (const CutRecord &r : Records()) {
        heats += r.type == CUT_HEAT_ON;
        // The sum takes in all share moves, but withShare counts those with a value other than
        // zero, so a flag without any turn does not pass for a share.
        if (r.type == CUT_MOVE && (r.moveFlags & MOVE_ROTARY_SHARE)) {
            shares += r.rotaryValue;
            withShare += r.rotaryValue != 0;
        }
    }
    // The preview wrote nothing: one heat record per object.
    EXPECT_EQ(heats, 2);
    // A triangle has three contour moves, so more than three shares mean that the turn carries on
    // into the second object instead of being used up by the first.
    EXPECT_GT(withShare, 3);
    EXPECT_LE(shares, 900.0);
    // The lead-ins count in the preview's path time but carry no share, so the contours get
    // the larger part of the turn, never more than all of it.
    EXPECT_GE(shares, 500.0);
}

TEST_F(CutEmitTest, RefusedMoveQuestionEndsTheRunWithTheHeatOff) {
    struct Case {
        int16_t answer;
        int heats; // objects cut
    };
    for (const Case c : {Case{ANSWER_CANCEL, 1}, Case{ANSWER_CUT_CONTINUE, 2}}) {
        SCOPED_TRACE(c.answer);
        elementList.Clear();
        layerList.Clear();
        messages.Reset();
        // The case before leaves the axes where its run ended. Position and step counter are set
        // together because both describe the same place.
        for (int i = 0; i < 4; ++i) {
            hw->position[i] = 10000;
            sharedData.axisStepCounters[i].store(10000);
        }
        // The second point lies beyond the travel of XA.
        Add(1, {{20, 10}, {160, 10}, {40, 40}, {20, 10}}, 1.0f, 200);
        Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 2.0f, 200);
        // The limit is 22000 steps. At 100 steps a unit from 10000, x = 160 would need 26000 and
        // is refused, while x = 60 needs 16000 and fits, so the second object can be cut.
        hw->travelLimit[0] = 10000 + 120 * 100;
        // The answer is queued four times so that the test does not depend on how many questions
        // come up.
        messages.Script({c.answer, c.answer, c.answer, c.answer});
        std::vector<std::string> s = RunLines();
        EXPECT_GE(messages.Count(15), 1);
        EXPECT_GE(messages.Count(MSG_CUT_MOVE_FAILED), 1);
        // Cancel ends the run within the first object; continue goes on to the second, which adds
        // its own heat record.
        EXPECT_EQ(Count(s, "heat"), c.heats);
        EXPECT_EQ(s.back(), "off");
        EXPECT_FALSE(RunStateHas(RUN_HEAT_ON | RUN_STOP | RUN_LIMIT_ERROR));
        EXPECT_EQ(standInCutProgramRunner.calls, c.answer == ANSWER_CANCEL ? 1 : 2);
    }
}

TEST_F(CutEmitTest, FailedMoveInASimulationEndsAtOnceWithoutAQuestion) {
    Add(1, {{20, 10}, {160, 10}, {40, 40}, {20, 10}}, 1.0f, 200);
    Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 2.0f, 200);
    hw->travelLimit[0] = 10000 + 120 * 100;
    CutRun(*hw, CMD_CUT_SIMULATE);
    EXPECT_EQ(messages.Count(15), 1);
    EXPECT_EQ(messages.Count(MSG_CUT_MOVE_FAILED), 0);
    EXPECT_FALSE(RunStateHas(RUN_HEAT_ON | RUN_SIMULATION | RUN_STOP));
    // The simulated moves must not remain in the machine position: the next real move would start
    // from a place the carriages never reached.
    EXPECT_EQ(hw->position[0], 10000);
}

TEST_F(CutEmitTest, ObjectWithoutKerfPathIsPassedOver) {
    CutElement *empty = Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 1.0f, 200);
    // The contour itself stays whole. The run cuts along the kerf path, so without one there is
    // nothing to emit, and the object must not be marked as done.
    empty->kerfPath.Destroy();
    CutElement *next = Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 2.0f, 200);
    std::vector<std::string> s = RunLines();
    EXPECT_EQ(Count(s, "heat 1.00"), 0);
    EXPECT_EQ(Count(s, "heat 2.00"), 1);
    EXPECT_FALSE(empty->flags & OF_CUT_DONE);
    EXPECT_TRUE(next->flags & OF_CUT_DONE);
}

// An object the run leaves out is named with its layer and the reason, once per run; a run that
// cuts nothing says so, in a simulation as in a cut.
TEST_F(CutEmitTest, ObjectsLeftOutAreNamedWithTheReason) {
    enum Kind { kNoPath, kSync, kPartner };
    struct Case {
        const char *name;
        Kind kind;
        int16_t code;
        int message;
    } cases[] = {
        {"no cut path", kNoPath, CMD_CUT_RUN, 72},
        {"sync points differ", kSync, CMD_CUT_RUN, 70},
        {"partner paired elsewhere", kPartner, CMD_CUT_RUN, 71},
        {"no cut path, simulated", kNoPath, CMD_CUT_SIMULATE, 72},
    };
    const std::vector<XY> square = {{20, 10}, {60, 10}, {60, 40}, {20, 40}, {20, 10}};
    for (const Case &c : cases) {
        for (bool alone : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (alone ? ", alone" : ", with another"));
            elementList.Clear();
            layerList.Clear();
            messages.Reset();
            CutElement *a = Add(2, square, 1.0f, 200);
            // Cut number 4 and layer 2 differ, so the expected text "4 2" also proves the order of
            // the two numbers.
            a->cutNumber = 4;
            if (c.kind != kNoPath) {
                CutElement *b = Add(2, square, 1.0f, 200);
                Pair(a, b);
                // The partners are the same square; this flag gives one of them a sync point that
                // the other lacks.
                if (c.kind == kSync) a->contour.First()->Next()->flags |= PF_SYNC;
                // The pair now disagrees: a still names b, but b names an id that is not a's.
                if (c.kind == kPartner) b->partnerId = a->id + 100;
                b->kerfPath.Destroy();
            }
            // Kerf paths are gone in all kinds, which alone would be reason 72. The pair kinds
            // expect 70 or 71 instead, the cause that lies behind the lacking path.
            a->kerfPath.Destroy();
            if (!alone) Add(2, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 2.0f, 200)->cutNumber = 5;
            std::vector<std::string> s = RunLines(c.code);
            // A pair is two elements but one object to the user, so it is named once.
            EXPECT_EQ(messages.Count(int16_t(c.message)), 1);
            ASSERT_FALSE(messages.Transcript().empty());
            const auto &shown = messages.Transcript();
            // Other messages may stand before it, such as 73 when nothing is cut, so the entry is
            // looked up by number.
            const auto named = std::find_if(shown.begin(), shown.end(),
                                            [&](const auto &m) { return m.number == c.message; });
            ASSERT_NE(named, shown.end());
            EXPECT_EQ(named->text, "4 2") << "the object's cut number and layer";
            EXPECT_EQ(messages.Count(73), alone ? 1 : 0) << "nothing cut";
            if (c.code == CMD_CUT_RUN) {
                EXPECT_EQ(Count(s, "heat 2.00"), alone ? 0 : 1);
            }
        }
    }
}

// A run that cuts everything names nothing.
TEST_F(CutEmitTest, AWholeRunNamesNothing) {
    Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 2.0f, 200);
    RunLines();
    // 70 to 72 are the reasons for leaving an object out, 73 says that nothing was cut.
    for (int n = 70; n <= 73; ++n)
        EXPECT_EQ(messages.Count(int16_t(n)), 0) << n;
}

TEST_F(CutEmitTest, StartWaitZeroWritesOnlyTheHeatRecord) {
    struct Case {
        int16_t wait;
        std::vector<std::string> head;
    };
    // A wait of 25 appears as 250, both in the heat record and in a wait record of its own, and a
    // second wait follows at the end of the lead-in. With 0 both wait records are absent, so the
    // contour's first move to x = 60 comes directly after the lead-in.
    const Case cases[] = {
        {0,
         {"heat 1.00 0", "move 0.00 10.00 0.00 10.00 f23 v200",
          "move 20.00 10.00 20.00 10.00 f03 v200", "move 60.00 10.00 60.00 10.00 f03 v200"}},
        {25,
         {"heat 1.00 250", "wait 250", "move 0.00 10.00 0.00 10.00 f23 v200",
          "move 20.00 10.00 20.00 10.00 f03 v200", "wait 250"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wait);
        elementList.Clear();
        layerList.Clear();
        CutElement *e = Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 1.0f, 200);
        SetPath(e->leadIn, {{0, 10}, {20, 10}});
        e->startWait = c.wait;
        for (int i = 0; i < 4; ++i) {
            hw->position[i] = 10000;
            sharedData.axisStepCounters[i].store(10000);
        }
        std::vector<std::string> s = RunLines();
        const auto at = std::find(s.begin(), s.end(), c.head[0]);
        ASSERT_NE(at, s.end());
        // The length is capped at what the stream still holds: a run that ends early then fails
        // the comparison instead of reading past the end.
        std::vector<std::string> head(at, at + std::min<long>(long(c.head.size()), s.end() - at));
        EXPECT_EQ(head, c.head);
    }
}

TEST_F(CutEmitTest, AskStopCutRunSwitchesTheHeatBackOnOnlyToContinue) {
    struct Case {
        const char *name;
        bool simulating;
        int16_t answer;
        int result;
        int questions;
        bool heatAfter;
    };
    const Case cases[] = {
        {"continue", false, ANSWER_CUT_CONTINUE, 0, 1, true},
        {"abort", false, ANSWER_CANCEL, 1, 1, false},
        {"simulation", true, ANSWER_CUT_CONTINUE, 1, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.Reset();
        if (c.simulating) RunStateSet(RUN_SIMULATION);
        hw->HeatOn(3.0f, 0);
        // This is the state a refused move leaves behind, with the heat still on.
        RunStateSet(RUN_STOP | RUN_LIMIT_ERROR);
        messages.Script({c.answer});
        EXPECT_EQ(AskStopCutRun(*hw), c.result);
        EXPECT_EQ(messages.Count(MSG_CUT_MOVE_FAILED), c.questions);
        // In a simulation no question is asked and the heat flag stays as it was; after a real
        // stop it is set again only if the answer is to continue.
        EXPECT_EQ(RunStateHas(RUN_HEAT_ON), c.heatAfter);
        if (c.heatAfter) {
            // Continuing must bring back the value from before the question, not just the flag.
            EXPECT_EQ(hw->heatValueOn, 3.0f);
        }
        // The stop flag outlives the call when the run is to end, so callers further up see it
        // too; continuing clears it.
        EXPECT_EQ(RunStateHas(RUN_STOP), c.result == 1);
        // Heat and run state outlast the loop pass and would otherwise decide the next case.
        hw->HeatOff();
        RunStateClear(RUN_SIMULATION | RUN_STOP | RUN_LIMIT_ERROR);
    }
}

} // namespace
