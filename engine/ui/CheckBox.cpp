/*
 * Shows a check box as five stacked pictures: three boxes, one per look, and two crosses above
 * them. All five are made at construction and checked in init, so the other methods mostly use
 * them unchecked. Loading a picture, toggling and copying all end in onLookChanged, which alone
 * decides what is visible from the look and m_bSelected.
 */
#include "engine/ui/CheckBox.h"

namespace zvengine {

namespace {

Size NaturalSize(const SlicedSprite* s)
{
    return s && s->getFrame() ? s->getFrame()->getOriginalSize() : Size{};
}

} // namespace

CheckBox::CheckBox()
    : m_pBox(SlicedSprite::create()), m_pBoxPressed(SlicedSprite::create()), m_pBoxDisabled(SlicedSprite::create()),
      m_pCross(SlicedSprite::create()), m_pCrossDisabled(SlicedSprite::create())
{
}

CheckBox* CheckBox::create()
{
    return zvengine::create<CheckBox>();
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, PictureSource source)
{
    CheckBox* c = create();
    if (!c)
        return nullptr;
    bool a = c->loadBackground(background, source);
    bool b = c->loadCross(cross, source);
    return a && b ? c : nullptr;
}

bool CheckBox::init()
{
    for (SlicedSprite* s : {m_pBox, m_pBoxPressed, m_pBoxDisabled, m_pCross, m_pCrossDisabled})
        if (!s)
            return false;
    if (!Widget::init())
        return false;
    // Boxes are added before crosses so that the crosses draw over them.
    for (SlicedSprite* s : {m_pBox, m_pBoxPressed, m_pBoxDisabled, m_pCross, m_pCrossDisabled})
        addRenderer(s);
    setAutoSize(true);
    setTouchEnabled(true);
    onLookChanged();
    return true;
}

// The size and the visible pictures are refreshed even after a failed load; the result only
// reports the failure.
bool CheckBox::load(SlicedSprite* renderer, const std::string& name, PictureSource source)
{
    bool ok = renderer->loadPicture(name, source);
    updateContentSize();
    onLookChanged();
    return ok;
}

bool CheckBox::loadBackground(const std::string& name, PictureSource source)
{
    return load(m_pBox, name, source);
}

bool CheckBox::loadBackgroundSelected(const std::string& name, PictureSource source)
{
    return load(m_pBoxPressed, name, source);
}

bool CheckBox::loadCross(const std::string& name, PictureSource source)
{
    return load(m_pCross, name, source);
}

bool CheckBox::loadBackgroundDisabled(const std::string& name, PictureSource source)
{
    return load(m_pBoxDisabled, name, source);
}

bool CheckBox::loadCrossDisabled(const std::string& name, PictureSource source)
{
    return load(m_pCrossDisabled, name, source);
}

void CheckBox::setSelected(bool selected)
{
    m_bSelected = selected;
    onLookChanged();
}

void CheckBox::onClicked()
{
    // The click listener already ran with the old state.
    setSelected(!m_bSelected);
    if (m_Listener) {
        // The listener may drop the last other reference to this box, so one is held until it
        // returns.
        RefPtr<CheckBox> keep(this);
        // Called through a copy, because the listener may call setEventListener and so replace the
        // function while it runs.
        EventListener fn = m_Listener;
        fn(this, m_bSelected ? CheckBoxEvent::Selected : CheckBoxEvent::Unselected);
    }
}

void CheckBox::onLookChanged()
{
    if (!m_pBox)
        return;
    Look look = getLook();
    SlicedSprite* box = m_pBox;
    if (look == Look::Pressed && m_pBoxPressed->hasPicture())
        box = m_pBoxPressed;
    else if (look == Look::Disabled && m_pBoxDisabled->hasPicture())
        box = m_pBoxDisabled;
    // Box and cross are chosen separately: a disabled, selected box with a disabled box picture
    // but no disabled cross shows m_pBoxDisabled under m_pCross. The pressed look has no cross of
    // its own.
    SlicedSprite* cross = look == Look::Disabled && m_pCrossDisabled->hasPicture() ? m_pCrossDisabled : m_pCross;
    for (SlicedSprite* s : {m_pBox, m_pBoxPressed, m_pBoxDisabled})
        s->setVisible(s == box);
    m_pCross->setVisible(m_bSelected && cross == m_pCross);
    m_pCrossDisabled->setVisible(m_bSelected && cross == m_pCrossDisabled);
}

Size CheckBox::getRendererSize() const
{
    return NaturalSize(m_pBox);
}

// Under auto size a 40 x 40 box and a 24 x 24 cross both sit at (20, 20) in their own sizes. With
// a set size of 60 x 60 both are stretched to it, the cross included.
void CheckBox::onSizeChanged()
{
    Size size = getContentSize();
    for (SlicedSprite* s : {m_pBox, m_pBoxPressed, m_pBoxDisabled, m_pCross, m_pCrossDisabled}) {
        s->setPosition({size.width / 2, size.height / 2});
        s->setContentSize(isAutoSize() ? NaturalSize(s) : size);
    }
}

Widget* CheckBox::makeEmptyCopy() const
{
    return CheckBox::create();
}

void CheckBox::copyFrom(const Widget& other)
{
    const auto& o = static_cast<const CheckBox&>(other);
    m_pBox->copyLook(*o.m_pBox);
    m_pBoxPressed->copyLook(*o.m_pBoxPressed);
    m_pBoxDisabled->copyLook(*o.m_pBoxDisabled);
    m_pCross->copyLook(*o.m_pCross);
    m_pCrossDisabled->copyLook(*o.m_pCrossDisabled);
    // Assigned directly, as the look is refreshed once at the end. The copy shares the listener
    // function but passes itself as the sender.
    m_bSelected = o.m_bSelected;
    m_Listener = o.m_Listener;
    Widget::copyFrom(other);
    onLookChanged();
}

} // namespace zvengine
