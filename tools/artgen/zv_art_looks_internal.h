#pragma once

// The painters behind PaintPicture, split by topic over three files.

#include "tools/artgen/zv_art_looks.h"

#include <string>

namespace zvart::looks {

inline constexpr float kPi = 3.14159265f;
inline constexpr Rgba kDark = {40, 40, 46, 255};
inline constexpr Rgba kWhite = {255, 255, 255, 255};

struct Pic {
    const ArtItem& item;
    const ArtContext& context;
    Canvas& c;
    Rgba colour;       // the look's colour argument, else the family's hue
    std::string arg;   // the look's argument
    float w, h;        // canvas size

    // 0 < t <= 1 through a frame family; 1 without frames.
    float t() const { return item.frameCount > 0 ? float(item.frameIndex + 1) / float(item.frameCount) : 1.0f; }
    // The text of the look's argument, or the caption of the name.
    std::string text() const;
};

// The number a picture shows of its family: the first placeholder that is
// not the frame or the picture stage, else the last number of the name
// before its frame number ("effect8_{f}" gives 8).
std::string FamilyNumber(const Pic& p);
// A letter and a text ("S" + number), built so that GCC's optimiser does not
// misread it (-Wrestrict on a literal plus a temporary).
inline std::string Marked(char letter, const std::string& text)
{
    std::string out(1, letter);
    out += text;
    return out;
}

// Draws text as large as fits the box (w x h centred on cx, cy), wrapping at
// blanks; nothing when even the smallest size does not fit.
void FitText(Canvas& c, const std::string& text, float cx, float cy, float w, float h, Rgba colour);

using Painter = void (*)(Pic&);

// Units and effects (zv_art_looks_units.cpp).
void Hull(Pic& p);
void Plane(Pic& p);
void Heli(Pic& p);
void TintLayer(Pic& p);
void Turret(Pic& p);
void Spinner(Pic& p);
void Light(Pic& p);
void Attachment(Pic& p);
void Bullet(Pic& p);
void Explosion(Pic& p);
void Effect(Pic& p);
void Muzzle(Pic& p);
void Ring(Pic& p);
void Smoke(Pic& p);
void Crater(Pic& p);
void Hole(Pic& p);
void Marker(Pic& p);
void Figure(Pic& p);
void Hostage(Pic& p);

// Interface pictures and buildings (zv_art_looks_ui.cpp).
void Icon(Pic& p);
void Frame(Pic& p);
void Grid(Pic& p);
void Slot(Pic& p);
void Quality(Pic& p);
void Blank(Pic& p);
void White(Pic& p);
void Coin(Pic& p);
void Star(Pic& p);
void Tick(Pic& p);
void Fork(Pic& p);
void Banner(Pic& p);
void Stencil(Pic& p);
void Disc(Pic& p);
void Panel(Pic& p);
void Button(Pic& p);
void Head(Pic& p);
void Charmap(Pic& p);
void Building(Pic& p);
void Pickup(Pic& p);
void Door(Pic& p);
void Overlay(Pic& p);
void Flag(Pic& p);
void Part(Pic& p);
void Conveyer(Pic& p);
void Crystal(Pic& p);
void Badge(Pic& p);

// Ground and tiles (zv_art_looks_tiles.cpp).
void TerrainTiles(Pic& p);
void GroundTiles(Pic& p);
void GroundAnim(Pic& p);
void Brick(Pic& p);
void Stripes(Pic& p);
void Crumble(Pic& p);
void Dig(Pic& p);
void Fire(Pic& p);

} // namespace zvart::looks
