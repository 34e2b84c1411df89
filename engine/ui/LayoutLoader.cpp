/*
 * Builds a live tree of nodes and widgets from a layout document, and finds nodes in such a tree.
 * LoadLayout reads the file, LoadLayoutFromBytes decodes it, and BuildLayout checks the root and
 * hands it to a Builder. That makes a node by its kind, sets its size and properties, then does
 * the same for the children and attaches them. The first failure stops the build, and its message
 * goes to stderr and to the caller's error string. Casts go by the kind stored in the document, so
 * MakeNode, MadeAs and the property table must agree.
 */
#include "engine/ui/LayoutLoader.h"

#include "engine/platform/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"
#include "foundation/zv_screen.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace zvengine {

namespace {

using P = LayoutProp;

// The class made here must be the one MadeAs assumes for the kind, since nodes are cast later
// without a runtime check. A kind outside the enum gives null.
Node* MakeNode(LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::Node:
        return Node::create();
    case LayoutKind::Sprite:
        return Sprite::create();
    case LayoutKind::Widget:
        return Widget::create();
    case LayoutKind::Layout:
        return Layout::create();
    case LayoutKind::Button:
        return Button::create();
    case LayoutKind::Text:
        return Text::create();
    case LayoutKind::RichText:
        return RichText::create();
    case LayoutKind::TextField:
        return TextField::create();
    case LayoutKind::CheckBox:
        return CheckBox::create();
    case LayoutKind::ImageView:
        return ImageView::create();
    case LayoutKind::LoadingBar:
        return LoadingBar::create();
    case LayoutKind::Slider:
        return Slider::create();
    case LayoutKind::ListView:
        return ListView::create();
    case LayoutKind::ScrollView:
        return ScrollView::create();
    case LayoutKind::TextAtlas:
        return TextAtlas::create();
    }
    return nullptr;
}

Color3B Rgb(const LayoutValue& v)
{
    return {v.color.r, v.color.g, v.color.b};
}

// Where a node lies, spelled out only for the message of a failure (not
// for every node built).
struct Where {
    const Where* parent;
    const LayoutNode* node;
    size_t index;
};

// Parents come first, by recursion up to the root, whose parent is null. An unnamed Text that is
// the third child of Panel gives root/Panel/Text#2.
std::string PathOf(const Where& at)
{
    std::string path = at.parent ? PathOf(*at.parent) + "/" : std::string();
    return path + LayoutNodeLabel(*at.node, at.index);
}

// The class each kind is made as (MakeNode), so the builder casts by the
// node's kind rather than asking the type system for every node and
// property. Null when the node is not of that class.
template <class T>
bool MadeAs(LayoutKind kind);
// The general template has no body, so As for a class without a specialization does not build
// instead of answering wrongly.
template <>
bool MadeAs<Widget>(LayoutKind kind)
{
    return IsWidgetKind(kind);
}
template <>
bool MadeAs<Sprite>(LayoutKind kind)
{
    return kind == LayoutKind::Sprite;
}
// A list view counts as a scroll view too, so As gives a ScrollView pointer for both kinds; where
// lists differ, ListView has to be asked for as well.
template <>
bool MadeAs<ScrollView>(LayoutKind kind)
{
    return kind == LayoutKind::ScrollView || kind == LayoutKind::ListView;
}
// For the classes that answer to exactly one kind; the class and the LayoutKind entry must bear
// the same name for the macro to work.
#define ZV_MADE_AS(T)                                                                                                  \
    template <>                                                                                                        \
    bool MadeAs<T>(LayoutKind kind)                                                                                    \
    {                                                                                                                  \
        return kind == LayoutKind::T;                                                                                  \
    }
ZV_MADE_AS(ListView)
ZV_MADE_AS(RichText)
ZV_MADE_AS(ImageView)
ZV_MADE_AS(Button)
ZV_MADE_AS(Text)
ZV_MADE_AS(TextField)
ZV_MADE_AS(Slider)
ZV_MADE_AS(LoadingBar)
ZV_MADE_AS(TextAtlas)
#undef ZV_MADE_AS

template <class T>
T* As(Node* node, LayoutKind kind)
{
    // Nothing checks the cast at run time: kind must be the one this very node was made from, or
    // the pointer has the wrong type.
    return MadeAs<T>(kind) ? static_cast<T*>(node) : nullptr;
}

