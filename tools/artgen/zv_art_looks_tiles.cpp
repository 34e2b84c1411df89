/*
 * Paints the ground and terrain tiles, plus wall, digging and fire pictures, from plain shapes
 * instead of image files. The tile painters work in a square cell whose coordinates run from 0 to
 * 1, so one drawing serves any tile size. PaintTerrainTile chooses by the flags of the terrain row
 * first and by words in its label after that, while PaintGroundTile chooses by gid range alone.
 * The set painters give each gid a fresh canvas and then place it in the padded set at index gid -
 * 1. The remaining painters draw straight onto the picture's own canvas and take their movement
 * from the frame index.
 */
#include "tools/artgen/zv_art_looks_internal.h"

#include "tools/artgen/zv_art_tiles.h"
#include "tools/artgen/zv_art_tileset_pad.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zvart {

namespace {

using looks::kDark;
using looks::kPi;

// The water types in the order the lattice map cycles them.
const int kWaterCycle[] = {71, 72, 73, 74, 75, 117, 118, 119};

// Searching backwards from position 0 can only match at the very start, so "dark_brick" starts
// with "dark_" but "a_dark_brick" does not, and the rest of the string is not scanned.
bool StartsWith(const std::string& s, const char* head)
{
    return s.rfind(head, 0) == 0;
}

// A plain substring test, not a word test: the part may sit anywhere, even inside a longer word.
// The order in which callers ask therefore decides which picture a label with several matches
// gets.
bool Has(const std::string& s, const char* part)
{
    return s.find(part) != std::string::npos;
}

// A square area of a canvas that is drawn in fractions of its side. It only refers to the canvas,
// which must outlive it. Positions and radii scale with s, but stroke widths are passed on in
// pixels, so lines keep their thickness at any tile size. Nothing here clips to the cell: a
// fraction below 0 or above 1 lands outside it.
struct Cell {
    Canvas& c;
    float x, y, s; // top-left and size

