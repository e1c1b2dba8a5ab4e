// Drawing with the mouse in the running program: the draw button opens the palette of drawing
// tools, a tool draws into the drawing window, the point dialog of a right click works on the
// point or segment under the pointer, and the drawing saved afterwards holds what was drawn; an
// undo before saving gives the empty drawing back.
#include "scenario.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/j8stream.h"
#include "document/layer.h"

namespace {

// The draw button in the row of "Werkzeuge", and the palette that a long press on it opens right
// of it; the row is at the screen's foot, so the palette lies above it. Its cells are 24 pixels
// square, one every 27 pixels.
constexpr int kDrawButtonX = 45, kToolRowY = 466;
constexpr int kPaletteLeft = 88;
constexpr int kCellLeft = kPaletteLeft + 6, kCellTop = 431, kCellSize = 24, kCellStep = 27;
constexpr int kPaletteY = kCellTop + kCellSize / 2;
enum PaletteTool { kPointer, kLine, kPolyline, kCircle, kRectangle, kRounding, kChamfer };
int CellLeft(int tool) {
    return kCellLeft + kCellStep * tool;
}
int PaletteX(PaletteTool tool) {
    return CellLeft(int(tool)) + kCellSize / 2;
}
constexpr uint16_t kBackspace = 0x0E08;
constexpr uint16_t kEnd = 0x4FE0;
constexpr uint16_t kAltBackspace = 0x0E00; // undo
constexpr uint16_t kAltD = 0x2000;         // the file menu
constexpr uint8_t kAltHeld = 0x08;

Script &ChooseTool(Script &s, PaletteTool tool) {
    s.Key(keys::Alt('w')).Wait(100).Key(keys::kEsc).Wait(100); // the row of the tools
    s.Down(kDrawButtonX, kToolRowY).Wait(1500).Up(kDrawButtonX, kToolRowY).Wait(300);
    return s.Click(PaletteX(tool), kPaletteY).Wait(300);
}

// Saves the drawing through "Speichern unter" of the file menu under the name, in place of
// whatever the name field proposes.
Script &SaveAs(Script &s, const std::string &name) {
    s.Key(kAltD, kAltHeld).Wait(200).Type("u").Wait(300).Key(kEnd);
    for (int i = 0; i < 60; i++)
        s.Key(kBackspace);
    return s.Type(name).Key(keys::kEnter).Wait(300);
}

Script &Undo(Script &s) {
    return s.Key(kAltBackspace, kAltHeld).Wait(300);
}

// Ends the program.
Script &Quit(Script &s) {
    return s.Key(keys::kAltF4).Wait(300);
}

struct Pt {
    float x, y;
};

// The contours of a saved drawing, each with its closed flag.
struct Contour {
    std::vector<Pt> points;
    bool closed = false;
};

std::vector<Contour> ContoursOf(const std::filesystem::path &file) {
    std::vector<Contour> out;
    elementList.Clear();
    layerList.Clear();
    j8ifstream in(file.string().c_str());
    EXPECT_TRUE(in.Good()) << file;
    if (!in.Good()) return out;
    EXPECT_EQ(ReadDrawingChunks(in), 1) << file;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement()) {
        Contour c;
        c.closed = e->IsClosed();
        for (gpoint *p = e->contour.First(); p; p = p->Next())
            c.points.push_back({p->x, p->y});
        out.push_back(c);
    }
    elementList.Clear();
    layerList.Clear();
    return out;
}

bool Same(Pt a, Pt b, float tolerance = 0.01f) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// Clicks a field of a window, empties it and types the value.
Script &Field(Script &s, int x, int y, const std::string &value) {
    s.Click(x, y).Key(kEnd);
    for (int i = 0; i < 10; i++)
        s.Key(kBackspace);
    return s.Type(value).Key(keys::kTab);
}

} // namespace

