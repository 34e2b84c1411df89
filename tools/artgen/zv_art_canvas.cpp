/*
 * Draws anti-aliased shapes and small bitmap text into an RGBA byte picture. The shape methods
 * work out how much of each pixel they cover and hand that to Blend, which lays the colour over
 * what is already there, so the order of calls decides what ends up on top. Text draws its dots
 * through Rect, and Label builds on Text. Fill and Copy bypass Blend and overwrite, alpha
 * included. Pixel centres lie at .5, and drawing beyond the border is clipped.
 */
#include "tools/artgen/zv_art_canvas.h"

#include <algorithm>
#include <cmath>

namespace zvart {

namespace {

float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

uint8_t ToByte(float v)
{
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}

// Five rows of three bits, top row first, leftmost pixel in the high bit.
constexpr uint16_t Glyph(int r0, int r1, int r2, int r3, int r4)
{
    // The callers' digits are octal, one per row: 06 is binary 110, the left and middle dots. Row
    // 0 lands in bits 14 to 12 and row 4 in bits 2 to 0, the layout Text relies on.
    return uint16_t(r0 << 12 | r1 << 9 | r2 << 6 | r3 << 3 | r4);
}

uint16_t GlyphOf(char c)
{
    // Lower case shares the capitals' glyphs. Text looks up single bytes, so a multi-byte UTF-8
    // character becomes several blank cells.
    if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
    switch (c) {
    case '0': return Glyph(07, 05, 05, 05, 07);
    case '1': return Glyph(02, 06, 02, 02, 07);
    case '2': return Glyph(07, 01, 07, 04, 07);
    case '3': return Glyph(07, 01, 07, 01, 07);
    case '4': return Glyph(05, 05, 07, 01, 01);
    case '5': return Glyph(07, 04, 07, 01, 07);
    case '6': return Glyph(07, 04, 07, 05, 07);
    case '7': return Glyph(07, 01, 01, 02, 02);
    case '8': return Glyph(07, 05, 07, 05, 07);
    case '9': return Glyph(07, 05, 07, 01, 07);
    case 'A': return Glyph(02, 05, 07, 05, 05);
    case 'B': return Glyph(06, 05, 06, 05, 06);
    case 'C': return Glyph(03, 04, 04, 04, 03);
    case 'D': return Glyph(06, 05, 05, 05, 06);
    case 'E': return Glyph(07, 04, 06, 04, 07);
    case 'F': return Glyph(07, 04, 06, 04, 04);
    case 'G': return Glyph(03, 04, 05, 05, 03);
    case 'H': return Glyph(05, 05, 07, 05, 05);
    case 'I': return Glyph(07, 02, 02, 02, 07);
    case 'J': return Glyph(01, 01, 01, 05, 02);
    case 'K': return Glyph(05, 05, 06, 05, 05);
    case 'L': return Glyph(04, 04, 04, 04, 07);
    case 'M': return Glyph(05, 07, 07, 05, 05);
    case 'N': return Glyph(06, 05, 05, 05, 05);
    case 'O': return Glyph(02, 05, 05, 05, 02);
    case 'P': return Glyph(06, 05, 06, 04, 04);
    case 'Q': return Glyph(02, 05, 05, 06, 03);
    case 'R': return Glyph(06, 05, 06, 05, 05);
    case 'S': return Glyph(03, 04, 02, 01, 06);
    case 'T': return Glyph(07, 02, 02, 02, 02);
    case 'U': return Glyph(05, 05, 05, 05, 07);
    case 'V': return Glyph(05, 05, 05, 05, 02);
    case 'W': return Glyph(05, 05, 07, 07, 05);
    case 'X': return Glyph(05, 05, 02, 05, 05);
    case 'Y': return Glyph(05, 05, 02, 02, 02);
    case 'Z': return Glyph(07, 01, 02, 04, 07);
    case '.': return Glyph(00, 00, 00, 00, 02);
    case '/': return Glyph(01, 01, 02, 04, 04);
    case '-': return Glyph(00, 00, 07, 00, 00);
    case '%': return Glyph(05, 01, 02, 04, 05);
    case ':': return Glyph(00, 02, 00, 02, 00);
    case '+': return Glyph(00, 02, 07, 02, 00);
    case '!': return Glyph(02, 02, 02, 00, 02);
    case '?': return Glyph(06, 01, 02, 00, 02);
    default: return 0; // blank, also for "_"
    }
}

} // namespace

Rgba FromHsv(float hue, float saturation, float value, uint8_t alpha)
{
    // Only the fraction of the hue counts: 1.25 equals 0.25, and -0.25 equals 0.75.
    float h = (hue - std::floor(hue)) * 6.0f;
    int sector = int(h) % 6;
    float f = h - std::floor(h);
    float p = value * (1 - saturation);
    float q = value * (1 - saturation * f);
    float t = value * (1 - saturation * (1 - f));
    // Sector 0 is the preset. A hue of 0.25 at full saturation and value gives h 1.5, sector 1 and
    // q 0.5, so the result is 128, 255, 0.
    float r = value, g = t, b = p;
    switch (sector) {
    case 1: r = q, g = value, b = p; break;
    case 2: r = p, g = value, b = t; break;
    case 3: r = p, g = q, b = value; break;
    case 4: r = t, g = p, b = value; break;
    case 5: r = value, g = p, b = q; break;
    default: break;
    }
    return {ToByte(r), ToByte(g), ToByte(b), alpha};
}

Rgba Shade(Rgba colour, float factor)
{
    auto channel = [factor](uint8_t v) { return ToByte(v / 255.0f * factor); };
    return {channel(colour.r), channel(colour.g), channel(colour.b), colour.a};
}

Rgba WithAlpha(Rgba colour, uint8_t alpha)
{
    colour.a = alpha;
    return colour;
}

// A key gives the same hue on every run, in steps of 1/360 from 0 up to but not including 1;
// different keys may share one.
float HueOf(std::string_view key)
{
    uint32_t h = 2166136261u; // FNV-1a
    for (char c : key) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed, and the
        // hue would differ between platforms.
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return float(h % 360u) / 360.0f;
}

// Sizes below 1 become 1, so at least one pixel exists, and all start fully transparent. The
// buffer size is read from m_Width and m_Height, so the class must declare them ahead of m_Pixels.
Canvas::Canvas(int width, int height)
    : m_Width(std::max(width, 1)), m_Height(std::max(height, 1)),
      m_Pixels(size_t(m_Width) * size_t(m_Height) * 4, 0)
{
}

Rgba Canvas::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return {0, 0, 0, 0};
    const uint8_t* p = &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::Fill(Rgba colour)
{
    for (size_t i = 0; i < m_Pixels.size(); i += 4) {
        m_Pixels[i] = colour.r;
        m_Pixels[i + 1] = colour.g;
        m_Pixels[i + 2] = colour.b;
        m_Pixels[i + 3] = colour.a;
    }
}

// Source-over with colours that are not premultiplied. An opaque colour at coverage 0.5 on a clear
// pixel gives sa 0.5, da 0 and oa 0.5: its channels stay as they are and alpha becomes 128.
void Canvas::Blend(int x, int y, Rgba colour, float coverage)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    // Clamping lets the shapes pass raw edge distances, negative outside and above 1 inside.
    // Returning at zero also keeps oa, the divisor below, above zero.
    float sa = colour.a / 255.0f * Clamp01(coverage);
    if (sa <= 0.0f)
        return;
    uint8_t* p = &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
    float da = p[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    auto mix = [&](uint8_t s, uint8_t d) { return ToByte((s / 255.0f * sa + d / 255.0f * da * (1 - sa)) / oa); };
    p[0] = mix(colour.r, p[0]);
    p[1] = mix(colour.g, p[1]);
    p[2] = mix(colour.b, p[2]);
    p[3] = ToByte(oa);
}

void Canvas::Rect(float x0, float y0, float x1, float y1, Rgba colour)
{
    if (x1 < x0)
        std::swap(x0, x1);
    if (y1 < y0)
        std::swap(y0, y1);
    int ix0 = std::max(0, int(std::floor(x0)));
    int iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(m_Width, int(std::ceil(x1)));
    int iy1 = std::min(m_Height, int(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        // Coverage is the overlapped height times the overlapped width: an x range of 1.25 to 2.5
        // gives column 1 a share of 0.75 and column 2 a share of 0.5.
        float cy = std::min(y1, float(y + 1)) - std::max(y0, float(y));
        for (int x = ix0; x < ix1; ++x) {
            float cx = std::min(x1, float(x + 1)) - std::max(x0, float(x));
            Blend(x, y, colour, cx * cy);
        }
    }
}

void Canvas::Frame(float x0, float y0, float x1, float y1, float thickness, Rgba colour)
{
    Rect(x0, y0, x1, y0 + thickness, colour);
    Rect(x0, y1 - thickness, x1, y1, colour);
    // The sides stop short of the top and bottom bars so that the corners are not blended twice,
    // which would show with a translucent colour.
    Rect(x0, y0 + thickness, x0 + thickness, y1 - thickness, colour);
    Rect(x1 - thickness, y0 + thickness, x1, y1 - thickness, colour);
}

void Canvas::Disc(float cx, float cy, float radius, Rgba colour)
{
    Ellipse(cx, cy, radius, radius, colour);
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgba colour)
{
    if (rx <= 0 || ry <= 0)
        return;
    int x0 = int(std::floor(cx - rx - 1)), x1 = int(std::ceil(cx + rx + 1));
    int y0 = int(std::floor(cy - ry - 1)), y1 = int(std::ceil(cy + ry + 1));
    float r = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // In these scaled units the outline lies at distance 1. Multiplying by the smaller
            // radius turns that into pixels, exactly for a circle and roughly for a stretched
            // ellipse.
            float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            float d = std::sqrt(dx * dx + dy * dy) * r;
            // A centre on the outline gets 0.5; for a circle, half a pixel further in gives 1 and
            // half a pixel further out gives 0.
            Blend(x, y, colour, r - d + 0.5f);
        }
    }
}