    void rect(float x0, float y0, float x1, float y1, Rgba col) { c.Rect(x + x0 * s, y + y0 * s, x + x1 * s, y + y1 * s, col); }
    void line(float x0, float y0, float x1, float y1, float w, Rgba col)
    {
        c.Line(x + x0 * s, y + y0 * s, x + x1 * s, y + y1 * s, w, col);
    }
    void disc(float cx, float cy, float r, Rgba col) { c.Disc(x + cx * s, y + cy * s, r * s, col); }
    void ring(float cx, float cy, float r, float t, Rgba col) { c.Ring(x + cx * s, y + cy * s, r * s, t, col); }
    void fill(Rgba col) { rect(0, 0, 1, 1, col); }
    // The seed fixes the pattern, so a tile looks the same in each run. Dots are 1.5 pixels wide
    // whatever the cell size, hence the division by s. One that starts close to the right or
    // bottom edge reaches past the cell.
    void speckle(uint32_t seed, int count, Rgba col)
    {
        ArtRandom rng{seed};
        for (int i = 0; i < count; ++i) {
            float px = rng.unit(), py = rng.unit();
            rect(px, py, px + 1.5f / s, py + 1.5f / s, col);
        }
    }
};

// Four rows of a quarter cell each, with the mortar fill showing through as joints. Odd rows are
// shifted by half a brick.
void Bricks(Cell& k, Rgba mortar, Rgba brick)
{
    k.fill(mortar);
    for (int row = 0; row < 4; ++row) {
        float y0 = row * 0.25f + 0.03f, y1 = y0 + 0.19f;
        float shift = row % 2 ? 0.25f : 0.0f;
        // Starting at -0.25 gives even rows a half brick at both edges: 0 to 0.22, 0.28 to 0.72
        // and 0.78 to 1. The clamping keeps them inside the cell, which matters in Brick, where
        // many cells share one canvas, and the halves join up with those of the next tile.
        for (float x0 = -0.25f + shift; x0 < 1; x0 += 0.5f)
            k.rect(std::max(0.0f, x0 + 0.03f), y0, std::min(1.0f, x0 + 0.47f), y1, brick);
    }
}

// The border is set in by one pixel rather than by a fraction, so it stays thin on large tiles;
// the four rivets do scale with the cell.
void Metal(Cell& k, Rgba plate)
{
    k.fill(plate);
    k.c.Frame(k.x + 1, k.y + 1, k.x + k.s - 1, k.y + k.s - 1, 1.5f, Shade(plate, 0.6f));
    for (float cx : {0.2f, 0.8f})
        for (float cy : {0.2f, 0.8f})
            k.disc(cx, cy, 0.06f, Shade(plate, 1.35f));
}

// Expects a phase from 0 to 7. Phase 8 would shift by 0.5, a full wave length, and look like phase
// 0 again, which is what makes the cycle run on without a jump.
void Water(Cell& k, int phase)
{
    k.fill({40, 90, 190, 255});
    for (int i = 0; i < 3; ++i) {
        float y = 0.2f + 0.3f * float(i);
        // Eight phases move the waves through one wave length (half a tile).
        float shift = float(phase) / 8.0f * 0.5f;
        // The strokes begin left of the cell so that its left edge is covered at each shift: phase
        // 7 shifts by 0.4375, and the stroke starting at -0.0625 still reaches in to 0.1875.
        for (float x0 = -1 + shift; x0 < 1; x0 += 0.5f)
            k.line(x0, y, x0 + 0.25f, y - 0.06f, 1.2f, {150, 200, 255, 220});
    }
}

// Open leaves only two side posts, and the vertical flag has no effect then. Closed gives five
// bars, from 0.1 to 0.9 in steps of 0.2, with gaps as wide as the bars. The gaps are not painted,
// so whatever was drawn before, such as water, shows between them.
void Bars(Cell& k, Rgba colour, bool open, bool vertical)
{
    if (open) {
        k.rect(0, 0, 0.12f, 1, colour);
        k.rect(0.88f, 0, 1, 1, colour);
        return;
    }
    for (float t = 0.1f; t < 1; t += 0.2f) {
        if (vertical)
            k.rect(t, 0, t + 0.1f, 1, colour);
        else
            k.rect(0, t, 1, t + 0.1f, colour);
    }
}

// Directions count clockwise from 1 for up to 4 for left, as DirectionOf returns them. With 0 both
// components are zero and the head shrinks to a single point, so no direction is shown.
void Arrow(Cell& k, int dir, Rgba colour)
{
    float dx = dir == 2 ? 1.0f : (dir == 4 ? -1.0f : 0.0f), dy = dir == 1 ? -1.0f : (dir == 3 ? 1.0f : 0.0f);
    k.line(0.5f - dx * 0.3f, 0.5f - dy * 0.3f, 0.5f + dx * 0.3f, 0.5f + dy * 0.3f, 2, colour);
    // The head's base corners lie to both sides of the shaft, along the vector at right angles to
    // it. For direction 2 the tip is at (0.9, 0.5) and the corners are at (0.65, 0.7) and (0.65,
    // 0.3).
    k.c.Triangle(k.x + (0.5f + dx * 0.4f) * k.s, k.y + (0.5f + dy * 0.4f) * k.s,
                 k.x + (0.5f + dx * 0.15f - dy * 0.2f) * k.s, k.y + (0.5f + dy * 0.15f + dx * 0.2f) * k.s,
                 k.x + (0.5f + dx * 0.15f + dy * 0.2f) * k.s, k.y + (0.5f + dy * 0.15f - dx * 0.2f) * k.s, colour);
}

// The first match wins, so a label with both "up" and "left" counts as up. 0 means that no
// direction was found, and callers have to cope with it.
int DirectionOf(const std::string& label)
{
    if (Has(label, "up"))
        return 1;
    if (Has(label, "right"))
        return 2;
    if (Has(label, "down"))
        return 3;
    if (Has(label, "left"))
        return 4;
    return 0;
}

// Ground textures by word of the terrain label.
bool PlainGround(Cell& k, const std::string& label, int gid)
{
    // The order of the rows is a priority, because a label takes the colours of the first word it
    // contains.
    static const struct {
        const char* word;
        Rgba base, dots;
    } kGrounds[] = {
        {"grass", {70, 140, 60, 255}, {110, 180, 80, 255}},  {"sand", {200, 180, 120, 255}, {170, 150, 95, 255}},
        {"dirt", {130, 95, 60, 255}, {100, 70, 45, 255}},    {"rubble", {120, 115, 110, 255}, {80, 75, 70, 255}},
        {"snow", {235, 240, 245, 255}, {200, 210, 225, 255}}, {"ice", {180, 225, 240, 255}, {240, 250, 255, 255}},
        {"ash", {80, 78, 76, 255}, {60, 58, 56, 255}},       {"stone", {140, 140, 145, 255}, {105, 105, 110, 255}},
        {"moss", {95, 120, 80, 255}, {70, 95, 60, 255}},     {"mud", {90, 65, 40, 255}, {70, 50, 30, 255}},
        {"lava", {220, 80, 20, 255}, {255, 190, 60, 255}},   {"acid", {150, 200, 40, 255}, {210, 240, 90, 255}},
        {"fire", {190, 60, 20, 255}, {255, 150, 30, 255}},   {"stump", {130, 95, 60, 255}, {100, 70, 45, 255}},
    };
    for (const auto& g : kGrounds) {
        if (!Has(label, g.word))
            continue;
        k.fill(g.base);
        // Seeding by gid gives tiles of the same ground different dots, yet the same ones each
        // time. The product wraps in unsigned arithmetic, which is harmless for a seed.
        k.speckle(uint32_t(gid) * 7919u, 10, g.dots);
        // This asks the label, not the matched row: "grass_stump" takes its colours from the grass
        // row and still gets the stump on top.
        if (Has(label, "stump")) {
            k.disc(0.5f, 0.5f, 0.22f, {150, 110, 70, 255});
            k.ring(0.5f, 0.5f, 0.22f, 1.2f, {90, 60, 35, 255});
        }
        return true;
    }
    // The two dashes leave a gap of 0.2 between them and another 0.2 across the tile border, so
    // the centre line stays even when road tiles are stacked.
    if (Has(label, "road")) {
        k.fill({110, 110, 115, 255});
        k.rect(0.45f, 0.1f, 0.55f, 0.4f, {230, 220, 120, 255});
        k.rect(0.45f, 0.6f, 0.55f, 0.9f, {230, 220, 120, 255});
        return true;
    }
    if (Has(label, "tiles") || Has(label, "floor")) {
        k.fill({175, 170, 160, 255});
        k.rect(0, 0, 0.5f, 0.5f, {150, 145, 135, 255});
        k.rect(0.5f, 0.5f, 1, 1, {150, 145, 135, 255});
        return true;
    }
    if (Has(label, "plank")) {
        k.fill({160, 115, 70, 255});
        for (float y : {0.33f, 0.66f})
            k.rect(0, y, 1, y + 0.04f, {110, 75, 45, 255});
        return true;
    }
    // False promises that the cell is still untouched; the caller then paints its fallback colour.
    return false;
}

// Pictures of the types the view gives a meaning without a terrain row.
std::string KnownLabel(int gid)
{
    // The texts are made of the words PaintTerrainTile looks for. "water door open", for example,
    // leads to water with two open posts over it.
    switch (gid) {
    case 47: return "overlay roof";
    case 76: return "door open";
    case 77: return "door closed";
    case 82: case 83: return "sluice";
    case 88: return "building tile";
    case 103: return "overlay bridge";
    case 105: return "crumbled brick";
    case 150: return "drained floor";
    case 157: return "door open";
    case 158: return "door closed";
    case 163: return "water door open";
    case 164: return "water door closed";
    default: break;
    }
    if (gid >= 138 && gid <= 141)
        return "base marker";
    // A default string contains none of the words, so an unlisted gid ends up as the plain grey
    // square with its number.
    return std::string();
}

} // namespace

