/*
 * Turns readable XML layouts into packed binary ones, once for each screen size in LayoutClasses,
 * by resolving edges, percentages and sizes into fixed positions. A tree run collects the sources
 * and hands them one by one to the file packer, which parses the XML anew for each class, places
 * the nodes through Placer, encodes the resulting document and writes it below the class folder.
 * The first failure stops the run, and files written before it stay on disk. The remaining
 * functions map layout paths used in code to source and packed paths, and print a document as
 * text.
 */
#include "tools/uipack/zv_uipack.h"

#include "foundation/zv_file.h"
#include "foundation/zv_screen.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;
using namespace zvengine;

namespace zvuipack {

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;

// Attributes every node may carry; the others are its kind's properties.
const char* const kCommon[] = {"name",    "tag",    "pos",  "left",  "right", "hcenter", "top",     "bottom",
                               "vcenter", "anchor", "size", "width", "height", "z",      "visible", "res"};

// Names found here are skipped by the property pass in place(). A new common attribute therefore
// has to be added to kCommon as well as read in place() or placeNode(), or property() will look it
// up as a property of the kind.
bool IsCommon(const char* name)
{
    for (const char* c : kCommon)
        if (!std::strcmp(c, name))
            return true;
    return false;
}

// "a b c" -> numbers; exactly count of them.
bool Numbers(const char* text, float* out, int count)
{
    // Commas and blanks may stand before a number, but only blanks after the last one: for two
    // numbers "1, 2" passes and "1,2," fails. Too many numbers fail as well. On failure out may
    // already hold the first few values.
    const char* p = text;
    const char* end = text + std::strlen(text);
    for (int i = 0; i < count; ++i) {
        while (p < end && std::strchr(" \t\r\n,", *p))
            ++p;
        // from_chars also reads "inf" and "nan", which the finite test turns away.
        auto [next, err] = std::from_chars(p, end, out[i]);
        if (err != std::errc() || !std::isfinite(out[i]))
            return false;
        p = next;
    }
    while (p < end && std::strchr(" \t\r\n", *p))
        ++p;
    return p == end;
}

// The whole text must be used up, so "12px", " 12" and "+12" fail, as does a number beyond 32
// bits. out can be changed even on failure: "12px" leaves 12 in it.
bool Integer(const char* text, int32_t& out)
{
    const char* end = text + std::strlen(text);
    auto [next, err] = std::from_chars(text, end, out);
    return err == std::errc() && next == end && next != text;
}

bool Boolean(const char* text, bool& out)
{
    if (!std::strcmp(text, "true") || !std::strcmp(text, "1"))
        return out = true, true;
    // The comma stores the value and then returns success; returning the assignment itself would
    // report "false" as a parse failure.
    if (!std::strcmp(text, "false") || !std::strcmp(text, "0"))
        return out = false, true;
    return false;
}

// A size or an edge offset of the source: points, or a share of the
// parent's side ("50%").
struct Measure {
    float value = 0;
    bool percent = false;
};

bool ParseMeasure(std::string_view text, Measure& m)
{
    // The percent sign comes off first, so that from_chars has to use up all the rest. "50%" gives
    // value 50 with percent set, and "%" alone fails because no digits are left. The value is not
    // divided by 100 here; axis() does that once it knows the parent's side.
    m.percent = !text.empty() && text.back() == '%';
    if (m.percent)
        text.remove_suffix(1);
    auto [next, err] = std::from_chars(text.data(), text.data() + text.size(), m.value);
    return err == std::errc() && next == text.data() + text.size() && !text.empty() && std::isfinite(m.value);
}

bool ParseMeasures(const char* text, Measure* out, int count)
{
    // Only blanks part the measures, unlike Numbers, which takes commas too. "50% 20" gives 50
    // percent and 20 points, while "50%,20" is one token and fails.
    std::string_view s(text);
    for (int i = 0; i < count; ++i) {
        size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string_view::npos)
            return false;
        s.remove_prefix(b);
        size_t e = s.find_first_of(" \t\r\n");
        if (!ParseMeasure(s.substr(0, e), out[i]))
            return false;
        // The last token may have no blank after it; then the rest of the text is consumed.
        s.remove_prefix(e == std::string_view::npos ? s.size() : e);
    }
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// A word of the source and the number stored for it in the packed layout.
struct Named {
    const char* name;
    int value;
};

const Named kHAlign[] = {{"left", 0}, {"center", 1}, {"right", 2}};
const Named kVAlign[] = {{"top", 0}, {"center", 1}, {"bottom", 2}};
const Named kBarDirection[] = {{"left", 0}, {"right", 1}};
const Named kScrollDirection[] = {{"none", 0}, {"vertical", 1}, {"horizontal", 2}, {"both", 3}};
// Uses the same numbers as kScrollDirection, but leaves out "none" and "both", so a list view
// refuses them.
const Named kListDirection[] = {{"vertical", 1}, {"horizontal", 2}};
// Words for both axes share one table, so "left", "top" and "start" all store 0 and cannot be told
// apart afterwards.
const Named kGravity[] = {{"left", 0}, {"top", 0},    {"start", 0},  {"center", 1},
                          {"right", 2}, {"bottom", 2}, {"end", 2}};

template <size_t N>
bool ByName(const char* text, const Named (&table)[N], int32_t& out)
{
    // The match is exact, including case. The comma is needed here too, because a stored 0 would
    // otherwise read as "not found". out keeps its value when no name matches.
    for (const Named& n : table)
        if (!std::strcmp(n.name, text))
            return out = n.value, true;
    return false;
}

// Resolves one XML node tree against one screen size into LayoutNodes. place() calls itself for
// the children and passes down the size they are placed in; placeNode() and axis() work out the
// geometry, and property() reads the attributes that belong to the kind. One instance serves one
// document, since the error text is never cleared.
class Placer {
public:
    explicit Placer(const std::string& source) : m_Source(source) {}

