// Groups: transforms and duplication, and the finishing of imports (scale, join, close, order).
#include "document/group.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "document/cut_element.h"
#include "document/element_list.h"
#include "document/import_list.h"
#include "document/layer.h"

namespace {

struct XY {
    float x, y;
};
using Contour = std::vector<XY>;

// Brackets each contour, so a failure message shows where one ends and the next begins.
std::string Show(const std::vector<Contour> &cs) {
    std::string s;
    for (const Contour &c : cs) {
        s += "[";
        for (const XY &p : c)
            s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
        s += "]";
    }
    return s;
}

// Points are compared within 1e-4 mm, the precision the seam adjustment computes in floats.
bool Near(const std::vector<Contour> &a, const std::vector<Contour> &b) {
    // Count and lengths are compared before coordinates, so contours that were wrongly joined or
    // left apart fail here and no index runs past the end.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].size() != b[i].size()) return false;
        for (size_t j = 0; j < a[i].size(); j++)
            if (std::fabs(a[i][j].x - b[i][j].x) > 1e-4f ||
                std::fabs(a[i][j].y - b[i][j].y) > 1e-4f)
                return false;
    }
    return true;
}

// importParams is a global that FinishImport works from and that the cases overwrite; it is saved
// before each test and put back afterwards.
class GroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        elementList.Clear();
        layerList.Clear();
        saved = importParams;
    }
    void TearDown() override {
        importParams = saved;
        elementList.Clear();
        layerList.Clear();
    }
    ImportParams saved;
};

// Each contour needs at least one point, because c[0] goes to the constructor and the loop starts
// at 1. The children's boxes are calculated before the group's. The caller deletes the group.
Gruppe *Import(const std::vector<Contour> &contours) {
    Gruppe *g = new Gruppe;
    for (const Contour &c : contours) {
        CutElement *e = new CutElement(c[0].x, c[0].y, 1);
        for (size_t i = 1; i < c.size(); i++)
            e->AddPoint(c[i].x, c[i].y);
        e->RecalcBox();
        g->Add(e);
    }
    g->RecalcBox();
    return g;
}

// The cast holds because Import puts CutElements into the group and nothing else. If closed is
// given, one entry per contour is appended to it without clearing it first.
std::vector<Contour> Contours(Gruppe *g, std::vector<bool> *closed = nullptr) {
    std::vector<Contour> out;
    for (CutObject *o = g->First(); o; o = o->Next()) {
        Element *e = static_cast<Element *>(o);
        Contour c;
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            c.push_back({p->x, p->y});
        out.push_back(c);
        if (closed) closed->push_back(e->IsClosed());
    }
    return out;
}

