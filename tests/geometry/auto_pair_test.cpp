// Automatic A/B pairing: both pairing modes, the grouping of new pairs out of old groups,
// dissolving and exchanging, the selection filter, random drawings, and the dialog.
#include "geometry/auto_pair.h"

#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auto_pair_fixture.h"
#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/globals.h"
#include "document/group.h"
#include "document/layer.h"
#include "document/selection.h"
#include "document/settings.h"
#include "geometry/contour_check.h"

namespace {

// The option word is 0, as the fixture leaves it, so an odd number looks for the next one up: 1
// takes 2 and becomes the A side. The argument 1 asks for a repaint, which comes only when
// something was paired.
TEST_F(AutoPairTest, OddTakesNext) {
    auto e = AddNumbered(3);
    EXPECT_TRUE(AutoPairObjects(1));
    EXPECT_TRUE(Paired(e[0], e[1]));
    EXPECT_EQ(e[2]->partnerId, 0u) << "3 finds neither a 4 nor a 2";
    // The B side took the A side's cut parameters and layer.
    EXPECT_EQ(e[1]->heat, 1.0f);
    EXPECT_EQ(e[1]->speed, 100);
    EXPECT_EQ(e[1]->startWait, 1);
    EXPECT_EQ(e[1]->endWait, 2);
    EXPECT_EQ(e[1]->layer, 1);
    // Make counted element 2 on layer 2 through UseLayer. Taking over layer 1 must give that use
    // back, or the empty layer would stay in the list.
    EXPECT_EQ(layerList.Find(2), nullptr) << "layer 2 lost its only element";
    EXPECT_EQ(e[1]->cutNumber, e[0]->cutNumber);
    EXPECT_TRUE(e[0]->flags & OF_CHANGED);
    EXPECT_TRUE(e[1]->flags & OF_CHANGED);
    // The pair is one group at the top level.
    ASSERT_NE(e[0]->parent, nullptr);
    EXPECT_EQ(e[0]->parent, e[1]->parent);
    EXPECT_EQ(e[0]->parent->parent, nullptr);
    EXPECT_EQ(e[0]->parent->Count(), 2);
    EXPECT_EQ(e[2]->parent, nullptr);
    EXPECT_EQ(elementList.Count(), 2);
    EXPECT_EQ(repaints, 1);
}

TEST_F(AutoPairTest, EvenTakesPrevious) {
    auto e = AddNumbered(4);
    autoAssignFlags = AUTO_PAIR_EVEN_TAKES_PREVIOUS;
    EXPECT_TRUE(AutoPairObjects(0));
    EXPECT_TRUE(Paired(e[1], e[0])) << "2 takes 1 and is the A side";
    EXPECT_TRUE(Paired(e[3], e[2])) << "4 takes 3";
    // Element 1 began on layer 1 with speed 100. As the B side it takes both values from element
    // 2, though 2 comes later in the drawing.
    EXPECT_EQ(e[0]->layer, 2);
    EXPECT_EQ(e[0]->speed, 200);
    EXPECT_EQ(repaints, 0) << "no repaint asked";
    EXPECT_FALSE(AutoPairObjects(1)) << "nothing left to pair";
    EXPECT_EQ(repaints, 0);
}

TEST_F(AutoPairTest, ElementsLeaveTheirGroupsAndEmptyGroupsGo) {
    // outer { inner { 1 } }, other { 2, 9 }, 3
    auto *outer = new Gruppe, *inner = new Gruppe, *other = new Gruppe;
    CutElement *one = Make(1), *two = Make(2), *nine = Make(9), *three = Make(3);
    inner->Add(one);
    outer->Add(inner);
    other->Add(two);
    other->Add(nine);
    elementList.Add(outer);
    elementList.Add(other);
    elementList.Add(three);
    // The selected group leaves the drawing during the call, so a selection that kept it would
    // point to an object no longer there.
    selection.Add(outer);
    ASSERT_TRUE(AutoPairObjects(1));
    EXPECT_TRUE(Paired(one, two));
    EXPECT_EQ(selection.Count(), 0) << "the selection is emptied";
    // outer and inner are gone; other keeps 9.
    std::set<CutObject *> top;
    for (CutObject *o = elementList.First(); o; o = o->Next())
        top.insert(o);
    // Three objects remain at the top: other, the new pair's group and element 3. Had outer
    // survived, there would be four.
    EXPECT_EQ(top.size(), 3u);
    EXPECT_TRUE(top.count(other));
    EXPECT_TRUE(top.count(one->parent));
    EXPECT_EQ(nine->parent, other);
    EXPECT_EQ(other->Count(), 1);
    EXPECT_EQ(three->partnerId, 0u);
}

TEST_F(AutoPairTest, DeleteEmptyGroupsKeepsGroupsWithElements) {
    auto *a = new Gruppe, *b = new Gruppe, *c = new Gruppe;
    CutElement *e = Make(1);
    // The inner group is empty from the start, and b becomes empty only once that child is gone,
    // so the removal has to work from the inside out.
    b->Add(new Gruppe);
    a->Add(b);
    a->Add(c);
    c->Add(e);
    elementList.Add(a);
    DeleteEmptyGroups(a);
    ASSERT_EQ(elementList.First(), a);
    ASSERT_EQ(a->Count(), 1) << "b and its empty child went";
    EXPECT_EQ(a->First(), c);
    DeleteEmptyGroups(e); // elements stay
    EXPECT_EQ(c->First(), e);
}

TEST_F(AutoPairTest, SelectedOnlyPairsOnlySelectedDecidingNumbers) {
    auto e = AddNumbered(4);
    // Element 3 is odd and decides, so it is enough that it is selected: it takes 4, which is not.
    // Element 1 is not selected and stays alone although 2 is free.
    selection.Add(e[2]);
    autoAssignFlags = AUTO_PAIR_SELECTED_ONLY;
    EXPECT_TRUE(AutoPairObjects(1));
    EXPECT_EQ(e[0]->partnerId, 0u);
    EXPECT_TRUE(Paired(e[2], e[3]));
}

TEST_F(AutoPairTest, ExchangeTwiceGivesTheSidesBack) {
    auto e = AddNumbered(4);
    AutoPairObjects(0);
    ASSERT_TRUE(Paired(e[0], e[1]));
    documentModified = 0;
    EXPECT_TRUE(ExchangeAllSides(false));
    EXPECT_EQ(documentModified, 1) << "the drawing is to be saved";
    EXPECT_TRUE(Paired(e[1], e[0]));
    EXPECT_TRUE(Paired(e[3], e[2]));
    EXPECT_TRUE(ExchangeAllSides(false));
    EXPECT_TRUE(Paired(e[0], e[1]));
    EXPECT_TRUE(Paired(e[2], e[3]));

    // A pair whose sides carry different numbers is exchanged once, not twice.
    e[1]->cutNumber = 7;
    elementList.nextCutNumber = 7;
    EXPECT_TRUE(ExchangeAllSides(false));
    // The pair now carries the numbers 1 and 7. An exchange that met it once under each number
    // would swap it twice and leave e[0] as the A side.
    EXPECT_TRUE(Paired(e[1], e[0]));
}

TEST_F(AutoPairTest, DissolveFollowsTheSelection) {
    auto e = AddNumbered(4);
    AutoPairObjects(0);
    selection.Add(e[2]);
    selection.Add(e[3]);
    repaints = 0;
    EXPECT_TRUE(DissolveAllPairs(true));
    EXPECT_TRUE(Paired(e[0], e[1]));
    EXPECT_EQ(e[2]->partnerId, 0u);
    EXPECT_FALSE(e[3]->IsBSide());
    EXPECT_EQ(repaints, 1);
    PairCounts counts = CountPairs(false);
    // A pair counts once, not once per side: the four elements give two unpaired and one pair.
    EXPECT_EQ(counts.unpaired, 2);
    EXPECT_EQ(counts.pairs, 1);
    EXPECT_TRUE(DissolveAllPairs(false));
    EXPECT_FALSE(DissolveAllPairs(false)) << "nothing left";
    EXPECT_EQ(CountPairs(false).pairs, 0);
}

// Random drawings with gaps, repeated numbers and nested groups: whatever the numbers, every
// pair links both ways, every new pair is a group of two, no element is lost and no empty
// group is left.
TEST_F(AutoPairTest, RandomDrawingsKeepTheirInvariants) {
    // The fixed seed repeats the same drawings on each run of a build, so the round named in a
    // failure can be reproduced.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        elementList.Clear();
        layerList.Clear();
        autoAssignFlags = (round & 1) ? AUTO_PAIR_EVEN_TAKES_PREVIOUS : 0;
        int count = 1 + int(rng() % 12);
        std::vector<CutElement *> all;
        // The group opened last, which later elements may join. It starts as null in each round,
        // since the groups of the round before went with the cleared drawing.
        Gruppe *open = nullptr;
        for (int i = 0; i < count; ++i) {
            // Up to 12 elements draw from 15 numbers, so both gaps and repeats occur, and three
            // layers make elements share a layer.
            CutElement *e = Make(int16_t(1 + rng() % 15), uint8_t(1 + rng() % 3));
            all.push_back(e);
            switch (rng() % 3) {
            case 0:
                elementList.Add(e);
                break;
            case 1:
                open = new Gruppe;
                open->Add(e);
                // This empty child must go even if its parent's element finds no partner and the
                // parent stays.
                if (rng() % 2) open->Add(new Gruppe);
                elementList.Add(open);
                break;
            default:
                if (open)
                    open->Add(e);
                else
                    elementList.Add(e);
            }
        }
        AutoPairObjects(0);
        std::string name = "round " + std::to_string(round);
        ASSERT_EQ(elementList.ElementCount(), count) << name;
        for (CutElement *e : all) {
            if (e->partnerId == 0) continue;
            CutElement *p = e->Partner();
            ASSERT_NE(p, nullptr) << name;
            EXPECT_EQ(p->partnerId, e->id) << name;
            EXPECT_NE(e->IsBSide(), p->IsBSide()) << name;
            ASSERT_NE(e->parent, nullptr) << name;
            EXPECT_EQ(e->parent, p->parent) << name;
            EXPECT_EQ(e->parent->Count(), 2) << name;
        }
        std::vector<CutObject *> stack;
        for (CutObject *o = elementList.First(); o; o = o->Next())
            stack.push_back(o);
        // A depth-first walk with its own stack examines the groups at any depth. Elements are
        // skipped first, which makes the cast to a group valid.
        while (!stack.empty()) {
            CutObject *o = stack.back();
            stack.pop_back();
            if (o->IsElement()) continue;
            auto *g = static_cast<Gruppe *>(o);
            EXPECT_NE(g->First(), nullptr) << name << ": an empty group is left";
            for (CutObject *c = g->First(); c; c = c->Next())
                stack.push_back(c);
        }
    }
}

} // namespace