    // Empty until a node fails; PlaceLayout hands it to the caller.
    std::string error;

    // The steps depend on each other: the kind gives the default anchor, the anchor is needed for
    // the position, and the node's size and properties must be known before the children can be
    // placed. parent is empty when the enclosing node has no size. index counts siblings from 0
    // and only labels a node without a name: an unnamed third child is shown as its element name
    // plus "#2".
    bool place(const XMLElement& e, std::optional<Size> parent, const std::string& parentPath, size_t index,
               bool inList, LayoutNode& out)
    {
        LayoutKind kind;
        const char* name = e.Attribute("name");
        std::string label = name && *name ? name : std::string(e.Name()) + "#" + std::to_string(index);
        std::string path = parentPath.empty() ? label : parentPath + "/" + label;
        if (!LayoutKindByName(e.Name(), kind))
            return fail(e, path, std::string("unknown widget kind \"") + e.Name() + "\"");
        out.kind = kind;
        out.name = name ? name : "";
        out.anchor = DefaultAnchor(kind);

        if (const char* t = e.Attribute("tag"); t && !Integer(t, out.tag))
            return fail(e, path, "tag is not a whole number");
        if (const char* z = e.Attribute("z"); z && !Integer(z, out.z))
            return fail(e, path, "z is not a whole number");
        if (const char* v = e.Attribute("visible"); v && !Boolean(v, out.visible))
            return fail(e, path, "visible is neither true nor false");
        if (const char* a = e.Attribute("anchor")) {
            float f[2];
            if (!Numbers(a, f, 2))
                return fail(e, path, "anchor needs two numbers");
            out.anchor = {f[0], f[1]};
        }
        // Read before the properties, because property() gives it to the picture attributes
        // wherever res stands in the element.
        PictureSource res = PictureSource::Frame;
        if (const char* r = e.Attribute("res")) {
            if (!std::strcmp(r, "file"))
                res = PictureSource::File;
            else if (std::strcmp(r, "frame"))
                return fail(e, path, "res is neither frame nor file");
        }

        if (!placeNode(e, parent, path, inList, out))
            return false;

        for (const XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            if (IsCommon(a->Name()))
                continue;
            if (!property(e, path, kind, res, *a, out))
                return false;
        }

        // What the children are placed in: the inner container of a scroll
        // view, else the node itself (unknown without a size).
        std::optional<Size> inner;
        // Left empty for a node without a size, so that a child's percentage, right, top or centre
        // offset is reported as an error instead of being worked out from nothing.
        if (out.hasSize)
            inner = out.size;
        if (kind == LayoutKind::ScrollView && inner) {
            // The inner area is never smaller than the view on either side: a 300 x 200 view with
            // inner 250 x 600 places its children in 300 x 600. Without an inner property the
            // view's own size is used. The lookup works only because the properties were read
            // above.
            if (const LayoutValue* v = out.find(LayoutProp::Inner))
                inner = Size{std::max(v->values[0], inner->width), std::max(v->values[1], inner->height)};
        }
        size_t i = 0;
        for (const XMLElement* c = e.FirstChildElement(); c; c = c->NextSiblingElement(), ++i) {
            // The child is added first and filled in place. The reference passed down stays valid
            // because deeper calls grow only the child's own list, not this one.
            out.children.emplace_back();
            if (!place(*c, inner, path, i, kind == LayoutKind::ListView, out.children.back()))
                return false;
        }
        return true;
    }

private:
    // Returns false whatever happens, so callers can return it directly. The first message wins;
    // it names the source, the line of e and the node path.
    bool fail(const XMLElement& e, const std::string& path, const std::string& why)
    {
        if (error.empty())
            error = m_Source + ":" + std::to_string(e.GetLineNum()) + ": node " + path + ": " + why;
        return false;
    }

