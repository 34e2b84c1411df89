/*
 * Adapts the engine's button and text field to the maker interfaces. The text field stands between
 * two delegates: the engine reports keyboard changes to the field itself, which passes them on to
 * the owner and returns its answer, or agrees when there is no owner.
 */
#include "ui/ZVEngineWidgets.h"

#include "engine/ui/Button.h"

using namespace zvengine;

Node* ZVEngineButtonMaker::makeButton(const std::string& normal, const std::string& pressed, const Size& size)
{
    Button* button = Button::create(normal, pressed, "", PictureSource::Frame);
    if (!button)
        return nullptr;
    // Auto sizing goes off first, so the size asked for is not replaced by that of the frame.
    button->setAutoSize(false);
    button->setContentSize(size);
    return button;
}

ZVEngineTextField* ZVEngineTextField::create(const std::string& placeholder, const std::string& fontName,
                                             float fontSize)
{
    ZVEngineTextField* field = zvengine::create<ZVEngineTextField>();
    if (!field)
        return nullptr;
    if (!fontName.empty())
        field->setFontName(fontName);
    field->setFontSize(fontSize);
    field->setPlaceholder(placeholder);
    return field;
}

bool ZVEngineTextField::init()
{
    if (!TextField::init())
        return false;
    setTouchEnabled(false);
    // Qualified because this class's own setDelegate only stores the owner.
    TextField::setDelegate(this);
    return true;
}

void ZVEngineTextField::enableShadow(const Color4B& color, const Size& offset, int)
{
    TextField::enableShadow(color, {offset.width, offset.height});
}

ZVTextField* ZVEngineTextFieldMaker::makeTextField(const std::string& placeholder, const std::string& fontName,
                                                   float fontSize)
{
    return ZVEngineTextField::create(placeholder, fontName, fontSize);
}
