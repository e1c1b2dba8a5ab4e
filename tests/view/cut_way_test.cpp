// The cut way: what drawing it writes to the drawing (start and end points from the block, the
// lead-outs of all but the last object, links that cannot be followed), that it ends on links
// that lead round in a circle, that drawing it twice leaves the screen as before, and its hit
// test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/screen/headless.h"

#include "view/cut_way_fixture.h"

using view_test::CutWayFixture;
using view_test::PrepareKerf;
using view_test::Square;

namespace {

void AddPath(P_LIST &path, std::initializer_list<std::pair<float, float>> points) {
    for (auto [x, y] : points)
        path.Add(new gpoint(x, y));
}

} // namespace

class CutWayTest : public CutWayFixture {
protected:
    CutElement *Prepared(float x, float y) {
        CutElement *e = Add(Square(x, y, 20));
        PrepareKerf(e);
        return e;
    }
    void Draw() { window->DrawCutWay(window->drawArea); }
};

TEST_F(CutWayTest, StartAndEndComeFromTheBlockAndOnlyTheLastObjectKeepsALeadOut) {
    CutElement *a = Prepared(10, 10);
    CutElement *b = Prepared(50, 10);
    AddPath(a->leadOut, {{10, 10}, {5, 5}});
    AddPath(b->leadOut, {{50, 10}, {60, 0}});
    Draw();
    const CornerPoint ll = workpieceBlock.ALowerLeft(), lr = workpieceBlock.ALowerRight();
    EXPECT_FLOAT_EQ(layer->referencePoints[0].x, ll.x - 5);
    EXPECT_FLOAT_EQ(layer->referencePoints[0].y, ll.y + 5);
    EXPECT_EQ(a->leadOut.Count(), 0);
    ASSERT_EQ(b->leadOut.Count(), 2);
    // The last lead-out runs from the last kerf point to the unset end, which becomes the
    // block corner.
    EXPECT_FLOAT_EQ(b->leadOut.First()->x, b->kerfPath.Last()->x);
    EXPECT_FLOAT_EQ(layer->referencePoints[2].x, lr.x + 5);
    EXPECT_FLOAT_EQ(layer->referencePoints[2].y, lr.y + 5);
    EXPECT_FLOAT_EQ(b->leadOut.Last()->x, lr.x + 5);
    // Once set, the end follows the lead-out's end.
    b->leadOut.Last()->x = 70;
    Draw();
    EXPECT_FLOAT_EQ(layer->referencePoints[2].x, 70);
}

TEST_F(CutWayTest, DrawingTwiceLeavesTheScreenAsBefore) {
    Prepared(10, 10);
    CutElement *b = Prepared(50, 10);
    AddPath(b->leadIn, {{0, 0}, {40, 0}, {50, 10}});
    window->toolWord = TW_CUT_WAY;
    Draw(); // the first paint sets the layer points
    const std::vector<int> before = Pixels();
    Draw();
    EXPECT_NE(Pixels(), before) << "the cut way shows";
    Draw();
    EXPECT_EQ(Pixels(), before) << FirstDifference(before, Pixels());
}

TEST_F(CutWayTest, LinksInACircleEndAndALinkToAMissingObjectIsDropped) {
    CutElement *a = Prepared(10, 10);
    CutElement *b = Prepared(50, 10);
    CutElement *c = Prepared(90, 10);
    a->contour.Get(1)->link = b->id;
    b->contour.Get(2)->link = a->id; // back to a, which is walked already
    c->contour.Get(1)->link = 99999; // no such object
    Draw();
    EXPECT_EQ(a->contour.Get(1)->link, b->id) << "the link into b is followed";
    EXPECT_EQ(b->contour.Get(2)->link, 0u);
    EXPECT_EQ(c->contour.Get(1)->link, 0u);
}

TEST_F(CutWayTest, ALinkIsFollowedOnlyToTheObjectItNames) {
    CutElement *a = Prepared(10, 10);
    CutElement *b = Prepared(50, 10);
    CutElement *c = Prepared(90, 10);
    a->cutNumber = 1;
    b->cutNumber = 2;
    c->cutNumber = 2; // the same number: the search by number finds b first
    a->contour.Get(1)->link = c->id;
    Draw();
    EXPECT_EQ(a->contour.Get(1)->link, 0u) << "b is not the object the link names";
}

TEST_F(CutWayTest, HitTestFindsTheStartPointAndSkipsAnUnusedEnd) {
    // A layer with no element at all comes first and is passed over.
    EbenenCfg *empty = layerList.Use(2);
    Prepared(10, 10);
    Draw();
    gpoint &start = layer->referencePoints[0];
    UI_EVENT at(KIT_EVENT_LEFT_DOWN);
    at.position = {PixelX(start.x), PixelY(start.y)};
    ASSERT_TRUE(window->HitTestAt(at));
    EXPECT_EQ(window->hitPoint, &start);
    EXPECT_EQ(window->hitLayer, layer);
    // End A (-1, -1): no end is drawn, and nothing is found at (-1, -1).
    layer->referencePoints[2] = gpoint(-1, -1);
    at.position = {PixelX(-1), PixelY(-1)};
    window->HitTestAt(at);
    EXPECT_NE(window->hitPoint, &layer->referencePoints[2]);
    EXPECT_NE(window->hitPoint, &layer->referencePoints[3]);
    layerList.Release(2);
    (void)empty;
}

