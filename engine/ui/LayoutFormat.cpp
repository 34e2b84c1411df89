/*
 * Turns a tree of user-interface nodes into compact bytes and back, guided by one table that says
 * which property belongs to which kind and what value type it has. EncodeLayout walks the tree
 * twice: the first walk validates it and gathers its strings, the second writes the nodes with
 * strings replaced by indexes into that list. DecodeLayout reads the header, the strings and then
 * the nodes, checking each property against the same table. The recursive read shares one Decoder,
 * whose string list and node budget must be filled before the root is read.
 */
#include "engine/ui/LayoutFormat.h"

#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace zvengine {

namespace {

constexpr uint8_t kMagic[4] = {'Z', 'V', 'U', 'I'};
constexpr uint16_t kVersion = 1;
constexpr uint8_t kFlagVisible = 1;
constexpr uint8_t kFlagHasSize = 2;
constexpr uint32_t kMaxString = 65535;
// Kind, name, tag, x, y, anchor, size, z, flags, property count, child count.
constexpr size_t kNodeFixedBytes = 1 + 4 + 4 + 8 + 8 + 8 + 4 + 1 + 2 + 4;

// Indexed by the kind byte, so the order must follow LayoutKind; the null in slot 0, which is no
// kind, makes Node land on index 1.
const char* const kKindNames[kLayoutKindCount + 1] = {
    nullptr,  "Node",       "Sprite", "Widget",   "Layout",     "Button",     "Text",     "RichText",
    "TextField", "CheckBox", "ImageView", "LoadingBar", "Slider", "ListView", "ScrollView", "TextAtlas",
};

// Turns a kind into its bit in a LayoutPropInfo mask: Button is 5, so its bit is 1 << 5 = 32. The
// kind must be below 32, or the shift is undefined.
constexpr uint32_t K(LayoutKind kind) { return 1u << unsigned(kind); }

constexpr uint32_t kAll = 0xFFFEu; // kinds 1..15
// Clearing bits 1 and 2 of 0xFFFE leaves 0xFFF8, kinds 3 to 15. This must name the same kinds as
// IsWidgetKind, because the layout builder uses its widget pointer without a null check for
// properties under this mask.
constexpr uint32_t kWidgets = kAll & ~K(LayoutKind::Node) & ~K(LayoutKind::Sprite);
constexpr uint32_t kPanels = K(LayoutKind::Layout) | K(LayoutKind::ScrollView) | K(LayoutKind::ListView);
constexpr uint32_t kScrolls = K(LayoutKind::ScrollView) | K(LayoutKind::ListView);
constexpr uint32_t kTexts = K(LayoutKind::Text) | K(LayoutKind::TextField);

using T = LayoutValueType;
using P = LayoutProp;

// Built on the first call and kept until the program ends. The lookups hand out pointers to its
// rows, so it must not be changed once built.
const std::vector<LayoutPropInfo>& Table()
{
    // A row's type decides how the value is packed and must match the type byte in a file, so
    // changing it makes files that hold the old type fail to decode. A row's mask is what permits
    // the unchecked casts in the layout builder, so widen one only together with the matching case
    // there.
    static const std::vector<LayoutPropInfo> table = {
        {P::Scale, "scale", T::Float, kAll},
        {P::ScaleX, "scaleX", T::Float, kAll},
        {P::ScaleY, "scaleY", T::Float, kAll},
        {P::Rotation, "rotation", T::Float, kAll},
        {P::Opacity, "opacity", T::Int, kAll},
        {P::Color, "color", T::Color, kAll},
        {P::TouchEnabled, "touchEnabled", T::Bool, kWidgets},
        {P::Swallow, "swallow", T::Bool, kWidgets},
        {P::Enabled, "enabled", T::Bool, kWidgets},
        {P::Image, "image", T::Picture, K(LayoutKind::Sprite) | K(LayoutKind::ImageView) | K(LayoutKind::LoadingBar)},
        {P::Sliced, "sliced", T::Bool, K(LayoutKind::Button) | K(LayoutKind::ImageView) | K(LayoutKind::LoadingBar)},
        {P::CapInsets, "capInsets", T::Quad, K(LayoutKind::Button) | K(LayoutKind::ImageView) | K(LayoutKind::LoadingBar)},
        {P::Normal, "normal", T::Picture, K(LayoutKind::Button)},
        {P::Pressed, "pressed", T::Picture, K(LayoutKind::Button)},
        {P::Disabled, "disabled", T::Picture, K(LayoutKind::Button)},
        {P::Title, "title", T::Text, K(LayoutKind::Button)},
        {P::TitleFont, "titleFont", T::Text, K(LayoutKind::Button)},
        {P::TitleSize, "titleSize", T::Float, K(LayoutKind::Button)},
        {P::TitleColor, "titleColor", T::Color, K(LayoutKind::Button)},
        {P::Zoom, "zoom", T::Bool, K(LayoutKind::Button)},
        {P::ZoomScale, "zoomScale", T::Float, K(LayoutKind::Button)},
        {P::Text, "text", T::Text, kTexts | K(LayoutKind::TextAtlas)},
        {P::Font, "font", T::Text, kTexts},
        {P::FontSize, "fontSize", T::Float, kTexts},
        {P::TextColor, "textColor", T::Color, kTexts},
        {P::Shadow, "shadow", T::Color, kTexts | K(LayoutKind::Button)},
        {P::ShadowOffset, "shadowOffset", T::Pair, kTexts | K(LayoutKind::Button)},
        {P::Area, "area", T::Pair, K(LayoutKind::Text)},
        {P::HAlign, "hAlign", T::Int, K(LayoutKind::Text)},
        {P::VAlign, "vAlign", T::Int, K(LayoutKind::Text)},
        {P::Placeholder, "placeholder", T::Text, K(LayoutKind::TextField)},
        {P::PlaceholderColor, "placeholderColor", T::Color, K(LayoutKind::TextField)},
        {P::MaxLength, "maxLength", T::Int, K(LayoutKind::TextField)},
        {P::Password, "password", T::Bool, K(LayoutKind::TextField)},
        {P::Background, "background", T::Picture, K(LayoutKind::CheckBox)},
        {P::BackgroundSelected, "backgroundSelected", T::Picture, K(LayoutKind::CheckBox)},
        {P::Cross, "cross", T::Picture, K(LayoutKind::CheckBox)},
        {P::BackgroundDisabled, "backgroundDisabled", T::Picture, K(LayoutKind::CheckBox)},
        {P::CrossDisabled, "crossDisabled", T::Picture, K(LayoutKind::CheckBox)},
        {P::Selected, "selected", T::Bool, K(LayoutKind::CheckBox)},
        {P::Percent, "percent", T::Float, K(LayoutKind::LoadingBar) | K(LayoutKind::Slider)},
        {P::Direction, "direction", T::Int, K(LayoutKind::LoadingBar) | kScrolls},
        {P::Bar, "bar", T::Picture, K(LayoutKind::Slider)},
        {P::Progress, "progress", T::Picture, K(LayoutKind::Slider)},
        {P::Ball, "ball", T::Picture, K(LayoutKind::Slider)},
        {P::BallPressed, "ballPressed", T::Picture, K(LayoutKind::Slider)},
        {P::BallDisabled, "ballDisabled", T::Picture, K(LayoutKind::Slider)},
        {P::BackgroundColor, "backgroundColor", T::Color, kPanels},
        {P::Clip, "clip", T::Bool, kPanels},
        {P::Inner, "inner", T::Pair, K(LayoutKind::ScrollView)},
        {P::ScrollBar, "scrollBar", T::Bool, kScrolls},
        {P::Margin, "margin", T::Float, K(LayoutKind::ListView)},
        {P::Padding, "padding", T::Quad, K(LayoutKind::ListView)},
        {P::Gravity, "gravity", T::Int, K(LayoutKind::ListView)},
        {P::CharMap, "charMap", T::Picture, K(LayoutKind::TextAtlas)},
        {P::ItemWidth, "itemWidth", T::Int, K(LayoutKind::TextAtlas)},
        {P::ItemHeight, "itemHeight", T::Int, K(LayoutKind::TextAtlas)},
        {P::StartChar, "startChar", T::Int, K(LayoutKind::TextAtlas)},
    };
    return table;
}

// ---- Writing ---------------------------------------------------------------

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : m_Out(out) {}
    void u8(uint8_t v) { m_Out.push_back(v); }
    // Low byte first, whatever the byte order of the machine: 0x1234 is written as 34 12.
    // Reader::u16 puts it together in the same order.
    void u16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(uint8_t(v >> (8 * i)));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    // Copies the bits rather than converting the number, so the value comes back exactly; 1.0 has
    // the bits 0x3F800000 and is written as 00 00 80 3F.
    void f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void bytes(const std::string& s) { m_Out.insert(m_Out.end(), s.begin(), s.end()); }

private:
    std::vector<uint8_t>& m_Out;
};