    // Position and size from pos, size and the edge anchors, for one axis:
    // lo/hi are left/right (or bottom/top), mid is hcenter (or vcenter).
    bool axis(const XMLElement& e, const std::string& path, std::optional<float> parentSide, const char* loName,
              const char* hiName, const char* midName, std::optional<float> posValue, std::optional<Measure> sizeValue,
              float anchor, float& position, float& side, bool& sized)
    {
        // A missing attribute counts as success and leaves out empty, which keeps "not given"
        // apart from an offset of 0. A percentage becomes points here: "25%" of a 400 wide parent
        // gives 100.
        auto edge = [&](const char* attr, std::optional<float>& out) {
            const char* text = e.Attribute(attr);
            if (!text)
                return true;
            Measure m;
            if (!ParseMeasure(text, m))
                return fail(e, path, std::string(attr) + " is not a number (or a percentage)");
            if (m.percent) {
                if (!parentSide)
                    return fail(e, path, std::string(attr) + " in percent needs a parent with a size");
                m.value = m.value / 100 * *parentSide;
            }
            out = m.value;
            return true;
        };
        std::optional<float> lo, hi, mid;
        if (!edge(loName, lo) || !edge(hiName, hi) || !edge(midName, mid))
            return false;
        // pos fills both axes, so together with an edge on just one of them it is refused: pos
        // with left fails on the horizontal axis even when nothing else is set vertically.
        int edges = int(bool(lo)) + int(bool(hi)) + int(bool(mid));
        if (posValue && edges)
            return fail(e, path, std::string("pos and ") + (lo ? loName : hi ? hiName : midName) + " both place it");
        if (mid && (lo || hi))
            return fail(e, path, std::string(midName) + " and another edge both place it");
        // lo counts from the parent's origin and works without a parent size, whereas hi and mid
        // count from the far side or the centre. The branches below read *parentSide relying on
        // this check.
        if ((hi || mid) && !parentSide)
            return fail(e, path, std::string(hi ? hiName : midName) + " needs a parent with a size");

        sized = false;
        side = 0;
        if (sizeValue) {
            // A percentage is scaled like an edge: "50%" of a 400 wide parent gives 200. Without a
            // size attribute, side stays 0 and sized stays false unless both edges are given.
            side = sizeValue->value;
            if (sizeValue->percent) {
                if (!parentSide)
                    return fail(e, path, "a size in percent needs a parent with a size");
                side = side / 100 * *parentSide;
            }
            sized = true;
        }
        if (lo && hi) {
            if (sizeValue)
                return fail(e, path, std::string(loName) + " and " + hiName + " set its size; a size is given too");
            // Both edges fix the size, and the position is then the anchor point inside it. With a
            // parent of 400, left 30, right 50 and anchor 0.5, side is 320 and position is 30 +
            // 160 = 190. A side of exactly 0 is allowed.
            side = *parentSide - *lo - *hi;
            if (side < 0)
                return fail(e, path, std::string(loName) + " and " + hiName + " leave no room");
            position = *lo + anchor * side;
            sized = true;
        } else if (hi) {
            // A single edge places the anchor point, not the node's border: right 50 in a parent
            // of 400 gives 350 whatever the anchor or the size.
            position = *parentSide - *hi;
        } else if (mid) {
            // mid is an offset from the parent's centre, and may be negative: -20 in a parent of
            // 400 gives 180.
            position = *parentSide / 2 + *mid;
        } else if (lo) {
            position = *lo;
        } else {
            position = posValue ? *posValue : 0;
        }
        return true;
    }

