/*
 * Turns touches on a layer into opening and closing the keyboard for one text field. A touch goes
 * from onTouchBegan to onTouchEnded, which tells tap from drag, and on to onClickField, which
 * attaches or detaches the input method. As the field's delegate, the layer starts the blink in
 * onInputAttach and stops it in onInputDetach. The field is used through a plain pointer while a
 * counted reference holds its node, and both are dropped together in Release.
 */
#include "ui/zvTextInput.h"

#include "engine/core/Actions.h"
#include "engine/core/EventDispatcher.h"

#include <cmath>
#include <new>

using namespace zvengine;

zvTextInput* zvTextInput::create(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    auto* layer = new (std::nothrow) zvTextInput();
    if (!layer)
        return nullptr;
    if (!layer->init(placeholder, fontName, fontSize)) {
        // The object is not yet in the autorelease pool, so the reference from new is given back
        // by hand.
        layer->release();
        return nullptr;
    }
    return autoreleased(layer);
}

zvTextInput::~zvTextInput()
{
    // Someone else (the input method) may still hold the field.
    if (m_pField)
        m_pField->setDelegate(nullptr);
}

bool zvTextInput::init(const std::string& placeholder, const std::string& fontName, float fontSize)
{
    if (!Layer::init())
        return false;
    ZVTextFieldMaker* maker = ZVGetWidgetLinks().textField;
    ZVTextField* field = maker ? maker->makeTextField(placeholder, fontName, fontSize) : nullptr;
    if (!field || !field->asNode())
        return false;

    TouchListener* listener = TouchListener::create();
    listener->began = [this](Touch& t, Event& e) { return onTouchBegan(t, e); };
    listener->ended = [this](Touch& t, Event& e) { onTouchEnded(t, e); };
    getEventDispatcher().addListenerWithSceneGraphPriority(listener, this);

    Action* blink = RepeatForeverAction::create(SequenceAction::create({FadeAction::out(0.25), FadeAction::in(0.25)}));
    // onInputDetach finds the running blink by this tag.
    blink->setTag(kBlinkTag);
    m_pBlink = blink;
    m_bBlinking = false;

    m_pField = field;
    m_pFieldNode = field->asNode();
    addChild(m_pFieldNode.get());
    field->setPlaceHolderColor({255, 255, 255, 255});
    field->setTextColor({255, 255, 255, 255});
    field->setDelegate(this);
    field->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
    return true;
}

void zvTextInput::onExit()
{
    Layer::onExit();
    // The blink's reference goes back once, here or in Release(), whichever
    // comes first.
    m_pBlink.reset();
}

bool zvTextInput::onTouchBegan(Touch& touch, Event&)
{
    if (m_bClickEnabled)
        m_BeginPos = touch.getLocation();
    // The touch is claimed even with clicks disabled; onTouchEnded tests the flag again.
    return true;
}

void zvTextInput::onTouchEnded(Touch& touch, Event&)
{
    if (!m_pField || !m_bClickEnabled)
        return;
    Vec2 end = touch.getLocation();
    // The cast drops the fraction before comparing: a move of 5.9 points counts as 5 and is still
    // a tap, 6.0 is a drag.
    if (int(std::fabs(end.x - m_BeginPos.x)) > kTapSlop || int(std::fabs(end.y - m_BeginPos.y)) > kTapSlop) {
        m_BeginPos = {-1, -1};
        return;
    }
    // fieldRect is in layer coordinates, so the touch has to be converted first.
    onClickField(fieldRect().contains(convertToNodeSpace(end)));
}

void zvTextInput::onClickField(bool inside)
{
    if (!m_pField)
        return;
    if (inside)
        m_pField->attachWithIME();
    else
        m_pField->detachWithIME();
}

bool zvTextInput::onInputAttach()
{
    // The flag keeps a second attach from running the same action twice. Once the blink has been
    // released, attaching no longer starts one.
    if (!m_bBlinking && m_pBlink && m_pFieldNode) {
        m_pFieldNode->runAction(m_pBlink.get());
        m_bBlinking = true;
    }
    return true;
}

bool zvTextInput::onInputDetach()
{
    if (m_bBlinking) {
        // By tag: the layer may have let go of the action while it ran.
        if (m_pFieldNode) {
            m_pFieldNode->stopActionByTag(kBlinkTag);
            // The fade may be stopped halfway, which would leave the field partly transparent.
            m_pFieldNode->setOpacity(255);
        }
        m_bBlinking = false;
    }
    return true;
}

void zvTextInput::onKeyboardShow(const Rect& keyboard)
{
    if (!m_pFieldNode)
        return;
    Rect field = fieldRect();
    field.origin = convertToWorldSpace(field.origin);
    if (!field.intersects(keyboard))
        return;
    // Lifts the field's bottom edge to the keyboard's top: with the keyboard up to 300 and the
    // field from 120, all children move up by 180.
    float up = keyboard.maxY() - field.minY();
    for (Node* child : getChildren())
        child->setPosition(child->getPositionX(), child->getPositionY() + up);
}

Rect zvTextInput::fieldRect() const
{
    const Vec2& p = m_pFieldNode->getPosition();
    Size s = m_pFieldNode->getContentSize();
    // Treats the position as the centre: a field of 80 x 20 at (100, 50) starts at (60, 40).
    return {{p.x - s.width / 2, p.y - s.height / 2}, s};
}

void zvTextInput::setString(const std::string& text)
{
    if (!m_pField)
        return;
    m_pField->setString(text);
    m_pField->setPlaceHolder(text);
}

void zvTextInput::setPlaceHolder(const std::string& text)
{
    if (m_pField)
        m_pField->setPlaceHolder(text);
}

bool zvTextInput::Release()
{
    // The field may outlive this layer, so it must forget the delegate before the pointer is
    // dropped.
    if (m_pField)
        m_pField->setDelegate(nullptr);
    m_pField = nullptr;
    m_pFieldNode.reset();
    m_pBlink.reset();
    m_bClickEnabled = true;
    return true;
}

zvCursor* zvCursor::create()
{
    return zvengine::create<zvCursor>();
}

bool zvCursor::init_data(const Color3B& colour)
{
    drawSolidRect({0, 0}, {kWidth, kHeight}, {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1});
    return true;
}