class Builder {
public:
    std::string error;

    // Builds n and everything below it and returns it unattached; the caller adds it to a parent.
    // Null means error is set, and the calls above pass the null up without adding to the message.
    // The depth and kind checks repeat the decoder's, because BuildLayout also accepts documents
    // that were never decoded.
    Node* build(const LayoutNode& n, const Where& path, int depth)
    {
        if (depth > kLayoutMaxDepth) {
            fail(path, "deeper than " + std::to_string(kLayoutMaxDepth) + " levels");
            return nullptr;
        }
        if (!IsLayoutKind(uint8_t(n.kind))) {
            fail(path, "unknown widget kind " + std::to_string(unsigned(n.kind)));
            return nullptr;
        }
        Node* node = MakeNode(n.kind);
        if (!node) {
            fail(path, n.kind == LayoutKind::Text || n.kind == LayoutKind::TextField ? "no font opens for its text"
                                                                                       : "cannot be made");
            return nullptr;
        }
        auto* widget = As<Widget>(node, n.kind);
        node->setName(n.name);
        node->setTag(n.tag);
        node->setAnchorPoint(n.anchor);
        // A widget takes its size first (its pictures then fill it); a
        // sprite after its picture, which would bring its own size.
        if (widget && n.hasSize) {
            widget->setAutoSize(false);
            widget->setContentSize(n.size);
        }
        // Properties go on before the children are made, so a bad one ends the build without
        // making anything below this node.
        if (!apply(*node, n, path))
            return nullptr;
        if (!widget && n.hasSize)
            node->setContentSize(n.size);
        node->setPosition(n.position);
        node->setVisible(n.visible);

        auto* list = As<ListView>(node, n.kind);
        auto* scroll = As<ScrollView>(node, n.kind);
        // Children of a scroll view belong in its inner container, not in the view itself.
        // FindChild and the other lookups enter the same container, so both sides must keep to it.
        Node* content = scroll ? static_cast<Node*>(scroll->getInnerContainer()) : node;
        if (!list)
            content->reserveChildren(n.children.size());
        for (size_t i = 0; i < n.children.size(); ++i) {
            const LayoutNode& c = n.children[i];
            const Where childPath{&path, &c, i};
            Node* child = build(c, childPath, depth + 1);
            if (!child)
                return nullptr;
            // pushBackItem takes no z, so a list item gets its z from this call; the other path
            // passes it to addChild as well.
            child->setLocalZOrder(c.z);
            if (list) {
                auto* item = As<Widget>(child, c.kind);
                if (!item) {
                    fail(childPath, "an item of a list view must be a widget");
                    return nullptr;
                }
                list->pushBackItem(item);
            } else {
                content->addChild(child, c.z);
            }
        }
        if (auto* rich = As<RichText>(node, n.kind))
            rich->formatText();
        return node;
    }

private:
    // Keeps the first reason, the one closest to the cause, and always returns false so that apply
    // can fail in one statement.
    bool fail(const Where& path, const std::string& why)
    {
        if (error.empty())
            error = "node " + PathOf(path) + ": " + why;
        return false;
    }

    // For properties that are in the table, as the lookup is not null-checked. The result reads
    // like: node root/Icon: picture "a.png" (file, image) not found.
    bool missing(const Where& path, const LayoutValue& v)
    {
        const LayoutPropInfo* info = FindLayoutProp(v.prop);
        return fail(path, std::string("picture \"") + v.text + "\" (" +
                              (v.source == PictureSource::Frame ? "frame" : "file") + ", " + info->name +
                              ") not found");
    }

    bool bad(const Where& path, const LayoutValue& v)
    {
        return fail(path, std::string("bad value of ") + FindLayoutProp(v.prop)->name);
    }

    static bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

    // A text's or title's setters lay it out once, when the node's
    // properties are all applied (or on a failure, as the guard goes).
    struct HeldText {
        Text* text = nullptr;
        Label* title = nullptr;
        // Runs on each way out of apply, early returns included, so a beginChanges is matched by
        // an endChanges. A null pointer means nothing was held.
        ~HeldText()
        {
            if (text)
                text->endChanges();
            if (title)
                title->endChanges();
        }
    };