class DrawingScenario : public Scenario {
protected:
    // Runs the steps after the start and the choice of the tool, then saves the drawing as
    // NAME.TKX and ends; the contours saved.
    std::vector<Contour> Draw(PaletteTool tool, const std::string &name,
                              const std::function<void(Script &)> &steps) {
        Script s;
        s.Wait(300);
        ChooseTool(s, tool);
        s.Snapshot(name + "_tool.png");
        steps(s);
        s.Snapshot(name + ".png");
        SaveAs(s, name + ".TKX");
        RunResult run = Run(Quit(s));
        // The tool is chosen over the drawing area, which shows the drawing's white ground.
        const Picture chosen = Snapshot(name + "_tool.png");
        EXPECT_EQ(chosen.At(100, 350), StandardColour(15));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The file keeps the name as it was typed.
        std::filesystem::path file = Path(name + ".TKX");
        if (!std::filesystem::exists(file)) {
            ADD_FAILURE() << name << ".TKX was not saved";
            return {};
        }
        return ContoursOf(file);
    }
};

TEST_F(DrawingScenario, TheLineToolDrawsTheTypedLine) {
    // The coordinate-entry window above the status line: start x, y, end x, y, length, angle, OK.
    auto typed = [](Script &s) {
        const int y = 421;
        Field(s, 70, y, "10");
        Field(s, 140, y, "10");
        Field(s, 438, y, "10");
        Field(s, 556, y, "90");
        s.Click(607, y).Wait(300);
    };
    const std::vector<Contour> line = Draw(kLine, "LINE", typed);
    ASSERT_EQ(line.size(), 1u);
    ASSERT_EQ(line[0].points.size(), 2u);
    EXPECT_FALSE(line[0].closed);
    EXPECT_TRUE(Same(line[0].points[0], {10, 10}));
    EXPECT_TRUE(Same(line[0].points[1], {10, 20}));
    EXPECT_TRUE(Draw(kLine, "UNDONE", [&](Script &s) { Undo((typed(s), s)); }).empty());
}

TEST_F(DrawingScenario, ADraggedRectangleHasFivePoints) {
    auto drag = [](Script &s) {
        s.Down(200, 100).Move(260, 140).Move(320, 200).Snapshot("band.png").Up(320, 200).Wait(300);
    };
    const std::vector<Contour> rect = Draw(kRectangle, "RECT", drag);
    ASSERT_EQ(rect.size(), 1u);
    EXPECT_EQ(rect[0].points.size(), 5u);
    EXPECT_TRUE(rect[0].closed);
    EXPECT_TRUE(Draw(kRectangle, "UNDONE", [&](Script &s) { Undo((drag(s), s)); }).empty());
}

// Rectangle and circle take a click and a click as the line does: the band follows the pointer
// after the first click, with its size in the status line, and the second click draws; Esc
// takes a started band back.
TEST_F(DrawingScenario, ARectangleAndACircleOfTwoClicks) {
    auto clicks = [](Script &s) {
        s.Click(200, 100).Wait(100).Move(260, 140).Move(320, 200).Wait(100);
        s.Snapshot("following.png").Click(320, 200).Wait(300);
        s.Click(200, 240).Wait(100).Move(260, 280).Wait(100).Key(keys::kEsc).Wait(300);
        s.Snapshot("taken_back.png");
    };
    const std::vector<Contour> rect = Draw(kRectangle, "RECT2", clicks);
    ASSERT_EQ(rect.size(), 1u);
    EXPECT_EQ(rect[0].points.size(), 5u);
    EXPECT_TRUE(rect[0].closed);
    // The band's outline follows the pointer before the second click.
    const Picture chosen = Snapshot("RECT2_tool.png"), following = Snapshot("following.png");
    ASSERT_FALSE(following.Empty());
    EXPECT_GT(following.Differences(chosen, 200, 100, 320, 100), 100) << "no top edge";
    EXPECT_GT(following.Differences(chosen, 320, 100, 320, 200), 80) << "no right edge";
    EXPECT_TRUE(Shown(") mm", "following.png"));
    // Esc leaves the drawing as the second click left it.
    const Picture back = Snapshot("taken_back.png");
    EXPECT_EQ(back.Differences(chosen, 195, 235, 270, 290), 0) << "the taken-back band stays";

    const std::vector<Contour> circle = Draw(kCircle, "CIRCLE2", [](Script &s) {
        s.Click(240, 313).Wait(300); // the options' OK
        s.Click(200, 100).Wait(100).Move(230, 130).Move(260, 160).Wait(100).Click(260, 160);
        s.Wait(300);
    });
    ASSERT_EQ(circle.size(), 1u);
    EXPECT_TRUE(circle[0].closed);
    EXPECT_GE(circle[0].points.size(), 100u);
}

