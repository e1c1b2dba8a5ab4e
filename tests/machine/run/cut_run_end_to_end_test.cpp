// End to end: a drawing saved and loaded by the document code, prepared, cut in a real run into
// "cut.dat", and "cut.dat" replayed on the simulated machine by a reader of the record layout.
#include <cstring>

#include "cut_run_fixture.h"
#include "document/drawing_file.h"
#include "document/j8stream.h"
#include "geometry/prepare.h"
#include "machine/motion.h"
#include "platform/pc/pci_config.h"
#include "platform/pc/sim_machine.h"
#include "platform/pc/tick_clock.h"

namespace {

// One record as the layout gives it, read byte by byte.
struct Replayed {
    uint8_t type;
    int32_t target[4];
    float rotary;
    uint8_t flags;
    float speed;
    float heat;
    uint16_t ms;
};

// Assembles the value from single bytes, so neither the host's byte order nor the alignment of b
// matters. Each byte is widened before its shift: 10 27 00 00 gives 0x2710, which is 10000.
uint32_t Le32(const uint8_t *b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
float F32(const uint8_t *b) {
    const uint32_t u = Le32(b);
    float f;
    // Copies the bit pattern; a cast from u would convert the number instead.
    std::memcpy(&f, &u, 4);
    return f;
}

// A trailing partial record fails the expectation, but the whole records before it are still
// decoded.
std::vector<Replayed> ReadRecords(const std::vector<uint8_t> &bytes) {
    std::vector<Replayed> out;
    EXPECT_EQ(bytes.size() % 26, 0u);
    for (size_t at = 0; at + 26 <= bytes.size(); at += 26) {
        const uint8_t *b = bytes.data() + at;
        Replayed r{};
        r.type = b[0];
        for (int i = 0; i < 4; ++i)
            r.target[i] = int32_t(Le32(b + 1 + 4 * i));
        r.rotary = F32(b + 17);
        r.flags = b[21];
        r.speed = F32(b + 22);
        // Heat and time share bytes with the move targets: heat lies on target[0], ms on the low
        // half of target[1]. Every field is filled for every record, so the type decides which
        // ones mean anything.
        r.heat = F32(b + 1);
        r.ms = uint16_t(b[5] | b[6] << 8);
        out.push_back(r);
    }
    return out;
}

class CutRunEndToEndTest : public CutRunFixture {
protected:
    void SetUp() override {
        CutRunFixture::SetUp();
        // The base set-up made a machine without devices. Configure must follow the swap because
        // it also points machineObject at the new one.
        delete hw;
        hw = new HW(MachineDevices{&sim, &clock, &pci});
        Configure();
        hw->startStopRate[0] = hw->startStopRate[1] = hw->startStopRate[2] = 60000; // no ramp
        hw->Init();
        // Starts the simulated axes at the positions hw holds, so both agree before the first
        // move.
        for (int i = 0; i < 4; ++i)
            sim.SetPosition(i, hw->position[i]);
    }
    void TearDown() override {
        // Has to come first, since the base tear-down deletes hw.
        EndMotion(*hw, 0);
        CutRunFixture::TearDown();
    }
    // Repeats the first point with its flags to close the outline, so three points give four. pts
    // must not be empty.
    CutElement *Contour(const std::vector<XY> &pts) {
        auto *e = new CutElement;
        for (const XY &p : pts) {
            e->AddPoint(p.x, p.y);
            e->contour.Last()->flags = p.flags;
        }
        e->AddPoint(pts[0].x, pts[0].y);
        e->contour.Last()->flags = pts[0].flags;
        e->Close();
        e->flags |= OF_KERF_OUTSIDE | OF_CHANGED;
        e->heat = 2.0f;
        e->speed = 300;
        e->SetLayer(1);
        elementList.Add(e);
        return e;
    }

    // Declared before sim, which takes its address; hw is deleted in TearDown, before these
    // devices go.
    VirtualTickClock clock;
    SimMachine sim{&clock};
    PciConfigTable pci;
};

TEST_F(CutRunEndToEndTest, SavedDrawingIsCutAndReplayedOnTheMachine) {
    // An A/B pair of different point counts and a single contour.
    CutElement *a = Contour({{20, 10, PF_SYNC}, {60, 10}, {60, 40}, {20, 40}});
    // The extra point (40, 35) lies on the straight top edge, so B keeps its rectangle but has one
    // point more than A.
    CutElement *b = Contour({{25, 15, PF_SYNC}, {55, 15}, {55, 35}, {40, 35}, {25, 35}});
    Pair(a, b);
    Contour({{70, 10}, {90, 10}, {80, 30}});
    EbenenCfg *layer = layerList.Find(1);
    layer->referencePoints[0] = gpoint(-10, 20);
    layer->referencePoints[2] = gpoint(-10, 20);
    layer->material = currentMaterial;
    ASSERT_EQ(SaveDrawingFile("part.tkx"), 1);

    // Emptied so that everything cut below comes from the loaded file; a and b are not used again.
    elementList.Clear();
    layerList.Clear();
    {
        j8ifstream in("part.tkx");
        ASSERT_TRUE(IsDrawingHeader(in.HeaderText()));
        ASSERT_EQ(ReadDrawingChunks(in), 1);
    }
    // Puts zero points, positions and step counters back to 10,000, whatever loading has set.
    Configure();
    hw->Init();
    std::vector<CutElement *> objects;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        auto *c = static_cast<CutElement *>(e);
        // B sides are reached through their partner, so three loaded elements give two objects.
        if (!c->IsBSide()) objects.push_back(c);
        c->flags |= OF_CHANGED;
    }
    ASSERT_EQ(objects.size(), 2u);
    for (CutElement *o : objects)
        ASSERT_EQ(PrepareObjectContour(o, 0), 1);

    CutRun(*hw, CMD_CUT_RUN);
    ASSERT_EQ(standInCutProgramRunner.calls, 1);

    const std::vector<Replayed> records = ReadRecords(ReadFile("cut.dat"));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().type, 5);