// State of one encoding. Run collect over the tree first, then node over the same unchanged tree:
// the string table goes out between the two, so a string first met by node would get an index that
// the written table lacks.
struct Encoder {
    std::vector<std::string> strings;
    std::unordered_map<std::string, uint32_t> index;
    std::string error;

    // Gives equal strings one index, numbered in the order they are first met: the strings A, B, A
    // get 0, 1, 0. An empty string takes an entry like any other.
    uint32_t intern(const std::string& s)
    {
        auto it = index.find(s);
        if (it != index.end())
            return it->second;
        uint32_t i = uint32_t(strings.size());
        strings.push_back(s);
        index.emplace(s, i);
        return i;
    }

    bool fail(const std::string& path, const std::string& why)
    {
        error = "node " + path + ": " + why;
        return false;
    }

    // Checks a node before its children and stops at the first failure, leaving its path and
    // reason in error. count runs across the whole walk and ends as the node count of the header.
    // The root has depth 0, so depth 64 still passes and 65 fails.
    bool collect(const LayoutNode& node, const std::string& path, int depth, uint32_t& count)
    {
        if (depth > kLayoutMaxDepth)
            return fail(path, "deeper than " + std::to_string(kLayoutMaxDepth) + " levels");
        // Has to come before the property checks: their message appends LayoutKindName, which is
        // null for a byte that is no kind.
        if (!IsLayoutKind(uint8_t(node.kind)))
            return fail(path, "unknown widget kind " + std::to_string(unsigned(node.kind)));
        if (++count > kLayoutMaxNodes)
            return fail(path, "more than " + std::to_string(kLayoutMaxNodes) + " nodes");
        if (node.props.size() > kLayoutMaxPropsPerNode)
            return fail(path, "more than " + std::to_string(kLayoutMaxPropsPerNode) + " properties");
        auto check = [&](const std::string& s) { return s.size() <= kMaxString; };
        if (!check(node.name))
            return fail(path, "name longer than 65,535 bytes");
        // Interned only after the length check, so the table never holds a string whose length
        // overflows its 16-bit field.
        intern(node.name);
        for (const LayoutValue& v : node.props) {
            const LayoutPropInfo* info = FindLayoutProp(v.prop);
            if (!info)
                return fail(path, "unknown property " + std::to_string(unsigned(v.prop)));
            if (!LayoutPropAllowed(*info, node.kind))
                return fail(path, std::string("property ") + info->name + " does not belong to a " +
                                      LayoutKindName(node.kind));
            if (info->type == T::Text || info->type == T::Picture) {
                if (!check(v.text))
                    return fail(path, std::string("value of ") + info->name + " longer than 65,535 bytes");
                intern(v.text);
            }
        }
        for (size_t i = 0; i < node.children.size(); ++i)
            if (!collect(node.children[i], path + "/" + LayoutNodeLabel(node.children[i], i), depth + 1, count))
                return false;
        return true;
    }

