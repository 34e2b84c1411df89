/*
 * Paints vehicles, infantry and battle effects as simple shapes on the canvas of a Pic, guided by
 * its size, its colour and its table item. Painters share no state, and within a picture later
 * shapes cover earlier ones, so the call order is the layering. The item's frame is the number
 * used in the name, while frameIndex counts from 0 within the row's frame list. Figure turns a
 * frame number into pose, direction and step through InfantryRuns and hands them to FigureAt,
 * which Hostage calls directly.
 */
#include "tools/artgen/zv_art_looks_internal.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zvart::looks {

namespace {

// Leaves a margin of 2% of the shorter side at each edge: a 50 by 80 picture gives 24, one pixel
// less than half its width.
float Radius(const Pic& p)
{
    return std::min(p.w, p.h) * 0.48f;
}

// The silhouette of an aircraft with its nose up.
void PlaneShape(Pic& p, Rgba body, Rgba wing)
{
    float w = p.w, h = p.h;
    p.c.Rect(w * 0.06f, h * 0.38f, w * 0.94f, h * 0.52f, wing);
    p.c.Rect(w * 0.3f, h * 0.8f, w * 0.7f, h * 0.88f, wing);
    p.c.Ellipse(w / 2, h / 2, w * 0.12f, h * 0.46f, body);
    p.c.Triangle(w / 2, h * 0.02f, w * 0.42f, h * 0.14f, w * 0.58f, h * 0.14f, body);
}

// Covers the frame numbers from first up to, but not including, first + count. dir is 1 up, 2
// right, 3 down, 4 left, or 0 for no facing.
struct Run {
    int first, count;
    char pose;
    int dir;
};

// The frame tables of the infantry views: which run a frame number belongs
// to, so every picture shows its pose, direction and step.
std::vector<Run> InfantryRuns(const std::string& stem)
{
    bool heavy = stem == "hyb" || stem == "dcb"; // kinds 202 and 203
    std::vector<Run> runs = {{0, 1, 'S', 1}, {6, 1, 'S', 2}, {4, 1, 'S', 3}, {2, 1, 'S', 4},
                             {16, 6, 'W', 1}, {52, 6, 'W', 2}, {40, 6, 'W', 3}, {28, 6, 'W', 4}};
    // Takes the starts in the order up, right, down, left, which become dir 1 to 4. The numbers do
    // not rise in that order, so two swapped arguments would silently swap two facings.
    auto four = [&runs](int up, int right, int down, int left, int count, char pose) {
        runs.push_back({up, count, pose, 1});
        runs.push_back({right, count, pose, 2});
        runs.push_back({down, count, pose, 3});
        runs.push_back({left, count, pose, 4});
    };
    // The same number can mean different things per stem: 163 is 'F' facing right at step 3 for a
    // heavy stem, and the last 'C' frame facing down for the others.
    if (heavy) {
        four(64, 160, 128, 96, 8, 'F');
        four(208, 232, 224, 216, 4, 'C');
        four(256, 352, 320, 288, 16, 'P');
        runs.push_back({384, 32, 'I', 3});
        runs.push_back({424, 28, 'D', 0});
    } else {
        four(64, 112, 96, 80, 8, 'F');
        four(144, 168, 160, 152, 4, 'C');
        if (stem == "jqb") {
            four(192, 240, 224, 208, 8, 'P');
            runs.push_back({256, 31, 'I', 3});
        } else if (stem == "hjb") {
            four(192, 252, 232, 212, 10, 'P');
            runs.push_back({272, 32, 'I', 3});
        }
        // The 'I' run of hjb ends at 303, so its 'D' run cannot start at 296. Runs must not
        // overlap, because Figure takes the first match.
        int death = stem == "hjb" ? 312 : 296;
        runs.push_back({death, 28, 'D', 0});
    }
    return runs;
}

// Works on a grid of 24 units of k pixels each. Poses C, P, D, B and E lie flat at height 13; any
// other, '-' included, stands. A dir outside 1 to 4 draws no gun.
void FigureAt(Pic& p, float k, char pose, int dir, int step, Rgba colour)
{
    float cx = p.w / 2;
    float dx = dir == 2 ? 1.0f : (dir == 4 ? -1.0f : 0.0f);
    float dy = dir == 1 ? -1.0f : (dir == 3 ? 1.0f : 0.0f);
    Rgba skin = {240, 200, 160, 255};
    bool down = pose == 'C' || pose == 'P' || pose == 'D' || pose == 'B' || pose == 'E';
    if (down) {
        float y = 13 * k;
        p.c.Line(cx - 4 * k, y, cx + 5 * k, y, 3 * k, colour);
        p.c.Disc(cx - 6 * k, y, 2.4f * k, skin);
        if (pose == 'D')
            p.c.Ellipse(cx, y + 2 * k, 6 * k, 2 * k, {170, 20, 20, 200});
        if (pose == 'B')
            for (int i = 0; i < 3; ++i)
                p.c.Triangle(cx - 4 * k + i * 4 * k, y - (5 + step % 3) * k, cx - 6 * k + i * 4 * k, y,
                             cx - 2 * k + i * 4 * k, y, {255, 140, 20, 230});
        if (pose == 'E')
            p.c.Disc(cx, y - 2 * k, (3 + step % 4) * k, {130, 130, 130, 170});
    } else {
        p.c.Disc(cx, 5.5f * k, 2.4f * k, skin);
        p.c.Line(cx, 8 * k, cx, 13 * k, 2.5f * k, colour);
        float swing = pose == 'W' ? (step % 2 ? 2.0f : -2.0f) : 1.5f;
        p.c.Line(cx, 13 * k, cx - swing * k, 17.5f * k, 1.5f * k, Shade(colour, 0.7f));
        p.c.Line(cx, 13 * k, cx + swing * k, 17.5f * k, 1.5f * k, Shade(colour, 0.7f));
    }
    if (dir >= 1 && dir <= 4) {
        float gx = cx, gy = (down ? 13 : 10) * k;
        p.c.Line(gx, gy, gx + dx * 6 * k, gy + dy * 6 * k, 1.5f * k, kDark);
        // Even steps show the flash and odd ones do not, so a firing run blinks.
        if ((pose == 'F' || pose == 'P') && step % 2 == 0)
            p.c.Disc(gx + dx * 7.5f * k, gy + dy * 7.5f * k, 1.6f * k, {255, 220, 60, 255});
    }
}

} // namespace

