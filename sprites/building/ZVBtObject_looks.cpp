// The building view's hit looks (border explosions and shake, flash, the
// wounded cycle), its door animation and plate, its other-data bits and the
// base-upgrade marks.
#include "data/BaseUpgradeTableManager.h"
#include "data/BuildingTableManager.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "engine/ui/Text.h"
#include "foundation/zv_random.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/bullet/zvExplode.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace zvengine;

// Puts one explosion on the tile map node instead of on the building, so it does not follow this
// view or its shake. The shift of 12 is half of the 24 pixels per cell that UpdateWoundedState
// also counts with.
void ZVBtObject::explodeAt(int x, int y, int z, int kind, float delay, float scale)
{
    Node* tiles = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    TileLayer* ground = pLatticeMap ? pLatticeMap->GetGroundLayerNode() : nullptr;
    if (!tiles || !ground)
        return;
    Vec2 p = ground->getPositionAt(x, y);
    zvExplode* e = zvExplode::create();
    tiles->addChild(e, z);
    e->init_data(kind, {p.x + 12, p.y + 12}, 0.1f, delay, scale, false, 1);
}

void ZVBtObject::SetShake()
{
    if (!pBuildingRow)
        return;
    int x = nCellX, y = nCellY, w = GetGridWidth(), h = GetGridHeight();
    // Along the border in a fixed order; a one-row or one-column object
    // meets some cells twice, as the host's look always had.
    for (int i = x; i < x + w; ++i)
        explodeAt(i, y, 2, 13, 0, 0.5f);
    if (h > 1)
        for (int j = y + 1; j < y + h; ++j)
            explodeAt(x, j, 2, 13, 0, 0.5f);
    if (w > 1)
        for (int i = x + 1; i < x + w; ++i)
            explodeAt(i, y + h - 1, 2, 13, 0, 0.5f);
    // The corner at x + w - 1, y + h - 1 is reached by this loop and the one before it: a 3 by 2
    // building gets 3 + 1 + 2 + 1 = 7 explosions on 6 cells.
    if (h > 1)
        for (int j = y + 1; j < y + h; ++j)
            explodeAt(x + w - 1, j, 2, 13, 0, 0.5f);
    if (!pMainSprite)
        return;
    // Half a pixel per cell, capped at 2 pixels, which a side of 4 cells reaches.
    float dx = std::min(float(w) * 0.5f, 2.0f), dy = std::min(float(h) * 0.5f, 2.0f);
    std::vector<TimedAction*> moves;
    for (int i = 0; i < 3; ++i) {
        float sx = GetRandom(1, 2) == 1 ? -dx : dx;
        float sy = GetRandom(1, 2) == 1 ? -dy : dy;
        moves.push_back(MoveAction::by(0.03, {sx, sy}));
        // Each random kick is undone by its opposite, so the shake of 6 * 0.03 = 0.18 seconds ends
        // where it began.
        moves.push_back(MoveAction::by(0.03, {-sx, -sy}));
    }
    // A new hit may find the sprite displaced by a running shake; without the reset the relative
    // moves would leave it off its place for good.
    pMainSprite->setPosition(0, 0);
    pMainSprite->stopActionByTag(kTagShake);
    Action* shake = SequenceAction::create(moves);
    shake->setTag(kTagShake);
    pMainSprite->runAction(shake);
}

// Runs n tint cycles of 0.12 seconds as one tagged action, so n = 5 lasts 0.6 seconds. A request
// during a running flash is dropped, which keeps frequent hits from restarting it.
void ZVBtObject::SetFlash(int n)
{
    if (!pMainSprite || pMainSprite->getActionByTag(kTagFlash))
        return;
    std::vector<TimedAction*> steps;
    for (int i = 0; i < n; ++i) {
        steps.push_back(TintAction::to(0, Color3B{255, 170, 100}));
        steps.push_back(DelayAction::create(0.08));
        steps.push_back(TintAction::to(0, Color3B{255, 255, 255}));
        steps.push_back(DelayAction::create(0.04));
    }
    steps.push_back(CallbackAction::create([this] { FlashEnd(); }));
    Action* flash = SequenceAction::create(steps);
    flash->setTag(kTagFlash);
    pMainSprite->runAction(flash);
}

void ZVBtObject::FlashEnd()
{
    if (pMainSprite)
        pMainSprite->stopActionByTag(kTagFlash);
}

