// The built-in pixel font. (Glyph shapes are being drawn; until then every glyph is a box.)
#include "platform_internal.h"

const FontGlyph& GetFontGlyph(unsigned char c) {
    static const FontGlyph space{3, {0}};
    static const FontGlyph box{5, {0, 0x1f, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1f, 0, 0}};
    return (c == ' ') ? space : box;
}