void Hull(Pic& p)
{
    float w = p.w, h = p.h;
    // At least 3 pixels, so the tread marks, set in by one pixel on each side, stay at least 1
    // wide.
    float tw = std::max(3.0f, w * 0.2f);
    p.c.Rect(0, 0, tw, h, kDark);
    p.c.Rect(w - tw, 0, w, h, kDark);
    // Tread marks move by two pixels per frame, so the move animation rolls.
    float offset = float(p.item.frameIndex % 2) * 2.0f;
    // The marks repeat every 4 pixels, so a shift of 2 is half a pitch: they start at 0, 4, 8 on
    // even indices and at 2, 6, 10 on odd ones.
    for (float y = offset; y < h; y += 4) {
        p.c.Rect(1, y, tw - 1, y + 1.5f, {90, 90, 96, 255});
        p.c.Rect(w - tw + 1, y, w - 1, y + 1.5f, {90, 90, 96, 255});
    }
    p.c.Rect(tw * 0.8f, h * 0.08f, w - tw * 0.8f, h * 0.92f, p.colour);
    p.c.Frame(tw * 0.8f, h * 0.08f, w - tw * 0.8f, h * 0.92f, 1.5f, Shade(p.colour, 0.6f));
    // The front is at the top.
    p.c.Rect(w * 0.36f, h * 0.08f, w * 0.64f, h * 0.17f, Shade(p.colour, 1.35f));
    int stage = std::max(1, p.item.var("g", 1));
    float pip = std::max(1.2f, w * 0.035f), gap = pip * 3.5f;
    // Subtracting half of stage - 1 centres the dots: three sit at -1, 0 and 1 gaps, two at -0.5
    // and 0.5, which is why the division is done in float.
    for (int i = 0; i < stage && i < 5; ++i)
        p.c.Disc(w / 2 + (float(i) - float(stage - 1) / 2) * gap, h * 0.82f, pip, kWhite);
    FitText(p.c, FamilyNumber(p), w / 2, h / 2, w - 2 * tw - 4, h * 0.3f, kWhite);
}

void Plane(Pic& p)
{
    PlaneShape(p, p.colour, Shade(p.colour, 0.75f));
    FitText(p.c, FamilyNumber(p), p.w / 2, p.h * 0.45f, p.w * 0.2f, p.h * 0.12f, kWhite);
}