void Canvas::Ring(float cx, float cy, float radius, float thickness, Rgba colour)
{
    int x0 = int(std::floor(cx - radius - 1)), x1 = int(std::ceil(cx + radius + 1));
    int y0 = int(std::floor(cy - radius - 1)), y1 = int(std::ceil(cy + radius + 1));
    float half = thickness / 2;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // The radius is the outer edge: with radius 10 and thickness 4 the band is centred on
            // 8 and runs from 6 to 10.
            float d = std::fabs(std::sqrt(dx * dx + dy * dy) - (radius - half));
            Blend(x, y, colour, half - d + 0.5f);
        }
    }
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, Rgba colour)
{
    float half = width / 2;
    int bx0 = int(std::floor(std::min(x0, x1) - half - 1)), bx1 = int(std::ceil(std::max(x0, x1) + half + 1));
    int by0 = int(std::floor(std::min(y0, y1) - half - 1)), by1 = int(std::ceil(std::max(y0, y1) + half + 1));
    float vx = x1 - x0, vy = y1 - y0;
    float len2 = vx * vx + vy * vy;
    for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // t is the nearest point on the segment, 0 at the start and 1 at the end. Clamping it
            // rounds the ends, and a zero-length line becomes a dot instead of dividing by zero.
            float t = len2 > 0 ? Clamp01((px * vx + py * vy) / len2) : 0.0f;
            float dx = px - t * vx, dy = py - t * vy;
            Blend(x, y, colour, half - std::sqrt(dx * dx + dy * dy) + 0.5f);
        }
    }
}