TEST_F(DrawingScenario, ARectangleCutAtASidesMiddleOpensThere) {
    auto cut = [](Script &s) {
        s.Down(200, 100).Move(260, 140).Move(320, 200).Up(320, 200).Wait(300);
        // A right click on the right side's middle; "Kontur trennen" cuts the contour there.
        s.Click(320, 150, "right").Wait(300).Snapshot("point_dialog.png");
        s.Click(250, 227).Wait(300);
    };
    const std::vector<Contour> open = Draw(kRectangle, "CUT", cut);
    EXPECT_TRUE(Shown("Kontur trennen", "point_dialog.png"));
    ASSERT_EQ(open.size(), 1u);
    EXPECT_FALSE(open[0].closed);
    ASSERT_EQ(open[0].points.size(), 6u);
    EXPECT_TRUE(Same(open[0].points.front(), open[0].points.back()));
    // The cut point lies on the right side, half way.
    const Pt p = open[0].points.front();
    EXPECT_TRUE(Same(p, {(open[0].points[1].x), p.y}, 0.6f));
    EXPECT_TRUE(Draw(kRectangle, "UNDONE", [&](Script &s) { Undo((cut(s), s)); }).size() == 1u);
}

// "Punkt einfügen" of the point dialog puts a point at the typed position between the ends of
// the side clicked; the dialog leaves nothing of itself on the drawing.
TEST_F(DrawingScenario, APointInsertedAtTheTypedPosition) {
    auto insert = [](Script &s) {
        s.Down(200, 100).Move(260, 140).Move(320, 200).Up(320, 200).Wait(300);
        s.Snapshot("before_dialog.png");
        s.Click(320, 150, "right").Wait(300).Snapshot("point_dialog.png");
        Field(s, 267, 283, "330");
        Field(s, 408, 283, "-95");
        s.Click(250, 201).Wait(300).Snapshot("after_dialog.png");
    };
    const std::vector<Contour> drawn = Draw(kRectangle, "INSERT", insert);
    EXPECT_TRUE(Shown("Punkt einf", "point_dialog.png"));
    EXPECT_TRUE(Shown("Punkt l", "point_dialog.png"));
    EXPECT_TRUE(Shown("Kontur trennen", "point_dialog.png"));
    EXPECT_TRUE(Shown("Weiterzeichnen", "point_dialog.png"));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(drawn[0].closed);
    ASSERT_EQ(drawn[0].points.size(), 6u);
    int at = -1;
    for (size_t i = 0; i < drawn[0].points.size(); ++i)
        if (Same(drawn[0].points[i], {330, -95})) at = int(i);
    ASSERT_GT(at, 0) << "the typed point is in the contour";
    // Between the two ends of the right side, which stay.
    const Pt before = drawn[0].points[size_t(at - 1)], after = drawn[0].points[size_t(at + 1)];
    EXPECT_FLOAT_EQ(before.x, after.x);
    EXPECT_NE(before.y, after.y);
    // Below the dialog's last row the drawing shows as it did before the dialog; the right
    // side now runs out to the new point (10 mm right of it, at 1 pixel a millimetre) and
    // back.
    const Picture shown = Snapshot("before_dialog.png"), left = Snapshot("after_dialog.png");
    EXPECT_EQ(left.Differences(shown, 170, 300, 470, 380), 0);
    EXPECT_GT(left.Differences(shown, 322, 102, 345, 198), 20);
    const Rgb white = StandardColour(15);
    EXPECT_LT(shown.Count(320, 160, 320, 190, white), 5) << "the side was there";
    EXPECT_GT(left.Count(320, 160, 320, 190, white), 25) << "the side is replaced";
}

