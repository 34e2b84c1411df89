#pragma once

#include "engine/ui/SlicedSprite.h"
#include "engine/render/Label.h"
#include "engine/ui/Widget.h"

#include <string>

namespace zvengine {

// A button: a normal, a pressed and a disabled picture (files or frames;
// a missing pressed or disabled picture shows the normal one), an optional
// title over them and an optional zoom of picture and title while it is
// pressed. Touch-enabled from the start. With auto size (the default) it
// is the size of its normal picture; with a size of its own the pictures
// stretch to it (or slice, with cap insets).
class Button : public Widget {
public:
    static constexpr int kZoomActionTag = 0x5a00;

    Button();
    static Button* create();
    // Null when a named picture is missing.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", PictureSource source = PictureSource::File);
    bool init() override;
    const char* kindName() const override { return "Button"; }

    // False when a named picture is missing (the others still load); an
    // empty name leaves no picture for that state.
    bool loadPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      PictureSource source);
    bool loadNormalPicture(const std::string& name, PictureSource source);
    bool loadPressedPicture(const std::string& name, PictureSource source);
    bool loadDisabledPicture(const std::string& name, PictureSource source);
    // The three state pictures (a program given to them draws the button).
    // The pressed and disabled ones are made when first asked for or
    // loaded: most buttons of a screen have neither picture.
    SlicedSprite* getNormalRenderer() const { return m_pNormal; }
    SlicedSprite* getPressedRenderer() { return stateRenderer(m_pPressed); }
    SlicedSprite* getDisabledRenderer() { return stateRenderer(m_pDisabled); }

    void setSliced(bool sliced);
    bool isSliced() const { return m_pNormal->isSliced(); }
    void setCapInsets(const Insets& insets);

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return m_TitleSize; }
    void setTitleFontName(const std::string& font);
    const std::string& getTitleFontName() const { return m_TitleFont; }
    void setTitleColor(Color3B color);
    Color3B getTitleColor() const { return m_TitleColor; }
    // The title's label, made on first use (null when no font opens); for
    // its shadow.
    Label* getTitleLabel();

    // While pressed, the shown picture and the title scale to 1 + zoom
    // scale (0.1 by default) in 0.05 s, and back when released.
    void setPressedZoomEnabled(bool enabled) { m_bZoom = enabled; }
    bool isPressedZoomEnabled() const { return m_bZoom; }
    void setZoomScale(float scale) { m_ZoomScale = scale; }
    float getZoomScale() const { return m_ZoomScale; }

    Size getRendererSize() const override;

protected:
    void onLookChanged() override;
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;

private:
    void zoomTo(Node* node, float scale);
    // The state picture held in slot (pressed or disabled), made on first
    // use with the normal one's slicing, in its place among the renderers.
    SlicedSprite* stateRenderer(SlicedSprite*& slot);

    SlicedSprite* m_pNormal;
    SlicedSprite* m_pPressed = nullptr;
    SlicedSprite* m_pDisabled = nullptr;
    Label* m_pTitle = nullptr;
    std::string m_TitleFont;
    float m_TitleSize = 14;
    Color3B m_TitleColor;
    bool m_bZoom = false;
    float m_ZoomScale = 0.1f;
};

} // namespace zvengine