    // Writes a node's fixed part, its properties, then its children, depth first and without end
    // marks; the counts alone tell a reader where things stop. collect must have passed, since the
    // result of FindLayoutProp is used here without a null check.
    void node(Writer& w, const LayoutNode& n)
    {
        w.u8(uint8_t(n.kind));
        w.u32(intern(n.name));
        w.i32(n.tag);
        w.f32(n.position.x);
        w.f32(n.position.y);
        w.f32(n.anchor.x);
        w.f32(n.anchor.y);
        w.f32(n.size.width);
        w.f32(n.size.height);
        w.i32(n.z);
        // Two flags in one byte: visible alone gives 1, visible with a size gives 3. The size is
        // written even without its flag, which keeps the fixed part of a node at 44 bytes.
        w.u8(uint8_t((n.visible ? kFlagVisible : 0) | (n.hasSize ? kFlagHasSize : 0)));
        w.u16(uint16_t(n.props.size()));
        for (const LayoutValue& v : n.props) {
            const LayoutPropInfo* info = FindLayoutProp(v.prop);
            w.u8(uint8_t(v.prop));
            // The type byte follows from the property, but storing it lets a reader refuse a
            // mismatch instead of misreading the bytes that follow. A Text property thus takes 6
            // bytes: id, type and a 4-byte string index.
            w.u8(uint8_t(info->type));
            switch (info->type) {
            case T::Bool:
                w.u8(v.flag ? 1 : 0);
                break;
            case T::Int:
                w.i32(v.number);
                break;
            case T::Float:
                w.f32(v.values[0]);
                break;
            case T::Text:
                w.u32(intern(v.text));
                break;
            case T::Color:
                w.u8(v.color.r);
                w.u8(v.color.g);
                w.u8(v.color.b);
                w.u8(v.color.a);
                break;
            case T::Pair:
                w.f32(v.values[0]);
                w.f32(v.values[1]);
                break;
            case T::Quad:
                for (float f : v.values)
                    w.f32(f);
                break;
            case T::Picture:
                w.u8(uint8_t(v.source));
                w.u32(intern(v.text));
                break;
            }
        }
        w.u32(uint32_t(n.children.size()));
        for (const LayoutNode& c : n.children)
            node(w, c);
    }
};

