#pragma once

#include "engine/core/Node.h"
#include "player/ZVItem.h"
#include "player/zv_player_types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

struct Table_TankData;
struct Table_UserAttachment;

namespace zvengine {
class Text;
class Widget;
}

// One attribute line of a tooltip: its kind, its value and its text.
struct _zvPrx {
    int type;
    int value;
    char text[128];
};
static_assert(sizeof(_zvPrx) == 136);
static_assert(offsetof(_zvPrx, text) == 8);
static_assert(std::is_trivially_copyable_v<_zvPrx>);

// The floating information panel shown while a finger rests on an item, an
// empty slot, a fragment or a base-upgrade button. One layout
// ("main/ui/%s/TipsUI.uib", child "node") serves every mode; the tooltip
// only shows and changes no player data. Create it, call one fill, then
// position it (the item mode positions itself).
class zvTips : public zvengine::Node {
public:
    static constexpr const char* kLayout = "main/ui/%s/TipsUI.uib";
    static constexpr int kMaxLines = 20;

    static zvTips* create() { return zvengine::create<zvTips>(); }
    const char* kindName() const override { return "zvTips"; }

    // An item at the touched icon's world position. suitCount: pieces of its
    // suit the selected tank wears; unidentified: 1 for equipment not yet
    // appraised; levelIndex: -1 shows per-level attributes as a range, a
    // level 0.. their value at that level.
    bool init_data(const ZVItem& item, const zvengine::Vec2& pos, int suitCount, int unidentified, int levelIndex);
    // An empty slot: the text alone.
    bool init_string(const char* text);
    bool init_tank_suipian(const Table_TankData* tank);
    bool init_attachment_suipian(const Table_UserAttachment* attachment);
    // False when the id is not in the base-upgrade table.
    bool init_baseupgrade_info(int upgradeId, int reductionPercent);
    // Beside a node, toward the middle of the screen.
    void SetPosLocation(zvengine::Node* anchor);

    // The text of one attribute. item, cursor and kindList are optional:
    // with them random slots roll and plain values spread by the item's
    // seed at *cursor (which advances).
    static _zvPrx getArrString(tank_technique_base_type type, int value, const ZVItem* item, int* cursor,
                               int levelIndex, tank_technique_base_type* kindList);
    // Appends the generated name of an item whose row has icon number 0.
    static void getRandPrtName(std::string& name, const ZVItem* item, const tank_technique_base_type* kindList);

    // The loaded layout root ("node"), null before a fill.
    zvengine::Node* getLayoutRoot() const;

private:
    bool loadLayout();
    zvengine::Text* text(const char* name) const;
    zvengine::Widget* background() const;
    zvengine::Node* content() const;
    void fragmentLines();
};
