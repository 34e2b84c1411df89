/*
 * Drives a ListView through adding, inserting, removing, scrolling and cloning rows, and checks
 * order, tags, positions and ownership after each step. SetUp loads a layout, takes its single row
 * out as a template and leaves the list empty, so a test starts from zero items. The row helper
 * clones that template, and the tests hand the clones to the list and read them back by index, tag
 * or pointer. Expected positions are worked out from the view height of 300, a padding of 8, rows
 * of 40 and a margin of 4. The last test builds its own list instead, to measure rows in world
 * space.
 */
#include "ui_test_util.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using namespace zvengine;

class ListViewTest : public zvtest::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_pRoot = load("all_widgets");
        ASSERT_TRUE(m_pRoot);
        m_pList = FindChildAs<ListView>(m_pRoot, "ListView");
        ASSERT_TRUE(m_pList);
        // The layout's one row is the template: kept aside, the list emptied.
        m_pTemplate = m_pList->getItem(0);
        // The template must be in m_pTemplate before this call: the RefPtr holds a reference of
        // its own, so the row outlives its removal from the list.
        m_pList->removeAllItems();
    }

    std::vector<int> tags() const
    {
        std::vector<int> out;
        for (const auto& item : m_pList->getItems())
            out.push_back(item->getTag());
        return out;
    }
    // The result has no parent yet, which pushBackItem and insertItem need, since the list refuses
    // an item that already has one. The text goes to the clone's own Text_1, so the template keeps
    // reading "row".
    Widget* row(const std::string& text, int tag)
    {
        Widget* r = m_pTemplate->clone();
        FindChildAs<Text>(r, "Text_1")->setString(text);
        r->setTag(tag);
        return r;
    }

    Widget* m_pRoot = nullptr;
    ListView* m_pList = nullptr;
    RefPtr<Widget> m_pTemplate;
};

TEST_F(ListViewTest, ClonedTemplateRowsKeepTheirOwnChildrenTextsAndListeners)
{
    std::vector<EngineObject*> clicked;
    // Set on the template before the first clone is made, because the rows are expected to get the
    // listener through cloning and none is set on them later.
    FindChildAs<Button>(m_pTemplate.get(), "Server1")->setClickListener([&](EngineObject* s) { clicked.push_back(s); });
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(m_pList->pushBackItem(row("server " + std::to_string(i), i)));
    ASSERT_EQ(m_pList->getItemCount(), 5u);

    // Gathers the children of all rows by address. An insert that reports false means two rows
    // hold the same child, as a shallow clone would give.
    std::set<Node*> seen;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Widget* r = m_pList->getItem(size_t(i));
        EXPECT_EQ(r->getName(), "Panel_Row");
        EXPECT_EQ(r->getTag(), i);
        EXPECT_EQ(r->getContentSize(), (Size{260, 40}));
        ASSERT_EQ(r->getChildrenCount(), 2u);
        EXPECT_EQ(FindChildAs<Text>(r, "Text_1")->getString(), "server " + std::to_string(i));
        auto* button = FindChildAs<Button>(r, "Server1");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->getNormalRenderer()->getFrame(), FrameCache::Instance()->getFrame("btn_n.png"));
        EXPECT_EQ(button->getPosition(), FindChild(m_pTemplate.get(), "Server1")->getPosition());
        for (Node* c : r->getChildren())
            EXPECT_TRUE(seen.insert(c).second) << "a child shared between rows";
        // Column from the top: padding 8, rows of 40, margin 4.
        EXPECT_EQ(r->getPosition(), (Vec2{0, 300 - 8 - 40 - 44.0f * float(i)}));
    }
    for (Node* c : m_pTemplate->getChildren())
        EXPECT_FALSE(seen.count(c));
    EXPECT_EQ(FindChildAs<Text>(m_pTemplate.get(), "Text_1")->getString(), "row");

    // A clone's button is its own: touch-enabled, with the template's
    // listener, reporting itself as the sender.
    auto* third = FindChildAs<Button>(m_pList->getItem(2), "Server1");
    // The listener is shared by the five rows, so only the sender pointer tells which button was
    // tapped.
    tap(centreOf(third));
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], third);
}