    // Applies the properties in the order the document lists them. Shadow and atlas values are
    // only collected in the loop and applied after it, since they need several properties at once
    // that may come in any order. The unchecked casts in the switch rest on LayoutPropAllowed: a
    // property reaches its case only on a kind in its mask.
    bool apply(Node& node, const LayoutNode& n, const Where& path)
    {
        // Null for Node and Sprite. The cases that use it without a check are those of properties
        // the table gives to widget kinds only.
        auto* widget = As<Widget>(&node, n.kind);
        HeldText held;
        if ((held.text = As<Text>(&node, n.kind)))
            held.text->beginChanges();
        // Empty means no shadow was given, which a plain colour could not express. An offset
        // without a shadow colour has no effect; a colour without an offset uses 2, -2.
        std::optional<Color4B> shadow;
        Vec2 shadowOffset{2, -2};
        struct {
            std::string text;
            // Points into n.props, which outlives this call; null means the node has no char map.
            const LayoutValue* charMap = nullptr;
            int width = 0, height = 0, start = 0;
        } atlas;

        for (const LayoutValue& v : n.props) {
            // A decoded file was checked already; a document made in memory
            // is checked here, so no property reaches a node of another kind.
            const LayoutPropInfo* info = FindLayoutProp(v.prop);
            if (!info)
                return fail(path, "unknown property " + std::to_string(unsigned(v.prop)));
            if (!LayoutPropAllowed(*info, n.kind))
                return fail(path, std::string("property ") + info->name + " does not belong to a " +
                                      LayoutKindName(n.kind));
            bool ok = true;
            switch (v.prop) {
            case P::Scale:
                node.setScale(v.values[0]);
                break;
            case P::ScaleX:
                node.setScaleX(v.values[0]);
                break;
            case P::ScaleY:
                node.setScaleY(v.values[0]);
                break;
            case P::Rotation:
                node.setRotation(v.values[0]);
                break;
            case P::Opacity:
                // Checked before the narrowing, since 300 would wrap to 44 as a byte.
                if (!InRange(v.number, 0, 255))
                    return bad(path, v);
                node.setOpacity(uint8_t(v.number));
                break;
            case P::Color:
                node.setColor(Rgb(v));
                break;
            case P::TouchEnabled:
                widget->setTouchEnabled(v.flag);
                break;
            case P::Swallow:
                widget->setSwallowTouches(v.flag);
                break;
            case P::Enabled:
                widget->setEnabled(v.flag);
                break;
            // The last branch needs no test: the table gives image to Sprite, ImageView and
            // LoadingBar, and the first two are handled. A fourth kind in that row would need a
            // branch here first. The cases for sliced and capInsets end the same way.
            case P::Image:
                if (auto* s = As<Sprite>(&node, n.kind))
                    ok = v.source == PictureSource::Frame ? s->setFrame(v.text) : s->initPicture(v.text);
                else if (auto* i = As<ImageView>(&node, n.kind))
                    ok = i->loadPicture(v.text, v.source);
                else
                    ok = static_cast<LoadingBar&>(node).loadPicture(v.text, v.source);
                if (!ok)
                    return missing(path, v);
                break;
            case P::Sliced:
                if (auto* b = As<Button>(&node, n.kind))
                    b->setSliced(v.flag);
                else if (auto* i = As<ImageView>(&node, n.kind))
                    i->setSliced(v.flag);
                else
                    static_cast<LoadingBar&>(node).setSliced(v.flag);
                break;
            case P::CapInsets: {
                Insets in{v.values[0], v.values[1], v.values[2], v.values[3]};
                if (in.left < 0 || in.top < 0 || in.right < 0 || in.bottom < 0)
                    return bad(path, v);
                if (auto* b = As<Button>(&node, n.kind))
                    b->setCapInsets(in);
                else if (auto* i = As<ImageView>(&node, n.kind))
                    i->setCapInsets(in);
                else
                    static_cast<LoadingBar&>(node).setCapInsets(in);
                break;
            }
            case P::Normal:
                ok = static_cast<Button&>(node).loadNormalPicture(v.text, v.source);
                break;
            case P::Pressed:
                ok = static_cast<Button&>(node).loadPressedPicture(v.text, v.source);
                break;
            case P::Disabled:
                ok = static_cast<Button&>(node).loadDisabledPicture(v.text, v.source);
                break;
            case P::Title: {
                auto& button = static_cast<Button&>(node);
                // An empty title does not ask for the label. The test of held.title keeps a
                // repeated title from calling beginChanges twice, which the guard would end only
                // once.
                if (!v.text.empty() && !held.title && (held.title = button.getTitleLabel()))
                    held.title->beginChanges();
                button.setTitleText(v.text);
                break;
            }
            case P::TitleFont:
                static_cast<Button&>(node).setTitleFontName(v.text);
                break;
            case P::TitleSize:
                // Written as a negated range so that a NaN in a document made in memory fails too.
                // 0 is refused, and 1000 is the largest size accepted.
                if (!(v.values[0] > 0 && v.values[0] <= 1000))
                    return bad(path, v);
                static_cast<Button&>(node).setTitleFontSize(v.values[0]);
                break;
            case P::TitleColor:
                static_cast<Button&>(node).setTitleColor(Rgb(v));
                break;
            case P::Zoom:
                static_cast<Button&>(node).setPressedZoomEnabled(v.flag);
                break;
            case P::ZoomScale:
                static_cast<Button&>(node).setZoomScale(v.values[0]);
                break;
            case P::Text:
                if (auto* t = As<Text>(&node, n.kind))
                    t->setString(v.text);
                else if (auto* f = As<TextField>(&node, n.kind))
                    f->setString(v.text);
                else
                    atlas.text = v.text;
                break;
            case P::Font:
                if (auto* t = As<Text>(&node, n.kind))
                    t->setFontName(v.text);
                else
                    static_cast<TextField&>(node).setFontName(v.text);
                break;
            case P::FontSize:
                if (!(v.values[0] > 0 && v.values[0] <= 1000))
                    return bad(path, v);
                if (auto* t = As<Text>(&node, n.kind))
                    t->setFontSize(v.values[0]);
                else
                    static_cast<TextField&>(node).setFontSize(v.values[0]);
                break;
            case P::TextColor:
                if (auto* t = As<Text>(&node, n.kind))
                    t->setTextColor(v.color);
                else
                    static_cast<TextField&>(node).setTextColor(v.color);
                break;
            case P::Shadow:
                shadow = v.color;
                break;
            case P::ShadowOffset:
                shadowOffset = {v.values[0], v.values[1]};
                break;
            case P::Area:
                if (v.values[0] < 0 || v.values[1] < 0)
                    return bad(path, v);
                static_cast<Text&>(node).setTextArea({v.values[0], v.values[1]});
                break;
            case P::HAlign:
                if (!InRange(v.number, 0, 2))
                    return bad(path, v);
                static_cast<Text&>(node).setTextHorizontalAlignment(Label::HAlign(v.number));
                break;
            case P::VAlign:
                if (!InRange(v.number, 0, 2))
                    return bad(path, v);
                static_cast<Text&>(node).setTextVerticalAlignment(Label::VAlign(v.number));
                break;
            case P::Placeholder:
                static_cast<TextField&>(node).setPlaceholder(v.text);
                break;
            case P::PlaceholderColor:
                static_cast<TextField&>(node).setPlaceholderColor(v.color);
                break;
            case P::MaxLength:
                // A negative number cast to size_t would become a huge limit, so it is refused; 0
                // is passed on.
                if (v.number < 0)
                    return bad(path, v);
                static_cast<TextField&>(node).setMaxLength(size_t(v.number));
                break;
            case P::Password:
                static_cast<TextField&>(node).setPasswordMode(v.flag);
                break;
            case P::Background:
                ok = static_cast<CheckBox&>(node).loadBackground(v.text, v.source);
                break;
            case P::BackgroundSelected:
                ok = static_cast<CheckBox&>(node).loadBackgroundSelected(v.text, v.source);
                break;
            case P::Cross:
                ok = static_cast<CheckBox&>(node).loadCross(v.text, v.source);
                break;
            case P::BackgroundDisabled:
                ok = static_cast<CheckBox&>(node).loadBackgroundDisabled(v.text, v.source);
                break;
            case P::CrossDisabled:
                ok = static_cast<CheckBox&>(node).loadCrossDisabled(v.text, v.source);
                break;
            case P::Selected:
                static_cast<CheckBox&>(node).setSelected(v.flag);
                break;
            case P::Percent:
                // A slider takes a whole percent, so the value is clamped first and then rounded:
                // 49.5 gives 50, 150 gives 100, -3 gives 0. The loading bar gets the float as it
                // is.
                if (auto* s = As<Slider>(&node, n.kind))
                    s->setPercent(int(std::lround(std::fmin(std::fmax(v.values[0], 0.0f), 100.0f))));
                else
                    static_cast<LoadingBar&>(node).setPercent(v.values[0]);
                break;
            case P::Direction:
                if (auto* bar = As<LoadingBar>(&node, n.kind)) {
                    if (!InRange(v.number, 0, 1))
                        return bad(path, v);
                    bar->setDirection(LoadingBar::Direction(v.number));
                } else {
                    auto& scroll = static_cast<ScrollView&>(node);
                    // A list view takes fewer directions than a scroll view: 0 and 3 are accepted
                    // for a scroll view but refused for a list.
                    if (!InRange(v.number, 0, 3) || (As<ListView>(&node, n.kind) && !InRange(v.number, 1, 2)))
                        return bad(path, v);
                    scroll.setDirection(ScrollView::Direction(v.number));
                }
                break;
            case P::Bar:
                ok = static_cast<Slider&>(node).loadBar(v.text, v.source);
                break;
            case P::Progress:
                ok = static_cast<Slider&>(node).loadProgressBar(v.text, v.source);
                break;
            case P::Ball:
                ok = static_cast<Slider&>(node).loadBall(v.text, v.source);
                break;
            case P::BallPressed:
                ok = static_cast<Slider&>(node).loadBallPressed(v.text, v.source);
                break;
            case P::BallDisabled:
                ok = static_cast<Slider&>(node).loadBallDisabled(v.text, v.source);
                break;
            case P::BackgroundColor:
                // The alpha becomes the opacity of the background alone; the opacity property is
                // the one that sets the node's own.
                static_cast<Layout&>(node).setBackgroundColor(Rgb(v), v.color.a);
                break;
            case P::Clip:
                static_cast<Layout&>(node).setClippingEnabled(v.flag);
                break;
            case P::Inner:
                if (v.values[0] < 0 || v.values[1] < 0)
                    return bad(path, v);
                // The resize comes before the jump, so the jump works with the new inner size. The
                // view's own size is already set by build when the node has one.
                static_cast<ScrollView&>(node).setInnerContainerSize({v.values[0], v.values[1]});
                static_cast<ScrollView&>(node).jumpToTop();
                break;
            case P::ScrollBar:
                static_cast<ScrollView&>(node).setScrollBarEnabled(v.flag);
                break;
            case P::Margin:
                static_cast<ListView&>(node).setItemsMargin(v.values[0]);
                break;
            case P::Padding:
                static_cast<ListView&>(node).setPadding({v.values[0], v.values[1], v.values[2], v.values[3]});
                break;
            case P::Gravity:
                if (!InRange(v.number, 0, 2))
                    return bad(path, v);
                static_cast<ListView&>(node).setGravity(ListView::Gravity(v.number));
                break;
            case P::CharMap:
                atlas.charMap = &v;
                break;
            case P::ItemWidth:
                atlas.width = v.number;
                break;
            case P::ItemHeight:
                atlas.height = v.number;
                break;
            case P::StartChar:
                if (!InRange(v.number, 0, 255))
                    return bad(path, v);
                atlas.start = v.number;
                break;
            }
            if (!ok)
                return missing(path, v);
        }

        // After the loop the colour and the offset are both known, whatever their order. This
        // still happens under held, so the shadow is part of the one text layout. A button that
        // has no title label gets no shadow.
        if (shadow) {
            if (auto* t = As<Text>(&node, n.kind))
                t->enableShadow(*shadow, shadowOffset);
            else if (auto* f = As<TextField>(&node, n.kind))
                f->enableShadow(*shadow, shadowOffset);
            else if (Label* l = static_cast<Button&>(node).getTitleLabel())
                l->enableShadow(*shadow, shadowOffset);
        }
        // Without a char map the other atlas values are dropped. Width and height start at 0, so
        // leaving one out next to a char map fails just as a zero or negative value does.
        if (auto* t = As<TextAtlas>(&node, n.kind); t && atlas.charMap) {
            if (atlas.width <= 0 || atlas.height <= 0)
                return fail(path, "a char map needs a positive itemWidth and itemHeight");
            if (!t->setProperty(atlas.text, atlas.charMap->text, atlas.width, atlas.height, atlas.start))
                return missing(path, *atlas.charMap);
        }
        return true;
    }
};