// The branches are ordered by priority and the first match wins: water flag, power line, then the
// label's words from special to general. Moving a branch can change the picture of labels that
// contain several of the words.
void PaintTerrainTile(Canvas& canvas, int gid, const ArtContext& context)
{
    // On a canvas that is not square only the top-left square is painted.
    int size = std::min(canvas.width(), canvas.height());
    Cell k{canvas, 0, 0, float(size)};
    // A table row takes precedence over KnownLabel, even if its label says nothing the painter
    // recognises.
    auto row = context.terrain.find(gid);
    std::string label = row != context.terrain.end() ? row->second.label : KnownLabel(gid);
    bool dark = StartsWith(label, "dark_");
    // The prefix is five characters long and is cut off here, so "dark_brick" picks its picture as
    // "brick"; the flag remembers to darken it at the end.
    if (dark)
        label = label.substr(5);
    int layer = row != context.terrain.end() ? row->second.layer : 0;

    // Upper-layer objects stand on a clear background, so the ground shows.
    if (row != context.terrain.end() && row->second.water) {
        int phase = 0;
        // The position in the cycle becomes the wave phase: gid 117 is at index 5 and gets phase
        // 5. A water type not in the list keeps phase 0. The bound must match the length of
        // kWaterCycle.
        for (int i = 0; i < 8; ++i)
            phase = kWaterCycle[i] == gid ? i : phase;
        Water(k, phase);
    } else if (row != context.terrain.end() && row->second.powerLine > 0) {
        k.fill({120, 115, 105, 255});
        Rgba wire = {250, 210, 40, 255};
        // 1 and 2 are the straight pieces, 3 to 6 the corners, and any higher value is a crossing.
        // The wires end at the middle of a cell edge, so those of neighbouring tiles meet.
        switch (row->second.powerLine) {
        case 1: k.line(0.5f, 0, 0.5f, 1, 3, wire); break;
        case 2: k.line(0, 0.5f, 1, 0.5f, 3, wire); break;
        case 3: k.line(0, 0.5f, 0.5f, 0.5f, 3, wire), k.line(0.5f, 0.5f, 0.5f, 1, 3, wire); break;
        case 4: k.line(1, 0.5f, 0.5f, 0.5f, 3, wire), k.line(0.5f, 0.5f, 0.5f, 1, 3, wire); break;
        case 5: k.line(1, 0.5f, 0.5f, 0.5f, 3, wire), k.line(0.5f, 0.5f, 0.5f, 0, 3, wire); break;
        case 6: k.line(0, 0.5f, 0.5f, 0.5f, 3, wire), k.line(0.5f, 0.5f, 0.5f, 0, 3, wire); break;
        default: k.line(0, 0.5f, 1, 0.5f, 3, wire), k.line(0.5f, 0, 0.5f, 1, 3, wire); break;
        }
    } else if (Has(label, "brick")) {
        Bricks(k, {150, 140, 130, 255}, {170, 70, 50, 255});
        if (Has(label, "crumbled"))
            k.line(0.1f, 0.2f, 0.9f, 0.8f, 2, kDark), k.line(0.7f, 0.1f, 0.3f, 0.9f, 2, kDark);
    } else if (Has(label, "steel") || (row != context.terrain.end() && row->second.metal && !Has(label, "gate"))) {
        // A metal row whose label contains "gate" is let past this branch to get its bars further
        // down, but "steel" in the label gives the plate even then.
        Metal(k, {150, 160, 170, 255});
    } else if (Has(label, "tree")) {
        // The trunk goes first because the crown, which reaches down to 0.8, has to cover its
        // upper end.
        k.rect(0.42f, 0.55f, 0.58f, 0.95f, {100, 70, 40, 255});
        k.disc(0.5f, 0.42f, 0.38f, {40, 110, 45, 255});
        k.disc(0.4f, 0.35f, 0.15f, {70, 150, 70, 255});
    } else if (Has(label, "bush")) {
        k.disc(0.32f, 0.6f, 0.25f, {60, 130, 50, 230});
        k.disc(0.68f, 0.6f, 0.25f, {60, 130, 50, 230});
        k.disc(0.5f, 0.38f, 0.27f, {80, 150, 60, 230});
    } else if (Has(label, "crate")) {
        k.rect(0.08f, 0.08f, 0.92f, 0.92f, {170, 120, 60, 255});
        k.line(0.12f, 0.12f, 0.88f, 0.88f, 2, {110, 75, 35, 255});
        k.line(0.88f, 0.12f, 0.12f, 0.88f, 2, {110, 75, 35, 255});
    } else if (Has(label, "barrel")) {
        k.c.Ellipse(k.x + 0.5f * k.s, k.y + 0.5f * k.s, 0.34f * k.s, 0.44f * k.s, {190, 40, 35, 255});
        k.rect(0.16f, 0.35f, 0.84f, 0.42f, {90, 20, 20, 255});
        k.rect(0.16f, 0.6f, 0.84f, 0.67f, {90, 20, 20, 255});
    } else if (Has(label, "bollard") || Has(label, "rock")) {
        k.disc(0.5f, 0.5f, Has(label, "rock") ? 0.44f : 0.22f, {125, 120, 115, 255});
        k.disc(0.42f, 0.4f, Has(label, "rock") ? 0.16f : 0.08f, {165, 160, 155, 255});
    } else if (Has(label, "gate") || Has(label, "door") || Has(label, "sluice")) {
        // Water has to come before the bars, since it fills the whole cell. Phase 0 keeps it
        // still.
        if (Has(label, "water"))
            Water(k, 0);
        bool open = Has(label, "open");
        Bars(k, Has(label, "city") ? Rgba{200, 170, 60, 255} : Rgba{95, 95, 105, 255}, open, Has(label, "slide"));
        if (Has(label, "frame"))
            k.c.Frame(k.x, k.y, k.x + k.s, k.y + k.s, 3, {95, 95, 105, 255});
    } else if (Has(label, "ramp")) {
        k.fill({150, 140, 120, 255});
        Arrow(k, DirectionOf(label), {60, 55, 45, 255});
    } else if (Has(label, "slit")) {
        Metal(k, {120, 125, 135, 255});
        // Up and down give a vertical slot; left, right and a label without a direction give a
        // horizontal one.
        int d = DirectionOf(label);
        if (d == 1 || d == 3)
            k.rect(0.45f, 0, 0.55f, 1, {20, 20, 20, 255});
        else
            k.rect(0, 0.45f, 1, 0.55f, {20, 20, 20, 255});
    } else if (Has(label, "fence")) {
        Rgba wood = {150, 110, 60, 255};
        // A label with a "v" loses the horizontal rail and one with an "h" the vertical rail, so
        // plain "fence" gets both and forms a cross. The letters count wherever they stand in the
        // label.
        if (!Has(label, "v"))
            k.rect(0, 0.42f, 1, 0.58f, wood);
        if (!Has(label, "h"))
            k.rect(0.42f, 0, 0.58f, 1, wood);
    } else if (Has(label, "marker") || Has(label, "barrier") || Has(label, "trigger")) {
        // The colour tests run in order, so a label with both "base" and "trigger" is blue. A
        // barrier without any of these words is orange.
        Rgba c = Has(label, "base") ? Rgba{60, 120, 230, 200}
                 : Has(label, "host") ? Rgba{220, 40, 200, 200}
                 : Has(label, "trigger") ? Rgba{230, 200, 40, 180} : Rgba{240, 130, 30, 200};
        k.c.Frame(k.x + 1, k.y + 1, k.x + k.s - 1, k.y + k.s - 1, 2, c);
        k.line(0.15f, 0.15f, 0.85f, 0.85f, 2, c);
        k.line(0.85f, 0.15f, 0.15f, 0.85f, 2, c);
    } else if (Has(label, "overlay")) {
        k.fill({150, 110, 70, 170});
        k.rect(0, 0.45f, 1, 0.55f, {110, 75, 45, 170});
    } else if (Has(label, "building")) {
        k.fill({120, 100, 90, 255});
        k.c.Frame(k.x + 1, k.y + 1, k.x + k.s - 1, k.y + k.s - 1, 2, {70, 55, 50, 255});
    } else if (!PlainGround(k, label, gid)) {
        // A type without a picture of its own.
        k.fill(layer == 2 ? Rgba{150, 90, 150, 200} : Rgba{128, 128, 128, 255});
    }
    // The veil lies over the whole square, including the clear background around objects. It comes
    // before the number, which therefore keeps its brightness.
    if (dark)
        k.fill({0, 0, 0, 100});
    std::string number = std::to_string(gid);
    canvas.Text(float(size - Canvas::TextWidth(number, 1) - 1), float(size - 6), number, 1, {255, 255, 255, 150});
}