void Canvas::Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Rgba colour)
{
    int bx0 = std::max(0, int(std::floor(std::min({x0, x1, x2}))));
    int bx1 = std::min(m_Width - 1, int(std::ceil(std::max({x0, x1, x2}))));
    int by0 = std::max(0, int(std::floor(std::min({y0, y1, y2}))));
    int by1 = std::min(m_Height - 1, int(std::ceil(std::max({y0, y1, y2}))));
    // Twice the signed area. Dividing the weights by it cancels the sign, so either corner order
    // works; corners on one line draw nothing.
    float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (area == 0)
        return;
    // Four by four samples per pixel give the coverage of the edges.
    for (int y = by0; y <= by1; ++y) {
        for (int x = bx0; x <= bx1; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
                    float w0 = ((x1 - px) * (y2 - py) - (x2 - px) * (y1 - py)) / area;
                    float w1 = ((x2 - px) * (y0 - py) - (x0 - px) * (y2 - py)) / area;
                    float w2 = 1 - w0 - w1;
                    inside += (w0 >= 0 && w1 >= 0 && w2 >= 0) ? 1 : 0;
                }
            }
            Blend(x, y, colour, inside / 16.0f);
        }
    }
}

int Canvas::TextWidth(std::string_view text, int scale)
{
    // A glyph takes three columns and a gap, and the last gap is dropped: two characters at scale
    // 2 are 2 * 4 * 2 - 2 = 14 wide.
    return text.empty() ? 0 : int(text.size()) * 4 * scale - scale;
}

void Canvas::Text(float x, float y, std::string_view text, int scale, Rgba colour)
{
    int ox = int(std::lround(x)), oy = int(std::lround(y));
    for (size_t i = 0; i < text.size(); ++i) {
        uint16_t bits = GlyphOf(text[i]);
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (!(bits >> ((4 - row) * 3 + (2 - col)) & 1))
                    continue;
                int px = ox + (int(i) * 4 + col) * scale, py = oy + row * scale;
                Rect(float(px), float(py), float(px + scale), float(py + scale), colour);
            }
        }
    }
}

void Canvas::Label(float cx, float cy, std::string_view text, int scale, Rgba colour)
{
    float x = std::round(cx - TextWidth(text, scale) / 2.0f);
    float y = std::round(cy - TextHeight(scale) / 2.0f);
    // The outline is the text drawn eight times, shifted by one pixel whatever the scale, so the
    // real colour has to come last.
    Rgba outline = {20, 20, 20, colour.a};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                Text(x + dx, y + dy, text, scale, outline);
    Text(x, y, text, scale, colour);
}

// Clear source pixels also erase what was there, and half-transparent edges keep their exact
// bytes. Parts that fall outside the target are dropped.
void Canvas::Copy(const Canvas& src, int x, int y)
{
    for (int sy = 0; sy < src.m_Height; ++sy) {
        int ty = y + sy;
        if (ty < 0 || ty >= m_Height)
            continue;
        for (int sx = 0; sx < src.m_Width; ++sx) {
            int tx = x + sx;
            if (tx < 0 || tx >= m_Width)
                continue;
            const uint8_t* s = &src.m_Pixels[(size_t(sy) * size_t(src.m_Width) + size_t(sx)) * 4];
            uint8_t* d = &m_Pixels[(size_t(ty) * size_t(m_Width) + size_t(tx)) * 4];
            std::copy(s, s + 4, d);
        }
    }
}

} // namespace zvart
