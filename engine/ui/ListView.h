#pragma once

#include "engine/ui/ScrollView.h"

#include <vector>

namespace zvengine {

// A scroll view whose items (widgets) stand in one column from the top
// (or one row from the left, horizontally) in item order: the padding
// inside the inner container's edges, the margin between items, each item
// placed by its size and anchor, across the column by the gravity. Every
// change of the items lays them out at once; after an item changed its own
// size, refreshView() does.
class ListView : public ScrollView {
public:
    enum class Gravity : uint8_t { Start = 0, Center = 1, End = 2 };

    ListView();
    static ListView* create();
    bool init() override;
    const char* kindName() const override { return "ListView"; }

    // False (nothing changes) for a null item or one that has a parent.
    bool pushBackItem(Widget* item);
    // At index (the end when past it).
    bool insertItem(Widget* item, size_t index);
    // False when there is no item at index.
    bool removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    // Null when there is none.
    Widget* getItem(size_t index) const;
    Widget* getItemByTag(int tag) const;
    // -1 when the widget is no item of the list.
    int getIndex(const Widget* item) const;
    size_t getItemCount() const { return m_Items.size(); }
    const std::vector<RefPtr<Widget>>& getItems() const { return m_Items; }

    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_Margin; }
    // Left, top, right, bottom inside the inner container.
    void setPadding(const Insets& padding);
    const Insets& getPadding() const { return m_Padding; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return m_Gravity; }

    void refreshView();

protected:
    void onSizeChanged() override;
    Widget* makeEmptyCopy() const override;
    void copyFrom(const Widget& other) override;
    void copyChildrenFrom(const Widget& other) override;

private:
    bool m_bInLayout = false;
    std::vector<RefPtr<Widget>> m_Items;
    float m_Margin = 0;
    Insets m_Padding;
    Gravity m_Gravity = Gravity::Start;
};

} // namespace zvengine