    // Replay: moves as direct moves of the machine, heat through the controller.
    struct Reached {
        int32_t at[4];
        bool hot;
    };
    std::vector<Reached> reached;
    bool heatSeen = false;
    for (const Replayed &r : records) {
        switch (r.type) {
        case 0:
            if (r.flags & MOVE_ROTARY) break;
            ASSERT_EQ(
                MoveTo(*hw, r.target[0], r.target[1], r.target[2], r.target[3], uint16_t(r.speed)),
                1);
            // Sampled once per move, so only the ends of moves can match the path points below.
            reached.push_back({{sim.Position(0), sim.Position(1), sim.Position(2), sim.Position(3)},
                               sim.HeatOn()});
            if (!heatSeen) {
                EXPECT_FALSE(sim.HeatOn()) << "travel before the first heat record";
            }
            break;
        case 1:
            hw->HeatOn(r.heat, 0);
            heatSeen = true;
            break;
        case 2:
            // Multiplies before dividing, as 200 / 1000 would be zero in integers; the 64-bit
            // operand leaves room for the product.
            clock.Wait(uint64_t(r.ms) * kTicksPerSecond / 1000);
            break;
        case 3:
            break;
        case 5:
            hw->HeatOff();
            break;
        default:
            ADD_FAILURE() << "record type " << int(r.type);
        }
    }
    EXPECT_FALSE(sim.HeatOn());
    EXPECT_TRUE(sim.Violations().empty());

    // The wire passed every point of the projected paths, in order, within one step, hot.
    size_t from = 0;
    for (CutElement *o : objects) {
        CutElement *pa = o, *pb = nullptr;
        OrderContourPair(pa, pb);
        ASSERT_GT(pa->projectedPath.Count(), 2);
        // The loop below stops at the shorter path, so unequal counts would leave points
        // unchecked.
        ASSERT_EQ(pa->projectedPath.Count(), pb->projectedPath.Count());
        for (gpoint *p = pa->projectedPath.First(), *q = pb->projectedPath.First(); p && q;
             p = p->Next(), q = q->Next()) {
            // At 100 steps per mm, a projected x of 20 mm becomes 10000 + 2000 = 12000 steps.
            const int32_t want[4] = {hw->zeroPoint[0] + hw->MmToStepsXTruncated(p->x),
                                     hw->zeroPoint[1] + hw->MmToStepsYTruncated(p->y),
                                     hw->zeroPoint[2] + hw->MmToStepsXTruncated(q->x),
                                     hw->zeroPoint[3] + hw->MmToStepsYTruncated(q->y)};
            auto near = [&](const Reached &r) {
                for (int i = 0; i < 4; ++i)
                    if (std::abs(r.at[i] - want[i]) > 1) return false;
                return true;
            };
            // Searching onward from the last match enforces the order, also across objects, while
            // skipping travel moves. Starting at the match itself lets coinciding points share one
            // position.
            size_t k = from;
            while (k < reached.size() && !near(reached[k]))
                ++k;
            ASSERT_LT(k, reached.size()) << "point " << p->x << " " << p->y;
            EXPECT_TRUE(reached[k].hot) << "point " << p->x << " " << p->y;
            from = k;
        }
    }
}

} // namespace