TEST_F(DrawingScenario, APolylineClosedByDraggingItsLastPointOntoItsFirst) {
    auto close = [](Script &s) {
        // Each segment ends where the pointer is when the button goes down.
        s.Click(200, 100).Move(260, 100).Move(300, 100).Click(300, 100);
        s.Move(300, 160).Move(300, 200).Click(300, 200);
        s.Move(250, 200).Move(200, 200).Click(200, 200).Wait(100).Click(200, 200, "right");
        s.Wait(300);
        s.Snapshot("polyline.png");
        // A right click on the last point; "Weiterzeichnen" drags it; a click on the first
        // point drops it there.
        s.Click(200, 200, "right").Wait(300).Snapshot("end_dialog.png");
        s.Click(388, 227).Wait(300).Move(200, 150).Move(200, 100).Click(200, 100).Wait(300);
    };
    const std::vector<Contour> closed = Draw(kPolyline, "CLOSED", close);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE(closed[0].closed);
    EXPECT_EQ(closed[0].points.size(), 4u);
    const std::vector<Contour> undone =
        Draw(kPolyline, "UNDONE", [&](Script &s) { Undo((close(s), s)); });
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_FALSE(undone[0].closed);
    EXPECT_EQ(undone[0].points.size(), 4u);
}

TEST_F(DrawingScenario, AnArcCounterClockwiseFromZeroToNinetyDegreesInFourSegments) {
    auto arc = [](Script &s) {
        // The circle options open over the palette; OK takes them and closes the palette too.
        s.Snapshot("circle_options.png").Click(240, 313).Wait(300).Key(keys::kEsc).Wait(300);
        s.Snapshot("circle_tool.png");
        // Alt+click: the typed circle with its centre at the click.
        s.Line("shift 8").Click(300, 200).Line("shift 0").Wait(300).Snapshot("typed_circle.png");
        Field(s, 300, 280, "4");
        Field(s, 300, 308, "0");
        Field(s, 300, 336, "90");
        s.Click(420, 320).Wait(100).Snapshot("typed_arc.png").Click(178, 368).Wait(300);
    };
    const std::vector<Contour> drawn = Draw(kCircle, "ARC", arc);
    ASSERT_EQ(drawn.size(), 1u);
    const Contour &c = drawn[0];
    EXPECT_FALSE(c.closed);
    ASSERT_EQ(c.points.size(), 5u);
    // Radius 5 about the click: from 0 degrees on the right round to 90 degrees at the top.
    const Pt centre{c.points.front().x - 5, c.points.front().y};
    EXPECT_TRUE(Same(c.points.back(), {centre.x, centre.y + 5}));
    EXPECT_TRUE(
        Same(c.points[2], {centre.x + 5 * std::sqrt(0.5f), centre.y + 5 * std::sqrt(0.5f)}));
    EXPECT_TRUE(Draw(kCircle, "UNDONE", [&](Script &s) { Undo((arc(s), s)); }).empty());
}

