// Kerf width from the cut speed and the material's kerf table.
//
// The table speed V is cut into five classes of V/5; the kerf of the class boundaries comes from
// the table (the lower three share kerf40), and a speed inside a class is interpolated linearly
// between its two boundaries. The boundaries are whole speeds (truncated), so with V below 5
// two boundaries can coincide: then the kerf of the boundary nearer to the speed is taken
// instead of dividing by zero.
#include "geometry/kerf.h"

#include <cmath>

namespace {

constexpr float kSmallestKerf = 0.01f; // mm

// Truncates toward zero into the 16-bit range.
int16_t ToShort(double v) {
    if (!(v > -32768.0)) return v != v ? 0 : -32768;
    if (v >= 32767.0) return 32767;
    return int16_t(v);
}

} // namespace

float KerfFromSpeed(int16_t speed, const KerfTable &table) {
    int16_t v = ToShort(table.speed);
    float width = 0;
    // A negative table speed is as meaningless as none: the table is not used.
    if (v > 0 && table.kerf100 > kSmallestKerf) {
        const float a[6] = {table.kerf40, table.kerf40, table.kerf40,
                            table.kerf60, table.kerf80, table.kerf100};
        int h = int(std::ceil(double(speed) / v * 5.0));
        if (h >= 6) {
            width = table.kerf100;
        } else if (h <= 0) {
            width = table.kerf40;
        } else {
            int16_t sHi = ToShort(v * h / 5.0);
            int16_t sLo = ToShort(v * (h - 1) / 5.0);
            int16_t span = int16_t(sLo - sHi);
            if (span == 0) {
                double exactHi = v * h / 5.0, exactLo = v * (h - 1) / 5.0;
                width = std::fabs(speed - exactHi) <= std::fabs(speed - exactLo) ? a[h] : a[h - 1];
            } else {
                int16_t rise = int16_t(speed - sHi);
                width = (a[h - 1] - a[h]) / float(span) * float(rise) + a[h];
            }
        }
    }
    if (width == 0 || !std::isfinite(width)) width = kSmallestKerf;
    return width;
}

KerfTable KerfTableOf(const MaterialRecord &material) {
    // Fields of the material record: 1 speed, 5 to 8 the kerf at 100, 80, 60 and 40 %.
    KerfTable t;
    t.speed = float(material.FieldValue(1));
    t.kerf100 = float(material.FieldValue(5));
    t.kerf80 = float(material.FieldValue(6));
    t.kerf60 = float(material.FieldValue(7));
    t.kerf40 = float(material.FieldValue(8));
    return t;
}

float KerfFromSpeed(int16_t speed) {
    return KerfFromSpeed(speed, KerfTableOf(cutMaterial));
}

float SignedKerf(float width, uint16_t elementFlags) {
    if (elementFlags & OF_KERF_OUTSIDE)
        return (elementFlags & OF_COUNTERCLOCKWISE) ? -width : width;
    return (elementFlags & OF_CLOCKWISE) ? -width : width;
}
