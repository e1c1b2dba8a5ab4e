// Cut options, passes, rotary angles and the block trim of the cut run.
#include <functional>
#include <sstream>

#include "cut_run_fixture.h"

namespace {

// getline drops the line ends and gives no empty entry for a closing newline, so back() is the
// last record and size() - 2 the one before it.
std::vector<std::string> Lines(const std::string &s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// rfind with position 0 can match only at the start of a line, so this is a prefix test; each
// match adds 1 to the count.
int CountPrefix(const std::vector<std::string> &lines, const std::string &prefix) {
    int n = 0;
    for (const std::string &l : lines)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

// Gives -1 when no line matches. from must not be negative, so an index found by an earlier search
// has to be a real one before it is passed on.
int IndexOf(const std::vector<std::string> &lines, const std::string &prefix, int from = 0) {
    for (int i = from; i < int(lines.size()); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    return -1;
}

class CutRunOptionsTest : public CutRunFixture {
protected:
    // One contour on layer 1, started from (-10, 30), without end point.
    CutElement *OneObject() {
        // The contour is closed by repeating its first point. Its heat 3.0 and speed 200 come back
        // in the stream as "heat 3.00" and "v200".
        CutElement *e = Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 3.0f, 200);
        EbenenCfg *l = layerList.Find(1);
        l->referencePoints[0] = gpoint(-10, 30);
        // The point (-1, -1) stands for "no end point" here, while the start point in slot 0 is a
        // real one although its x is negative too.
        l->referencePoints[2] = gpoint(-1, -1);
        return e;
    }
    // The stream is read only after the run has returned, so the lines are those of the finished
    // program.
    std::vector<std::string> RunReal(int16_t code = CMD_CUT_RUN) {
        CutRun(*hw, code);
        return Lines(Stream());
    }
};

// The record written for a move to the machine's zero point.
const char kToZero[] = "move 0.00 0.00 0.00 0.00 f00 v300";

TEST_F(CutRunOptionsTest, EachOptionChangesTheStreamAsItSays) {
    // The ASSERT macros need a function returning void, and a failing one leaves only the check it
    // stands in: the loop below still goes on to the next case.
    struct Case {
        const char *name;
        uint16_t options;
        std::function<void(const std::vector<std::string> &)> check;
    };
    const Case cases[] = {
        {"none", 0,
         [](const std::vector<std::string> &s) {
             EXPECT_EQ(CountPrefix(s, "stop"), 0);
             EXPECT_EQ(CountPrefix(s, kToZero), 0);
             EXPECT_EQ(CountPrefix(s, "off"), 1);
             // Without options the single heat-off is also the last record, which the other cases
             // build on when they look at size() - 2.
             EXPECT_EQ(s.back(), "off");
         }},
        {"0x0001 start at the zero point and stop", CUT_START_AT_ZERO,
         [](const std::vector<std::string> &s) {
             const int zero = IndexOf(s, kToZero);
             ASSERT_GE(zero, 0);
             // The stop has to follow the move to the zero point directly, and both come before
             // the first heat record, so the wire is still cold while the machine waits.
             EXPECT_EQ(s[zero + 1], "stop");
             EXPECT_LT(zero, IndexOf(s, "heat"));
             EXPECT_EQ(CountPrefix(s, "stop"), 1);
         }},
        {"0x0200 end at the zero point", CUT_END_TO_ZERO,
         [](const std::vector<std::string> &s) {
             // The size is unsigned, so size() - 2 would wrap round on a shorter stream; the
             // assertion ends the check before that.
             ASSERT_GE(s.size(), 2u);
             EXPECT_EQ(s[s.size() - 2], kToZero);
             EXPECT_EQ(CountPrefix(s, "stop"), 0);
             // The wire climbs over the block to the point (-5, 5) of both towers first.
             EXPECT_GT(IndexOf(s, "move -5.00", IndexOf(s, "heat")), 0);
         }},
        {"0x0100 alone does nothing", CUT_END_HEAT_OFF,
         [](const std::vector<std::string> &s) { EXPECT_EQ(CountPrefix(s, "off"), 1); }},
        {"0x0400 alone does nothing", CUT_END_STOP,
         [](const std::vector<std::string> &s) { EXPECT_EQ(CountPrefix(s, "stop"), 0); }},
        {"0x0100 with 0x0200 heat off before the travel", CUT_END_TO_ZERO | CUT_END_HEAT_OFF,
         [](const std::vector<std::string> &s) {
             // The contour begins and ends at (20, 10). The search starts at index 5 to look past
             // the first records for the arrival at the end of the cut.
             const int lastContour = IndexOf(s, "move 20.00 10.00 20.00 10.00 f03 v200", 5);
             ASSERT_GE(lastContour, 0);
             // The heat goes off directly after the last cutting move, so the travel to the zero
             // point, still second to last in the stream, is made with a cold wire.
             EXPECT_EQ(s[lastContour + 1], "off");
             EXPECT_EQ(s[s.size() - 2], kToZero);
         }},
        {"0x0400 with 0x0200 stop before the travel", CUT_END_TO_ZERO | CUT_END_STOP,
         [](const std::vector<std::string> &s) {
             const int lastContour = IndexOf(s, "move 20.00 10.00 20.00 10.00 f03 v200", 5);
             ASSERT_GE(lastContour, 0);
             // The stop belongs between the last cutting move and the travel; a stop after the
             // travel would not satisfy this index.
             EXPECT_EQ(s[lastContour + 1], "stop");
         }},
        {"0x0800 back to the layer's start", CUT_LAYER_BACK_TO_START,
         [](const std::vector<std::string> &s) {
             // The lead-out goes back to the start point, then the travel does nothing more.
             EXPECT_EQ(s[s.size() - 2], "move -10.00 30.00 -10.00 30.00 f03 v200");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        elementList.Clear();
        layerList.Clear();
        // All four axes start each case at the same place, so no stream depends on where the case
        // before it ended.
        for (int i = 0; i < 4; ++i)
            hw->position[i] = 10000;
        OneObject();
        // The flags are assigned and not or-ed in, so no option carries over into the next case.
        drawingHeader.flags = c.options;
        std::vector<std::string> s = RunReal();
        c.check(s);
        // HasFailure speaks for the whole test so far: once one case has failed, the streams of
        // the later cases are printed as well.
        if (::testing::Test::HasFailure())
            for (const std::string &l : s)
                std::printf("%s\n", l.c_str());
    }
}

TEST_F(CutRunOptionsTest, RepetitionsRunTheRangeBackwardsOnOddPasses) {
    // Layer 3 is added before layer 1, so list order and number order differ. The heats 3.00 and
    // 1.00 tell the two layers apart in the stream.
    Add(3, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 3.0f, 200);
    Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 1.0f, 200);
    layerList.repeatCount = 3;
    layerList.repeatFirstLayer = 1;
    layerList.repeatLastLayer = 3;
    // Ten degrees also keep the two layers more than a tenth of a degree apart, so neither is
    // skipped. Turn records hold tenths of a degree: in pass 1 layer 3 stands at 240 - 10 = 230,
    // written as 2300.00, in pass 2 at 240 + 10 = 250, written as 2500.00.
    layerList.Find(3)->startAngle = 10;
    std::vector<std::string> s = RunReal();
    std::vector<std::string> order;
    for (const std::string &l : s)
        if (l.rfind("turn", 0) == 0 || l.rfind("heat", 0) == 0) order.push_back(l);
    // Pass 0 in layer-list order at the start angles, pass 1 backwards at 240 - start, pass 2
    // forwards at 240 + start.
    const std::vector<std::string> expected = {
        "turn 100.00",  "heat 3.00 0", "turn 0.00",    "heat 1.00 0", "turn 2400.00", "heat 1.00 0",
        "turn 2300.00", "heat 3.00 0", "turn 2500.00", "heat 3.00 0", "turn 2400.00", "heat 1.00 0",
    };
    EXPECT_EQ(order, expected);
}

// A count of 0 does not mean "cut nothing": it gives the same single pass as 1, seen here as one
// heat record for the one contour.
TEST_F(CutRunOptionsTest, RepeatCountsZeroAndOneGiveOnePass) {
    for (int16_t n : {0, 1}) {
        SCOPED_TRACE(n);
        elementList.Clear();
        layerList.Clear();
        OneObject();
        layerList.repeatCount = n;
        EXPECT_EQ(CountPrefix(RunReal(), "heat"), 1);
    }
}

TEST_F(CutRunOptionsTest, LayerWithinATenthOfADegreeOfTheLastIsSkipped) {
    struct Case {
        float secondStart;
        int heats;
    };
    // The first layer stands at 0 degrees. A second one at 0.05 is within the tenth and leaves one
    // heat record; at 0.2 both layers are cut.
    for (const Case c : {Case{0.05f, 1}, Case{0.2f, 2}}) {
        SCOPED_TRACE(c.secondStart);
        elementList.Clear();
        layerList.Clear();
        Add(3, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 3.0f, 200);
        Add(1, {{20, 10}, {60, 10}, {40, 40}, {20, 10}}, 1.0f, 200);
        layerList.repeatCount = 1;
        layerList.Find(1)->startAngle = c.secondStart;
        EXPECT_EQ(CountPrefix(RunReal(), "heat"), c.heats);
    }
}

TEST_F(CutRunOptionsTest, AngleStepsEndAtTheEndAngleOrBackAtTheStart) {
    struct Case {
        float step, end;
        std::vector<std::string> turns;
        int cuts;
    };
    // Step 10 to 30 cuts at 0, 10, 20 and 30: four cuts but three turns, as the first needs none.
    // Step 90 to 360 cuts at 0, 90, 180 and 270, and its fourth turn only goes back to 0. Step 0
    // gives one cut whatever the end angle.
    const Case cases[] = {
        {10, 30, {"turn 100.00", "turn 200.00", "turn 300.00"}, 4},
        {90, 360, {"turn 900.00", "turn 1800.00", "turn 2700.00", "turn 0.00"}, 4},
        {0, 90, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        elementList.Clear();
        layerList.Clear();
        // The rotary counter goes back to 0 for each case, so the expected turns do not depend on
        // the angle reached before.
        sharedData.rotaryStepCounter.store(0);
        OneObject();
        layerList.Find(1)->angleStep = c.step;
        layerList.Find(1)->endAngle = c.end;
        std::vector<std::string> s = RunReal();
        std::vector<std::string> turns;
        for (const std::string &l : s)
            if (l.rfind("turn", 0) == 0) turns.push_back(l);
        EXPECT_EQ(turns, c.turns);
        EXPECT_EQ(CountPrefix(s, "heat"), c.cuts);
    }
}

TEST_F(CutRunOptionsTest, BlockTrimCutsBothSidesAndTheSecondRunFollows) {
    OneObject();
    workpieceBlock.waitSeconds = 2;
    drawingHeader.flags = CUT_AUTO_SECOND_RUN;
    // The trim's stream is read when the stand-in hands it over.
    struct Capture : CutProgramRunner {
        CutRunFixture *f;
        std::vector<std::string> streams;
        std::function<std::string()> read;
        // Finish comes first so that the stream read is complete. Each run writes its own program,
        // so the trim's lines must be copied before the second run starts.
        void RunCutProgram() override {
            cutProgram.Finish();
            streams.push_back(read());
        }
    } capture;
    capture.read = [this] { return Stream(); };
    cutRunState.runner = &capture;
    // The command is called here and not CutRun alone: with CUT_AUTO_SECOND_RUN set, this one call
    // hands two programs to the runner.
    CutRunCommand(*hw, CMD_CUT_TRIM_LEFT);
    ASSERT_EQ(capture.streams.size(), 2u);
    std::vector<std::string> trim = Lines(capture.streams[0]);
    // Kerf 1 mm at the material's speed: down the left face at x = -1 and the right face at
    // x = 101, 3 mm below the block, each with the heat on before and the block's wait after.
    const std::vector<std::string> tail = {
        "move -1.00 60.00 -1.00 60.00 f00 v500",
        "heat 2.50 0",
        "move -1.00 -3.00 -1.00 -3.00 f00 v300",
        "wait 2000",
        "move -1.00 60.00 -1.00 60.00 f00 v500",
        "move 101.00 60.00 101.00 60.00 f00 v500",
        "heat 2.50 0",
        "move 101.00 -3.00 101.00 -3.00 f00 v300",
        "wait 2000",
        "move 101.00 60.00 101.00 60.00 f00 v500",
        "off",
        "move 0.00 60.00 0.00 60.00 f00 v500",
        "off",
    };
    // Only the end of the stream is compared. The size check keeps the iterator arithmetic below
    // inside the vector.
    ASSERT_GE(trim.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(trim.end() - tail.size(), trim.end()), tail);
    // The second run is the drawing's cut.
    EXPECT_EQ(CountPrefix(Lines(capture.streams[1]), "heat 3.00"), 1);
}

} // namespace