    // Splits pos and size into their two axes, refuses contradictory attributes, and leaves the
    // arithmetic to axis(). out.anchor must already be final.
    bool placeNode(const XMLElement& e, std::optional<Size> parent, const std::string& path, bool inList,
                   LayoutNode& out)
    {
        std::optional<float> px, py;
        if (const char* p = e.Attribute("pos")) {
            float f[2];
            if (!Numbers(p, f, 2))
                return fail(e, path, "pos needs two numbers");
            px = f[0], py = f[1];
        }
        std::optional<Measure> sw, sh;
        if (const char* s = e.Attribute("size")) {
            // size sets both sides at once, so it excludes width and height; either of those may
            // also stand alone.
            if (e.Attribute("width") || e.Attribute("height"))
                return fail(e, path, "size and width or height both size it");
            Measure m[2];
            if (!ParseMeasures(s, m, 2))
                return fail(e, path, "size needs two numbers (or percentages)");
            sw = m[0], sh = m[1];
        }
        // The pointers let one loop fill either side; sw and sh are still empty here unless size
        // was given, which rules out width and height.
        for (auto [attr, side] : {std::pair{"width", &sw}, std::pair{"height", &sh}}) {
            if (const char* t = e.Attribute(attr)) {
                Measure m;
                if (!ParseMeasure(t, m))
                    return fail(e, path, std::string(attr) + " is not a number (or a percentage)");
                *side = m;
            }
        }
        // Tested on the raw value, so it covers points and percentages alike. Zero passes.
        if ((sw && sw->value < 0) || (sh && sh->value < 0))
            return fail(e, path, "negative size");
        // Size and anchor attributes are still accepted on a list item.
        if (inList)
            for (const char* a : {"pos", "left", "right", "hcenter", "top", "bottom", "vcenter"})
                if (e.Attribute(a))
                    return fail(e, path, std::string(a) + " on an item of a list view (the list places its items)");
        std::optional<float> pw, ph;
        if (parent)
            pw = parent->width, ph = parent->height;
        bool sizedX = false, sizedY = false;
        // The vertical call passes bottom as the low edge and top as the high one, so y grows
        // upwards: top 10 in a parent 750 high gives 740.
        if (!axis(e, path, pw, "left", "right", "hcenter", px, sw, out.anchor.x, out.position.x, out.size.width, sizedX) ||
            !axis(e, path, ph, "bottom", "top", "vcenter", py, sh, out.anchor.y, out.position.y, out.size.height,
                  sizedY))
            return false;
        // One sized axis is enough. The other side is then stored as 0, the value axis() starts
        // from.
        out.hasSize = sizedX || sizedY;
        return true;
    }