// Load failures are reported through here: the text goes to stderr even when the caller passes no
// error string. A missing file a.uib gives: layout a.uib: file not found.
std::string Fail(const std::string& file, const std::string& why, std::string* error)
{
    std::string text = "layout " + file + ": " + why;
    std::fprintf(stderr, "error! %s\n", text.c_str());
    if (error)
        *error = text;
    return text;
}

} // namespace

Widget* BuildLayout(const LayoutDocument& doc, const std::string& fileName, std::string* error)
{
    // Checked first because the result is returned as a Widget by a plain cast at the end.
    if (!IsWidgetKind(doc.root.kind)) {
        Fail(fileName, "node " + LayoutNodeLabel(doc.root, 0) + ": the root must be a widget", error);
        return nullptr;
    }
    Builder b;
    // The half-built tree is autoreleased; nothing retains it on failure.
    Node* root = b.build(doc.root, Where{nullptr, &doc.root, 0}, 0);
    if (!root) {
        Fail(fileName, b.error, error);
        return nullptr;
    }
    // Clears what an earlier failed call may have left, so an empty string means success.
    if (error)
        error->clear();
    return static_cast<Widget*>(root);
}

Widget* LoadLayoutFromBytes(const uint8_t* data, size_t size, const std::string& fileName, std::string* error)
{
    LayoutDocument doc;
    std::string why;
    if (!DecodeLayout(data, size, doc, &why)) {
        Fail(fileName, why, error);
        return nullptr;
    }
    return BuildLayout(doc, fileName, error);
}