TEST_F(ListViewTest, InsertAndRemoveKeepItemOrderAndTags)
{
    for (int i = 0; i < 5; ++i)
        m_pList->pushBackItem(row("r", i));
    Widget* inserted = row("new", 99);
    // The rows at 2, 3 and 4 move on by one. The new row then has two rows above it, so its y is
    // 300 - 8 - 40 - 88 = 164.
    ASSERT_TRUE(m_pList->insertItem(inserted, 2));
    EXPECT_EQ(tags(), (std::vector<int>{0, 1, 99, 2, 3, 4}));
    EXPECT_EQ(m_pList->getItemByTag(99), inserted);
    EXPECT_EQ(m_pList->getIndex(inserted), 2);
    EXPECT_EQ(m_pList->getItem(2), inserted);
    EXPECT_EQ(inserted->getPosition().y, 300 - 8 - 40 - 2 * 44.0f);

    ASSERT_TRUE(m_pList->removeItem(0));
    EXPECT_EQ(tags(), (std::vector<int>{1, 99, 2, 3, 4}));
    EXPECT_EQ(m_pList->getItem(0)->getPosition().y, 300 - 8 - 40) << "the rest moves up";
    EXPECT_EQ(m_pList->getIndex(inserted), 1);
    m_pList->removeLastItem();
    EXPECT_EQ(tags(), (std::vector<int>{1, 99, 2, 3}));
    // Index 100 is far past the four items left, and the row is appended instead of being refused.
    ASSERT_TRUE(m_pList->insertItem(row("end", 7), 100));
    EXPECT_EQ(tags(), (std::vector<int>{1, 99, 2, 3, 7}));

    // Nothing at an index, no such tag, an item that has a parent.
    EXPECT_FALSE(m_pList->removeItem(5));
    EXPECT_EQ(m_pList->getItem(5), nullptr);
    EXPECT_EQ(m_pList->getItemByTag(1234), nullptr);
    // The template left the list in SetUp, so it counts as a stranger here although it was once an
    // item.
    EXPECT_EQ(m_pList->getIndex(m_pTemplate.get()), -1);
    EXPECT_FALSE(m_pList->pushBackItem(m_pList->getItem(0)));
    EXPECT_FALSE(m_pList->pushBackItem(nullptr));
    EXPECT_EQ(m_pList->getItemCount(), 5u);

    m_pList->removeAllItems();
    EXPECT_EQ(m_pList->getItemCount(), 0u);
    EXPECT_EQ(m_pList->getChildrenCount(), 0u);
}

TEST_F(ListViewTest, ALongListGrowsItsContentAndScrollsToTheBottom)
{
    for (int i = 0; i < 15; ++i)
        m_pList->pushBackItem(row("r", i));
    // 8 + 15 x 40 + 14 x 4 + 8.
    EXPECT_EQ(m_pList->getInnerContainerSize(), (Size{260, 672}));
    EXPECT_EQ(m_pList->getInnerContainerPosition().y, 300 - 672) << "the first rows show";
    m_pList->scrollToBottom(0.5f);
    // Half of the 0.5 seconds has passed, so y must lie strictly between -372 and 0. The exact
    // value is left open, which keeps the test free of the easing curve. The next 0.3 seconds
    // carry it past the end.
    advance(0.25f);
    float halfway = m_pList->getInnerContainerPosition().y;
    EXPECT_GT(halfway, 300 - 672.0f);
    EXPECT_LT(halfway, 0);
    advance(0.3f);
    EXPECT_EQ(m_pList->getInnerContainerPosition().y, 0);
    m_pList->jumpToTop();
    EXPECT_EQ(m_pList->getInnerContainerPosition().y, 300 - 672);

    // A row whose own size changed takes its room at the next refresh.
    m_pList->getItem(0)->setContentSize({260, 100});
    // setContentSize alone is not relied on to move the other rows. After the refresh the content
    // is 732 high, and row 1 stands at 732 - 8 - 100 - 4 - 40 = 580.
    m_pList->refreshView();
    EXPECT_EQ(m_pList->getInnerContainerSize().height, 672 + 60);
    EXPECT_EQ(m_pList->getItem(1)->getPosition().y, 732 - 8 - 100 - 4 - 40);
}