    // Looks the attribute up by name, checks that this kind may carry it, parses the text by the
    // property's type, and appends the value. A value that fails to parse is not added. Values
    // keep the order of the attributes in the source.
    bool property(const XMLElement& e, const std::string& path, LayoutKind kind, PictureSource res,
                  const XMLAttribute& a, LayoutNode& out)
    {
        const LayoutPropInfo* info = FindLayoutProp(a.Name());
        if (!info || !LayoutPropAllowed(*info, kind))
            return fail(e, path, std::string("a ") + LayoutKindName(kind) + " has no attribute \"" + a.Name() + "\"");
        LayoutValue v;
        v.prop = info->prop;
        const char* text = a.Value();
        auto bad = [&](const char* what) { return fail(e, path, std::string(a.Name()) + " " + what); };
        switch (info->type) {
        case LayoutValueType::Bool:
            if (!Boolean(text, v.flag))
                return bad("is neither true nor false");
            break;
        case LayoutValueType::Int: {
            bool ok = false;
            // These properties are stored as numbers but mostly written as words, so the property
            // picks the table. Those without a case of their own take a whole number.
            switch (info->prop) {
            case LayoutProp::HAlign:
                ok = ByName(text, kHAlign, v.number);
                break;
            case LayoutProp::VAlign:
                ok = ByName(text, kVAlign, v.number);
                break;
            case LayoutProp::Direction:
                // The same attribute has a different vocabulary for each kind: 1 is "right" for a
                // loading bar but "vertical" for a list or scroll view.
                ok = kind == LayoutKind::LoadingBar ? ByName(text, kBarDirection, v.number)
                     : kind == LayoutKind::ListView ? ByName(text, kListDirection, v.number)
                                                    : ByName(text, kScrollDirection, v.number);
                break;
            case LayoutProp::Gravity:
                ok = ByName(text, kGravity, v.number);
                break;
            case LayoutProp::StartChar:
                // One character, or its code.
                if (std::strlen(text) == 1 && static_cast<unsigned char>(text[0]) < 128) {
                    // A single digit counts as a character, not as a code: "7" stores 55, the code
                    // of '7', while "55" goes through Integer and stores the same 55. A lone byte
                    // of 128 or more is kept out and then fails as a number.
                    v.number = static_cast<unsigned char>(text[0]);
                    ok = true;
                } else {
                    ok = Integer(text, v.number);
                }
                break;
            default:
                ok = Integer(text, v.number);
                break;
            }
            if (!ok)
                return bad("is not one of its values");
            if (info->prop == LayoutProp::Opacity && (v.number < 0 || v.number > 255))
                return bad("is outside 0..255");
            break;
        }
        case LayoutValueType::Float:
            if (!Numbers(text, v.values, 1))
                return bad("is not a number");
            break;
        case LayoutValueType::Text:
            v.text = text;
            break;
        case LayoutValueType::Color: {
            // Alpha starts at 255 and stays there when only three parts are given. "10 20 30"
            // fails as four numbers, which leaves f[3] untouched, then passes as three and gives
            // 10, 20, 30, 255.
            float f[4] = {0, 0, 0, 255};
            if (!Numbers(text, f, 4) && !Numbers(text, f, 3))
                return bad("needs \"r g b\" or \"r g b a\"");
            // Checked before the narrowing below, which would lose the fraction of 127.5 and
            // cannot hold 256.
            for (float c : f)
                if (c < 0 || c > 255 || c != std::floor(c))
                    return bad("has a part outside 0..255");
            v.color = {uint8_t(f[0]), uint8_t(f[1]), uint8_t(f[2]), uint8_t(f[3])};
            break;
        }
        case LayoutValueType::Pair:
            if (!Numbers(text, v.values, 2))
                return bad("needs two numbers");
            break;
        case LayoutValueType::Quad:
            if (!Numbers(text, v.values, 4))
                return bad("needs four numbers");
            break;
        case LayoutValueType::Picture:
            // A picture must have a name, while a Text value may be empty.
            if (!*text)
                return bad("names no picture");
            v.text = text;
            // A char map is a whole picture file.
            v.source = info->prop == LayoutProp::CharMap ? PictureSource::File : res;
            break;
        }
        out.props.push_back(std::move(v));
        return true;
    }

    std::string m_Source;
};

// For failures outside Placer. error may be null, and an earlier text is overwritten.
bool Fail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

const std::vector<LayoutClass>& LayoutClasses()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference. The order of this list is the order in which a source is packed, and a screen
    // type added here gives each source one more output file.
    static const std::vector<LayoutClass> classes = [] {
        std::vector<LayoutClass> out;
        for (zv_screen_type t : {zv_screen_1000x750, zv_screen_1125x750, zv_screen_1334x750, zv_screen_1560x750}) {
            ZVPoint size = zv_screen_size(t);
            out.push_back({zv_screen_ratio_uipath(t), uint16_t(size.x), uint16_t(size.y)});
        }
        return out;
    }();
    return classes;
}