// Gids 1 to 25 are five grounds in five variants each, followed by the animated tiles and the
// clouds. A gid outside these ranges gets nothing but its number, and phase matters to the
// animated tiles only.
void PaintGroundTile(Canvas& canvas, int gid, int phase)
{
    Cell k{canvas, 0, 0, float(std::min(canvas.width(), canvas.height()))};
    static const Rgba kBase[] = {{70, 140, 60, 255}, {200, 180, 120, 255}, {130, 95, 60, 255},
                                 {235, 240, 245, 255}, {70, 55, 50, 255}};
    // Indexed by the distance from kGroundFirstAnimated, so the animated range may not grow beyond
    // five tiles without new colours here.
    static const Rgba kAnim[] = {{40, 90, 190, 255}, {210, 70, 20, 255}, {140, 200, 40, 255},
                                 {70, 100, 70, 255}, {90, 60, 160, 255}};
    if (gid >= 1 && gid <= 25) {
        // Gid 13, for example, gives index 2, the third ground, and variant 2, which is shaded to
        // 0.92 and gets 42 dark dots.
        Rgba base = kBase[(gid - 1) / 5];
        int variant = (gid - 1) % 5;
        k.fill(Shade(base, 1.0f - 0.04f * float(variant)));
        k.speckle(uint32_t(gid) * 2654435761u, 30 + 6 * variant, Shade(base, 0.8f));
        // A different factor gives the light dots a seed of their own, so they do not simply
        // repeat the positions of the dark ones.
        k.speckle(uint32_t(gid) * 40503u, 12, Shade(base, 1.15f));
    } else if (gid >= kGroundFirstAnimated && gid <= kGroundLastAnimated) {
        Rgba base = kAnim[gid - kGroundFirstAnimated];
        k.fill(base);
        for (int i = 0; i < 4; ++i) {
            float y = 0.12f + 0.25f * float(i);
            // The remainder lets a frame index run past 7: phase 10 counts as 2 and shifts the
            // waves by 0.125.
            float shift = float(phase % 8) / 8.0f * 0.5f;
            for (float x = -0.5f + shift; x < 1; x += 0.5f)
                k.line(x, y, x + 0.25f, y - 0.04f, 2, Shade(base, 1.5f));
        }
    } else if (gid >= 31 && gid <= kGroundTiles) {
        // Clouds of the second ground: mostly clear.
        k.disc(0.4f, 0.5f, 0.3f, {255, 255, 255, 110});
        k.disc(0.65f, 0.45f, 0.25f, {255, 255, 255, 110});
    }
    std::string number = std::to_string(gid);
    canvas.Text(2, 2, number, 1, {255, 255, 255, 90});
}

