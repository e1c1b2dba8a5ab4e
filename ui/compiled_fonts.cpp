// The compiled-in font records; their glyphs are data of the graphics library's build.
#include "ui/compiled_fonts.h"

const GfxFont *GetFont4x8() {
    return &gfxFont4x8;
}
const GfxFont *GetFont6x8() {
    return &gfxFont6x8;
}
const GfxFont *GetFont6x14() {
    return &gfxFont6x14;
}
const GfxFont *GetFont8x14() {
    return &gfxFont8x14;
}
const GfxFont *GetFont12x13() {
    return &gfxFont12x13;
}