// Parses the source and places it for a single screen size. Percentages and edges are resolved
// here, so the result fits only this width and height.
bool PlaceLayout(const std::string& xml, const std::string& sourceName, uint16_t width, uint16_t height,
                 LayoutDocument& doc, std::string* error)
{
    tinyxml2::XMLDocument x;
    if (x.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        return Fail(error, sourceName + ":" + std::to_string(x.ErrorLineNum()) + ": not well-formed XML (" +
                               x.ErrorStr() + ")");
    const XMLElement* top = x.RootElement();
    if (!top || std::strcmp(top->Name(), "layout"))
        return Fail(error, sourceName + ": the root element must be <layout>");
    if (top->FirstAttribute())
        return Fail(error, sourceName + ":" + std::to_string(top->GetLineNum()) + ": <layout> takes no attributes");
    const XMLElement* root = top->FirstChildElement();
    // Only elements count, so XML comments beside the root node do no harm.
    if (!root || root->NextSiblingElement())
        return Fail(error, sourceName + ": <layout> must hold exactly one node, the root");
    LayoutDocument out;
    out.width = width;
    out.height = height;
    Placer placer(sourceName);
    // The screen acts as the root's parent: a root with size "100% 100%" becomes 1334 x 750 in the
    // class of that size.
    if (!placer.place(*root, Size{float(width), float(height)}, "", 0, false, out.root))
        return Fail(error, placer.error);
    if (!IsWidgetKind(out.root.kind))
        return Fail(error, sourceName + ": the root must be a widget, not a " + LayoutKindName(out.root.kind));
    // Moved over only at the end, so doc is unchanged when anything above fails.
    doc = std::move(out);
    return true;
}

bool PackLayout(const std::string& xml, const std::string& sourceName, uint16_t width, uint16_t height,
                std::vector<uint8_t>& out, std::string* error)
{
    LayoutDocument doc;
    if (!PlaceLayout(xml, sourceName, width, height, doc, error))
        return false;
    std::string why;
    // The encoder's reason gets the source name put in front; messages from PlaceLayout already
    // carry it.
    if (!EncodeLayout(doc, out, &why))
        return Fail(error, sourceName + ": " + why);
    return true;
}

bool PackLayoutFile(const std::string& sourceFile, const std::string& outDir, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!ZVReadPlainFile(sourceFile.c_str(), bytes))
        return Fail(error, "cannot read " + sourceFile);
    std::string xml(bytes.begin(), bytes.end());
    std::string stem = fs::path(sourceFile).stem().string();
    // The source is read once but placed again for each class, because every position may depend
    // on the screen size.
    for (const LayoutClass& c : LayoutClasses()) {
        std::vector<uint8_t> packed;
        // Packing finishes before the output is opened, so a layout that fails does not truncate
        // the file of an earlier run.
        if (!PackLayout(xml, sourceFile, c.width, c.height, packed, error))
            return false;
        fs::path folder = fs::path(outDir) / c.folder;
        std::error_code ec;
        // The error code is not looked at; if the folder could not be made, opening the file fails
        // and is reported below.
        fs::create_directories(folder, ec);
        std::string path = (folder / (stem + ".uib")).string();
        FILE* f = std::fopen(path.c_str(), "wb");
        bool ok = f && std::fwrite(packed.data(), 1, packed.size(), f) == packed.size();
        // fclose stands before ok so that the file is closed even after a short write. Its result
        // counts too, since buffered data may fail to reach the disk only then.
        ok = f && std::fclose(f) == 0 && ok;
        if (!ok)
            return Fail(error, "cannot write " + path);
    }
    return true;
}

int PackLayoutTree(const std::string& src, const std::string& out, std::string* error)
{
    std::error_code ec;
    if (!fs::is_directory(src, ec)) {
        Fail(error, src + " is not a folder");
        return -1;
    }
    std::vector<fs::path> sources;
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // A separate error code, so that an entry whose type cannot be read is skipped without
        // ending the walk, which stops on ec.
        std::error_code entryEc;
        if (it->is_regular_file(entryEc) && it->path().extension() == ".xml")
            sources.push_back(it->path());
    }
    if (ec) {
        Fail(error, "cannot walk " + src);
        return -1;
    }
    // Directory order is not fixed, so sorting makes the packing order, and with it the first
    // error reported, repeatable.
    std::sort(sources.begin(), sources.end());
    for (const fs::path& p : sources) {
        // The subfolder of the source is kept, and the class folder goes below it: with src "ui"
        // and out "build", "ui/shop/main.xml" ends up as "build/shop/<class>/main.uib".
        fs::path rel = p.lexically_relative(src);
        if (!PackLayoutFile(p.string(), (fs::path(out) / rel.parent_path()).string(), error))
            return -1;
    }
    // Counts sources, not written files: with the four classes above, 10 sources make 40 files.
    return int(sources.size());
}

