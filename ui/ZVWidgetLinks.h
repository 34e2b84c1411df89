#pragma once

#include "engine/core/Geometry.h"

#include <functional>
#include <string>

class ZVBattleFeildSceneLink;
class ZVDialogBoxLink;
class ZVRunningSceneLink;
class ZVSoundLink;
struct Table_TankData;

namespace zvengine {
class Node;
}

// The engine's widgets (engine/ui) as the nodes of this folder use them: a
// few small interfaces that the app fills at start-up with adapters over the
// widget library, and tests with fakes. Without a maker the part that needs
// it is left out (a tag gets no button; a text input layer is not made).

// An invisible button laid over a tag; the caller binds its click.
class ZVButtonMaker {
public:
    virtual ~ZVButtonMaker() = default;

    // A button of the normal and pressed pictures (frame names; no disabled
    // one) with the given content size, autoreleased; null when it cannot be
    // made.
    virtual zvengine::Node* makeButton(const std::string& normal, const std::string& pressed,
                                       const zvengine::Size& size) = 0;
};

// What a text field tells the layer it belongs to when the input method
// opens or closes for it. Answering true lets it happen.
class ZVTextFieldDelegate {
public:
    virtual ~ZVTextFieldDelegate() = default;

    virtual bool onInputAttach() = 0;
    virtual bool onInputDetach() = 0;
};

// The input method's keyboard as a layer hears of it: the rectangle the
// keyboard covers, in world points, when it comes up.
class ZVKeyboardDelegate {
public:
    virtual ~ZVKeyboardDelegate() = default;

    virtual void onKeyboardShow(const zvengine::Rect& keyboard) = 0;
};

// The engine's text field with a placeholder, as the text input layer drives
// it. The field is a node (asNode) that lives by its reference count; the
// interface is valid while the node lives.
class ZVTextField {
public:
    virtual ~ZVTextField() = default;

    virtual zvengine::Node* asNode() = 0;
    virtual void setString(const std::string& text) = 0;
    virtual void setPlaceHolder(const std::string& text) = 0;
    virtual void setPlaceHolderColor(const zvengine::Color4B& color) = 0;
    virtual void setTextColor(const zvengine::Color4B& color) = 0;
    virtual void enableShadow(const zvengine::Color4B& color, const zvengine::Size& offset, int blur) = 0;
    // Not owned; the field calls it around opening and closing the keyboard.
    virtual void setDelegate(ZVTextFieldDelegate* delegate) = 0;
    // Opens or closes the keyboard for the field.
    virtual void attachWithIME() = 0;
    virtual void detachWithIME() = 0;
};

class ZVTextFieldMaker {
public:
    virtual ~ZVTextFieldMaker() = default;

    // An autoreleased field, null when it cannot be made.
    virtual ZVTextField* makeTextField(const std::string& placeholder, const std::string& fontName,
                                       float fontSize) = 0;
};

// Also what the widgets reach above or beside them. A missing link skips its
// part: no sound, no dialog, no tank picture.
struct ZVWidgetLinks {
    ZVButtonMaker* button = nullptr;
    ZVTextFieldMaker* textField = nullptr;
    ZVSoundLink* sound = nullptr;             // zvCom::playAudio
    ZVRunningSceneLink* scene = nullptr;      // which scene runs
    ZVBattleFeildSceneLink* battle = nullptr; // g_pBattleFeildScene and its city screen
    ZVDialogBoxLink* dialog = nullptr;        // zvDialogBox
    // A tank view of a tank row, as zvTank::init_data(row, 0, false) builds
    // it (the tank sprites sit above this layer); autoreleased, or null.
    std::function<zvengine::Node*(const Table_TankData*)> tankView;
};

// Not owned; the links live as long as the app (tests put back an empty set).
void ZVSetWidgetLinks(const ZVWidgetLinks& links);
const ZVWidgetLinks& ZVGetWidgetLinks();