TEST_F(DrawingScenario, RoundingACorner) {
    auto round = [](Script &s) {
        // A square of 20 mm (a pixel is a millimetre at the start).
        s.Down(200, 100).Move(210, 110).Move(220, 120).Up(220, 120).Wait(300);
        // The draw button once to leave the tools, once more for the rounding tool; its
        // options (radius 5) open over the palette, OK takes them and closes the palette.
        s.Click(kDrawButtonX, kToolRowY).Wait(300).Key(keys::kEsc).Wait(300);
        ChooseTool(s, kRounding);
        s.Snapshot("rounding_options.png").Click(240, 283).Wait(300).Key(keys::kEsc).Wait(300);
        // A click on the square's top right corner.
        s.Click(220, 100).Wait(300);
    };
    const std::vector<Contour> drawn = Draw(kRectangle, "CORNER", round);
    ASSERT_EQ(drawn.size(), 1u);
    const Contour &c = drawn[0];
    EXPECT_TRUE(c.closed);
    ASSERT_EQ(c.points.size(), 5u + 18u);
    // The corner is gone; the tangent points 5 mm along both sides and the arc between stay.
    const Pt corner{c.points[0].x + 20, c.points[0].y};
    int tangents = 0;
    for (const Pt &p : c.points) {
        EXPECT_FALSE(Same(p, corner));
        if (Same(p, {corner.x - 5, corner.y}) || Same(p, {corner.x, corner.y - 5})) ++tangents;
        const float d = std::hypot(p.x - (corner.x - 5), p.y - (corner.y - 5));
        if (p.x > corner.x - 5 && p.y > corner.y - 5) {
            EXPECT_NEAR(d, 5, 0.01f);
        }
    }
    EXPECT_EQ(tangents, 2);
    const std::vector<Contour> undone =
        Draw(kRectangle, "UNDONE", [&](Script &s) { Undo((round(s), s)); });
    ASSERT_EQ(undone.size(), 1u);
    EXPECT_EQ(undone[0].points.size(), 5u);
}

TEST_F(DrawingScenario, ThePaletteShowsEachToolsPictureAndTheChosenToolPressed) {
    Script script;
    script.Wait(200).Key(keys::Alt('w')).Wait(100).Key(keys::kEsc).Wait(100);
    script.Down(kDrawButtonX, kToolRowY).Wait(1500).Up(kDrawButtonX, kToolRowY).Wait(300);
    script.Snapshot("palette.png").Click(PaletteX(kLine), kPaletteY).Wait(300);
    // Open again, the line tool stays pressed.
    script.Down(kDrawButtonX, kToolRowY).Wait(1500).Up(kDrawButtonX, kToolRowY).Wait(300);
    script.Snapshot("again.png").Key(keys::kEsc).Wait(300).Key(keys::kAltF4);
    RunResult run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Picture first = Snapshot("palette.png"), again = Snapshot("again.png");
    ASSERT_FALSE(first.Empty());
    ASSERT_FALSE(again.Empty());
    const Rgb ink = StandardColour(0), face = StandardColour(7);
    // Inside each cell's bevel: the black lines of the tool's picture on the button's face.
    constexpr int kInset = 3;
    auto inside = [&](const Picture &shot, int tool, Rgb colour) {
        return shot.Count(CellLeft(tool) + kInset, kCellTop + kInset,
                          CellLeft(tool) + kCellSize - 1 - kInset,
                          kCellTop + kCellSize - 1 - kInset, colour);
    };
    auto unlike = [](const Picture &shot, int a, int b) {
        int n = 0;
        for (int dy = 0; dy < kCellSize; ++dy)
            for (int dx = 0; dx < kCellSize; ++dx)
                if (!(shot.At(CellLeft(a) + dx, kCellTop + dy) ==
                      shot.At(CellLeft(b) + dx, kCellTop + dy)))
                    ++n;
        return n;
    };
    for (int tool = kPointer; tool <= kChamfer; ++tool) {
        EXPECT_GE(inside(first, tool, ink), 8) << "cell " << tool;
        EXPECT_GE(inside(first, tool, face), 200) << "cell " << tool;
        // The cell shows whole, down to its bottom bevel.
        EXPECT_EQ(first.At(CellLeft(tool) + 1, kCellTop + kCellSize - 1), ink) << "cell " << tool;
        // No two pictures are alike.
        for (int other = kPointer; other < tool; ++other)
            EXPECT_GT(unlike(first, tool, other), 10) << "cells " << other << " and " << tool;
    }
    // On the second opening only the line tool shows pressed: no light top edge.
    const Rgb light = StandardColour(15);
    for (int tool = kPointer; tool <= kChamfer; ++tool)
        EXPECT_EQ(again.Count(CellLeft(tool) + 2, kCellTop, CellLeft(tool) + kCellSize - 5,
                              kCellTop + 2, light) == 0,
                  tool == kLine)
            << "cell " << tool;
}

