#pragma once

#include "engine/ui/SlicedSprite.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace zvengine {

enum class CheckBoxEvent : int { Selected = 0, Unselected = 1 };

// A check box: a box picture (another while pressed, another while
// disabled) and a cross shown while selected. A click toggles it: the
// click listener runs first and still sees the old state, then the box
// toggles and its event listener hears the new one. setSelected from code
// tells no listener. Touch-enabled from the start; auto size follows the
// box picture.
class CheckBox : public Widget {
public:
    using EventListener = std::function<void(EngineObject* sender, CheckBoxEvent event)>;

    CheckBox();
    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            PictureSource source = PictureSource::File);
    bool init() override;
    const char* kindName() const override { return "CheckBox"; }

    // Each false when a named picture is missing; "" leaves none.
    bool loadBackground(const std::string& name, PictureSource source);
    bool loadBackgroundSelected(const std::string& name, PictureSource source);
    bool loadCross(const std::string& name, PictureSource source);
    bool loadBackgroundDisabled(const std::string& name, PictureSource source);
    bool loadCrossDisabled(const std::string& name, PictureSource source);
    SlicedSprite* getBackgroundRenderer() const { return m_pBox; }
    SlicedSprite* getCrossRenderer() const { return m_pCross; }

    void setSelected(bool selected);
    bool isSelected() const { return m_bSelected; }
    void setEventListener(EventListener listener) { m_Listener = std::move(listener); }

    Size getRendererSize() const override;

protected:
    void onClicked() override;
    void onLookChanged() override;
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;

private:
    bool load(SlicedSprite* renderer, const std::string& name, PictureSource source);

    SlicedSprite* m_pBox;
    SlicedSprite* m_pBoxPressed;
    SlicedSprite* m_pBoxDisabled;
    SlicedSprite* m_pCross;
    SlicedSprite* m_pCrossDisabled;
    bool m_bSelected = false;
    EventListener m_Listener;
};

} // namespace zvengine