// ---- Reading ---------------------------------------------------------------

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    // The position never passes the size, since the reads check this value before they move on, so
    // the subtraction cannot wrap.
    size_t remaining() const { return m_Size - m_Pos; }
    bool u8(uint8_t& v)
    {
        if (remaining() < 1)
            return false;
        v = m_Data[m_Pos++];
        return true;
    }
    bool u16(uint16_t& v)
    {
        if (remaining() < 2)
            return false;
        v = uint16_t(m_Data[m_Pos] | (m_Data[m_Pos + 1] << 8));
        m_Pos += 2;
        return true;
    }
    bool u32(uint32_t& v)
    {
        if (remaining() < 4)
            return false;
        v = 0;
        // Widened to 32 unsigned bits before the shift: a byte of 0x80 or more, promoted to int
        // and shifted by 24, would run into the sign bit.
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(m_Data[m_Pos + size_t(i)]) << (8 * i);
        m_Pos += 4;
        return true;
    }
    bool i32(int32_t& v)
    {
        uint32_t u;
        if (!u32(u))
            return false;
        v = int32_t(u);
        return true;
    }
    // Finite numbers only: no later arithmetic (percent to pixels, float to
    // int) ever sees a NaN or an infinity from a file.
    bool f32(float& v)
    {
        uint32_t bits;
        if (!u32(bits))
            return false;
        std::memcpy(&v, &bits, 4);
        return std::isfinite(v);
    }
    bool bytes(size_t n, std::string& out)
    {
        if (remaining() < n)
            return false;
        out.assign(reinterpret_cast<const char*>(m_Data + m_Pos), n);
        m_Pos += n;
        return true;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

struct Decoder {
    explicit Decoder(Reader& reader) : r(reader) {}
    Reader& r;
    std::vector<std::string> strings;
    // Nodes still allowed. It falls by one for each node entered, so the tree cannot grow past the
    // header's count, and DecodeLayout requires it to end at 0.
    uint32_t nodesLeft = 0;
    std::string error;

    bool fail(const std::string& path, const std::string& why)
    {
        error = path.empty() ? why : "node " + path + ": " + why;
        return false;
    }

    bool string(uint32_t index, std::string& out)
    {
        if (index >= strings.size())
            return false;
        out = strings[index];
        return true;
    }

    bool value(LayoutValue& v, LayoutValueType type)
    {
        switch (type) {
        case T::Bool: {
            uint8_t b;
            if (!r.u8(b) || b > 1)
                return false;
            v.flag = b != 0;
            return true;
        }
        case T::Int:
            // Any 32-bit value passes here; limits such as 0 to 255 for opacity are checked when
            // the widgets are built.
            return r.i32(v.number);
        case T::Float:
            return r.f32(v.values[0]);
        case T::Text: {
            uint32_t i;
            return r.u32(i) && string(i, v.text);
        }
        case T::Color:
            return r.u8(v.color.r) && r.u8(v.color.g) && r.u8(v.color.b) && r.u8(v.color.a);
        case T::Pair:
            return r.f32(v.values[0]) && r.f32(v.values[1]);
        case T::Quad:
            return r.f32(v.values[0]) && r.f32(v.values[1]) && r.f32(v.values[2]) && r.f32(v.values[3]);
        case T::Picture: {
            uint8_t source;
            uint32_t i;
            if (!r.u8(source) || source > uint8_t(PictureSource::Frame) || !r.u32(i) || !string(i, v.text))
                return false;
            v.source = PictureSource(source);
            return true;
        }
        }
        return false;
    }

    // Where a node lies, for the message of a failure only: the path is
    // spelled out when something fails, not for every node read.
    struct Where {
        // The links point into the stack frames of the node calls above, so a Where is good only
        // while those calls run.
        const Where* parent;
        const LayoutNode* node; // null until its name is read
        size_t index;
    };

    // The node's label is known once its name is read; until then a
    // failure names the parent and the child's index.
    static std::string pathOf(const Where* at)
    {
        if (!at)
            return {};
        std::string path = pathOf(at->parent);
        if (!path.empty())
            path += '/';
        if (at->node) {
            path += LayoutNodeLabel(*at->node, at->index);
        } else {
            path += '#';
            path += std::to_string(at->index);
        }
        return path;
    }

    bool fail(const Where& at, const std::string& why) { return fail(pathOf(&at), why); }

    // Fills n in place, field by field in the order Encoder::node wrote them, then recurses into
    // the children. False means error is set and n is half filled; DecodeLayout then drops the
    // whole tree.
    bool node(LayoutNode& n, const Where* parent, size_t index, int depth)
    {
        Where path{parent, nullptr, index};
        if (depth > kLayoutMaxDepth)
            return fail(path, "deeper than " + std::to_string(kLayoutMaxDepth) + " levels");
        if (nodesLeft == 0)
            return fail(path, "more nodes than the header counts");
        --nodesLeft;
        // The 44 fixed bytes include the child count, which lies after the properties. With them
        // present, the reads up to the property count cannot run short, so a failure among those
        // can only mean a number that is not finite.
        if (r.remaining() < kNodeFixedBytes)
            return fail(path, "the file ends inside the node");
        // The bytes are there (checked above); zero until read all the same.
        uint8_t kind = 0;
        uint32_t name = 0;
        r.u8(kind);
        r.u32(name);
        if (!string(name, n.name))
            return fail(path, "name refers to no string");
        // Stored before it is validated because LayoutNodeLabel reads the kind of an unnamed node,
        // and the next failure message already needs that label.
        n.kind = LayoutKind(kind);
        path.node = &n;
        if (!IsLayoutKind(kind))
            return fail(path, "unknown widget kind " + std::to_string(unsigned(kind)));
        uint8_t flags;
        uint16_t props;
        if (!r.i32(n.tag) || !r.f32(n.position.x) || !r.f32(n.position.y) || !r.f32(n.anchor.x) ||
            !r.f32(n.anchor.y) || !r.f32(n.size.width) || !r.f32(n.size.height) || !r.i32(n.z) || !r.u8(flags) ||
            !r.u16(props))
            return fail(path, "a number is not finite");
        if (n.size.width < 0 || n.size.height < 0)
            return fail(path, "negative size");
        if (flags & ~(kFlagVisible | kFlagHasSize))
            return fail(path, "unknown flags");
        n.visible = flags & kFlagVisible;
        n.hasSize = flags & kFlagHasSize;
        if (props > kLayoutMaxPropsPerNode)
            return fail(path, "more than " + std::to_string(kLayoutMaxPropsPerNode) + " properties");
        n.props.resize(props);
        for (LayoutValue& v : n.props) {
            uint8_t id, type;
            if (!r.u8(id) || !r.u8(type))
                return fail(path, "the file ends inside a property");
            const LayoutPropInfo* info = FindLayoutProp(LayoutProp(id));
            if (!info)
                return fail(path, "unknown property " + std::to_string(unsigned(id)));
            if (!LayoutPropAllowed(*info, n.kind))
                return fail(path, std::string("property ") + info->name + " does not belong to a " +
                                      LayoutKindName(n.kind));
            if (type != uint8_t(info->type))
                return fail(path, std::string("property ") + info->name + " has the wrong value type");
            // Looks only at the entries already read. The later ones, and v itself, still hold the
            // default property Scale, so without the stop a first scale would be reported as given
            // twice.
            for (const LayoutValue& before : n.props) {
                if (&before == &v)
                    break;
                if (before.prop == info->prop)
                    return fail(path, std::string("property ") + info->name + " given twice");
            }
            v.prop = info->prop;
            if (!value(v, info->type))
                return fail(path, std::string("bad value of ") + info->name);
        }
        // Read with its own check, since the properties may have used up the bytes counted at the
        // start. With 100 bytes left and 44 per child, at most 2 children are accepted.
        uint32_t children;
        if (!r.u32(children))
            return fail(path, "the file ends before the child count");
        // Each child takes at least its fixed bytes, so a count the file
        // cannot hold is refused before anything is reserved.
        if (children > nodesLeft || children > r.remaining() / kNodeFixedBytes)
            return fail(path, "more children than the file holds");
        // Sized once before the recursion, so the nodes stay at fixed addresses while the Where
        // links point to them.
        n.children.resize(children);
        for (uint32_t i = 0; i < children; ++i)
            if (!node(n.children[i], &path, i, depth + 1))
                return false;
        return true;
    }
};

} // namespace

