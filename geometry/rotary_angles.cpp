// The angles of rotary-table cuts.
#include "geometry/rotary_angles.h"

#include <algorithm>
#include <cmath>

#include "document/globals.h"
#include "document/layer.h"

int16_t RepetitionAngleStep(int16_t count) {
    return count > 0 ? int16_t(360 / count) : 0;
}

int DistributeStartAngles(int first, int last, float startAngle, float endAngle, bool setPathAngle,
                          float pathAngle) {
    // Layer numbers are one byte; the range is bounded by them.
    first = std::max(first, 1);
    // An angle that is no number would reach the drawing file.
    if (!std::isfinite(startAngle) || !std::isfinite(endAngle) ||
        (setPathAngle && !std::isfinite(pathAngle)))
        return 0;
    last = std::min(last, 255);
    int n = 0;
    for (int number = first; number <= last; ++number)
        n += layerList.Find(uint8_t(number)) != nullptr;
    if (n < 2) return n;
    float step = (endAngle - startAngle) / float(n - 1);
    float angle = startAngle;
    for (int number = first; number <= last; ++number) {
        EbenenCfg *layer = layerList.Find(uint8_t(number));
        if (!layer) continue;
        layer->startAngle = angle;
        angle += step;
        if (setPathAngle) layer->pathAngle = pathAngle;
    }
    documentModified = 1;
    return n;
}
