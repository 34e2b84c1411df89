#pragma once

#include "engine/core/Events.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawNode.h"
#include "ui/ZVWidgetLinks.h"

#include <string>

// A layer with one text field: a tap on the field opens the keyboard and the
// field blinks while it is open, a tap beside it closes the keyboard, a drag
// of more than 5 points does neither, and the layer's children move up when
// the keyboard would cover the field. The field comes from the widget
// library through ZVWidgetLinks.
class zvTextInput : public zvengine::Layer, public ZVTextFieldDelegate, public ZVKeyboardDelegate {
public:
    // A touch that ends farther than this from where it began (whole points,
    // either axis) is a drag, not a tap.
    static constexpr int kTapSlop = 5;
    static constexpr int kBlinkTag = 0x7a10;

    // Null when no text field can be made.
    static zvTextInput* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    const char* kindName() const override { return "zvTextInput"; }

    using Layer::init;
    bool init(const std::string& placeholder, const std::string& fontName, float fontSize);
    void onExit() override;

    virtual bool onTouchBegan(zvengine::Touch& touch, zvengine::Event& event);
    virtual void onTouchEnded(zvengine::Touch& touch, zvengine::Event& event);
    // Opens the keyboard for the field (inside) or closes it.
    virtual void onClickField(bool inside);
    bool onInputAttach() override;
    bool onInputDetach() override;
    void onKeyboardShow(const zvengine::Rect& keyboard) override;

    // The text and the placeholder both become text.
    void setString(const std::string& text);
    void setPlaceHolder(const std::string& text);
    void setClickEnable(bool enabled) { m_bClickEnabled = enabled; }
    // Lets go of the field and the blink; clicks are enabled again. True.
    bool Release();

    ZVTextField* getTextField() const { return m_pField; }
    bool isBlinking() const { return m_bBlinking; }
    bool isClickEnabled() const { return m_bClickEnabled; }

protected:
    zvTextInput() = default;
    ~zvTextInput() override;

private:
    // The field's rectangle in the layer: its position minus half its size.
    zvengine::Rect fieldRect() const;

    zvengine::RefPtr<zvengine::Node> m_pFieldNode;
    ZVTextField* m_pField = nullptr;
    zvengine::RefPtr<zvengine::Action> m_pBlink;
    bool m_bBlinking = false;
    bool m_bClickEnabled = true;
    zvengine::Vec2 m_BeginPos;
};

// A small text cursor: a solid block 10 x 22 points from the node's origin.
class zvCursor : public zvengine::DrawNode {
public:
    static constexpr float kWidth = 10;
    static constexpr float kHeight = 22;

    static zvCursor* create();
    const char* kindName() const override { return "zvCursor"; }
    // The block in the colour at full opacity. True.
    virtual bool init_data(const zvengine::Color3B& colour);
};