const char* LayoutKindName(LayoutKind kind)
{
    return IsLayoutKind(uint8_t(kind)) ? kKindNames[unsigned(kind)] : nullptr;
}

// Starts at 1 because entry 0 is null and must not be compared as a string. Names match exactly,
// case included, and kind stays as it was when none does.
bool LayoutKindByName(std::string_view name, LayoutKind& kind)
{
    for (int i = 1; i <= kLayoutKindCount; ++i)
        if (name == kKindNames[i]) {
            kind = LayoutKind(i);
            return true;
        }
    return false;
}

bool IsLayoutKind(uint8_t value)
{
    return value >= 1 && value <= kLayoutKindCount;
}

bool IsWidgetKind(LayoutKind kind)
{
    return IsLayoutKind(uint8_t(kind)) && kind != LayoutKind::Node && kind != LayoutKind::Sprite;
}

Vec2 DefaultAnchor(LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::Node:
    case LayoutKind::Layout:
    case LayoutKind::ListView:
    case LayoutKind::ScrollView:
        return {0, 0};
    default:
        return {0.5f, 0.5f};
    }
}

const LayoutPropInfo* FindLayoutProp(LayoutProp prop)
{
    // Asked for every property decoded and built: indexed by the byte.
    static const auto index = [] {
        // One slot for each value of a byte, so no index is out of range; slots without a property
        // stay null, which is the answer for an unknown byte. The pointers lead into the static
        // table.
        std::array<const LayoutPropInfo*, 256> byByte{};
        for (const LayoutPropInfo& info : Table())
            if (!byByte[uint8_t(info.prop)])
                byByte[uint8_t(info.prop)] = &info;
        return byByte;
    }();
    return index[uint8_t(prop)];
}

