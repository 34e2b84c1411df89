/*
 * Chooses and runs the painter for an art item's look, and supplies the captions, numbers and
 * colours that painters draw with. A look is a kind with an optional argument after a colon;
 * PaintPicture looks the kind up in one table, works out a colour and hands everything to the
 * painter in a looks::Pic. The argument serves two ends: six hex digits are a colour, and other
 * text is a caption. The text helpers shrink or shorten a caption until it fits its box.
 */
#include "tools/artgen/zv_art_looks.h"

#include "tools/artgen/zv_art_looks_internal.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace zvart {

namespace {

using looks::Painter;

// The one list of picture looks: both IsPictureLook and PaintPicture consult it, so a new painter
// needs just an entry here. It is built on first use.
const std::map<std::string, Painter>& Painters()
{
    static const std::map<std::string, Painter> painters = {
        {"hull", looks::Hull}, {"plane", looks::Plane}, {"heli", looks::Heli}, {"tint-layer", looks::TintLayer},
        {"turret", looks::Turret}, {"spinner", looks::Spinner}, {"light", looks::Light},
        {"attachment", looks::Attachment}, {"bullet", looks::Bullet}, {"explosion", looks::Explosion},
        {"effect", looks::Effect}, {"muzzle", looks::Muzzle}, {"ring", looks::Ring}, {"smoke", looks::Smoke},
        {"crater", looks::Crater}, {"hole", looks::Hole}, {"marker", looks::Marker}, {"figure", looks::Figure},
        {"hostage", looks::Hostage}, {"icon", looks::Icon}, {"frame", looks::Frame}, {"grid", looks::Grid},
        {"slot", looks::Slot}, {"quality", looks::Quality}, {"blank", looks::Blank}, {"coin", looks::Coin},
        {"star", looks::Star}, {"tick", looks::Tick}, {"fork", looks::Fork}, {"banner", looks::Banner},
        {"stencil", looks::Stencil}, {"disc", looks::Disc}, {"panel", looks::Panel}, {"button", looks::Button},
        {"head", looks::Head}, {"charmap", looks::Charmap}, {"building", looks::Building},
        {"pickup", looks::Pickup}, {"door", looks::Door}, {"overlay", looks::Overlay}, {"flag", looks::Flag},
        {"part", looks::Part}, {"conveyer", looks::Conveyer}, {"crystal", looks::Crystal},
        {"badge", looks::Badge}, {"terrain-tiles", looks::TerrainTiles}, {"ground-tiles", looks::GroundTiles},
        {"ground-anim", looks::GroundAnim}, {"brick", looks::Brick}, {"stripes", looks::Stripes},
        {"crumble", looks::Crumble}, {"dig", looks::Dig}, {"fire", looks::Fire}, {"white", looks::White},
    };
    return painters;
}

// out changes only when the result is true, which PaintPicture relies on to keep its default
// colour. "ff8000" gives 255, 128, 0 with alpha 255.
bool HexColour(const std::string& arg, Rgba& out)
{
    if (arg.size() != 6)
        return false;
    for (char c : arg)
        if (!std::isxdigit(uint8_t(c)))
            return false;
    unsigned long v = std::strtoul(arg.c_str(), nullptr, 16);
    out = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    return true;
}

// Frames of one family, and the family's first-numbered member, share a hue.
std::string FamilyKey(const ArtItem& item)
{
    // Variables f and g are skipped and the first other one ends the search, so items of a row
    // that differ in f, g or later variables get the same key and hue.
    std::string key = item.row->name;
    for (const auto& [k, v] : item.vars)
        if (k != "f" && k != "g") {
            key += "|" + v;
            break;
        }
    return key;
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

} // namespace

namespace looks {

// Takes the first variable other than f and g, or else the digits at the end of the name:
// "tank12.png" gives "12". With frameCount set, the last part is cut first, so "fire_7_03.png"
// gives "7". A name without closing digits gives an empty string, and one made of digits alone is
// returned whole.
std::string FamilyNumber(const Pic& p)
{
    for (const auto& [k, v] : p.item.vars)
        if (k != "f" && k != "g")
            return v;
    std::string stem = p.item.name.substr(0, p.item.name.rfind('.'));
    if (p.item.frameCount > 0)
        stem = stem.substr(0, stem.find_last_of("_ "));
    size_t digits = stem.find_last_not_of("0123456789");
    return digits == std::string::npos ? stem : stem.substr(digits + 1);
}

// An argument that reads as a colour isn't shown, and that includes words such as "facade", which
// is six hex digits.
std::string Pic::text() const
{
    Rgba unused;
    if (arg.empty() || HexColour(arg, unused))
        return Caption(item.name);
    std::string t = arg;
    for (char& ch : t)
        if (ch == '_')
            ch = ' ';
    return t;
}

namespace {

// Tries the largest scale first and draws at the first that fits. For "HEAVY TANK" in 60 by 40,
// scale 4 allows 4 characters, too few for HEAVY; scale 3 allows 5, giving two lines of 19 pixels,
// and 2 * 19 - 3 = 35 fits. Nothing is drawn when it returns false.
bool FitWords(Canvas& c, const std::vector<std::string>& words, float cx, float cy, float w, float h, Rgba colour)
{
    for (int scale = 4; scale >= 1; --scale) {
        // A character takes 4 * scale pixels including its gap; adding scale to the width allows
        // for the last one needing no gap.
        int maxChars = (int(w) + scale) / (4 * scale);
        std::vector<std::string> lines;
        bool fits = maxChars > 0;
        for (const std::string& word : words) {
            if (int(word.size()) > maxChars) {
                fits = false;
                break;
            }
            if (!lines.empty() && int(lines.back().size() + 1 + word.size()) <= maxChars)
                lines.back() += " " + word;
            else
                lines.push_back(word);
        }
        int lineHeight = 6 * scale + 1;
        if (!fits || int(lines.size()) * lineHeight - scale > int(h))
            continue;
        // Centres the block on cy. Label wants the middle of a line, hence the extra 2.5 * scale,
        // half the height of a glyph.
        float top = cy - (float(lines.size()) * lineHeight - scale - 1) / 2.0f;
        for (size_t i = 0; i < lines.size(); ++i)
            c.Label(cx, top + float(i) * lineHeight + 2.5f * scale, lines[i], scale, colour);
        return true;
    }
    return false;
}

} // namespace

// Draws nothing for blank text, or if even the last word fails at scale 1.
void FitText(Canvas& c, const std::string& text, float cx, float cy, float w, float h, Rgba colour)
{
    // A caption too long for a small picture shows its last word, mostly
    // the number that tells the family's members apart.
    std::vector<std::string> words = Words(text);
    if (!words.empty() && !FitWords(c, words, cx, cy, w, h, colour))
        FitWords(c, {words.back()}, cx, cy, w, h, colour);
}

} // namespace looks

// Without a colon, find gives npos and the whole look is the kind.
std::string LookKind(const std::string& look)
{
    return look.substr(0, look.find(':'));
}

// Splits at the first colon, so later ones stay in the argument.
std::string LookArg(const std::string& look)
{
    size_t colon = look.find(':');
    return colon == std::string::npos ? std::string() : look.substr(colon + 1);
}

bool IsPictureLook(const std::string& kind)
{
    return Painters().count(kind) != 0;
}

bool PaintPicture(const ArtItem& item, const ArtContext& context, Canvas& canvas, std::string* error)
{
    auto it = Painters().find(LookKind(item.row->look));
    if (it == Painters().end()) {
        if (error)
            *error = "art table line " + std::to_string(item.row->line) + ": no picture look \"" + item.row->look + "\"";
        return false;
    }
    std::string arg = LookArg(item.row->look);
    Rgba colour = FromHsv(HueOf(FamilyKey(item)), 0.55f, 0.8f);
    // The family colour is the default; a colour in the look replaces it, and any other argument
    // leaves it as it is.
    HexColour(arg, colour);
    looks::Pic pic{item, context, canvas, colour, arg, float(canvas.width()), float(canvas.height())};
    it->second(pic);
    return true;
}

// Cuts at the last dot only: "red_tank.v2.png" becomes "red tank.v2".
std::string Caption(const std::string& name)
{
    std::string s = name.substr(0, name.rfind('.'));
    for (char& c : s)
        if (c == '_')
            c = ' ';
    return s;
}

} // namespace zvart
