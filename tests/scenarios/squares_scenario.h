// The two squares' drawing opened in the running program, and the places of the tool buttons
// and of the squares read from the screen: the fixture of the cut-way and element-tool
// scenarios.
#pragma once

#include "drawing_steps.h"
#include "scenario.h"

#include <algorithm>
#include <cmath>

#include "document/block.h"
#include "document/cut_element.h"
#include "document/drawing_file.h"
#include "document/element_list.h"
#include "document/j8stream.h"
#include "document/layer.h"
#include "document/material.h"

namespace squares {

inline CutElement *Square(float x, float y, float side) {
    auto *e = new CutElement;
    for (auto [px, py] :
         {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}})
        e->AddPoint(px, py);
    e->Close();
    e->flags |= OF_KERF_OUTSIDE | OF_CHANGED;
    e->SetLayer(1);
    elementList.Add(e);
    return e;
}

// Two squares in a block, each with a lead-out, saved as the user brings them; with a material
// on their layer when asked (its kerf moves the kerf paths off the contours).
inline void WriteTwoSquares(const std::filesystem::path &path, bool material) {
    elementList.Clear();
    layerList.Clear();
    for (float x : {20.0f, 80.0f}) {
        CutElement *e = Square(x, 10, 30);
        e->leadOut.Add(new gpoint(x, 10));
        e->leadOut.Add(new gpoint(x + 5, 2));
    }
    currentMaterial.Clear();
    if (material) UseScenarioMaterial();
    SaveInScenarioBlock(path);
}

// The saved drawing read back into this process.
inline bool ReadBack(const std::filesystem::path &path) {
    elementList.Clear();
    layerList.Clear();
    j8ifstream in(path.string().c_str());
    return in.Good() && ReadDrawingChunks(in) == 1;
}

inline CutElement *NumberedElement(int n) {
    int i = 0;
    for (Element *e = elementList.FirstElement(); e; e = e->NextElement())
        if (i++ == n) return static_cast<CutElement *>(e);
    return nullptr;
}

constexpr uint16_t kAltBackspace = 0x0E00; // undo

} // namespace squares

using namespace squares;

class CutWayScenario : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        settings = Read("D8IVU.CFG");
        BringTheDrawing();
    }
    // The two squares as the user brings them, opened at the start as the last drawing used.
    void BringTheDrawing(bool material = false) {
        WriteTwoSquares(Path("SQUARES.TKX"), material);
        std::string cfg = OpenedAtTheStart(settings, "SQUARES.TKX");
        ASSERT_FALSE(cfg.empty());
        Write("D8IVU.CFG", cfg);
    }
    void TearDown() override {
        elementList.Clear();
        layerList.Clear();
        Scenario::TearDown();
    }
    // The drawing as the program saved it: under the name it was opened by.
    std::filesystem::path Saved() const { return Path("SQUARES.TKX"); }
    // The last text drawn that is exactly this one; false when there is none.
    bool Last(const std::string &text, TracedText &found) const {
        bool any = false;
        for (const TracedText &t : Find(text))
            if (t.text == text) found = t, any = true;
        return any;
    }
    // One run finds where things are: the file row's save button, the tool rows' buttons, and
    // the squares on the screen (their outline spans x 20 to 110 and y 10 to 40 mm). False when
    // any of them is not there.
    bool Learn() {
        RunResult run = Run(Script()
                                .Wait(500)
                                .Snapshot("file_row.png")
                                .Key(keys::Alt('a'))
                                .Wait(100)
                                .Key(keys::kEsc)
                                .Wait(100)
                                .Snapshot("view_row.png")
                                .Key(keys::Alt('w'))
                                .Wait(100)
                                .Key(keys::kEsc)
                                .Wait(100)
                                .Snapshot("tools_row.png")
                                .Key(keys::kAltF4));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (!Last("Speichern", save) || !Last("Weg", cutWay) || !Last("Richtung", direction) ||
            !Last("Paar", pair) || !Last("Info", info))
            return false;
        // The squares' outline: every pixel of the drawing area that is neither its white
        // background nor grey.
        const Picture shot = Snapshot("file_row.png");
        if (shot.Empty()) return false;
        int left = 10000, right = -1, top = 10000, bottom = -1;
        const Rgb white{255, 255, 255};
        for (int y = 70; y < 370; ++y)
            for (int x = 20; x < 580; ++x) {
                const Rgb c = shot.At(x, y);
                if (c == white || c == StandardColour(7) || c == StandardColour(8) ||
                    c == StandardColour(0))
                    continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        if (right <= left || bottom <= top) return false;
        scale = float(right - left) / 90.0f;
        originX = float(left) - 20 * scale;
        originY = float(bottom) + 10 * scale;
        return true;
    }
    // The cut-way tool's layout of the drawing read back: the layer's start point is the block's
    // lower-left corner moved by 5 mm.
    static void ExpectTheStartPointAtTheBlocksCorner() {
        EbenenCfg *layer = layerList.Find(1);
        ASSERT_NE(layer, nullptr);
        const CornerPoint corner = workpieceBlock.ALowerLeft();
        EXPECT_FLOAT_EQ(layer->referencePoints[0].x, corner.x - 5);
        EXPECT_FLOAT_EQ(layer->referencePoints[0].y, corner.y + 5);
    }
    int X(float x) const { return int(std::lround(originX + x * scale)); }
    int Y(float y) const { return int(std::lround(originY - y * scale)); }
    static int Middle(const TracedText &t) { return t.x + t.width / 2; }
    static int Centre(const TracedText &t) { return t.y + t.height / 2; }
    // The menu's row, then a click on its button.
    Script &Row(Script &script, char menu, const TracedText &button) {
        return script.Key(keys::Alt(menu))
            .Wait(100)
            .Key(keys::kEsc)
            .Wait(100)
            .Click(Middle(button), Centre(button))
            .Wait(300);
    }
    Script &Choose(Script &script, const TracedText &tool) { return Row(script, 'w', tool); }
    Script &Save(Script &script) { return Row(script, 'd', save).Wait(300); }
    // A Ctrl+click on square 1's lower right corner starts a path; it goes towards square 2.
    Script &StartPathFromSquareOne(Script &script) {
        return Choose(script.Wait(500), cutWay)
            .Line("shift 4")
            .Click(X(50), Y(10))
            .Line("shift 0")
            .Wait(100)
            .Move(X(60), Y(5))
            .Wait(100)
            .Move(X(80), Y(10))
            .Wait(100);
    }
    std::string settings; // the general settings as the first start writes them
    TracedText save, cutWay, direction, pair, info;
    float scale = 0, originX = 0, originY = 0;
};
