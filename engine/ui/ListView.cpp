/*
 * Keeps an ordered array of widgets in step with the inner container's children and turns their
 * order, sizes, margin and padding into positions. Insertion, removal and the setters change the
 * array or a setting, then call refreshView(), which sizes the inner container before it places
 * the items. The array holds its own reference to each item, besides the item's place in the tree.
 * Copying takes the settings first, then the children and items.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zvengine {

ListView::ListView() = default;

ListView* ListView::create()
{
    return zvengine::create<ListView>();
}

bool ListView::init()
{
    if (!ScrollView::init())
        return false;
    setDirection(Direction::Vertical);
    return true;
}

bool ListView::pushBackItem(Widget* item)
{
    return insertItem(item, m_Items.size());
}

bool ListView::insertItem(Widget* item, size_t index)
{
    if (!item || item->getParent()) {
        std::fprintf(stderr, "list view \"%s\": an item must be a widget without a parent\n", getName().c_str());
        return false;
    }
    // An index past the end appends: 9 in a list of 3 becomes 3. The widget must be in the inner
    // container before refreshView() runs, because that drops array entries with another parent.
    index = std::min(index, m_Items.size());
    getInnerContainer()->addChild(item, item->getLocalZOrder());
    m_Items.insert(m_Items.begin() + std::ptrdiff_t(index), RefPtr<Widget>(item));
    refreshView();
    return true;
}

bool ListView::removeItem(size_t index)
{
    if (index >= m_Items.size())
        return false;
    // This reference keeps the widget alive between leaving the array and being detached. An item
    // that has since moved to another parent stays there.
    RefPtr<Widget> item = m_Items[index];
    m_Items.erase(m_Items.begin() + std::ptrdiff_t(index));
    if (item->getParent() == getInnerContainer())
        getInnerContainer()->removeChild(item.get(), true);
    refreshView();
    return true;
}

void ListView::removeLastItem()
{
    if (!m_Items.empty())
        removeItem(m_Items.size() - 1);
}

void ListView::removeAllItems()
{
    // The array is emptied before the children go, while the local references keep the widgets
    // alive; one layout at the end serves for the whole removal.
    std::vector<RefPtr<Widget>> items;
    items.swap(m_Items);
    for (auto& item : items)
        if (item->getParent() == getInnerContainer())
            getInnerContainer()->removeChild(item.get(), true);
    refreshView();
}

Widget* ListView::getItem(size_t index) const
{
    return index < m_Items.size() ? m_Items[index].get() : nullptr;
}

Widget* ListView::getItemByTag(int tag) const
{
    for (const auto& item : m_Items)
        if (item->getTag() == tag)
            return item.get();
    return nullptr;
}

int ListView::getIndex(const Widget* item) const
{
    for (size_t i = 0; i < m_Items.size(); ++i)
        if (m_Items[i].get() == item)
            return int(i);
    return -1;
}

void ListView::setItemsMargin(float margin)
{
    m_Margin = margin;
    refreshView();
}

void ListView::setPadding(const Insets& padding)
{
    m_Padding = padding;
    refreshView();
}

void ListView::setGravity(Gravity gravity)
{
    m_Gravity = gravity;
    refreshView();
}

// Works in two passes: add up the length along the main axis and resize the inner container, then
// walk a cursor through the items. The flag makes a nested call return at once, so a layout can't
// start inside another.
void ListView::refreshView()
{
    if (m_bInLayout || !getInnerContainer())
        return;
    m_bInLayout = true;
    // Items taken out of the inner container behind the list's back are
    // no items any more.
    std::erase_if(m_Items, [this](const RefPtr<Widget>& w) { return w->getParent() != getInnerContainer(); });
    bool horizontal = getDirection() == Direction::Horizontal;
    // The room an item takes is its scaled size. The absolute value keeps mirrored items positive:
    // width 100 at scale -0.5 takes 50.
    auto extent = [](const Widget& w) {
        Size s = w.getContentSize();
        return Size{s.width * std::fabs(w.getScaleX()), s.height * std::fabs(w.getScaleY())};
    };
    // Margins count only between items: three of height 40 with margin 10 and padding 5 at top and
    // bottom give 10 + 120 + 20 = 150.
    float total = horizontal ? m_Padding.left + m_Padding.right : m_Padding.top + m_Padding.bottom;
    for (size_t i = 0; i < m_Items.size(); ++i) {
        Size e = extent(*m_Items[i]);
        total += (horizontal ? e.width : e.height) + (i > 0 ? m_Margin : 0);
    }
    Size view = getContentSize();
    Size inner = getInnerContainerSize();
    setInnerContainerSize(horizontal ? Size{total, view.height} : Size{view.width, total});
    // Read back instead of assumed, since the positions must fit the size the container really
    // has.
    inner = getInnerContainerSize();

    // Y grows upwards, so a column starts at the top edge and counts down. With height 150 and top
    // padding 5 the cursor is 145; a first item of height 40 with anchor 0.5 sits at y 125, and
    // with margin 10 the next starts at 95.
    float cursor = horizontal ? m_Padding.left : inner.height - m_Padding.top;
    for (auto& item : m_Items) {
        Size e = extent(*item);
        Vec2 a = item->getAnchorPoint();
        Vec2 p;
        if (horizontal) {
            p.x = cursor + a.x * e.width;
            cursor += e.width + m_Margin;
            switch (m_Gravity) {
            case Gravity::Start:
                p.y = inner.height - m_Padding.top - (1 - a.y) * e.height;
                break;
            case Gravity::Center:
                // Centring uses the full inner height, without the padding: in 100, an item of
                // height 40 with anchor 0 sits at 30.
                p.y = inner.height / 2 + (a.y - 0.5f) * e.height;
                break;
            case Gravity::End:
                p.y = m_Padding.bottom + a.y * e.height;
                break;
            }
        } else {
            p.y = cursor - (1 - a.y) * e.height;
            cursor -= e.height + m_Margin;
            switch (m_Gravity) {
            case Gravity::Start:
                p.x = m_Padding.left + a.x * e.width;
                break;
            case Gravity::Center:
                p.x = inner.width / 2 + (a.x - 0.5f) * e.width;
                break;
            case Gravity::End:
                p.x = inner.width - m_Padding.right - (1 - a.x) * e.width;
                break;
            }
        }
        item->setPosition(p);
    }
    m_bInLayout = false;
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    refreshView();
}

Widget* ListView::makeEmptyCopy() const
{
    return ListView::create();
}

// Sets the fields directly, without a layout; the items follow in copyChildrenFrom(), where each
// push lays them out.
void ListView::copyFrom(const Widget& other)
{
    ScrollView::copyFrom(other);
    const auto& o = static_cast<const ListView&>(other);
    m_Margin = o.m_Margin;
    m_Padding = o.m_Padding;
    m_Gravity = o.m_Gravity;
}

// Children that are no items are cloned straight into the inner container; items are skipped there
// and go through pushBackItem(), so that they enter the array in order and aren't copied twice.
// The scroll position comes last because each push may resize the container.
void ListView::copyChildrenFrom(const Widget& other)
{
    const auto& o = static_cast<const ListView&>(other);
    for (Node* child : o.getChildren()) {
        auto* item = dynamic_cast<Widget*>(child);
        if (item && o.getIndex(item) >= 0)
            continue;
        if (Node* copy = CloneNode(child))
            getInnerContainer()->addChild(copy, child->getLocalZOrder());
    }
    for (const auto& item : o.m_Items)
        if (Widget* copy = item->clone())
            pushBackItem(copy);
    // The copy shows the same part of its content.
    setInnerContainerPosition(o.getInnerContainerPosition());
}

} // namespace zvengine