TEST_F(GroupTest, FinishImport) {
    struct Case {
        const char *name;
        uint16_t xScale, yScale, flags;
        float join, resolution;
        std::vector<Contour> in;
        std::vector<Contour> out;
        std::vector<bool> closed;
    };
    // Corner case: the last edge runs from (0, 4) to (0.1, 0.2) and is extended to the first edge
    // at y = 0, giving x = 0.1 * 4 / 3.8 = 0.1052632, which becomes both first and last point.
    // Scaling multiplies percentage and resolution: x 2 * 200 % * 0.5 = 2, y 4 * 50 % * 0.5 = 1.
    // If one percentage is 0, the resolution is not applied either. In the order case, (1, 0) lies
    // nearest to the origin, so the second contour goes first and is reversed to start there.
    const Case cases[] = {
        {"shared start points are joined through the first contour backwards",
         100,
         100,
         IMPORT_JOIN,
         0,
         1,
         {{{0, 0}, {5, 0}}, {{0, 0}, {0, 5}}},
         {{{5, 0}, {0, 0}, {0, 5}}},
         {false}},
        {"join distance 0 without the join flag joins nothing",
         100,
         100,
         0,
         0,
         1,
         {{{0, 0}, {5, 0}}, {{0, 0}, {0, 5}}},
         {{{0, 0}, {5, 0}}, {{0, 0}, {0, 5}}},
         {false, false}},
        {"an end to the next start within the distance",
         100,
         100,
         0,
         0.5f,
         1,
         {{{0, 0}, {5, 0}}, {{5, 0.2f}, {5, 5}}},
         {{{0, 0}, {5, 0}, {5, 5}}},
         {false}},
        {"a start to the next contour's end within the distance",
         100,
         100,
         0,
         0.5f,
         1,
         {{{0, 0}, {5, 0}}, {{0, 3}, {0, 0.2f}}},
         {{{0, 3}, {0, 0}, {5, 0}}},
         {false}},
        {"an end to the next contour's end within the distance",
         100,
         100,
         0,
         0.5f,
         1,
         {{{0, 0}, {5, 0}}, {{5, 3}, {5, 0.2f}}},
         {{{0, 0}, {5, 0}, {5, 3}}},
         {false}},
        {"ends within the join distance are closed at the corner",
         100,
         100,
         0,
         0.5f,
         1,
         {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0.1f, 0.2f}}},
         {{{0.1052632f, 0}, {4, 0}, {4, 4}, {0, 4}, {0.1052632f, 0}}},
         {true}},
        {"the order runs from the origin, nearest end first",
         100,
         100,
         IMPORT_JOIN,
         0,
         1,
         {{{10, 10}, {11, 10}}, {{3, 0}, {1, 0}}},
         {{{1, 0}, {3, 0}}, {{10, 10}, {11, 10}}},
         {false, false}},
        {"a closed contour starts at its point nearest to the last position",
         100,
         100,
         IMPORT_JOIN,
         0,
         1,
         {{{7, 5}, {7, 7}, {5, 7}, {5, 5}, {7, 5}}},
         {{{5, 5}, {7, 5}, {7, 7}, {5, 7}, {5, 5}}},
         {true}},
        {"scale by percent and resolution",
         200,
         50,
         0,
         0,
         0.5f,
         {{{2, 4}, {6, 8}}},
         {{{2, 1}, {6, 2}}},
         {false}},
        {"percentages of 0 leave the geometry unscaled",
         0,
         100,
         0,
         0,
         0.025f,
         {{{2, 4}, {6, 8}}},
         {{{2, 4}, {6, 8}}},
         {false}},
    };
    for (const Case &c : cases) {
        // All five parameters are set for each row, so no case inherits a value from the one
        // before.
        importParams.xScalePercent = c.xScale;
        importParams.yScalePercent = c.yScale;
        importParams.flags = c.flags;
        importParams.joinDistance = c.join;
        importParams.resolution = c.resolution;
        Gruppe *g = Import(c.in);
        g->FinishImport();
        std::vector<bool> closed;
        std::vector<Contour> got = Contours(g, &closed);
        EXPECT_TRUE(Near(got, c.out)) << c.name << ": got " << Show(got);
        EXPECT_EQ(closed, c.closed) << c.name;
        // Every resulting contour must carry a sense flag, the open ones included.
        for (CutObject *o = g->First(); o; o = o->Next())
            EXPECT_NE(o->flags & (OF_CLOCKWISE | OF_COUNTERCLOCKWISE), 0) << c.name;
        delete g;
    }
}

TEST_F(GroupTest, TransformsAndDuplication) {
    Gruppe *g = Import({{{0, 0}, {2, 0}}, {{4, 2}, {6, 2}}});
    g->Move(1, 1);
    // The group spanned x 0 to 6 and y 0 to 2. The top is the larger y, so it becomes 2 + 1 = 3.
    EXPECT_EQ(g->box.left, 1);
    EXPECT_EQ(g->box.top, 3);
    // The corner (1, 1) goes to (0, 0). The second child started 4 right and 2 up from it, which
    // doubles to (8, 4).
    g->Scale(0, 0, 2, 2); // each child keeps its place relative to the group's corner
    EXPECT_TRUE(Near(Contours(g), {{{0, 0}, {4, 0}}, {{8, 4}, {12, 4}}}));
    // With 0 and 0 the x values just change sign: 0 to 12 becomes -12 to 0.
    g->MirrorXKeepDirection(0, 0);
    EXPECT_EQ(g->box.left, -12);
    EXPECT_EQ(g->box.right, 0);
    g->MirrorY(0, 0);
    // y ran from 0 to 4 and now runs from -4 to 0, so the old bottom edge is the new top.
    EXPECT_EQ(g->box.top, 0);
    EXPECT_EQ(g->box.bottom, -4);
    Gruppe *copy = static_cast<Gruppe *>(g->Duplicate(0, 10, DuplicateOptions()));
    EXPECT_EQ(copy->Count(), 2);
    EXPECT_EQ(copy->box.top, 10);
    EXPECT_NE(copy->id, g->id);
    // The copied children must point to the new group, not to the source.
    EXPECT_EQ(copy->First()->parent, copy);
    EXPECT_EQ(copy->First()->oldId, g->First()->id);
    delete copy;
    delete g;
    // With both groups gone, each child has given back its layer use and no layer entry is left.
    EXPECT_EQ(layerList.Count(), 0);
}

} // namespace