const LayoutPropInfo* FindLayoutProp(std::string_view name)
{
    for (const LayoutPropInfo& info : Table())
        if (name == info.name)
            return &info;
    return nullptr;
}

// The kind is checked first because K shifts by it: for a kind of 200 the shift would be
// undefined, and the && keeps it from being evaluated.
bool LayoutPropAllowed(const LayoutPropInfo& info, LayoutKind kind)
{
    return IsLayoutKind(uint8_t(kind)) && (info.kinds & K(kind));
}

const std::vector<LayoutPropInfo>& LayoutProps()
{
    return Table();
}

const LayoutValue* LayoutNode::find(LayoutProp prop) const
{
    for (const LayoutValue& v : props)
        if (v.prop == prop)
            return &v;
    return nullptr;
}

std::string LayoutNodeLabel(const LayoutNode& node, size_t indexInParent)
{
    if (!node.name.empty())
        return node.name;
    const char* kind = LayoutKindName(node.kind);
    return std::string(kind ? kind : "node") + "#" + std::to_string(indexInParent);
}

// out is cleared only once the whole tree has passed collect, so on failure it keeps its former
// bytes. The smallest document, one unnamed plain node without properties, takes 66 bytes: a
// header of 20, 2 for its empty name in the string table, and 44 for the node.
bool EncodeLayout(const LayoutDocument& doc, std::vector<uint8_t>& out, std::string* error)
{
    Encoder e;
    uint32_t count = 0;
    if (!e.collect(doc.root, LayoutNodeLabel(doc.root, 0), 0, count)) {
        if (error)
            *error = e.error;
        return false;
    }
    out.clear();
    Writer w(out);
    for (uint8_t b : kMagic)
        w.u8(b);
    w.u16(kVersion);
    w.u16(0);
    w.u16(doc.width);
    w.u16(doc.height);
    w.u32(uint32_t(e.strings.size()));
    w.u32(count);
    for (const std::string& s : e.strings) {
        w.u16(uint16_t(s.size()));
        w.bytes(s);
    }
    e.node(w, doc.root);
    return true;
}

