/*
 * Paints icons, frames, buttons, buildings and similar pictures from a few shapes, sized in
 * fractions of the canvas with lower limits in pixels. Each painter reads the colour, argument,
 * name variables and frame data of its Pic and draws on that Pic's canvas, keeping nothing between
 * calls. Many start with a bordered box from Boxed and end with a text or family number. Within a
 * painter the order of calls is the stacking order, so captions come after the areas they must
 * stay readable on.
 */
#include "tools/artgen/zv_art_looks_internal.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zvart::looks {

namespace {

// Leaves a one-pixel margin untouched around the box. The border is 5 percent of the shorter side
// but at least 1.5 pixels: 5 on a 100-pixel picture, 1.5 on one of 20.
void Boxed(Pic& p, Rgba fill)
{
    p.c.Rect(1, 1, p.w - 1, p.h - 1, fill);
    p.c.Frame(1, 1, p.w - 1, p.h - 1, std::max(1.5f, std::min(p.w, p.h) * 0.05f), Shade(fill, 0.55f));
}

// Each of the five triangles has its tip at r and its base corners at 0.4 r, 36 degrees to either
// side, so neighbours share a corner. The first points up, as y grows downwards.
void StarShape(Canvas& c, float cx, float cy, float r, Rgba colour)
{
    for (int i = 0; i < 5; ++i) {
        float a = -kPi / 2 + 2 * kPi * float(i) / 5;
        float l = a - kPi / 5, rr = a + kPi / 5;
        c.Triangle(cx + std::cos(a) * r, cy + std::sin(a) * r, cx + std::cos(l) * r * 0.4f,
                   cy + std::sin(l) * r * 0.4f, cx + std::cos(rr) * r * 0.4f, cy + std::sin(rr) * r * 0.4f, colour);
    }
    // The triangles leave the middle open, and this disc closes it.
    c.Disc(cx, cy, r * 0.42f, colour);
}

} // namespace

// FitText draws nothing when the text does not fit, so a very small icon is just a coloured
// square.
void Icon(Pic& p)
{
    Boxed(p, p.colour);
    FitText(p.c, p.text(), p.w / 2, p.h / 2, p.w - 6, p.h - 6, kWhite);
}

void Frame(Pic& p)
{
    // Only the border: whatever the frame marks stays visible through it.
    p.c.Frame(1, 1, p.w - 1, p.h - 1, std::max(2.0f, std::min(p.w, p.h) * 0.06f), p.colour);
}

// The fill is translucent and only the border keeps the full colour, so what lies beneath stays
// visible.
void Grid(Pic& p)
{
    p.c.Rect(1, 1, p.w - 1, p.h - 1, WithAlpha(p.colour, 80));
    p.c.Frame(1, 1, p.w - 1, p.h - 1, 2, p.colour);
}

void Slot(Pic& p)
{
    // Drawn over the item icon, so the centre stays clear.
    p.c.Frame(2, 2, p.w - 2, p.h - 2, 3, p.colour);
    // The text starts at 5, just past the frame, which begins at 2 and is 3 wide.
    p.c.Text(5, 5, Marked('S', FamilyNumber(p)), 1, p.colour);
}

void Quality(Pic& p)
{
    static const Rgba kQuality[] = {{120, 120, 120, 255}, {185, 185, 185, 255}, {60, 180, 80, 255},
                                    {60, 120, 230, 255},  {170, 80, 220, 255},  {240, 150, 30, 255}};
    int q = p.item.var("q", 0);
    // Entry 0 is the grey for an absent or unknown quality, and the check also keeps the index
    // within the table. A q of 2 gives green with "Q2"; 0 or 7 gives grey with a question mark.
    Boxed(p, kQuality[q >= 1 && q <= 5 ? q : 0]);
    if (q >= 1 && q <= 5)
        p.c.Text(p.w - 12, p.h - 9, Marked('Q', std::to_string(q)), 1, kWhite);
    else
        FitText(p.c, "?", p.w / 2, p.h / 2, p.w * 0.5f, p.h * 0.5f, kWhite);
}

