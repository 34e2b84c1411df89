#pragma once

#include "engine/ui/TextField.h"
#include "ui/ZVWidgetLinks.h"

// The widget makers of ZVWidgetLinks over the engine's widgets (engine/ui),
// for the program to construct at start-up and install with
// ZVSetWidgetLinks with links.button = &buttons and links.textField = &fields. Neither holds state.

// A Button of the two frames stretched to the size asked for; null when a
// frame is missing.
class ZVEngineButtonMaker final : public ZVButtonMaker {
public:
    zvengine::Node* makeButton(const std::string& normal, const std::string& pressed,
                               const zvengine::Size& size) override;
};

// The engine's text field as ZVTextField. It takes no touches itself: the
// layer it belongs to decides when the keyboard opens (attachWithIME) and
// closes. Its delegate hears every attach and detach, also the keyboard's
// own ("\n" typed, the platform closing it).
class ZVEngineTextField final : public zvengine::TextField, public ZVTextField, private zvengine::TextFieldDelegate {
public:
    // Null when no font opens.
    static ZVEngineTextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;
    const char* kindName() const override { return "ZVEngineTextField"; }

    zvengine::Node* asNode() override { return this; }
    void setString(const std::string& text) override { TextField::setString(text); }
    void setPlaceHolder(const std::string& text) override { setPlaceholder(text); }
    void setPlaceHolderColor(const zvengine::Color4B& color) override { setPlaceholderColor(color); }
    void setTextColor(const zvengine::Color4B& color) override { TextField::setTextColor(color); }
    // The engine's shadows have no blur.
    void enableShadow(const zvengine::Color4B& color, const zvengine::Size& offset, int blur) override;
    void setDelegate(ZVTextFieldDelegate* delegate) override { m_pOwner = delegate; }
    void attachWithIME() override { attachKeyboard(); }
    void detachWithIME() override { detachKeyboard(); }

private:
    bool onTextFieldAttach(zvengine::TextField*) override { return !m_pOwner || m_pOwner->onInputAttach(); }
    bool onTextFieldDetach(zvengine::TextField*) override { return !m_pOwner || m_pOwner->onInputDetach(); }

    ZVTextFieldDelegate* m_pOwner = nullptr;
};

class ZVEngineTextFieldMaker final : public ZVTextFieldMaker {
public:
    ZVTextField* makeTextField(const std::string& placeholder, const std::string& fontName, float fontSize) override;
};
