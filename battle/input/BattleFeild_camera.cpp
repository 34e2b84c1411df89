#include "battle/view/BattleFeild.h"

#include "battle/input/zv_battle_controls.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "foundation/zv_geometry.h"
#include "foundation/zv_screen.h"
#include "player/PlayerDataBase.h"
#include "player/SettingData.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/BattleTank.h"

#include <cmath>

// The battle camera is the tile-map node's position: the looked-at cell's
// ground position, negated, lies at the view's origin.

namespace {

PlayerDataBase* Store()
{
    return PlayerDataBase::m_pPlayerDataBase;
}

} // namespace

// The map position that puts cell (x, y) at the origin, at height z.
static bool CameraTarget(const BattleLatticeMap& map, int x, int y, float z, zvengine::Vec3& out)
{
    if (!map.pTiledMap || !map.pGroundLayer)
        return false;
    zvengine::Vec2 p = map.pGroundLayer->getPositionAt(x, y);
    out = {-p.x, -p.y, z};
    return true;
}

void BattleFeild::setCameraGridPos(int x, int y)
{
    zvengine::Vec3 to;
    if (!CameraTarget(latticeMap, x, y, latticeMap.pTiledMap ? latticeMap.pTiledMap->getPositionZ() : 0, to))
        return;
    latticeMap.pTiledMap->setPosition3D(to);
    if (PlayerDataBase* db = Store()) {
        db->nCameraCellX = x;
        db->nCameraCellY = y;
    }
}

// Glide with the end call-back, tagged as the camera move; the camera cell
// is stored at once so that later asks compare with where it is going.
static void RunGlide(BattleFeild* view, int x, int y, float seconds)
{
    zvengine::TileMap* node = view->latticeMap.pTiledMap.get();
    zvengine::Vec3 to;
    if (!CameraTarget(view->latticeMap, x, y, node ? node->getPositionZ() : 0, to))
        return;
    auto* glide = zvengine::SequenceAction::create(
        {zvengine::MoveAction::to3D(seconds, to), zvengine::CallbackAction::create([view] { view->moveCameraEnd(); })});
    glide->setTag(BattleFeild::kCameraMoveTag);
    node->runAction(glide);
    if (PlayerDataBase* db = Store()) {
        db->nCameraCellX = x;
        db->nCameraCellY = y;
    }
}

static bool IsCameraCell(int x, int y)
{
    PlayerDataBase* db = Store();
    return db && db->nCameraCellX == x && db->nCameraCellY == y;
}

void BattleFeild::moveCameraGridPos(int x, int y, float seconds)
{
    if (IsCameraCell(x, y) || !latticeMap.pTiledMap)
        return;
    latticeMap.pTiledMap->stopActionByTag(kCameraMoveTag);
    RunGlide(this, x, y, seconds);
}

void BattleFeild::moveCameraGridPosPvrSpeed(int x, int y, float secondsPerCell)
{
    PlayerDataBase* db = Store();
    int cells = db ? zv_get_distance_from2point(db->nCameraCellX, db->nCameraCellY, x, y) : 0;
    moveCameraGridPos(x, y, float(cells) * secondsPerCell);
}

// The next point of a flown path. A point on the camera cell is reached at
// once: a glide there would be skipped and the path would never end.
static void FlyToPathPoint(BattleFeild* view, const ZVPoint& p)
{
    if (IsCameraCell(p.x, p.y) || !view->latticeMap.pTiledMap)
        view->moveCameraEnd();
    else
        view->moveCameraGridPosPvrSpeed(p.x, p.y, BattleFeild::kPathSecondsPerCell);
}

void BattleFeild::moveCameraEnd()
{
    PlayerDataBase* db = Store();
    zvengine::TileMap* node = latticeMap.pTiledMap.get();
    zvengine::Vec3 at;
    if (db && node && CameraTarget(latticeMap, db->nCameraCellX, db->nCameraCellY, node->getPositionZ(), at))
        node->setPosition3D(at);
    if (!pCameraPath)
        return;
    ++nCameraPathStep;
    const auto& points = pCameraPath->points;
    if (nCameraPathStep < int(points.size()) - 1) {
        FlyToPathPoint(this, points[size_t(nCameraPathStep + 1)]);
        return;
    }
    ZVShowBattleControls(true);
    pCameraPath = nullptr;
    nCameraPathStep = 0;
}

void BattleFeild::resetCameraGridPos(float seconds)
{
    zvengine::TileMap* node = latticeMap.pTiledMap.get();
    PlayerDataBase* db = Store();
    if (!node || !db)
        return;
    if (node->getNumberOfRunningActions() > 0)
        node->stopAllActions();
    RunGlide(this, db->nCameraCellX, db->nCameraCellY, seconds);
}

void BattleFeild::setCameraForPath(zvPlPath* path)
{
    nCameraPathStep = 0;
    if (!path || path->points.size() < 2) {
        pCameraPath = nullptr;
        return;
    }
    pCameraPath = path;
    setCameraGridPos(path->points[0].x, path->points[0].y);
    // Hidden before the first glide: a path whose points all lie on the
    // camera cell ends inside that call and shows the controls again.
    ZVShowBattleControls(false);
    FlyToPathPoint(this, path->points[1]);
}

void BattleFeild::setBaseCamera(int objectId)
{
    if (ZVBtObject* b = latticeMap.find_bt_object(objectId))
        setCameraGridPos(b->GetCenterX(), b->GetCenterY());
}

void BattleFeild::setControlCamera(int step)
{
    if (pControlTank && pControlTank->m_pTankData)
        setCameraGridPos(pControlTank->GetGridX(), pControlTank->GetGridY());
    else
        SelectNextSpawnTag(step);
}

void BattleFeild::SetMapPos3D(const zvengine::Vec3& position)
{
    if (latticeMap.pTiledMap)
        latticeMap.pTiledMap->setPosition3D(position);
}

zvengine::Vec3 BattleFeild::GetMapPos3D() const
{
    return latticeMap.pTiledMap ? latticeMap.pTiledMap->getPosition3D() : zvengine::Vec3{};
}

float BattleFeild::SceneHeight(float sceneScale, int layoutClass)
{
    // A scale read from a damaged settings file must not divide by zero or
    // turn the map upside down: such a value counts as the default 1.0.
    if (!std::isfinite(sceneScale) || sceneScale + 2 <= 0)
        sceneScale = 1.0f;
    float base = layoutClass == zv_screen_1000x750 ? kSceneHeightNarrow : kSceneHeightWide;
    return 3.0f / (sceneScale + 2.0f) * base;
}

void BattleFeild::UpdateSceneScale()
{
    zvengine::TileMap* node = latticeMap.pTiledMap.get();
    if (!node)
        return;
    zvengine::Size size = zvengine::Director::Instance()->getVisibleSize();
    int layoutClass = size.height > 0 ? zv_sceentype_w_ratid_h(size.width / size.height) : zv_screen_1000x750;
    node->setPositionZ(SceneHeight(PlayerDataBase::m_settingdata.fViewScale, layoutClass));
}