namespace looks {

// The item's width and height are the size of one tile here, while p.c takes the whole set. The
// shapes may run over a tile's edge, so each tile is finished on its own canvas before it is
// placed.
void TerrainTiles(Pic& p)
{
    int tw = p.item.width, th = p.item.height;
    for (int gid = 1; gid <= kTerrainTiles; ++gid) {
        Canvas tile(tw, th);
        PaintTerrainClassTile(tile, gid, p.context);
        PlacePaddedTile(p.c, tile, gid - 1, kTerrainColumns);
    }
}

// Works like TerrainTiles; the animated grounds appear in their first phase.
void GroundTiles(Pic& p)
{
    int tw = p.item.width, th = p.item.height;
    for (int gid = 1; gid <= kGroundTiles; ++gid) {
        Canvas tile(tw, th);
        PaintGroundTile(tile, gid, 0);
        PlacePaddedTile(p.c, tile, gid - 1, kGroundColumns);
    }
}

// The picture is a single tile, so it is painted directly onto p.c. PaintGroundTile repeats its
// waves after eight frames.
void GroundAnim(Pic& p)
{
    // "ground%d_" frames animate the ground tile of gid number - 1.
    PaintGroundTile(p.c, p.item.var("n") - 1, p.item.frameIndex);
}

void Brick(Pic& p)
{
    // The wall pieces the views cut out of this picture (24-point cells):
    // (24, 192) the vertical and (48, 192) the horizontal piece of a growing
    // wall, (72, 240) the first picture of a crumbling brick.
    for (int y = 0; y + 24 <= int(p.h); y += 24) {
        for (int x = 0; x + 24 <= int(p.w); x += 24) {
            Cell k{p.c, float(x), float(y), 24};
            Bricks(k, {150, 140, 130, 255}, {170, 70, 50, 255});
            if (x == 24 && y == 192)
                k.rect(0.3f, 0, 0.7f, 1, {90, 90, 100, 255});
            if (x == 48 && y == 192)
                k.rect(0, 0.3f, 1, 0.7f, {90, 90, 100, 255});
            if (x == 72 && y == 240)
                k.line(0.1f, 0.2f, 0.9f, 0.8f, 2, kDark), k.line(0.7f, 0.1f, 0.3f, 0.9f, 2, kDark);
        }
    }
}

void Stripes(Pic& p)
{
    // Diagonal bands whose period divides the size, so the repeat is seamless.
    float period = std::min(p.w, p.h) / 4;
    for (int y = 0; y < int(p.h); ++y)
        for (int x = 0; x < int(p.w); ++x) {
            // x + y is constant along a diagonal, which makes the bands slant. With a side of 64
            // the period is 16: 8 pixels in the full colour, then 8 in the darker one.
            float t = std::fmod(float(x + y), period) / period;
            p.c.Blend(x, y, t < 0.5f ? p.colour : Shade(p.colour, 0.6f), 1.0f);
        }
    p.c.Rect(0, 0, p.w, p.h, {255, 255, 255, 40});
}

// Four quarters drift apart, sink and fade as t grows. An item without frames has t = 1 and shows
// the last stage, with about a fifth of the opacity left.
void Crumble(Pic& p)
{
    float t = p.t(), s = std::min(p.w, p.h);
    uint8_t a = uint8_t(255 * (1 - t * 0.8f));
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the column and the quotient the row. At t = 1 and s = 40 the pieces
        // move 8 pixels sideways, the upper ones 2 up and the lower ones 14 down, because 6 pixels
        // of fall are added to both.
        float dx = (i % 2 ? 1.0f : -1.0f) * t * s * 0.2f, dy = (i / 2 ? 1.0f : -1.0f) * t * s * 0.2f + t * s * 0.15f;
        float x = (i % 2) * s / 2 + dx, y = (i / 2) * s / 2 + dy;
        p.c.Rect(x + 1, y + 1, x + s / 2 - 1, y + s / 2 - 1, {170, 70, 50, a});
    }
}

