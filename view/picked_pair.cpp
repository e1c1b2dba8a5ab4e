// GWIN::MarkPickedPair: shows the A/B pair that the pair tools picked, or forgets one side of it.
#include "document/cut_element.h"
#include "platform/kit/display.h"
#include "view/drawing_window.h"
#include "view/view_box.h"
#include "view/view_flags.h"

namespace {

// The picked point's square on the screen, grown by 2 pixels, repainted; its sync mark goes
// when the partner has no matching point.
void ForgetPoint(GWIN &w, CutElement *element, gpoint *&point, bool sideB) {
    // Without a picked element and point on this side there is neither a square to repaint nor a
    // flag to take back.
    if (!element || !point) return;
    const int16_t x =
        sideB ? w.WorldToScreenXSide(point->x, OF_B_SIDE, nullptr) : w.WorldToScreenX(point->x);
    const int16_t y =
        sideB ? w.WorldToScreenYSide(point->y, OF_B_SIDE, nullptr) : w.WorldToScreenY(point->y);
    const UI_REGION r{int16_t(x - 2), int16_t(y - 2), int16_t(x + 2), int16_t(y + 2)};
    w.DrawItem(UI_EVENT(GWIN_REDRAW_REGION, 0, r), GWIN_REDRAW_REGION);
    if (!element->PartnerSyncPoint(point)) point->flags &= uint16_t(~PF_SYNC);
    // point refers to the window's own pickedPointA or pickedPointB, so this clears that member;
    // the gpoint itself stays in its contour.
    point = nullptr;
}

} // namespace

// A mode of 0 forgets its side, and any other mode is passed on to HighlightElement. Forgetting
// comes first, so (0, m) drops A and then highlights B in the same call. Outside the pair tool
// only the picked points are forgotten; the picked elements stay.
void GWIN::MarkPickedPair(int16_t modeA, int16_t modeB) {
    if (modeA == 0 || modeB == 0) {
        if (toolWord != TW_PICK_PAIR) {
            if (modeA == 0) ForgetPoint(*this, pickedElementA, pickedPointA, false);
            if (modeB == 0) ForgetPoint(*this, pickedElementB, pickedPointB, true);
        } else {
            Box f{0, 0, 0, 0};
            if (pickedElementB) {
                f = pickedElementB->box;
                if (viewFlags & VIEW_3D) {
                    f.left += towerOffset[6];
                    f.right += towerOffset[6];
                    f.top += towerOffset[7];
                    f.bottom += towerOffset[7];
                }
            }
            // With both sides forgotten, p starts as A's box and grows by f. With only B
            // forgotten, p already is f, and adding f again changes nothing.
            Box p{0, 0, 0, 0};
            if (modeA == 0 && pickedElementA)
                p = pickedElementA->box;
            else if (pickedElementB)
                p = f;
            if (modeB == 0 && pickedElementB) BoxAddBox(p, f);
            CutElement *oldB = nullptr;
            if (modeA == 0) pickedElementA = nullptr;
            if (modeB == 0) {
                oldB = pickedElementB;
                pickedElementB = nullptr;
            }
            // Both sizes are 0 when neither side had an element, and then nothing is repainted.
            if (BoxWidth(p) != 0 || BoxHeight(p) != 0) {
                UI_REGION r{WorldToScreenX(p.left), WorldToScreenY(p.top), WorldToScreenX(p.right),
                            WorldToScreenY(p.bottom)};
                r = GrowRegion(r, 5);
                DrawItem(UI_EVENT(GWIN_REDRAW_REGION, 0, r), GWIN_REDRAW_REGION);
            }
            // By now pickedElementB is null, so the old element is reached through oldB.
            if (oldB) HighlightElement(oldB, &drawArea, 0);
        }
        if (modeA == 0 && modeB == 0) return;
    }
    UI_DISPLAY *d = UI_WINDOW_OBJECT::display;
    if (!d) return;
    d->BeginPaint(screenID, drawArea);
    if (modeA != 0 && pickedElementA) HighlightElement(pickedElementA, &drawArea, modeA);
    if (modeB != 0 && pickedElementB) HighlightElement(pickedElementB, &drawArea, modeB);
    d->EndPaint();
}