// The circle tool's options accepted, the palette closes and a drag draws the circle; long
// presses of the draw button afterwards open one palette at a time, never one inside another,
// and the exit command with its question ends the program from inside the open palette.
TEST_F(DrawingScenario, TheCircleToolDrawsAfterItsOptionsAndTheProgramEndsFromThePalette) {
    Script s;
    s.Wait(300);
    ChooseTool(s, kCircle);
    s.Snapshot("circle_options.png").Click(240, 313).Wait(300).Snapshot("circle_chosen.png");
    s.Down(200, 100).Move(230, 130).Move(260, 160).Up(260, 160).Wait(300);
    s.Snapshot("circle_drawn.png");
    for (int i = 0; i < 3; ++i) {
        s.Down(kDrawButtonX, kToolRowY).Wait(1500).Up(kDrawButtonX, kToolRowY).Wait(300);
        s.Snapshot("press" + std::to_string(i) + ".png");
    }
    // Enter takes "Ja" of the question: the drawing is saved under the name typed.
    s.Key(keys::kAltF4).Wait(300).Snapshot("exit_question.png").Key(keys::kEnter).Wait(300);
    s.Key(kEnd);
    for (int i = 0; i < 60; i++)
        s.Key(kBackspace);
    s.Type("CIRCLE.TKX").Key(keys::kEnter).Wait(300);
    RunResult run = Run(s, {}, {}, 60);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The palette has gone after OK: no tool picture is left where its cells were.
    auto paletteShown = [](const Picture &shot) {
        int ink = 0;
        for (int tool = kPointer; tool <= kChamfer; ++tool)
            ink += shot.Count(CellLeft(tool) + 3, kCellTop + 4, CellLeft(tool) + kCellSize - 4,
                              kCellTop + kCellSize - 6, StandardColour(0));
        return ink > 7 * 8;
    };
    const Picture chosen = Snapshot("circle_chosen.png");
    ASSERT_FALSE(chosen.Empty());
    EXPECT_FALSE(paletteShown(chosen));
    // The circle through the dragged box.
    const Picture drawn = Snapshot("circle_drawn.png");
    ASSERT_FALSE(drawn.Empty());
    EXPECT_GT(drawn.Differences(chosen, 195, 95, 265, 165), 100);
    EXPECT_EQ(drawn.Differences(chosen, 225, 125, 235, 135), 0) << "the circle is hollow";
    // Each press leaves the open palette and opens it again, one palette at a time: the cells
    // show as they did the first time, with the circle tool pressed.
    const Picture first = Snapshot("press0.png");
    EXPECT_TRUE(paletteShown(first));
    for (const char *again : {"press1.png", "press2.png"}) {
        const Picture shot = Snapshot(again);
        EXPECT_TRUE(paletteShown(shot)) << again;
        EXPECT_EQ(shot.Differences(first, kPaletteLeft, kCellTop - 6, kPaletteLeft + 197,
                                   kCellTop + kCellSize + 1),
                  0)
            << again;
    }
    EXPECT_TRUE(Shown("Soll sie vor dem Beenden gesichert werden?", "exit_question.png"));
    const std::vector<Contour> saved = ContoursOf(Path("CIRCLE.TKX"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].closed);
    EXPECT_GE(saved[0].points.size(), 100u);
}