namespace {

// The texts of the screen's trace from line `from` on; `from` moves past them.
std::vector<std::string> TextsSince(const std::string &path, size_t &from) {
    std::vector<std::string> texts;
    std::ifstream in(path);
    size_t n = 0;
    for (std::string line; std::getline(in, line); ++n)
        if (n >= from && line.rfind("text ", 0) == 0)
            texts.push_back(line.substr(line.rfind(' ') + 1));
    from = n;
    return texts;
}

bool Has(const std::vector<std::string> &texts, const char *t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

} // namespace

TEST_F(CutWayTest, StartMarksShareOneTextUpToSevenPixelsApart) {
    window->viewOffsetX = 40; // the start point lies inside the drawing area
    CutElement *a = Prepared(10, 10);
    CutElement *b = Prepared(10, 10);
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    Draw(); // start A from the block
    const std::string trace =
        ::testing::TempDir() + std::to_string(::getpid()) + "_cut_way_trace.txt";
    std::string error;
    ASSERT_TRUE(screen.OpenTextTrace(trace, &error)) << error;
    size_t line = 0;
    const gpoint start = layer->referencePoints[0];
    struct Case {
        float apart; // mm; 2 pixels each
        const char *shown;
    } cases[] = {{3.5f, "SAB"}, {4.0f, "SA"}};
    for (const Case &c : cases) {
        b->leadIn.Destroy();
        AddPath(b->leadIn, {{start.x + c.apart, start.y + c.apart}, {10, 10}});
        layer->referencePoints[1] = gpoint(start.x + c.apart, start.y + c.apart);
        Draw();
        const std::vector<std::string> texts = TextsSince(trace, line);
        EXPECT_TRUE(Has(texts, c.shown)) << c.apart;
        EXPECT_EQ(Has(texts, "SB"), std::string(c.shown) == "SA") << c.apart;
    }
    std::remove(trace.c_str());
}

TEST_F(CutWayTest, AFirstBContourStartsThePairFromItsASide) {
    workpieceBlock.SetFaces(120, 80, 120, 80, 10, 0); // the B face lies 10 mm further right
    CutElement *b = Prepared(50, 10); // first in the list, with the same number as its partner
    CutElement *a = Prepared(50, 10);
    a->partnerId = b->id;
    b->partnerId = a->id;
    b->flags |= OF_B_SIDE;
    b->cutNumber = a->cutNumber = 1;
    AddPath(a->leadIn, {{40, 40}, {50, 10}});
    AddPath(b->leadIn, {{40, 40}, {50, 10}});
    layer->referencePoints[1] = gpoint(0, 0);
    Draw();
    EXPECT_FLOAT_EQ(a->leadIn.First()->x, workpieceBlock.ALowerLeft().x - 5);
    EXPECT_FLOAT_EQ(b->leadIn.First()->x, workpieceBlock.BLowerLeft().x - 5);
}

TEST_F(CutWayTest, ALinkedInnerContourIsDrawnOnce) {
    window->toolWord = TW_CUT_WAY; // solid lines
    CutElement *a = Prepared(10, 10);
    CutElement *inner = Add(Square(20, 20, 5));
    PrepareKerf(inner);
    CutElement *b = Prepared(60, 10);
    a->cutNumber = 1;
    inner->cutNumber = 2;
    b->cutNumber = 3;
    a->contour.Get(1)->link = inner->id; // entered from a's point (30, 10)
    AddPath(inner->leadIn, {{30, 10}, {20, 20}});
    White();
    Draw();
    // The middle of the inner contour's lead-in: a second walk of it would take it away again.
    EXPECT_NE(GfxGetPixel(PixelX(25), PixelY(15)), 15);
    EXPECT_EQ(a->contour.Get(1)->link, inner->id);
}

TEST_F(CutWayTest, AnUnusedEndShowsNoMarkAndNoLeadOut) {
    window->viewOffsetX = 40;
    CutElement *a = Prepared(10, 10);
    AddPath(a->leadOut, {{10, 10}, {40, 40}});
    layer->referencePoints[2] = gpoint(-1, -1);
    const std::string trace =
        ::testing::TempDir() + std::to_string(::getpid()) + "_cut_way_end_trace.txt";
    std::string error;
    ASSERT_TRUE(screen.OpenTextTrace(trace, &error)) << error;
    size_t line = 0;
    White();
    Draw();
    const std::vector<std::string> texts = TextsSince(trace, line);
    EXPECT_TRUE(Has(texts, "S"));
    EXPECT_FALSE(Has(texts, "E"));
    EXPECT_EQ(GfxGetPixel(PixelX(25), PixelY(25)), 15) << "no lead-out drawn";
    std::remove(trace.c_str());
}
