// The drawing window's view arithmetic: world millimetres (y up) to screen pixels (y down) and
// back, the side offsets of the machine views and the grid snap.
//
// The world point (x, y) lies at the pixel (left + RoundHalfAway((x + viewOffsetX) * viewScale),
// top - RoundHalfAway((y + viewOffsetY) * viewScale)), (left, top) being the corner of the
// drawing area. Sums and products are taken in single precision, as the view has always
// computed them, so that a point maps to the same pixel in every part of the view. Results that
// do not fit 16 bits keep their low 16 bits; the drawing code checks the drawable range first.
#include "view/drawing_window.h"

#include <cmath>

#include "document/block.h"
#include "document/layer.h"
#include "document/settings.h"
#include "view/view_flags.h"

namespace {

// Side flags of a point.
constexpr uint16_t kSideB = 0x10;
constexpr uint16_t kTowerPlane = 0x08;
// Layer mode bit: the layer has a depth in the block.
constexpr uint16_t kLayerHasDepth = 0x08;

int16_t Low16(int32_t v) {
    return int16_t(uint16_t(uint32_t(v)));
}

} // namespace

bool GWIN::MachineView() {
    return (viewFlags & (VIEW_MACHINE | VIEW_3D)) != 0;
}

int16_t GWIN::UnitsToPixels(float length) const {
    return Low16(RoundHalfAway(length * viewScale));
}

float GWIN::PixelsToUnits(int16_t pixels) const {
    return float(pixels) / viewScale;
}

float GWIN::PixelsToUnitsF(float pixels) const {
    return pixels / viewScale;
}

int16_t GWIN::WorldToScreenX(float x) const {
    return Low16(drawArea.left + RoundHalfAway((x + viewOffsetX) * viewScale));
}

int16_t GWIN::WorldToScreenY(float y) const {
    return Low16(drawArea.top - RoundHalfAway((y + viewOffsetY) * viewScale));
}

float GWIN::WorldToScreenXF(float x) const {
    return (x + viewOffsetX) * viewScale + float(drawArea.left);
}

float GWIN::WorldToScreenYF(float y) const {
    return float(drawArea.top) - (y + viewOffsetY) * viewScale;
}

float GWIN::ScreenToWorldX(int16_t px) const {
    int16_t d = int16_t(px - drawArea.left);
    return float(d) / viewScale - viewOffsetX;
}

float GWIN::ScreenToWorldY(int16_t py) const {
    int16_t d = int16_t(drawArea.top - py);
    return float(d) / viewScale - viewOffsetY;
}

float GWIN::ScreenToWorldXF(float px) const {
    return (px - float(drawArea.left)) / viewScale - viewOffsetX;
}

float GWIN::ScreenToWorldYF(float py) const {
    return -(py - float(drawArea.top)) / viewScale - viewOffsetY;
}

// The offset of a point: on a tower plane the plane's entry; for a layer with a depth a value
// between the A face and the B face by the layer's place in the block; else the face's entry.
static float SideOffset(const float *towerOffset, int axis, uint16_t sideFlags,
                        const EbenenCfg *layer) {
    const bool sideB = (sideFlags & kSideB) != 0;
    if (sideFlags & kTowerPlane) return towerOffset[(sideB ? 2 : 0) + axis];
    if (layer && (layer->mode & kLayerHasDepth)) {
        float a = towerOffset[4 + axis];
        float b = towerOffset[6 + axis];
        // planeOffset is the distance of the layer's A side from the A face, planeDistance the
        // layer's thickness.
        float c = sideB ? layer->planeOffset + layer->planeDistance : layer->planeOffset;
        float length = workpieceBlock.length;
        // A block without length has no room between its faces: the layer sits at the A face
        // rather than at an offset divided by zero.
        if (length == 0) return a;
        return a + c * (b - a) / length;
    }
    return towerOffset[(sideB ? 6 : 4) + axis];
}

float GWIN::TowerOffsetX(uint16_t sideFlags, const EbenenCfg *layer) const {
    return MachineView() ? SideOffset(towerOffset, 0, sideFlags, layer) : 0.0f;
}

float GWIN::TowerOffsetY(uint16_t sideFlags, const EbenenCfg *layer) const {
    return MachineView() ? SideOffset(towerOffset, 1, sideFlags, layer) : 0.0f;
}

int16_t GWIN::WorldToScreenXSide(float x, uint16_t sideFlags, const EbenenCfg *layer) const {
    if (!MachineView()) return WorldToScreenX(x);
    return WorldToScreenX(x + TowerOffsetX(sideFlags, layer));
}

int16_t GWIN::WorldToScreenYSide(float y, uint16_t sideFlags, const EbenenCfg *layer) const {
    if (!MachineView()) return WorldToScreenY(y);
    return WorldToScreenY(y + TowerOffsetY(sideFlags, layer));
}