std::string SourceOfLayout(const std::string& codePath)
{
    // The class folder has no counterpart in the source tree, so its placeholder is cut out:
    // "shop/%s/main.uib" becomes "shop/main.xml". A path without "%s/" or without the .uib ending
    // gives an empty string. The length is tested before the subtraction, which would wrap round
    // on a shorter path.
    size_t at = codePath.find("%s/");
    if (at == std::string::npos || codePath.size() < 4 || codePath.compare(codePath.size() - 4, 4, ".uib"))
        return {};
    std::string out = codePath;
    out.erase(at, 3);
    out.replace(out.size() - 4, 4, ".xml");
    return out;
}

std::string PackedLayoutPath(const std::string& codePath, const LayoutClass& layoutClass)
{
    // Puts the class folder in place of the first "%s"; a path without one comes back unchanged.
    std::string out = codePath;
    size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, layoutClass.folder);
    return out;
}

// Prints a parent before its children, each level indented by two more spaces.
std::string DumpLayout(const LayoutDocument& doc)
{
    std::string out = "layout " + std::to_string(doc.width) + " x " + std::to_string(doc.height) + "\n";
    auto number = [](float f) {
        char b[32];
        // %g drops trailing zeros and keeps six significant digits, so 12.50 prints as 12.5 and
        // 1234567 as 1.23457e+06.
        std::snprintf(b, sizeof b, "%g", double(f));
        return std::string(b);
    };
    // A lambda with a deduced type cannot name itself inside its own body, so it receives itself
    // as self. index is the place among the siblings, passed on for the node's label.
    auto walk = [&](auto& self, const LayoutNode& n, size_t index, int depth) -> void {
        out += std::string(size_t(depth) * 2, ' ') + LayoutKindName(n.kind) + " " + LayoutNodeLabel(n, index);
        // A tag of -1, a z of 0 and a visible node are treated as the normal case and left out of
        // the line.
        if (n.tag != -1)
            out += " tag=" + std::to_string(n.tag);
        out += " pos=" + number(n.position.x) + "," + number(n.position.y);
        out += " anchor=" + number(n.anchor.x) + "," + number(n.anchor.y);
        if (n.hasSize)
            out += " size=" + number(n.size.width) + "x" + number(n.size.height);
        if (n.z)
            out += " z=" + std::to_string(n.z);
        if (!n.visible)
            out += " hidden";
        for (const LayoutValue& v : n.props) {
            const LayoutPropInfo* info = FindLayoutProp(v.prop);
            out += std::string(" ") + info->name + "=";
            switch (info->type) {
            case LayoutValueType::Bool:
                out += v.flag ? "true" : "false";
                break;
            case LayoutValueType::Int:
                // Words of the source come out as their numbers: a horizontal alignment written as
                // "center" is listed as 1.
                out += std::to_string(v.number);
                break;
            case LayoutValueType::Float:
                out += number(v.values[0]);
                break;
            case LayoutValueType::Text:
                out += "\"" + v.text + "\"";
                break;
            case LayoutValueType::Color:
                out += std::to_string(v.color.r) + "," + std::to_string(v.color.g) + "," + std::to_string(v.color.b) +
                    "," + std::to_string(v.color.a);
                break;
            case LayoutValueType::Pair:
                out += number(v.values[0]) + "," + number(v.values[1]);
                break;
            case LayoutValueType::Quad:
                out += number(v.values[0]) + "," + number(v.values[1]) + "," + number(v.values[2]) + "," +
                    number(v.values[3]);
                break;
            case LayoutValueType::Picture:
                out += std::string(v.source == PictureSource::Frame ? "frame:" : "file:") + v.text;
                break;
            }
        }
        out += "\n";
        for (size_t i = 0; i < n.children.size(); ++i)
            self(self, n.children[i], i, depth + 1);
    };
    walk(walk, doc.root, 0, 0);
    return out;
}

} // namespace zvuipack
