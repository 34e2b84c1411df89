#pragma once

// An RGBA picture with the few drawing primitives the placeholder art needs.
// Coordinates are pixels with the origin at the top-left corner and y growing
// downwards, as the picture files store their rows. Edges are smoothed by
// their pixel coverage; everything is plain float arithmetic, so the same
// program draws the same bytes on every run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zvart {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Hue, saturation and value in 0..1.
Rgba FromHsv(float hue, float saturation, float value, uint8_t alpha = 255);
// Brighter (factor above 1) or darker, alpha kept.
Rgba Shade(Rgba colour, float factor);
Rgba WithAlpha(Rgba colour, uint8_t alpha);
// A stable hue 0..1 for a text (the same family keeps its colour).
float HueOf(std::string_view key);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return m_Width; }
    int height() const { return m_Height; }
    // Rows top-down, four bytes per pixel, not premultiplied.
    const std::vector<uint8_t>& pixels() const { return m_Pixels; }
    Rgba at(int x, int y) const;

    void Fill(Rgba colour);
    // Source-over of colour with the given coverage (0..1) onto one pixel.
    void Blend(int x, int y, Rgba colour, float coverage = 1.0f);

    void Rect(float x0, float y0, float x1, float y1, Rgba colour);
    // The border of a rectangle, thickness pixels wide, inside its bounds.
    void Frame(float x0, float y0, float x1, float y1, float thickness, Rgba colour);
    void Disc(float cx, float cy, float radius, Rgba colour);
    void Ring(float cx, float cy, float radius, float thickness, Rgba colour);
    void Ellipse(float cx, float cy, float rx, float ry, Rgba colour);
    void Line(float x0, float y0, float x1, float y1, float width, Rgba colour);
    void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba colour);

    // The built-in 3 x 5 pixel font, letters shown upper-case; scale
    // multiplies every font pixel. (x, y) is the top-left of the first glyph.
    void Text(float x, float y, std::string_view text, int scale, Rgba colour);
    static int TextWidth(std::string_view text, int scale);
    static int TextHeight(int scale) { return 5 * scale; }
    // Text centred on (cx, cy), with a one-pixel dark outline so it reads on
    // any background.
    void Label(float cx, float cy, std::string_view text, int scale, Rgba colour);

    // Copies src unchanged (no blending) with its top-left at (x, y).
    void Copy(const Canvas& src, int x, int y);

private:
    int m_Width;
    int m_Height;
    std::vector<uint8_t> m_Pixels;
};

} // namespace zvart
