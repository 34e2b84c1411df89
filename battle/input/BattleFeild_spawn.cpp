/*
 * Steps through or looks up the places where the player can re-enter, and marks the chosen one
 * with a tag and the camera. A candidate list is built afresh when needed; pSelectSpawn holds the
 * chosen node and nSelectStep its index in that list, written together when a point is picked.
 * CreateStayTankSpawnPoint saves the drop cell in the player data, go_storage reads it back and
 * selects it through SelectSpawnTag, and SetControlTank hides the tag and removes the stay point
 * once a tank is set.
 */
#include "battle/view/BattleFeild.h"

#include "battle/input/zv_battle_controls.h"
#include "battle/scene/ZVBattleSceneLinks.h"
#include "data/BuildingTableManager.h"
#include "player/PlayerDataBase.h"
#include "sprites/building/ZVBtObject.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"
#include "ui/zvTag.h"

#include <vector>

// Where the player re-enters the map while owning no tank: the stay point of
// a helicopter drop or one of the team's spawn buildings.

namespace {

constexpr const char* kStepSound = "audio/effect/move_click.mp3";
constexpr float kInputRepeatSeconds = 0.4f;
constexpr int kNoTankHint = 281;

// The stay point first, then the team's spawn buildings in map order.
std::vector<zvengine::Node*> SpawnList(const BattleFeild& view)
{
    std::vector<zvengine::Node*> list;
    // When present, the stay point is always index 0 and uses up one of the kMaxSpawnPoints
    // places. SelectSpawnTag relies on that position.
    if (view.pStaySpawnPoint)
        list.push_back(view.pStaySpawnPoint.get());
    for (const auto& b : view.latticeMap.vecBuildings) {
        if (int(list.size()) >= BattleFeild::kMaxSpawnPoints)
            break;
        if (b && b->pBuildingRow && b->pBuildingRow->m_nId == BattleFeild::kSpawnBuildingId && b->nTeam == view.nMyTeam)
            list.push_back(b.get());
    }
    return list;
}

ZVPoint SpawnCell(zvengine::Node* point)
{
    if (auto* stay = dynamic_cast<zvSpwanPointGrid*>(point))
        return {stay->getA(), stay->getB()};
    if (auto* b = dynamic_cast<ZVBtObject*>(point))
        return {b->nCellX, b->nCellY};
    // Reached for null or a node of neither type, since both casts then give null.
    return {0, 0};
}

// The layer-"1" position of a cell, one cell to the right.
bool MarkerPosition(const BattleLatticeMap& map, int x, int y, zvengine::Vec2& out)
{
    // On false, out is left untouched, so callers must test the result before using the position.
    if (!map.pGroundLayer)
        return false;
    out = map.pGroundLayer->getPositionAt(x, y);
    out.x += BattleLatticeMap::grd_with;
    return true;
}

} // namespace

// Tag over (x, y) and, unless a path is flown, the camera there.
static void ShowSelection(BattleFeild& view, int x, int y)
{
    zvengine::Vec2 at;
    // Without a ground layer the tag keeps its old place and visibility, but the camera below can
    // still move.
    if (view.pSpawnTag && MarkerPosition(view.latticeMap, x, y, at)) {
        view.pSpawnTag->setVisible(true);
        view.pSpawnTag->setPosition(at);
    }
    if (!view.pCameraPath)
        view.setCameraGridPos(x, y);
}

void BattleFeild::SelectNextSpawnTag(int step)
{
    std::vector<zvengine::Node*> list = SpawnList(*this);
    // With nothing to choose from, the old selection is dropped, so GetSpawnBuildingClient then
    // returns 0.
    if (list.empty()) {
        pSelectSpawn = nullptr;
        nSelectStep = 0;
        return;
    }
    int count = int(list.size());
    int a = nSelectStep + step;
    // Stepping past an end goes to the opposite end, not to a remainder. With three points, index
    // 2 and step 1 give 3, which becomes 0; index 0 and step -1 give 2.
    if (a < 0)
        a = count - 1;
    else if (a >= count)
        a = 0;
    nSelectStep = a;
    pSelectSpawn = list[size_t(a)];
    ZVPoint cell = SpawnCell(pSelectSpawn.get());
    ShowSelection(*this, cell.x, cell.y);
    zvCom::playAudio(kStepSound, false, PlayerDataBase::GetEffectVolume());
}