// Shows a round of explosions and a flash, then schedules itself again through a tagged action on
// the main sprite, so one call keeps the cycle going until life is back at 75 percent. Below that
// a round comes every 1.6 seconds with 2 flashes, below 50 percent every 0.8 seconds with 5.
void ZVBtObject::UpdateWoundedState()
{
    if (!pBuildingRow || !pLatticeMap || !pLatticeMap->GetGroundLayerNode() || !pMainSprite)
        return;
    int max = pBuildingRow->m_nMaxHp;
    // A maximum of 0 counts as undamaged, which avoids the division and ends the cycle.
    float r = max != 0 ? float(nLife) / float(max) : 1.0f;
    if (r >= 0.75f) {
        pMainSprite->stopActionByTag(kTagWounded);
        return;
    }
    bool heavy = r < 0.5f;
    int w = GetGridWidth(), h = GetGridHeight();
    // One explosion per 12 cells, at least one: 6 by 5 gives 30 / 12 = 2.
    int count = std::max(1, w * h / 12);
    float scale = (w > 2 && h > 2) ? 0.7f : 0.35f;
    Node* tiles = pLatticeMap->GetTileMapNode();
    Vec2 centre = CentrePoint();
    for (int i = 0; tiles && i < count; ++i) {
        // The halves are integer divisions: a side of 3 cells spreads 24 pixels either way from
        // the centre, a side of 1 not at all.
        Vec2 at{centre.x + zvRandomFloat(float(-(w / 2) * 24), float((w / 2) * 24)),
                centre.y + zvRandomFloat(float(-(h / 2) * 24), float((h / 2) * 24))};
        zvExplode* e = zvExplode::create();
        tiles->addChild(e, 9);
        e->init_data(9, at, 0.1f, zvRandomFloat(0, heavy ? 1.0f : 1.6f), scale, false, 1);
    }
    SetFlash(heavy ? 5 : 2);
    // A call from outside the cycle finds a round still pending; without this stop each such call
    // would start one more repeating chain.
    pMainSprite->stopActionByTag(kTagWounded);
    Action* again = SequenceAction::create(
        {DelayAction::create(heavy ? 0.8 : 1.6), CallbackAction::create([this] { UpdateWoundedState(); })});
    again->setTag(kTagWounded);
    pMainSprite->runAction(again);
}

// Plays the frames once when the state changes, in reverse for on and in stored order for off. The
// state is kept even when there is no sprite or frame to show it.
void ZVBtObject::SetAnimAction(bool on)
{
    if (on == bAnimState)
        return;
    bAnimState = on;
    if (!pMainSprite || vecFrames.empty())
        return;
    std::vector<SpriteFrame*> frames;
    for (const auto& f : vecFrames)
        frames.push_back(f.get());
    if (on)
        std::reverse(frames.begin(), frames.end());
    pMainSprite->runAction(AnimateAction::create(Animation::create(frames, 0.1f, 1)));
}

void ZVBtObject::SetDoorTag()
{
    // Removed before the row check, so repeated calls do not stack plates and a map without a row
    // keeps no old one.
    removeChildByName("doorplate");
    const Table_MapInfo* row = pLatticeMap ? pLatticeMap->GetMapRow() : nullptr;
    if (!row)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%d-%d", int(int8_t(row->m_nDoorPlate[0])), int(int8_t(row->m_nDoorPlate[1])));
    Text* plate = Text::create(text, "", 8);
    plate->setPosition(0, 20);
    addChild(plate, 0, "doorplate");
}

// Numbers outside 0 to 63 read as not set, because shifting a 64-bit value by them is undefined.
bool ZVBtObject::CheckOtherData(int n) const
{
    return n >= 0 && n < 64 && ((nOtherData >> n) & 1u) != 0;
}

void ZVBtObject::SetOtherData(int n, bool on)
{
    if (n < 0 || n >= 64)
        return;
    // Widened before the shift, since an int 1 could not reach bits 32 to 63.
    uint64_t bit = uint64_t(1) << n;
    nOtherData = on ? nOtherData | bit : nOtherData & ~bit;
}

// Upgrade 10 is bit 9. Kind 0 asks for bit -1, which CheckOtherData answers with false.
bool ZVBtObject::CheckBaseUpgrade(bt_BaseUpgradeInfo k) const
{
    return CheckOtherData(int(k) - 1);
}

void ZVBtObject::SetBaseUpgrade(bt_BaseUpgradeInfo k, bool on)
{
    SetOtherData(int(k) - 1, on);
}

void ZVBtObject::UpdateBaseView()
{
    static constexpr int kMarks[3] = {10, 21, 5};
    for (int i = 0; i < 3; ++i) {
        if (!CheckBaseUpgrade(bt_BaseUpgradeInfo(kMarks[i])))
            continue;
        // Marks are named by position in the list, not by upgrade: upgrade 21 is second and shows
        // base_ad_2.
        std::string name = "base_ad_" + std::to_string(i + 1);
        removeChildByName(name);
        Sprite* mark = Sprite::createWithFrameName(name + ".png");
        // With no such frame an empty sprite takes the name instead.
        if (!mark)
            mark = Sprite::create();
        addChild(mark, 0, name);
    }
}

// Adds up the table values of the set upgrades among 5, 12 and 20; one without a table row adds
// nothing.
int ZVBtObject::GetBaseUpgradeProjValue() const
{
    int sum = 0;
    for (int k : {5, 12, 20})
        if (CheckBaseUpgrade(bt_BaseUpgradeInfo(k)))
            if (const Table_BaseUpgrade* row = BaseUpgradeTableManager::GetInstance()->GetDataById(k))
                sum += row->m_nValue;
    return sum;
}
