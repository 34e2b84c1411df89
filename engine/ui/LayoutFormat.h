#pragma once

#include "engine/core/Geometry.h"
#include "engine/ui/UiTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zvengine {

// The packed layout file (".uib", docs/formats.md): one tree of nodes with
// their positions already placed for one layout class. The packer
// (tools/uipack) writes it from the readable XML source; the loader
// (LayoutLoader.h) reads it. Both go through this document, so the bytes
// are written and read by one pair of functions.

// Kind bytes of the format; never renumbered.
enum class LayoutKind : uint8_t {
    Node = 1,
    Sprite = 2,
    Widget = 3,
    Layout = 4,
    Button = 5,
    Text = 6,
    RichText = 7,
    TextField = 8,
    CheckBox = 9,
    ImageView = 10,
    LoadingBar = 11,
    Slider = 12,
    ListView = 13,
    ScrollView = 14,
    TextAtlas = 15,
};
constexpr int kLayoutKindCount = 15;

// The XML element name of a kind ("Button"); null for a byte that is no kind.
const char* LayoutKindName(LayoutKind kind);
bool LayoutKindByName(std::string_view name, LayoutKind& kind);
bool IsLayoutKind(uint8_t value);
// Everything but plain nodes and sprites.
bool IsWidgetKind(LayoutKind kind);
// The anchor a node of the kind has when its source names none (the same
// as a widget made in code: panels and views at the bottom left, the
// others at their centre, plain nodes at the bottom left).
Vec2 DefaultAnchor(LayoutKind kind);

enum class LayoutValueType : uint8_t { Bool = 1, Int, Float, Text, Color, Pair, Quad, Picture };

// Property bytes of the format; never renumbered. Each has one value type
// and a set of kinds it belongs to (LayoutPropInfo).
enum class LayoutProp : uint8_t {
    Scale = 1,
    ScaleX = 2,
    ScaleY = 3,
    Rotation = 4,
    Opacity = 5,
    Color = 6,
    TouchEnabled = 10,
    Swallow = 11,
    Enabled = 12,
    Image = 20,
    Sliced = 21,
    CapInsets = 22,
    Normal = 30,
    Pressed = 31,
    Disabled = 32,
    Title = 33,
    TitleFont = 34,
    TitleSize = 35,
    TitleColor = 36,
    Zoom = 37,
    ZoomScale = 38,
    Text = 40,
    Font = 41,
    FontSize = 42,
    TextColor = 43,
    Shadow = 44,
    ShadowOffset = 45,
    Area = 46,
    HAlign = 47,
    VAlign = 48,
    Placeholder = 50,
    PlaceholderColor = 51,
    MaxLength = 52,
    Password = 53,
    Background = 60,
    BackgroundSelected = 61,
    Cross = 62,
    BackgroundDisabled = 63,
    CrossDisabled = 64,
    Selected = 65,
    Percent = 70,
    Direction = 71,
    Bar = 75,
    Progress = 76,
    Ball = 77,
    BallPressed = 78,
    BallDisabled = 79,
    BackgroundColor = 80,
    Clip = 81,
    Inner = 82,
    ScrollBar = 83,
    Margin = 84,
    Padding = 85,
    Gravity = 86,
    CharMap = 90,
    ItemWidth = 91,
    ItemHeight = 92,
    StartChar = 93,
};

struct LayoutPropInfo {
    LayoutProp prop;
    const char* name; // the XML attribute
    LayoutValueType type;
    uint32_t kinds; // bit (1 << kind) for every kind that takes it
};

// Null for an unknown byte or name.
const LayoutPropInfo* FindLayoutProp(LayoutProp prop);
const LayoutPropInfo* FindLayoutProp(std::string_view name);
bool LayoutPropAllowed(const LayoutPropInfo& info, LayoutKind kind);
// Every property, in byte order (the documentation's table).
const std::vector<LayoutPropInfo>& LayoutProps();

struct LayoutValue {
    LayoutProp prop = LayoutProp::Scale;
    bool flag = false;
    int32_t number = 0;
    float values[4] = {0, 0, 0, 0}; // Float: [0]; Pair: [0..1]; Quad: [0..3]
    Color4B color;
    std::string text; // Text, and the picture name of a Picture
    PictureSource source = PictureSource::File;
};

struct LayoutNode {
    LayoutKind kind = LayoutKind::Node;
    std::string name;
    int32_t tag = -1;
    Vec2 position;
    Vec2 anchor;
    Size size;
    bool hasSize = false;
    int32_t z = 0;
    bool visible = true;
    std::vector<LayoutValue> props;
    std::vector<LayoutNode> children;

    const LayoutValue* find(LayoutProp prop) const;
};

struct LayoutDocument {
    // The layout class the positions were placed for (design points).
    uint16_t width = 0;
    uint16_t height = 0;
    LayoutNode root;
};

// Limits the reader holds a file to (a damaged or hostile file must not
// take unbounded time or memory, nor recurse without end).
constexpr uint32_t kLayoutMaxNodes = 65536;
constexpr int kLayoutMaxDepth = 64;
constexpr size_t kLayoutMaxPropsPerNode = 64;

// The packed bytes of a document. False, with the reason, when a value
// does not fit the format (a string above 65,535 bytes, a property on a
// kind that does not take it, a tree deeper than kLayoutMaxDepth).
bool EncodeLayout(const LayoutDocument& doc, std::vector<uint8_t>& out, std::string* error = nullptr);
// All or nothing: false, with a reason naming the node ("node
// root/Panel/Btn_OK: ...") where one is to blame, for anything that is not
// exactly a document of this format.
bool DecodeLayout(const uint8_t* data, size_t size, LayoutDocument& doc, std::string* error = nullptr);

// The path of a node for messages: names from the root joined by "/", an
// unnamed node as its kind and index among its siblings ("Text#2").
std::string LayoutNodeLabel(const LayoutNode& node, size_t indexInParent);

} // namespace zvengine