// An empty file that can be read gets past the first test and fails in DecodeLayout, which accepts
// no document without its opening bytes.
Widget* LoadLayout(const std::string& file, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!FileUtils::Instance()->getContents(file, bytes)) {
        Fail(file, "file not found", error);
        return nullptr;
    }
    return LoadLayoutFromBytes(bytes.data(), bytes.size(), file, error);
}

// Fills the first %s of the pattern with the path part for the screen's width to height ratio;
// 1334 by 750 asks for about 1.78. With no %s, or a height that is not positive, the pattern comes
// back unchanged.
std::string LayoutPathForScreen(std::string_view pattern, Size visible)
{
    std::string out(pattern);
    size_t at = out.find("%s");
    if (at != std::string::npos && visible.height > 0)
        out.replace(at, 2, zv_screen_w_ratio_h_path(visible.width / visible.height));
    return out;
}

// ---- Lookups ----------------------------------------------------------------

Node* ContentOf(Node* node)
{
    // Here nothing tells the kind, so the type is asked at run time; list views are caught too, as
    // they derive from ScrollView. A null node comes back as null, which is why the callers test
    // the result.
    if (auto* scroll = dynamic_cast<ScrollView*>(node))
        return scroll->getInnerContainer();
    return node;
}

// A scroll view's children are looked for in its inner container, where the builder put them.
Node* FindChild(Node* parent, std::string_view name)
{
    Node* content = ContentOf(parent);
    return content ? content->getChildByName(name) : nullptr;
}

Node* FindChildByTag(Node* parent, int tag)
{
    Node* content = ContentOf(parent);
    return content ? content->getChildByTag(tag) : nullptr;
}

Node* FirstChild(Node* parent)
{
    Node* content = ContentOf(parent);
    return content && !content->getChildren().empty() ? content->getChildren().front() : nullptr;
}

// Steps are names joined by /, each looked for below the node found before. An empty step lets the
// next name lie at any depth: Panel/Btn needs Btn as a child of Panel, Panel//Btn takes it
// anywhere below, and /Btn anywhere below the root.
Node* FindByPath(Node* root, std::string_view path)
{
    if (path.empty())
        return nullptr;
    Node* node = root;
    bool anyDepth = false;
    size_t start = 0;
    // start may equal the length, which is an empty last step: Panel/ still gives Panel. A step
    // that finds nothing makes node null and ends the loop.
    while (node && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view step = path.substr(start, end - start);
        if (step.empty()) {
            anyDepth = true;
        } else {
            node = anyDepth ? node->findDescendantByName(step) : FindChild(node, step);
            anyDepth = false;
        }
        start = end + 1;
    }
    // A path of empty steps names nothing.
    return node == root ? nullptr : node;
}

} // namespace zvengine