void Blank(Pic&)
{
    // Fully transparent: an invisible button's picture.
}

void White(Pic& p)
{
    // Every texel opaque white: quads drawn from it show their vertex colour.
    p.c.Fill(kWhite);
}

void Coin(Pic& p)
{
    float r = std::min(p.w, p.h) * 0.46f;
    p.c.Disc(p.w / 2, p.h / 2, r, p.colour);
    p.c.Ring(p.w / 2, p.h / 2, r, std::max(1.5f, r * 0.15f), Shade(p.colour, 0.6f));
    // The initial of the last real word: "itembase_gold" shows G.
    std::string initial = "?";
    std::string t = p.text();
    // Walks the words from the last to the first and skips those of a single character. For "gold
    // 5" the "5" is passed over, end moves to 4, and "gold" supplies the initial. If no word is
    // long enough, the question mark stays.
    for (size_t end = t.size(); end > 0;) {
        size_t start = t.rfind(' ', end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        if (end - start > 1) {
            initial = t.substr(start, 1);
            break;
        }
        // Steps over the blank before the word. The test keeps the unsigned value from wrapping
        // below zero, and 0 ends the loop.
        end = start > 0 ? start - 1 : 0;
    }
    FitText(p.c, initial, p.w / 2, p.h / 2, r, r, kWhite);
}

// The number's box is 0.3 of the size, so that it fits on the solid middle, which is about 0.4 of
// the shorter side across.
void Star(Pic& p)
{
    StarShape(p.c, p.w / 2, p.h / 2 + 1, std::min(p.w, p.h) * 0.48f, p.colour);
    FitText(p.c, FamilyNumber(p), p.w / 2, p.h / 2 + 1, p.w * 0.3f, p.h * 0.3f, kDark);
}

void Tick(Pic& p)
{
    float w = p.w, h = p.h, lw = std::max(2.0f, w * 0.14f);
    p.c.Line(w * 0.15f, h * 0.55f, w * 0.4f, h * 0.8f, lw, p.colour);
    p.c.Line(w * 0.4f, h * 0.8f, w * 0.88f, h * 0.2f, lw, p.colour);
}

void Fork(Pic& p)
{
    float w = p.w, h = p.h, lw = std::max(2.0f, w * 0.14f);
    p.c.Line(w * 0.18f, h * 0.18f, w * 0.82f, h * 0.82f, lw, p.colour);
    p.c.Line(w * 0.82f, h * 0.18f, w * 0.18f, h * 0.82f, lw, p.colour);
}

// The light band goes under the text so that it does not pale the letters.
void Banner(Pic& p)
{
    Boxed(p, p.colour);
    p.c.Rect(3, 3, p.w - 3, p.h * 0.3f, WithAlpha(kWhite, 50));
    FitText(p.c, p.text(), p.w / 2, p.h / 2, p.w - 8, p.h - 6, kWhite);
}

void Badge(Pic& p)
{
    Banner(p);
}

void Stencil(Pic& p)
{
    // Opaque inside, clear outside: a clipping stencil with an alpha test.
    p.c.Disc(p.w / 2, p.h / 2, std::min(p.w, p.h) * 0.48f, kWhite);
}

void Disc(Pic& p)
{
    p.c.Disc(p.w / 2, p.h / 2, std::min(p.w, p.h) * 0.49f, p.colour);
}

// The border is set in by 4 percent of the shorter side, at least 3 pixels: a 500 by 200 panel
// gets an inset of 8 and a border of 4. Without an argument the caption of the name is shown; only
// "none" suppresses it.
void Panel(Pic& p)
{
    p.c.Fill(Shade(p.colour, 0.45f));
    float inset = std::max(3.0f, std::min(p.w, p.h) * 0.04f);
    p.c.Frame(inset, inset, p.w - inset, p.h - inset, std::max(2.0f, inset / 2), p.colour);
    if (p.arg != "none") // a panel others write their text on
        FitText(p.c, p.text(), p.w / 2, p.h / 2, p.w * 0.8f, p.h * 0.5f, kWhite);
}

void Button(Pic& p)
{
    Boxed(p, p.colour);
    p.c.Rect(3, 3, p.w - 3, p.h * 0.45f, WithAlpha(kWhite, 60));
}

// The shoulders are an ellipse centred near the lower edge, of which only the upper part lies on
// the canvas. They are drawn after the box and so cover part of its bottom border.
void Head(Pic& p)
{
    Boxed(p, Shade(p.colour, 0.6f));
    p.c.Ellipse(p.w / 2, p.h * 0.95f, p.w * 0.34f, p.h * 0.3f, {230, 230, 230, 255});
    p.c.Disc(p.w / 2, p.h * 0.42f, std::min(p.w, p.h) * 0.2f, {230, 230, 230, 255});
}

void Charmap(Pic& p)
{
    // Cells of the picture's height, characters from "." on: ". / 0 1 .. 9".
    int cell = int(p.h);
    // The height must be at least 1, as it is the divisor. All digits appear only if the picture
    // is at least 12 cells wide, since "0" is in the third cell and "9" in the twelfth.
    int cells = int(p.w) / cell;
    int scale = std::max(1, (cell - 8) / 5);
    for (int i = 0; i < cells; ++i) {
        std::string ch(1, char('.' + i));
        p.c.Label(float(i * cell) + cell / 2.0f, cell / 2.0f, ch, scale, p.colour);
    }
}

void Building(Pic& p)
{
    float w = p.w, h = p.h;
    Boxed(p, p.colour);
    p.c.Rect(w * 0.2f, h * 0.18f, w * 0.8f, h * 0.55f, Shade(p.colour, 1.2f));
    p.c.Rect(w * 0.42f, h * 0.7f, w * 0.58f, h - 2, kDark);
    // One more crack per life stage: frame 1 is whole.
    static const float kCracks[][2] = {{0.12f, 0.1f}, {0.88f, 0.15f}, {0.2f, 0.92f}, {0.75f, 0.6f},
                                       {0.5f, 0.08f}, {0.1f, 0.5f}};
    // The frame index counts from 0, so the first frame gets no cracks. The limit of 6 is the
    // number of start points in the table.
    int cracks = std::min(p.item.frameIndex, 6);
    for (int i = 0; i < cracks; ++i) {
        float x = kCracks[i][0] * w, y = kCracks[i][1] * h;
        // The signs turn a crack towards the middle from whichever edge it starts at. On a 100 by
        // 100 picture the first runs from (12, 10) over (24, 17.2) and (28.8, 30.4) to (39.6,
        // 35.2).
        float sx = x < w / 2 ? 1.0f : -1.0f, sy = y < h / 2 ? 1.0f : -1.0f;
        float step = std::min(w, h) * 0.12f;
        p.c.Line(x, y, x + sx * step, y + sy * step * 0.6f, 1.6f, kDark);
        p.c.Line(x + sx * step, y + sy * step * 0.6f, x + sx * step * 1.4f, y + sy * step * 1.7f, 1.6f, kDark);
        p.c.Line(x + sx * step * 1.4f, y + sy * step * 1.7f, x + sx * step * 2.3f, y + sy * step * 2.1f, 1.6f,
                 kDark);
    }
    // Comes last so that no crack crosses the number, which sits in the middle of the lighter
    // area.
    FitText(p.c, FamilyNumber(p), w / 2, h * 0.37f, w * 0.5f, h * 0.3f, kWhite);
}

void Pickup(Pic& p)
{
    float w = p.w, h = p.h;
    Boxed(p, p.colour);
    p.c.Line(3, 3, w - 3, h - 3, 1.5f, Shade(p.colour, 0.6f));
    p.c.Line(w - 3, 3, 3, h - 3, 1.5f, Shade(p.colour, 0.6f));
    FitText(p.c, FamilyNumber(p), w / 2, h / 2, w - 4, h * 0.5f, kWhite);
}

void Door(Pic& p)
{
    float w = p.w, h = p.h;
    Boxed(p, p.colour);
    p.c.Rect(w * 0.15f, h * 0.2f, w * 0.85f, h - 2, kDark);
    // Uses the bare index instead of t(), so that frame 0 is fully closed. With four frames the
    // values are 0, 0.25, 0.5 and 0.75, and the last frame still shows a narrow strip of each
    // leaf. Without frames the door is closed.
    float open = p.item.frameCount > 0 ? float(p.item.frameIndex) / float(p.item.frameCount) : 0.0f;
    // Two leaves of 0.35 w exactly cover the opening of 0.7 w when closed.
    float leaf = w * 0.35f * (1 - open);
    p.c.Rect(w * 0.15f, h * 0.2f, w * 0.15f + leaf, h - 2, Shade(p.colour, 0.8f));
    p.c.Rect(w * 0.85f - leaf, h * 0.2f, w * 0.85f, h - 2, Shade(p.colour, 0.8f));
    p.c.Text(2, 2, FamilyNumber(p), 1, kWhite);
}

void Overlay(Pic& p)
{
    // White, so the view's team tint gives its colour.
    Rgba white = {255, 255, 255, 170};
    p.c.Frame(2, 2, p.w - 2, p.h - 2, std::max(3.0f, p.w * 0.08f), white);
    p.c.Rect(p.w * 0.3f, p.h * 0.08f, p.w * 0.7f, p.h * 0.25f, white);
}

void Flag(Pic& p)
{
    float w = p.w, h = p.h;
    p.c.Line(w * 0.2f, h * 0.1f, w * 0.2f, h * 0.95f, 2, kDark);
    p.c.Rect(w * 0.22f, h * 0.12f, w * 0.88f, h * 0.5f, p.colour);
    FitText(p.c, FamilyNumber(p), w * 0.55f, h * 0.31f, w * 0.6f, h * 0.3f, kWhite);
}

void Part(Pic& p)
{
    float cx = p.w / 2, cy = p.h / 2, r = std::min(p.w, p.h) * 0.45f;
    // Half a turn is enough for a full cycle, because a bar looks the same after 180 degrees. Four
    // frames turn it by 45 degrees each.
    float a = kPi * float(p.item.frameIndex) / float(std::max(1, p.item.frameCount));
    p.c.Line(cx - std::cos(a) * r, cy - std::sin(a) * r, cx + std::cos(a) * r, cy + std::sin(a) * r, 3, p.colour);
    p.c.Disc(cx, cy, r * 0.25f, Shade(p.colour, 0.6f));
}

void Conveyer(Pic& p)
{
    // The count comes first because at() throws when the variable is absent; such an item runs
    // horizontally.
    bool vertical = p.item.vars.count("d") && p.item.vars.at("d") == "vl";
    p.c.Fill({70, 70, 76, 255});
    // Slats are 8 pixels apart and move 4 per frame, so two frames make a cycle: slats at 0, 8, 16
    // and then at 4, 12, 20.
    float shift = float(p.item.frameIndex) * 4;
    float len = vertical ? p.h : p.w;
    for (float s = -8 + shift; s < len + 8; s += 8) {
        if (vertical)
            p.c.Rect(2, s, p.w - 2, s + 3, p.colour);
        else
            p.c.Rect(s, 2, s + 3, p.h - 2, p.colour);
    }
}

void Crystal(Pic& p)
{
    float w = p.w, h = p.h;
    p.c.Triangle(w / 2, h * 0.05f, w * 0.15f, h * 0.4f, w * 0.85f, h * 0.4f, Shade(p.colour, 1.25f));
    p.c.Triangle(w * 0.15f, h * 0.4f, w * 0.85f, h * 0.4f, w / 2, h * 0.95f, p.colour);
    // The glint wanders from the upper left towards the lower right over the frames. Without
    // frames it rests at 0.42 of the width and 0.39 of the height.
    float t = p.item.frameCount > 0 ? float(p.item.frameIndex) / float(p.item.frameCount) : 0.3f;
    p.c.Disc(w * (0.3f + 0.4f * t), h * (0.3f + 0.3f * t), std::min(w, h) * 0.06f, kWhite);
}

} // namespace zvart::looks
