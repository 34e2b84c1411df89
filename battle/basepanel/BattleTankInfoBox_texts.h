#pragma once

// Helpers the info box's fillers share: named children of its layout,
// shadowed texts and button titles, the map's console flags. Internal to
// the base panel.

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

#include <cstdio>

class BattleBaseManager;
struct ZV_OBJ_ATTR;

namespace zvinfobox {

inline constexpr zvengine::Color4B kShadow{0, 0, 0, 255};
inline constexpr zvengine::Vec2 kShadowOffset{2, -2};
inline constexpr zvengine::Color3B kPriceShort{255, 30, 0};
inline constexpr zvengine::Color3B kPriceOk{204, 220, 231};
// Defence figures: gold at zero or more, orange below.
inline constexpr zvengine::Color4B kDefenceOk{249, 217, 8, 255};
inline constexpr zvengine::Color4B kDefenceLow{249, 120, 8, 255};
inline constexpr zvengine::Color4B kEquipLine{245, 235, 50, 255};

// printf into a std::string (up to 511 bytes).
template <class... Args>
std::string Format(const char* format, Args... args)
{
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

inline zvengine::Text* TextOf(zvengine::Node* node, const char* name)
{
    return node ? dynamic_cast<zvengine::Text*>(node->getChildByName(name)) : nullptr;
}

// Writes a text child, with the black shadow when asked; null when absent.
inline zvengine::Text* SetText(zvengine::Node* node, const char* name, const std::string& text, bool shadow)
{
    zvengine::Text* t = TextOf(node, name);
    if (!t)
        return nullptr;
    t->setString(text);
    if (shadow)
        t->enableShadow(kShadow, kShadowOffset, 0);
    return t;
}

inline void SetShown(zvengine::Node* node, const char* name, bool shown)
{
    if (zvengine::Node* child = node ? node->getChildByName(name) : nullptr)
        child->setVisible(shown);
}

// A button of the box: handler, title, shown or not, shadowed title.
inline zvengine::Button* SetButton(zvengine::Node* node, const char* name, const std::string& title,
                                   std::function<void(zvengine::EngineObject*)> click, bool shown)
{
    auto* b = node ? dynamic_cast<zvengine::Button*>(node->getChildByName(name)) : nullptr;
    if (!b)
        return nullptr;
    b->setTitleText(title);
    b->setTouchEnabled(true);
    b->setClickListener(std::move(click));
    b->setVisible(shown);
    if (zvengine::Label* label = b->getTitleLabel())
        label->enableShadow(kShadow, kShadowOffset, 0);
    return b;
}

// The defence lines "Txf_Pro6".."Txf_Pro9" (orange below zero) and the
// crit, dodge and toughness lines "Txf_Pro10".."Txf_Pro12" of a block of
// attributes.
void ShowDefenceLines(zvengine::Node* node, const ZV_OBJ_ATTR& block);

// The battle scene's base panel, or null.
BattleBaseManager* ScenePanel();

// Console flag 1..6 of the running map's row (5 selling, 6 AI control).
bool ConsoleFlag(int flag);

// The six-axis chart on "Image_6SizeDesc": axis labels 362..367 and the
// polygon "p6sizeDraw", a byte of 6 reaching the axis node.
void DrawChart(zvengine::Node* node, const uint8_t chart[6]);

} // namespace zvinfobox