TEST_F(ListViewTest, CloningAViewCopiesWhatIsInItsInnerContainer)
{
    auto* view = FindChildAs<ScrollView>(m_pRoot, "MapScrollView");
    auto* copy = dynamic_cast<ScrollView*>(view->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getInnerContainerSize(), (Size{1200, 150}));
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    // Different pointers under the same name show a deep copy, while the tag 1012 shows that the
    // properties came along.
    EXPECT_NE(copy->getChildByName("MapNode12"), view->getChildByName("MapNode12"));
    EXPECT_EQ(copy->getChildByName("MapNode12")->getTag(), 1012);
    EXPECT_EQ(copy->getInnerContainer()->getParent(), copy);

    for (int i = 0; i < 3; ++i)
        m_pList->pushBackItem(row("r" + std::to_string(i), i));
    auto* listCopy = dynamic_cast<ListView*>(m_pList->clone());
    ASSERT_TRUE(listCopy);
    ASSERT_EQ(listCopy->getItemCount(), 3u);
    EXPECT_EQ(FindChildAs<Text>(listCopy->getItem(2), "Text_1")->getString(), "r2");
    EXPECT_NE(listCopy->getItem(2), m_pList->getItem(2));
    EXPECT_EQ(listCopy->getItemsMargin(), 4);
    // The copy's rows stand where the original's do without a refresh asked for by the test.
    EXPECT_EQ(listCopy->getItem(1)->getPosition(), m_pList->getItem(1)->getPosition());
}

} // namespace

namespace {

using namespace zvengine;

// Transforms two opposite corners and sorts them, so a negative scale still gives a positive size.
// Two corners are enough for moves and scales, but not to bound a rotated node.
Rect WorldRect(const Node* node)
{
    const Size s = node->getContentSize();
    const Vec2 lo = node->convertToWorldSpace({0, 0}), hi = node->convertToWorldSpace({s.width, s.height});
    return {{std::min(lo.x, hi.x), std::min(lo.y, hi.y)}, {std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)}};
}

// Rows of any anchor stand inside a list that is itself placed by its
// middle and scaled: from its top down, the margin apart, the padding in.
TEST_F(ListViewTest, RowsStandInsideAListPlacedByItsMiddleAndScaled)
{
    ListView* list = ListView::create();
    ASSERT_TRUE(list);
    list->setAnchorPoint({0.5f, 0.5f});
    list->setContentSize({300, 200});
    list->setPosition({400, 300});
    list->setScale(0.5f);
    list->setItemsMargin(6);
    list->setPadding({10, 8, 10, 8});
    m_pRoot->addChild(list);
    // Four different anchors, so a layout that took a row's position for its lower left corner
    // would be right for the first row only.
    const Vec2 anchors[] = {{0, 0}, {0.5f, 0.5f}, {1, 1}, {0.25f, 0.75f}};
    for (Vec2 a : anchors) {
        Widget* row = Widget::create();
        row->setContentSize({200, 40});
        row->setAnchorPoint(a);
        list->pushBackItem(row);
    }
    // The list covers (325, 250) - (475, 350) on the screen.
    const Rect view = WorldRect(list);
    EXPECT_NEAR(view.minX(), 325, 0.01f);
    EXPECT_NEAR(view.maxY(), 350, 0.01f);
    for (size_t i = 0; i < list->getItemCount(); ++i) {
        const Rect row = WorldRect(list->getItem(i));
        EXPECT_NEAR(row.minX(), 325 + 10 * 0.5f, 0.01f) << i;
        // One row takes 40 + 6 = 46 points of the list, or 23 on the screen after the scale of
        // 0.5. The tops are therefore at 346, 323, 300 and 277, and the last row ends at 257,
        // still above the list's bottom at 250.
        EXPECT_NEAR(row.maxY(), 350 - (8 + 46 * float(i)) * 0.5f, 0.01f) << i;
        EXPECT_NEAR(row.size.height, 20, 0.01f) << i;
        EXPECT_TRUE(row.minY() >= view.minY() && row.maxY() <= view.maxY()) << i;
    }
}

} // namespace