void Heli(Pic& p)
{
    float w = p.w, h = p.h;
    p.c.Rect(w * 0.46f, h * 0.55f, w * 0.54f, h * 0.95f, Shade(p.colour, 0.7f));
    p.c.Rect(w * 0.36f, h * 0.9f, w * 0.64f, h * 0.95f, Shade(p.colour, 0.7f));
    p.c.Ellipse(w / 2, h * 0.45f, w * 0.2f, h * 0.27f, p.colour);
    p.c.Ring(w / 2, h * 0.45f, w * 0.47f, 1.5f, WithAlpha(kDark, 160));
    // Both blades cross at half the width and 0.45 of the height, the centre of the body and of
    // the rotor ring.
    p.c.Line(w * 0.1f, h * 0.08f, w * 0.9f, h * 0.82f, 2, kDark);
    p.c.Line(w * 0.9f, h * 0.08f, w * 0.1f, h * 0.82f, 2, kDark);
    FitText(p.c, FamilyNumber(p), w / 2, h * 0.45f, w * 0.3f, h * 0.15f, kWhite);
}

// Shares PlaneShape with Plane, so at equal picture sizes the layer covers the plane's outline
// exactly.
void TintLayer(Pic& p)
{
    // White, so the view's tint gives its colour.
    PlaneShape(p, {255, 255, 255, 200}, {255, 255, 255, 160});
}

void Turret(Pic& p)
{
    float w = p.w, h = p.h;
    // Frames 1, 2 and 3 give barrels 0.1, 0.13 and 0.16 of the width; later frames keep the widest
    // one.
    int stage = std::clamp(p.item.frame, 1, 3);
    float bw = w * (0.1f + 0.03f * float(stage - 1));
    p.c.Rect(w / 2 - bw / 2, 1, w / 2 + bw / 2, h / 2, Shade(p.colour, 0.7f));
    p.c.Rect(w / 2 - bw / 2 - 1, 1, w / 2 + bw / 2 + 1, 4, kDark);
    p.c.Disc(w / 2, h / 2, w * 0.24f, p.colour);
    p.c.Ring(w / 2, h / 2, w * 0.24f, 1.5f, Shade(p.colour, 0.55f));
    if (p.item.frame > 3) // the opened turret of the opening animation
        p.c.Disc(w / 2, h / 2, w * 0.11f, kDark);
    else
        FitText(p.c, FamilyNumber(p), w / 2, h / 2, w * 0.36f, h * 0.2f, kWhite);
}

void Spinner(Pic& p)
{
    float cx = p.w / 2, cy = p.h / 2, r = Radius(p);
    p.c.Line(cx - r, cy, cx + r, cy, std::max(2.0f, r * 0.25f), p.colour);
    p.c.Line(cx, cy - r, cx, cy + r, std::max(2.0f, r * 0.25f), Shade(p.colour, 0.8f));
    p.c.Disc(cx, cy, r * 0.3f, kDark);
}

void Light(Pic& p)
{
    float cx = p.w / 2, cy = p.h / 2, r = Radius(p);
    p.c.Disc(cx, cy, r, WithAlpha(p.colour, 110));
    p.c.Disc(cx, cy, r * 0.5f, Shade(p.colour, 1.4f));
}

void Attachment(Pic& p)
{
    float w = p.w, h = p.h;
    p.c.Rect(w * 0.42f, h * 0.05f, w * 0.58f, h * 0.3f, Shade(p.colour, 0.7f));
    p.c.Rect(w * 0.15f, h * 0.25f, w * 0.85f, h * 0.85f, p.colour);
    p.c.Frame(w * 0.15f, h * 0.25f, w * 0.85f, h * 0.85f, 1.5f, Shade(p.colour, 0.55f));
    // The level is the frame number here, where Hull reads the g value. Frame 2 gives dots at 0.3
    // and 0.5 of the width.
    int level = std::max(1, p.item.frame);
    for (int i = 0; i < level && i < 5; ++i)
        p.c.Disc(w * 0.3f + float(i) * w * 0.2f, h * 0.92f, std::max(1.2f, w * 0.05f), kWhite);
    FitText(p.c, Marked('A', FamilyNumber(p)), w / 2, h * 0.55f, w * 0.6f, h * 0.4f, kWhite);
}