// Works on a local document and moves it into doc at the very end, so a failure leaves doc as it
// was. Checks run from the header inward, and the counts are tested before memory is set aside for
// them.
bool DecodeLayout(const uint8_t* data, size_t size, LayoutDocument& doc, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!data && size)
        return fail("no data");
    Reader r(data, size);
    std::string magic;
    uint16_t version, flags;
    uint32_t stringCount, nodeCount;
    if (!r.bytes(4, magic) || std::memcmp(magic.data(), kMagic, 4) != 0)
        return fail("not a layout file (no \"ZVUI\" at the start)");
    LayoutDocument out;
    if (!r.u16(version) || !r.u16(flags) || !r.u16(out.width) || !r.u16(out.height) || !r.u32(stringCount) ||
        !r.u32(nodeCount))
        return fail("the file ends inside its header");
    if (version != kVersion)
        return fail("layout format version " + std::to_string(version) + ", this build reads " +
                    std::to_string(kVersion));
    if (flags != 0)
        return fail("unknown header flags");
    if (nodeCount == 0 || nodeCount > kLayoutMaxNodes)
        return fail("a node count of " + std::to_string(nodeCount));
    // Every string takes two bytes at least.
    if (stringCount > r.remaining() / 2)
        return fail("more strings than the file holds");
    Decoder d(r);
    d.strings.resize(stringCount);
    for (std::string& s : d.strings) {
        uint16_t len;
        if (!r.u16(len) || !r.bytes(len, s))
            return fail("the file ends inside its strings");
    }
    d.nodesLeft = nodeCount;
    if (!d.node(out.root, nullptr, 0, 0))
        return fail(d.error);
    // The tree's own child counts must add up to the header's number; a header of 10 with 9 nodes
    // read leaves 1 and fails.
    if (d.nodesLeft != 0)
        return fail("fewer nodes than the header counts");
    if (r.remaining() != 0)
        return fail("bytes after the last node");
    doc = std::move(out);
    return true;
}

} // namespace zvengine
