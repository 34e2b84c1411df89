/*
 * Finds what borders the own tank once it has entered a cell, and keeps the map prompts and the
 * control layer's buttons in step with it. check_keepside_event works as mark and sweep over
 * listKeepSidePrompt: it clears the tags, walks the border cells, confirms a prompt that already
 * stands for the same target or creates one, and lets SweepPrompts take out the rest.
 * removekeepsideprompt drops a given prompt through the same sweep. A prompt that survives a check
 * is not rebuilt, so its sound doesn't play again.
 */
#include "battle/view/BattleFeild.h"

#include "battle/input/zv_battle_controls.h"
#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "engine/core/ActionKinds.h"
#include "player/PlayerDataBase.h"
#include "sim/host/ZVTankBasePk.h"
#include "sprites/building/ZVBtObject.h"
#include "ui/zvCom.h"

#include <vector>

// Prompts beside the own tank: special tiles, city buildings and team tanks
// that could follow. A prompt's node tag marks whether this check confirmed
// it (1) or not yet (0); the unconfirmed ones go at the end of the check.

namespace {

constexpr const char* kBellSound = "audio/effect/bell.mp3";
constexpr int kPromptZ = 10;
constexpr float kPromptStartScale = 1.25f, kPromptSettle = 0.15f;
constexpr float kPromptOffsetX = 10, kPromptOffsetY = 18;

// Null while there is no battle scene, so callers test the result before use.
ControlLayer* Controls()
{
    return g_pBattleFeildScene ? g_pBattleFeildScene->GetControlLayer() : nullptr;
}

void SetInteractive(int icon, bt_promptt kind, int value, int x, int y)
{
    if (ControlLayer* c = Controls())
        c->SetInteractive(icon, kind, value, x, y);
}

void HideButtons()
{
    if (ControlLayer* c = Controls()) {
        c->SetInteractive(0, bt_promptt_none, 0, 0, 0);
        c->SetLookat(0, false);
    }
}

// The far edges are exclusive: a 2 x 2 footprint at (5, 7) holds x 5 to 6 and y 7 to 8, but not
// (7, 7).
bool FootprintHolds(int x, int y, int w, int h, const ZVPoint& c)
{
    return c.x >= x && c.x < x + w && c.y >= y && c.y < y + h;
}

// The icon of a city building's prompt; 0 for a building that has none.
int BuildingIcon(int id)
{
    switch (id) {
    case 413:
        return 1;
    case 414:
    case 415:
    case 416:
    case 417:
    case 430:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// Marks the prompts of (kind, value) confirmed; false when there are none.
static bool ConfirmPrompts(std::list<zvEffectMapPrompt*>& list, bt_promptt kind, int value)
{
    bool found = false;
    // The cell is deliberately not compared: as the tank drives along a target, the prompt made at
    // an earlier cell still stands for it. The loop runs on to mark duplicates too.
    for (zvEffectMapPrompt* p : list)
        if (p && p->getPromptKind() == kind && p->getValue() == value) {
            p->setTag(1);
            found = true;
        }
    return found;
}

static void CreatePrompt(BattleFeild& view, bt_promptt kind, int value, const ZVPoint& c)
{
    BattleLatticeMap& map = view.latticeMap;
    if (!map.pTiledMap || !map.pGroundLayer)
        return;
    zvEffectMapPrompt* prompt = zvEffectMapPrompt::create();
    if (!prompt)
        return;
    prompt->init_data(kind, value, c.x, c.y);
    map.pTiledMap->addChild(prompt, kPromptZ);
    // The list holds a plain pointer while the prompt lives as a child of the tiled map, so
    // whoever removes the node must drop the list entry as well.
    view.listKeepSidePrompt.push_back(prompt);
    // Created during a check, so it must count as confirmed, or the sweep at the end of that check
    // would remove it at once.
    prompt->setTag(1);
    prompt->setScale(kPromptStartScale);
    prompt->runAction(zvengine::ScaleAction::to(kPromptSettle, 1.0f));
    zvengine::Vec2 p = map.pGroundLayer->getPositionAt(c.x, c.y);
    prompt->setPosition({p.x + kPromptOffsetX, p.y + kPromptOffsetY});
    zvCom::playAudio(kBellSound, false, PlayerDataBase::GetEffectVolume());
}

// Drops list entries without a prompt and removes the ones keep() rejects;
// hides both buttons when none is left.
template <class Drop>
static void SweepPrompts(std::list<zvEffectMapPrompt*>& list, Drop drop)
{
    // erase supplies the next iterator, so the loop advances by itself only when an entry stays.
    // The pointer isn't used again after removeFromParent, which may free the prompt.
    for (auto it = list.begin(); it != list.end();) {
        zvEffectMapPrompt* p = *it;
        if (!p || drop(*p)) {
            if (p)
                p->removeFromParent();
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    // Also true when the list was empty from the start, so a check that finds nothing still clears
    // the buttons.
    if (list.empty())
        HideButtons();
}

// The argument is ignored; the own tank is what gets checked. DoTankVecMove calls this after the
// new cell is set, so the prompts belong to the cell being entered.
void BattleFeild::check_keepside_event(BattleTank*)
{
    BattleTank* own = pControlTank.get();
    if (!own || !latticeMap.pGroundLayer)
        return;
    int x = own->GetGridX(), y = own->GetGridY(), w = own->GetGridWidth(), h = own->GetGridHeight();
    std::vector<ZVPoint> cells;
    // Collects the cells along the four sides, without the corners. A 2 x 2 tank at (5, 7) gets
    // (5, 6), (5, 9), (6, 6) and (6, 9) here, and (4, 7), (7, 7), (4, 8) and (7, 8) from the next
    // loop.
    for (int i = 0; i < w && int(cells.size()) < kMaxSideCells; ++i) {
        cells.push_back({x + i, y - 1});
        cells.push_back({x + i, y + h});
    }
    for (int j = 0; j < h && int(cells.size()) < kMaxSideCells; ++j) {
        cells.push_back({x - 1, y + j});
        cells.push_back({x + w, y + j});
    }
    // Cells are added in pairs after a single size test, so the count can pass the limit by one.
    if (int(cells.size()) > kMaxSideCells)
        cells.resize(kMaxSideCells);

    // From here on tag 0 means not seen in this check; existing prompts have to earn their place
    // again.
    for (zvEffectMapPrompt* p : listKeepSidePrompt)
        if (p)
            p->setTag(0);
    bool accept = g_pBattleFeildScene && g_pBattleFeildScene->GetTankInfoBar().EnableAcceptAI();

    for (const ZVPoint& c : cells) {
        if (latticeMap.check_obj_grd_lim(c.x, c.y))
            continue;
        BattleTank* t = latticeMap.find_tank_by_collision(c, own, own->GetTeamId());
        // A team tank that can't be offered as a follower doesn't end the cell: the tile below it
        // is still examined.
        if (t && accept && t->m_pTankData && t->m_pTankData->m_nId <= kMaxFollowerRowId &&
            !t->isHaveBuff(tank_buff_type(kNoFollowBuff)) && latticeMap.GetMapId() != kTutorialMap) {
            // A confirmed follower goes on with the next cell, so later
            // prompts are confirmed too rather than swept and made again.
            if (ConfirmPrompts(listKeepSidePrompt, bt_promptt_follower, t->GetBattleId()))
                continue;
            CreatePrompt(*this, bt_promptt_follower, t->GetBattleId(), c);
            SetInteractive(2, bt_promptt_follower, t->GetBattleId(), c.x, c.y);
            uint64_t guid = t->m_tankBasePk.base.nGhostGuid;
            // Without a guid there is nobody to look at, so the look button isn't touched.
            if (guid != 0)
                if (ControlLayer* controls = Controls())
                    controls->SetLookat(guid, true);
            continue;
        }
        uint32_t g = latticeMap.pGroundLayer->getGid(c.x, c.y);
        if (g == kTileMailbox || g == kTileInteract) {
            // The value is the tile number, so two bordering cells with the same tile share one
            // prompt.
            if (ConfirmPrompts(listKeepSidePrompt, bt_promptt_tile, int(g)))
                continue;
            CreatePrompt(*this, bt_promptt_tile, int(g), c);
            SetInteractive(1, bt_promptt_tile, int(g), c.x, c.y);
        } else if (g == kTileCityBuilding) {
            // The tile only tells that a city building is here; which one follows from the
            // footprint that holds the cell. Item buildings and the ground tile building are
            // passed over.
            for (const auto& b : latticeMap.vecBuildings) {
                const Table_Building* row = b ? b->pBuildingRow : nullptr;
                if (!row || row->m_nKind == BattleLatticeMap::kItemBuildingKind ||
                    row->m_nId == int(BattleLatticeMap::kTileBuilding88) ||
                    !FootprintHolds(b->nCellX, b->nCellY, row->m_nWidth, row->m_nHeight, c))
                    continue;
                if (ConfirmPrompts(listKeepSidePrompt, bt_promptt_building, row->m_nId))
                    break;
                // Icon 0 means no prompt for this building, and the search goes on through the
                // list.
                if (int icon = BuildingIcon(row->m_nId)) {
                    CreatePrompt(*this, bt_promptt_building, row->m_nId, c);
                    SetInteractive(icon, bt_promptt_building, row->m_nId, c.x, c.y);
                }
            }
        }
    }
    SweepPrompts(listKeepSidePrompt, [](zvEffectMapPrompt& p) { return p.getTag() == 0; });
}

// The cell must match too, and it is the one the prompt was created for, not the tank's. A removed
// prompt comes back with the next check if the tank still borders its target.
void BattleFeild::removekeepsideprompt(bt_promptt kind, int value, int x, int y)
{
    SweepPrompts(listKeepSidePrompt, [&](zvEffectMapPrompt& p) {
        return p.getPromptKind() == kind && p.getValue() == value && p.getCellX() == x && p.getCellY() == y;
    });
}