void Bullet(Pic& p)
{
    float w = p.w, h = p.h, cy = h / 2;
    // The trail is 0.15, 0.25 or 0.35 of the width in turn. Its centre moves by half its length,
    // so the end at the bullet stays put and only the far end grows.
    float trail = w * (0.15f + 0.1f * float(p.item.frameIndex % 3));
    p.c.Ellipse(w * 0.62f + trail / 2, cy, trail / 2 + 1, h * 0.13f, WithAlpha(Shade(p.colour, 1.3f), 130));
    p.c.Ellipse(w * 0.48f, cy, w * 0.2f, h * 0.17f, p.colour);
    // The tip points left: the views rotate a bullet from there.
    p.c.Triangle(w * 0.08f, cy, w * 0.36f, cy - h * 0.17f, w * 0.36f, cy + h * 0.17f, Shade(p.colour, 1.3f));
}

void Explosion(Pic& p)
{
    float t = p.t(), cx = p.w / 2, cy = p.h / 2, R = Radius(p);
    float r = R * (0.2f + 0.8f * t);
    // Opaque until t = 0.6, then fading in a straight line. At t = 1 the formula alone gives about
    // 28, so the floor of 40 keeps the last frame visible.
    float a = t < 0.6f ? 255.0f : std::max(40.0f, 255.0f * (1 - (t - 0.6f) / 0.45f));
    uint8_t alpha = uint8_t(a);
    p.c.Disc(cx, cy, r, {230, uint8_t(80 + 100 * (1 - t)), 30, alpha});
    p.c.Disc(cx, cy, r * 0.6f * (1 - t * 0.5f), {255, 240, 150, alpha});
    // The kind shows in the colour of its rim, not as a figure: explosions
    // play over the title and the battle, where numbers would read as text.
    p.c.Ring(cx, cy, r, 3, WithAlpha(p.colour, uint8_t(a * 0.9f)));
}

void Effect(Pic& p)
{
    float cx = p.w / 2, cy = p.h / 2, R = Radius(p);
    // Dividing by the count, not by count - 1, stops one step short of a full turn, so a loop does
    // not show its first picture twice. Four frames give s = 0.5, 1, 0.5, 0. An item without
    // frames has a count of 0, which must not be divided by.
    float phase = p.item.frameCount > 0 ? float(p.item.frameIndex) / float(p.item.frameCount) : 0.0f;
    float s = 0.5f + 0.5f * std::sin(2 * kPi * phase);
    p.c.Disc(cx, cy, R * (0.5f + 0.25f * s), WithAlpha(p.colour, 110));
    p.c.Ring(cx, cy, R * (0.72f + 0.25f * s), 2, p.colour);
    FitText(p.c, FamilyNumber(p), cx, cy, R, R * 0.5f, kWhite);
}

void Muzzle(Pic& p)
{
    float cx = p.w / 2, cy = p.h / 2, R = Radius(p);
    // Smallest at both ends, about 0.45 R, and full size at t = 0.5. The factor 0.999 keeps the
    // angle below pi at t = 1, where rounding could make the sine slightly negative.
    float r = R * (0.45f + 0.55f * std::sin(kPi * p.t() * 0.999f));
    for (int i = 0; i < 8; ++i) {
        float a0 = 2 * kPi * float(i) / 8, a1 = a0 + 0.25f, am = a0 + 0.125f;
        p.c.Triangle(cx + std::cos(a0) * r * 0.3f, cy + std::sin(a0) * r * 0.3f, cx + std::cos(a1) * r * 0.3f,
                     cy + std::sin(a1) * r * 0.3f, cx + std::cos(am) * r, cy + std::sin(am) * r, p.colour);
    }
    p.c.Disc(cx, cy, r * 0.35f, {255, 250, 220, 255});
}

void Ring(Pic& p)
{
    float R = Radius(p);
    p.c.Ring(p.w / 2, p.h / 2, R * 0.95f, std::max(2.0f, R * 0.12f), p.colour);
    FitText(p.c, FamilyNumber(p), p.w / 2, p.h / 2, R, R * 0.5f, p.colour);
}

void Smoke(Pic& p)
{
    float cx = p.w / 2, cy = p.h / 2, R = Radius(p);
    p.c.Disc(cx, cy, R * 0.9f, {150, 150, 150, 150});
    // Reaches about 0.35 R + 0.45 R = 0.8 R from the centre, so the lighter patch stays inside the
    // cloud's 0.9 R.
    p.c.Disc(cx - R * 0.25f, cy - R * 0.25f, R * 0.45f, {200, 200, 200, 120});
}

