// Tests of the A/B synchronisation of chains and of writing chains back as point lists.
#include "geometry/sync.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/chain.h"
#include "shapes.h"

namespace {

// A chain along the x axis from the given segment lengths; sync marks the segments that start at
// a synchronisation point.
void Straight(LINE_CHAIN &chain, const std::vector<double> &lengths,
              const std::vector<int> &sync = {}) {
    // Each segment starts at the very value the previous one ended on, so the chain is joined
    // without a gap and tests may compare ends and starts exactly. A NaN length makes the
    // coordinates after it NaN as well.
    double x = 0;
    for (double len : lengths) {
        chain.Add(new line(dpoint{x, 0}, dpoint{x + len, 0}, 0, nullptr));
        x += len;
    }
    // The numbers are segment indices from 0, so the marks can be set only after all segments have
    // been added.
    for (int i : sync)
        chain.Get(i)->flags |= LF_SYNC;
}

std::vector<double> Lengths(const LINE_CHAIN &chain) {
    std::vector<double> v;
    for (line *l = chain.First(); l; l = l->Next())
        v.push_back(l->LengthOf());
    return v;
}

// Both chains are compared by their share of the total length, and a break in one cuts the other
// at the same share. For 1 and 3 against 8, the break at a quarter cuts the 8 into 2 and 6.
// Lengths 1, 2, 3 and 2, 4, 6 break at the same shares, so nothing is cut. The null end arguments
// let the section run to the end of the chain.
TEST(SyncLineChains, Table) {
    struct Case {
        const char *name;
        std::vector<double> a, b;
        std::vector<double> expectA, expectB;
    } cases[] = {
        {"proportional sections are not split", {1, 2, 3}, {2, 4, 6}, {1, 2, 3}, {2, 4, 6}},
        {"one segment against 1 and 3", {4}, {1, 3}, {1, 3}, {1, 3}},
        {"two against one reversed", {1, 3}, {8}, {1, 3}, {2, 6}},
        {"interleaved", {1, 1}, {0.5, 1.5}, {0.5, 0.5, 1}, {0.5, 0.5, 1}},
    };
    for (const Case &c : cases) {
        LINE_CHAIN a, b;
        Straight(a, c.a);
        Straight(b, c.b);
        SyncLineChains(a, b, a.First(), nullptr, b.First(), nullptr);
        std::vector<double> la = Lengths(a), lb = Lengths(b);
        // Both sizes are asserted before the loop, which uses one index for both chains; the
        // expected lists of a case have equal length.
        ASSERT_EQ(la.size(), c.expectA.size()) << c.name;
        ASSERT_EQ(lb.size(), c.expectB.size()) << c.name;
        for (size_t i = 0; i < la.size(); ++i) {
            EXPECT_NEAR(la[i], c.expectA[i], 1e-9) << c.name << " A " << i;
            EXPECT_NEAR(lb[i], c.expectB[i], 1e-9) << c.name << " B " << i;
        }
    }
}

// Cutting the 4 at 1 keeps the original segment with its source as the first piece and adds a new
// one behind it. The new piece starts at no contour point, so copying the flags would invent a
// stop and a synchronisation point at the cut.
TEST(SyncLineChains, SplitPiecesHaveNoSourceAndNoFlags) {
    LINE_CHAIN a, b;
    Straight(a, {4});
    Straight(b, {1, 3});
    gpoint p;
    a.First()->source = &p;
    a.First()->flags = LF_SYNC | LF_STOP;
    SyncLineChains(a, b, a.First(), nullptr, b.First(), nullptr);
    ASSERT_EQ(a.Count(), 2);
    EXPECT_EQ(a.First()->source, &p);
    EXPECT_EQ(a.Last()->source, nullptr);
    EXPECT_EQ(a.Last()->flags, 0);
    EXPECT_EQ(a.Last()->offset, 0);
    EXPECT_EQ(a.First()->end.x, a.Last()->start.x);
}

// The call must return even when shares cannot be calculated: a NaN length spoils the total of one
// chain, and three zero lengths give the other a total of 0.
TEST(SyncLineChains, NaNSectionEndsCleanly) {
    LINE_CHAIN a, b;
    Straight(a, {1, NAN, 2});
    Straight(b, {1, 1});
    SyncLineChains(a, b, a.First(), nullptr, b.First(), nullptr);
    LINE_CHAIN c, d;
    Straight(c, {0, 0, 0});
    Straight(d, {0, 1});
    SyncLineChains(c, d, c.First(), nullptr, d.First(), nullptr);
    // Splitting never changes a chain's course: the finite chains keep their lengths and the
    // pieces stay joined end to start.
    double lengthC = 0, lengthD = 0;
    for (double len : Lengths(c))
        lengthC += len;
    for (double len : Lengths(d))
        lengthD += len;
    EXPECT_NEAR(lengthC, 0, 1e-12);
    EXPECT_NEAR(lengthD, 1, 1e-12);
    // Chain a is left out because NaN is unequal even to itself, so its joints would fail this
    // comparison. For it, only the count is checked.
    for (const LINE_CHAIN *chain : {&b, &c, &d})
        for (const line *l = chain->First(); l && l->Next(); l = l->Next())
            EXPECT_EQ(l->end.x, l->Next()->start.x);
    EXPECT_GE(a.Count(), 3);
}

TEST(SyncSections, SectionsAreSyncedSeparately) {
    LINE_CHAIN a, b;
    Straight(a, {1, 1, 1, 1}, {0, 2});
    Straight(b, {3, 6, 1}, {0, 1});
    SyncSections(a, b);
    // Section 1: A {1, 1} against B {3}; section 2: A {1, 1} against B {6, 1}.
    std::vector<double> la = Lengths(a), lb = Lengths(b);
    std::vector<double> ea = {1, 1, 1, 5.0 / 7, 2.0 / 7}, eb = {1.5, 1.5, 3.5, 2.5, 1};
    ASSERT_EQ(la.size(), lb.size());
    ASSERT_EQ(la.size(), ea.size());
    for (size_t i = 0; i < la.size(); ++i) {
        EXPECT_NEAR(la[i], ea[i], 1e-9) << i;
        EXPECT_NEAR(lb[i], eb[i], 1e-9) << i;
    }
    // Both sections now begin at index 2, and the mark must still be there after the cuts before
    // and behind it.
    EXPECT_TRUE(a.Get(2)->flags & LF_SYNC);
    EXPECT_TRUE(b.Get(2)->flags & LF_SYNC);
}

// Two marks against three leave no pairing of sections, so nothing is cut. The segment of 0.04 is
// still removed, and its neighbours keep their lengths instead of taking it up.
TEST(SyncSections, DifferentSyncCountsOnlyLoseTinySegments) {
    LINE_CHAIN a, b;
    Straight(a, {1, 0.04, 2, 3}, {0, 2});
    Straight(b, {1, 1, 1, 1}, {0, 1, 3});
    SyncSections(a, b);
    EXPECT_EQ(Lengths(a), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(b.Count(), 4);
}

// The removed segment starts section 2. If its mark were lost, A would have one synchronisation
// point against B's two and the sections could no longer be paired.
TEST(SyncSections, TinySegmentHandsItsSyncBitToItsSuccessor) {
    LINE_CHAIN a, b;
    Straight(a, {1, 0.04, 2}, {0, 1});
    Straight(b, {1, 2}, {0, 1});
    SyncSections(a, b);
    ASSERT_EQ(a.Count(), 2);
    EXPECT_TRUE(a.Last()->flags & LF_SYNC);
    EXPECT_NEAR(a.Last()->LengthOf(), 2, 1e-9);
    EXPECT_EQ(b.Count(), 2);
}

// With one chain empty there is nothing to synchronise, and even the segment of 0.01 stays in the
// other.
TEST(SyncSections, EmptyChainChangesNothing) {
    LINE_CHAIN a, b;
    Straight(b, {1, 0.01, 1});
    SyncSections(a, b);
    EXPECT_EQ(b.Count(), 3);
}

// The middle points lie at 1/5 and 4/5 of the length, so synchronising by length would add points.
// Equal counts are taken as already paired, and the unchanged first pointer shows that the list is
// not rebuilt.
TEST(SyncContourPair, EqualCountsAreLeftAlone) {
    P_LIST a, b;
    shapes::Fill(a, {{0, 0}, {1, 0}, {5, 0}});
    shapes::Fill(b, {{0, 0}, {4, 0}, {5, 0}});
    gpoint *first = a.First();
    SyncContourPair(a, b);
    EXPECT_EQ(a.First(), first);
    EXPECT_EQ(a.Get(1)->x, 1);
    EXPECT_EQ(b.Get(1)->x, 4);
}

// B's middle point lies at a quarter of the length, so A gets a new point at x = 1. Both lists are
// rewritten: even B, which gains no point, loses its class flag and its link. Three points make
// two segments, so the last point starts none and its stop flag is dropped.
TEST(SyncContourPair, NewPointsKeepOnlyTheStopFlag) {
    P_LIST a, b;
    shapes::Fill(a, {{0, 0}, {4, 0}});
    shapes::Fill(b, {{0, 10}, {1, 10}, {4, 10}});
    a.First()->flags = PF_CLASS_Y | PF_STOP | PF_SELECTED;
    a.First()->link = 9;
    b.Get(1)->flags = PF_STOP | PF_CLASS_X;
    b.Get(1)->link = 3;
    b.Last()->flags = PF_STOP;
    SyncContourPair(a, b);
    ASSERT_EQ(a.Count(), 3);
    ASSERT_EQ(b.Count(), 3);
    EXPECT_EQ(a.Get(1)->x, 1.0f);
    EXPECT_EQ(a.First()->flags, PF_STOP);
    EXPECT_EQ(a.First()->link, 0u);
    EXPECT_EQ(b.Get(1)->flags, PF_STOP);
    EXPECT_EQ(b.Get(1)->link, 0u);
    EXPECT_EQ(b.Last()->flags, 0) << "the end point gets no flags";
    EXPECT_EQ(a.Last()->x, 4.0f);
}

TEST(WriteChainToPath, ClosedAndOpenPaths) {
    for (bool closed : {true, false}) {
        P_LIST contour;
        shapes::Fill(contour, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
        LINE_CHAIN chain;
        BuildChain(contour, chain);
        for (line *l = chain.First(); l; l = l->Next())
            l->Offset(1);
        OffsetLineChain(chain, {.closed = closed});
        // A segment of zero length without a source stands for a connector. It goes into the chain
        // only for the open path; in the closed case nothing takes it over, so it is deleted.
        line *connector = new line(chain.Last()->end, chain.Last()->end, 0, nullptr);
        if (!closed)
            chain.Add(connector);
        else
            delete connector;
        P_LIST path;
        path.Add(new gpoint(99, 99)); // an old path is replaced
        WriteChainToPath(path, chain, contour, closed);
        // A path has one point per segment start plus a final one: the repeated first point when
        // closed, the end of the last segment when open.
        ASSERT_EQ(path.Count(), chain.Count() + 1) << closed;
        for (int i = 0; i < chain.Count(); ++i) {
            EXPECT_TRUE(path.Get(i)->flags & PF_KERF) << closed << i;
            EXPECT_EQ(path.Get(i)->x, float(chain.Get(i)->start.x)) << closed << i;
        }
        EXPECT_EQ(path.Get(1)->link, PointLinkFromIndex(1)) << closed;
        EXPECT_EQ(path.Last()->link, PointLinkFromIndex(3)) << closed;
        EXPECT_EQ(path.Last()->flags, PF_KERF) << closed;
        if (closed) {
            EXPECT_EQ(path.Last()->x, path.First()->x);
            EXPECT_EQ(path.Last()->y, path.First()->y);
        } else {
            EXPECT_EQ(path.Get(chain.Count() - 1)->link, 0u) << "a connector has no source";
        }
    }
}

// Segments whose sources jump back, far ahead, repeat, or lie outside the contour.
TEST(WriteChainToPath, LinksFollowSourcesInAnyOrder) {
    // Forty points at steps of 0.157 reach 6.123, just short of a full turn, so no point repeats.
    P_LIST contour;
    std::vector<dpoint> ring;
    for (int i = 0; i < 40; ++i)
        ring.push_back({std::cos(i * 0.157), std::sin(i * 0.157)});
    for (dpoint p : ring)
        contour.Add(new gpoint(float(p.x), float(p.y)));
    gpoint stranger(5, 5);
    // Numbers from 0 up are contour indices, -1 a point outside the contour and -2 no source at
    // all; both of the latter must give link 0. The sequence includes jumps from 39 back to 0,
    // from 2 ahead to 30 and a repeated 1, so a search that only moves forward would miss sources.
    std::vector<int> order = {39, 0, 1, 1, 2, 30, 31, 3, -1, 4, -2, 38};
    LINE_CHAIN chain;
    for (int k : order) {
        gpoint *source = k >= 0 ? contour.Get(k) : k == -1 ? &stranger : nullptr;
        // All segments have the same coordinates, so the links can only come from the sources.
        chain.Add(new line(dpoint{0, 0}, dpoint{1, 0}, 0, source));
    }
    P_LIST path;
    WriteChainToPath(path, chain, contour, false);
    ASSERT_EQ(path.Count(), int(order.size()) + 1);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(path.Get(int(i))->link, order[i] >= 0 ? PointLinkFromIndex(order[i]) : 0u) << i;
}

// An empty chain has no first point to repeat and no end to append, so the old path is just
// cleared, closed or not.
TEST(WriteChainToPath, EmptyChainGivesAnEmptyPath) {
    P_LIST contour, path;
    shapes::Fill(path, {{1, 1}});
    LINE_CHAIN chain;
    WriteChainToPath(path, chain, contour, true);
    EXPECT_EQ(path.Count(), 0);
    WriteChainToPath(path, chain, contour, false);
    EXPECT_EQ(path.Count(), 0);
}

TEST(SyncSections, ScaledCopyKeepsItsSegments) {
    // A float copy scaled by 0.77 is proportional only up to rounding (segments of some 5 mm,
    // their lengths true to 1e-6); it must not be cut into segments and slivers.
    P_LIST a, b;
    // Sixty steps give 61 points, the last repeating the first, and so 60 segments. The shift by
    // 13 moves the copy without changing its lengths.
    std::vector<shapes::Pt> pts = shapes::Ellipse(60, 80, 20);
    shapes::Fill(a, pts);
    for (shapes::Pt &p : pts)
        p = {p.x * 0.77 + 13, p.y * 0.77};
    shapes::Fill(b, pts);
    a.First()->flags |= PF_SYNC;
    b.First()->flags |= PF_SYNC;
    // Point 30 lies half way round, so both chains have two sections of 30 segments. The marks are
    // set before BuildChain turns the points into segments.
    a.Get(30)->flags |= PF_SYNC;
    b.Get(30)->flags |= PF_SYNC;
    LINE_CHAIN ca, cb;
    BuildChain(a, ca);
    BuildChain(b, cb);
    SyncSections(ca, cb);
    EXPECT_EQ(ca.Count(), 60);
    EXPECT_EQ(cb.Count(), 60);
}

} // namespace