void BattleFeild::SelectSpawnTag(int x, int y)
{
    pSelectSpawn = nullptr;
    if (pStaySpawnPoint && pStaySpawnPoint->getA() == x && pStaySpawnPoint->getB() == y) {
        pSelectSpawn = pStaySpawnPoint.get();
        nSelectStep = 0;
        ShowSelection(*this, x, y);
        return;
    }
    std::vector<zvengine::Node*> list = SpawnList(*this);
    // Index 0 is the stay point when there is one, and it was already compared above, so the
    // search starts at 1.
    for (size_t i = pStaySpawnPoint ? 1 : 0; i < list.size(); ++i) {
        ZVPoint cell = SpawnCell(list[i]);
        if (cell.x == x && cell.y == y) {
            pSelectSpawn = list[i];
            nSelectStep = int(i);
            ShowSelection(*this, x, y);
            return;
        }
    }
    // No point lies on that cell: move on one place from the last nSelectStep, which also plays
    // the step sound.
    SelectNextSpawnTag(1);
}

void BattleFeild::CreateStayTankSpawnPoint(int x, int y)
{
    nSelectStep = 0;
    // Saved before the map check, so go_storage can look for this cell even if no marker node
    // could be made.
    if (PlayerDataBase* db = PlayerDataBase::m_pPlayerDataBase) {
        db->nStaySpawnX = x;
        db->nStaySpawnY = y;
    }
    if (!latticeMap.pTiledMap)
        return;
    // An existing node is reused and only moved, so there is at most one stay point on the map.
    if (!pStaySpawnPoint) {
        zvSpwanPointGrid* point = zvSpwanPointGrid::create();
        if (!point)
            return;
        pStaySpawnPoint = point;
        latticeMap.pTiledMap->addChild(point, 10);
    }
    pStaySpawnPoint->init_data(x, y);
    zvengine::Vec2 at;
    if (MarkerPosition(latticeMap, x, y, at))
        pStaySpawnPoint->setPosition(at);
}

void BattleFeild::ClearStayTankSpawnPoint()
{
    if (!pStaySpawnPoint)
        return;
    pStaySpawnPoint->removeFromParent();
    pStaySpawnPoint = nullptr;
}

bool BattleFeild::IsSelectStaySpawnTag() const
{
    // The null test matters: with no selection and no stay point, both pointers would be null and
    // compare equal.
    return pSelectSpawn && pSelectSpawn.get() == pStaySpawnPoint.get();
}

// Returns 0 for no usable selection, -1 for the stay point, otherwise the building's nObjectId. A
// stay point already removed by ClearStayTankSpawnPoint but still selected is not a building
// either, so it gives 0.
int BattleFeild::GetSpawnBuildingClient() const
{
    if (!pSelectSpawn)
        return 0;
    if (IsSelectStaySpawnTag())
        return -1;
    if (auto* b = dynamic_cast<ZVBtObject*>(pSelectSpawn.get()))
        return b->nObjectId;
    return 0;
}

void BattleFeild::SetTagVisible(bool visible)
{
    if (pSpawnTag)
        pSpawnTag->setVisible(visible);
}

void BattleFeild::go_storage(zvengine::Node*)
{
    if (!g_pBattleFeildScene)
        return;
    ZVShowBattleControls(true);
    bControlBusy = false;
    fInputDelay = kInputRepeatSeconds;
    if (PlayerDataBase* db = PlayerDataBase::m_pPlayerDataBase)
        SelectSpawnTag(db->nStaySpawnX, db->nStaySpawnY);
    g_pBattleFeildScene->SetInstruction(kNoTankHint);
}

void BattleFeild::SetControlTank(BattleTank* tank)
{
    pControlTank = tank;
    // A null tank leaves the camera alone, but the selection state below is reset in either case.
    if (tank && !pCameraPath)
        setCameraGridPos(tank->GetGridX(), tank->GetGridY());
    ZVBattleScene().CloseBase();
    SetTagVisible(false);
    nSelectStep = 0;
    ClearStayTankSpawnPoint();
}

void BattleFeild::openSelectTransPoint(zvengine::Node*)
{
    if (!pSpawnTag)
        return;
    // The tag's visibility is the toggle state: hidden means close the base panel and show the
    // tag, visible means the reverse.
    if (!pSpawnTag->isVisible()) {
        ZVBattleScene().CloseBase();
        SetTagVisible(true);
        return;
    }
    // The scene's base-panel entry (hint, input reset) takes this over when
    // it lands; until then the panel is shown directly.
    if (g_pBattleFeildScene)
        if (ZVBattleBasePanel* base = g_pBattleFeildScene->GetBaseManager())
            base->setVisible(true);
    SetTagVisible(false);
}
