#pragma once

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "player/ZVItem.h"

struct Table_ItemBase;

// The square icon of one item, an amount of money, a tank or attachment, or
// an empty equipment slot. Its parts are named children ("pinzi" quality
// frame, "itembase" icon button, "slot" frame, "num" count, "tanksrc" and
// "tanksrc2" tank pictures) that callers find again by name. The icon
// button's tag and user value tell a click handler what was clicked.
class zvItem : public zvengine::Node {
public:
    static constexpr int kSelectTag = 100;
    static constexpr int kUserValueTank = 1000;
    static constexpr int kUserValueEquip = 2000;
    static constexpr int kUserValueItem = 3000;

    zvItem();
    static zvItem* create();
    const char* kindName() const override { return "zvItem"; }

    // The first child's size when there is one, else the node's own.
    void setContentSize(const zvengine::Size& size) override;
    zvengine::Size getContentSize() const override;

    // An item: count 1 marks unidentified equipment (kinds 1..4, which never
    // show a count); other kinds show count, or count-countTo as a range.
    // False when the item has no row or no picture can be found.
    virtual bool init_data(const ZVItem& item, int count, int countTo);
    // An empty equipment slot of a kind.
    virtual bool init_solt(int kind);
    // Money: kind 1 junka, any other kind cooza.
    virtual bool init_junka(int kind, int amount);
    // A tank (id below 1000) or an attachment (attachment id x 1000).
    virtual bool init_tank(int id, int count);

    void select_solt();
    void clear_select_solt();
    bool is_select_solt() const;
    // The chest reveal of a reward: the chest opens after index + delay
    // seconds and the icon fades in.
    void doRewardAnim(int kind, int index, float delay);
    void SetGray();

    // Picture number and tint of an item whose row has picture number 0,
    // from the item's seed (the same item always looks the same).
    static void getRandPrtIcon(int& icon, zvengine::Color3B& colour, const ZVItem* item, const Table_ItemBase* row);
    // The gem sockets of an item on its icon button.
    static void showFillister(zvengine::Node* button, const ZVItem& item);

    zvengine::Button* getIconButton() const { return m_pIconButton.get(); }
    const ZVItem& getItem() const { return m_Item; }
    int getKind() const { return m_nKind; }
    const Table_ItemBase* getItemRow() const { return m_pRow; }
    // Free for the caller; the icon never reads them.
    int m_nCallerMark = 0;
    int m_nCallerValue = -1;

private:
    void resetForm();
    void setIconButton(zvengine::Button* button);

    zvengine::RefPtr<zvengine::Button> m_pIconButton;
    ZVItem m_Item{};
    int m_nKind = 0;
    const Table_ItemBase* m_pRow = nullptr;
};

// Never created by the game; kept as the widget set has it.
class ZVItemBag : public zvengine::Node {
public:
    virtual bool init_data() { return true; }
};