void Crater(Pic& p)
{
    float cx = p.w / 2, cy = p.h / 2;
    p.c.Ellipse(cx, cy, p.w * 0.47f, p.h * 0.45f, {70, 55, 40, 230});
    p.c.Ellipse(cx, cy + 1, p.w * 0.32f, p.h * 0.28f, {25, 20, 15, 255});
    p.c.Text(1, 1, FamilyNumber(p), 1, {200, 180, 150, 255});
}

void Hole(Pic& p)
{
    float cx = p.w / 2, cy = p.h / 2, R = Radius(p);
    for (int i = 0; i < 10; ++i) {
        float a0 = 2 * kPi * float(i) / 10, a1 = 2 * kPi * float(i + 1) / 10;
        // Both outer corners of a wedge use one radius, alternating between 0.7 R and 0.95 R,
        // which gives the jagged outline.
        float r = R * (i % 2 ? 0.95f : 0.7f);
        p.c.Triangle(cx, cy, cx + std::cos(a0) * r, cy + std::sin(a0) * r, cx + std::cos(a1) * r,
                     cy + std::sin(a1) * r, {30, 25, 25, 235});
    }
    p.c.Disc(cx, cy, R * 0.35f, {255, 120, 40, 200});
}

void Marker(Pic& p)
{
    // Frames 1 to 4 draw a corner bracket, clockwise from the top left; any other frame, 0
    // included, draws the centre mark.
    float w = p.w, h = p.h, len = std::max(w, h) * 0.45f, t = 2;
    Rgba c = p.colour;
    switch (p.item.frame) {
    case 1: // top-left cell of the grid
        p.c.Rect(0, 0, len, t, c), p.c.Rect(0, 0, t, len, c);
        break;
    case 2:
        p.c.Rect(w - len, 0, w, t, c), p.c.Rect(w - t, 0, w, len, c);
        break;
    case 3:
        p.c.Rect(w - len, h - t, w, h, c), p.c.Rect(w - t, h - len, w, h, c);
        break;
    case 4:
        p.c.Rect(0, h - t, len, h, c), p.c.Rect(0, h - len, t, h, c);
        break;
    default: // the centre
        p.c.Ring(w / 2, h / 2, std::min(w, h) * 0.3f, 1.5f, c);
        p.c.Line(w / 2 - 4, h / 2, w / 2 + 4, h / 2, 1.5f, c);
        p.c.Line(w / 2, h / 2 - 4, w / 2, h / 2 + 4, 1.5f, c);
        break;
    }
}

void Figure(Pic& p)
{
    // The stem is the name up to "_a " (or up to the blank of the death sets).
    const std::string& name = p.item.name;
    std::string stem = name.substr(0, name.find(' '));
    if (stem.size() > 2 && stem.compare(stem.size() - 2, 2, "_a") == 0)
        stem.resize(stem.size() - 2);
    char pose = '-';
    int dir = 0, step = 0;
    // These two stems have no run table: the frame number itself is the step, and dir stays 0, so
    // no gun is drawn.
    if (stem == "bing_huoshao" || stem == "bing_etd") {
        pose = stem == "bing_etd" ? 'E' : 'B';
        step = p.item.frame;
    } else {
        // For a name like "jqb_a 210.png" with frame 210 the stem is jqb and the run from 208
        // matches: 'P' facing left at step 2. A frame in no run, such as 1, keeps the pose '-'.
        for (const Run& r : InfantryRuns(stem))
            if (p.item.frame >= r.first && p.item.frame < r.first + r.count) {
                pose = r.pose, dir = r.dir, step = p.item.frame - r.first;
                break;
            }
    }
    float k = std::min(p.w, p.h) / 24.0f;
    Rgba colour = FromHsv(HueOf(stem), 0.5f, 0.7f);
    // Frame numbers no animation uses keep a faint figure.
    FigureAt(p, k, pose, dir, step, pose == '-' ? WithAlpha(colour, 90) : colour);
    p.c.Text(0, 0, std::string(1, pose), 1, kWhite);
    // Without a blank, find gives npos and adding 1 wraps to 0, so the whole name up to its first
    // dot is shown.
    std::string number = name.substr(name.find(' ') + 1);
    number = number.substr(0, number.find('.'));
    p.c.Text(p.w - float(Canvas::TextWidth(number, 1)), p.h - 5, number, 1, {255, 255, 160, 255});
}

void Hostage(Pic& p)
{
    float k = std::min(p.w, p.h) / 24.0f;
    // Direction 0 leaves out the gun.
    FigureAt(p, k, 'S', 0, 0, p.colour);
}

} // namespace zvart::looks