// The pit and the circle of six crumbs grow together with t. On a square picture the crumbs stay
// just inside the rim, at 0.4 of the side against the pit's radius of 0.45.
void Dig(Pic& p)
{
    float t = p.t(), cx = p.w / 2, cy = p.h / 2;
    p.c.Fill({130, 95, 60, 255});
    p.c.Disc(cx, cy, std::min(p.w, p.h) * 0.45f * t, {60, 40, 25, 255});
    for (int i = 0; i < 6; ++i) {
        float a = 2 * kPi * float(i) / 6;
        p.c.Disc(cx + std::cos(a) * p.w * 0.4f * t, cy + std::sin(a) * p.h * 0.4f * t, 1.5f, {200, 170, 120, 255});
    }
}

void Fire(Pic& p)
{
    float w = p.w, h = p.h;
    for (int i = 0; i < 3; ++i) {
        // The frames cover one full sine wave, so the last leads back to the first, and the three
        // flames are a third of a wave apart. The lower limit of 1 avoids a division by zero for
        // items without frames.
        float phase = 2 * kPi * (float(p.item.frameIndex) / float(std::max(1, p.item.frameCount)) + float(i) / 3);
        // The tip moves between 0.15 and 0.35 of the height, counted from the top.
        float top = h * (0.15f + 0.2f * (0.5f + 0.5f * std::sin(phase)));
        float x = w * (0.2f + 0.3f * float(i));
        p.c.Triangle(x, top, x - w * 0.18f, h * 0.95f, x + w * 0.18f, h * 0.95f, {255, 120, 20, 230});
        p.c.Triangle(x, top + h * 0.25f, x - w * 0.09f, h * 0.95f, x + w * 0.09f, h * 0.95f, {255, 220, 80, 240});
    }
}

} // namespace looks

} // namespace zvart