float GWIN::WorldToScreenXFSide(float x, uint16_t sideFlags, const EbenenCfg *layer) const {
    if (!MachineView()) return WorldToScreenXF(x);
    return WorldToScreenXF(x + TowerOffsetX(sideFlags, layer));
}

float GWIN::WorldToScreenYFSide(float y, uint16_t sideFlags, const EbenenCfg *layer) const {
    if (!MachineView()) return WorldToScreenYF(y);
    return WorldToScreenYF(y + TowerOffsetY(sideFlags, layer));
}

float GWIN::ScreenToWorldXSide(int16_t px, uint16_t sideFlags, const EbenenCfg *layer) const {
    if (!MachineView()) return ScreenToWorldX(px);
    return float(ScreenToWorldX(px) - TowerOffsetX(sideFlags, layer));
}

float GWIN::ScreenToWorldYSide(int16_t py, uint16_t sideFlags, const EbenenCfg *layer) const {
    if (!MachineView()) return ScreenToWorldY(py);
    return float(ScreenToWorldY(py) - TowerOffsetY(sideFlags, layer));
}

float GWIN::ScreenToWorldXFSide(float px, uint16_t sideFlags) const {
    if (!MachineView()) return ScreenToWorldXF(px);
    return ScreenToWorldXF(px) - SideOffset(towerOffset, 0, sideFlags, nullptr);
}

float GWIN::ScreenToWorldYFSide(float py, uint16_t sideFlags) const {
    if (!MachineView()) return ScreenToWorldYF(py);
    return ScreenToWorldYF(py) - SideOffset(towerOffset, 1, sideFlags, nullptr);
}

ViewPoint GWIN::WorldToScreenPoint(ViewPoint world, uint16_t sideFlags) const {
    return {WorldToScreenXFSide(world.x, sideFlags, nullptr),
            WorldToScreenYFSide(world.y, sideFlags, nullptr)};
}

ViewPoint GWIN::ContourPointToScreen(const gpoint &point, uint16_t sideFlags) const {
    return WorldToScreenPoint({point.x, point.y}, sideFlags);
}

ViewPoint GWIN::ScreenToWorldPoint(ViewPoint screen, uint16_t sideFlags) const {
    return {ScreenToWorldXFSide(screen.x, sideFlags), ScreenToWorldYFSide(screen.y, sideFlags)};
}

Box GWIN::WorldBoxToScreen(const Box &world, uint16_t sideFlags) const {
    return {WorldToScreenXFSide(world.left, sideFlags, nullptr),
            WorldToScreenYFSide(world.top, sideFlags, nullptr),
            WorldToScreenXFSide(world.right, sideFlags, nullptr),
            WorldToScreenYFSide(world.bottom, sideFlags, nullptr)};
}

Box GWIN::ScreenBoxToWorld(const Box &screen, uint16_t sideFlags) const {
    return {ScreenToWorldXFSide(screen.left, sideFlags), ScreenToWorldYFSide(screen.top, sideFlags),
            ScreenToWorldXFSide(screen.right, sideFlags),
            ScreenToWorldYFSide(screen.bottom, sideFlags)};
}

ViewPoint GWIN::ShiftToFace(ViewPoint screen, uint16_t sideFlags) const {
    if (!MachineView()) return screen;
    const int face = (sideFlags & kSideB) ? 6 : 4;
    return {screen.x + float(UnitsToPixels(towerOffset[face])),
            screen.y - float(UnitsToPixels(towerOffset[face + 1]))};
}

ViewPoint GWIN::ShiftFromFace(int16_t x, int16_t y, uint16_t sideFlags) const {
    if (!MachineView()) return {float(x), float(y)};
    const int face = (sideFlags & kSideB) ? 6 : 4;
    return {float(x) - float(UnitsToPixels(towerOffset[face])),
            float(y) + float(UnitsToPixels(towerOffset[face + 1]))};
}

// The nearest grid line; halves go up (floor of v / step + 0.5), so -7.5 on a grid of 5 is -5.
static float Snap(float v, float step) {
    if (step == 0 || !(gridFlags & GRID_SNAP)) return v;
    return std::floor(v / step + 0.5f) * step;
}

float GWIN::SnapX(float x) const {
    return Snap(x, gridStepX);
}

float GWIN::SnapY(float y) const {
    return Snap(y, gridStepY);
}

float GWIN::ScreenToSnappedX(int16_t px) const {
    return SnapX(ScreenToWorldX(px));
}

float GWIN::ScreenToSnappedY(int16_t py) const {
    return SnapY(ScreenToWorldY(py));
}

int16_t GWIN::SnapPixelX(int16_t px) const {
    return WorldToScreenX(ScreenToSnappedX(px));
}

int16_t GWIN::SnapPixelY(int16_t py) const {
    return WorldToScreenY(ScreenToSnappedY(py));
}
