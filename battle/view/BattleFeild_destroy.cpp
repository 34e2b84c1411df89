/*
 * Takes tanks off the battlefield and shows what goes with it: explosions, craters, sounds, damage
 * numbers and flames. DoTankExprode only draws the blast and leaves the tank in place, while
 * destroy_tank does the removal. It first releases the player's control if the tank is the
 * player's own, then tries to leave a wreck, then destroys the escorts through itself, and last
 * removes the view or hands infantry to its death animation. Explosions and sounds for the player
 * depend on distances from the camera cell kept in PlayerDataBase.
 */
#include "battle/view/BattleFeild.h"

#include "battle/input/ControlLayer.h"
#include "battle/input/zv_battle_controls.h"
#include "battle/scene/BattleFeildScene.h"
#include "data/TankDataTableManager.h"
#include "data/zv_ground_rules.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "engine/ui/TextAtlas.h"
#include "foundation/zv_geometry.h"
#include "player/PlayerDataBase.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/BattleTank.h"
#include "sprites/tank/zvBody.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace zvengine;

namespace {

constexpr int kHelicopterKind = 8;   // tank table column 20
constexpr int kHostageClass = 7;     // tank table column 21
constexpr int kHostageBodyBase = 203; // help<n>: body picture - 203
constexpr int kWreckExemptTank = 636; // a 10 x 6 row that never leaves a wreck
constexpr int kCooldownSlots = 6;
constexpr int kHearingCells = 32;

// A random float in [0, top].
float RandTo(float top)
{
    return top * float(std::rand()) / float(RAND_MAX);
}

// A random whole number in [lo, hi].
int RandIn(int lo, int hi)
{
    // The early return also keeps the modulus above zero. For 1 to 9 the remainder is 0 to 8, so
    // both ends can come up.
    return hi <= lo ? lo : lo + std::rand() % (hi - lo + 1);
}

BattleLatticeMap* MapOf(const BattleTank* tank)
{
    // Null when the tank has no map or one of another type; callers have to check.
    return dynamic_cast<BattleLatticeMap*>(tank->GetMap());
}

int CameraDistance(int x, int y)
{
    PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
    return zv_get_distance_from2point(db->nCameraCellX, db->nCameraCellY, x, y);
}

void PlayEffect(const char* name, float factor = 1.0f)
{
    zvCom::playAudio(name, false, factor * PlayerDataBase::GetEffectVolume());
}

// A crater of a kind under a kill, unless the ground there is water.
void AddCrater(BattleLatticeMap& map, int x, int y, int kind, Vec2 at)
{
    if (!map.pTiledMap || (map.pGroundLayer && zv_grd_is_water(int(map.pGroundLayer->getGid(x, y)))))
        return;
    zvBlackKeng* crater = zvBlackKeng::create();
    if (!crater)
        return;
    crater->init_data(60, 255, kind);
    crater->setPosition(at);
    map.pTiledMap->addChild(crater, BattleFeild::kCraterZ);
}

} // namespace

zvExplode* BattleFeild::AddExplode(Node* parent, int kind, Vec2 at, float frameTime, float delay, float scale,
                                   bool sound)
{
    if (!parent)
        return nullptr;
    zvExplode* e = zvExplode::create();
    if (!e)
        return nullptr;
    parent->addChild(e, kEffectZ);
    e->init_data(kind, at, frameTime, delay, scale, sound, 1);
    return e;
}

// Infantry and tanks in the IsInanity state get no blast. Size is tested before kind: a helicopter
// above 2 cells both ways takes the large blast, a smaller one a single explosion without crater,
// quake or sound.
void BattleFeild::DoTankExprode(int battleId)
{
    BattleTank* tank = latticeMap.find_tank(battleId);
    if (!tank || tank->IsInanity() || tank->isInfantry())
        return;
    tank->UpdateHenchPostion();
    BattleLatticeMap* map = MapOf(tank);
    const Table_TankData* row = tank->m_pTankData;
    if (!map || !row)
        return;
    const int w = row->m_nWidth, h = row->m_nHeight;
    if (w > 2 && h > 2)
        KillExplodeLarge(tank, *map, w, h);
    else if (row->m_nKind == kHelicopterKind)
        AddExplode(map->pTiledMap.get(), 8, map->FootprintCentre(tank->GetGridX(), tank->GetGridY(), w, h), 0.1f, 0,
                   tank->getScale(), false);
    else
        KillExplodeOrdinary(tank, *map, w, h);
}

// Scatters pairs of explosions, one inside the footprint and a bigger one that may fall a cell
// outside it.
void BattleFeild::KillExplodeLarge(BattleTank* tank, BattleLatticeMap& map, int w, int h)
{
    const int x = tank->GetGridX(), y = tank->GetGridY();
    // The loop makes n - 1 pairs: for 6 by 4, n = 20 / 3 = 6, so 5 pairs or 10 explosions.
    const int n = (2 * (w + h)) / 3;
    Node* parent = map.pTiledMap.get();
    for (int i = 0; i + 1 < n; ++i) {
        const Vec2 inner = map.FootprintCentre(RandIn(x, x + w - 1), RandIn(y, y + h - 1), w, h);
        // The delay grows with i, so the blasts follow one another: the first pair starts at once,
        // the fifth after 0.6 to 1.4 seconds.
        AddExplode(parent, 10, inner, 0.1f, float(i) * (0.15f + RandTo(0.2f)), 1.0f, false);
        const Vec2 outer = map.FootprintCentre(RandIn(x - 1, x + w), RandIn(y - 1, y + h), w, h);
        AddExplode(parent, 9, outer, 0.1f, float(i) * (0.15f + RandTo(0.2f)), 2.5f, false);
    }
    // Off the map the explosions stay, but the crater lookup needs a valid cell, and quake and
    // sound are left out with it.
    if (map.check_obj_grd_lim(x, y))
        return;
    if (tank->m_pTankData->m_nKind != kHelicopterKind)
        AddCrater(map, x, y, 2, map.FootprintCentre(x, y, w, h));
    set_quake(15, 5, 0, 0.1f);
    PlayEffect("audio/effect/expld3.mp3");
}

void BattleFeild::KillExplodeOrdinary(BattleTank* tank, BattleLatticeMap& map, int w, int h)
{
    const int x = tank->GetGridX(), y = tank->GetGridY();
    const Vec2 centre = map.FootprintCentre(x, y, w, h);
    AddExplode(map.pTiledMap.get(), 8, centre, 0.1f, 0, 1.2f, false);
    AddExplode(map.pTiledMap.get(), 10, centre, 0.1f, 0.4f, 1.0f, false);
    if (map.check_obj_grd_lim(x, y))
        return;
    if (tank->m_pTankData->m_nKind != kHelicopterKind)
        AddCrater(map, x, y, 1, centre + Vec2{0, -BattleLatticeMap::grd_heigh / 2});
    const int d = CameraDistance(x, y);
    if (d < kHearingCells) {
        // Whole-number division makes this argument grow by 1 every five cells: 2 at distance 0 to
        // 4, 3 from 5, and 8 at 31.
        set_quake(5, float(d * 4 / 20 + 2), 0, 0.1f);
        PlayEffect(RandIn(1, 2) == 1 ? "audio/effect/expld3.mp3" : "audio/effect/expld7.mp3");
    }
}

// Ends the player's control of the tank. The caller has checked g_pBattleFeildScene and holds its
// own reference to the tank, because the last line drops the one kept here. Kinds without a case,
// such as a wreck, get just the shared steps.
void BattleFeild::OwnTankGone(BattleTank* tank, int x, int y, bt_tank_destroy_type kind)
{
    g_pBattleFeildScene->GetTankInfoBar().setVisible(false);
    for (int tag = kOwnTagFirst; tag <= kOwnTagLast; ++tag)
        stopActionByTag(tag);
    if (ControlLayer* controls = g_pBattleFeildScene->GetControlLayer())
        for (int slot = 0; slot < kCooldownSlots; ++slot)
            controls->SetCooding(slot, 0, 100);
    PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
    db->nStaySpawnX = x;
    db->nStaySpawnY = y;
    switch (kind) {
    case bt_tank_destroy_removed:
        // Clearing the input and pausing it keeps a direction still held from acting on whatever
        // is controlled next.
        accInput = {};
        fInputDelay = kInputPause;
        SelectSpawnTag(db->nStaySpawnX, db->nStaySpawnY);
        g_pBattleFeildScene->SetInstruction(kAdoptedHint);
        break;
    case bt_tank_destroy_killed:
        ZVShowBattleControls(false);
        bControlBusy = true;
        accInput = {};
        fInputDelay = kInputPause;
        // Cancels a return that is already waiting, so that go_storage is not run twice.
        stopActionByTag(kGoStorageTag);
        if (TimedAction* back = SequenceAction::create(
                {DelayAction::create(kGoStorageSeconds), CallbackAction::create([this] { go_storage(this); })})) {
            back->setTag(kGoStorageTag);
            runAction(back);
        }
        break;
    case bt_tank_destroy_stopped:
        stopTankMove(tank);
        tank->stopActionByTag(BattleTank::kTagMove);
        if (latticeMap.pTiledMap)
            latticeMap.pTiledMap->stopActionByTag(kCameraMoveTag);
        accInput = {};
        fInputDelay = kInputPause;
        break;
    default:
        break;
    }
    // The id is shared by the whole zvTank class; 0 means no move sound is playing, so it is reset
    // after the stop.
    if (zvTank::m_nAudioMoveId > 0)
        zvCom::stop(zvTank::m_nAudioMoveId);
    zvTank::m_nAudioMoveId = 0;
    pControlTank.reset();
}

// Swaps the body picture when the footprint has a wreck: 6 by 4 gives 51, 4 by 6 gives 52, 10 by 6
// gives 55. The match is exact and ordered, width first. True means the tank stays on the map;
// false lets destroy_tank go on and remove it.
bool BattleFeild::BecomeWreck(BattleTank* tank)
{
    Table_TankData* row = tank->m_pTankData;
    if (!row || !tank->m_pBody)
        return false;
    int body = 0;
    if (row->m_nWidth == 6 && row->m_nHeight == 4)
        body = 51;
    else if (row->m_nWidth == 4 && row->m_nHeight == 6)
        body = 52;
    else if (row->m_nWidth == 10 && row->m_nHeight == 6 && row->m_nId != kWreckExemptTank)
        body = 55;
    if (!body)
        return false;
    tank->m_pBody->init_data(body, 0, row);
    // The shadow has its own picture, so it takes the frame of the new body or it would keep the
    // old outline.
    if (Node* shadow = tank->GetShadowNode()) {
        const auto& children = shadow->getChildren();
        auto* picture = children.empty() ? nullptr : dynamic_cast<Sprite*>(children.front());
        ZVEffectSprite* hull = tank->m_pBody->GetBitmap();
        if (picture && hull && hull->getFrame())
            picture->setFrame(hull->getFrame());
    }
    return true;
}

// Plays the death sound and decides who removes the view. A hostage gets no death animation, so
// stays is false and the caller removes it at once.
void BattleFeild::DestroyInfantry(BattleTank* tank, bt_infantry_deathtype death, bool& stays)
{
    stays = false;
    const Table_TankData* row = tank->m_pTankData;
    const bool hostage = row && row->m_nAiClass == kHostageClass;
    const int d = CameraDistance(tank->GetGridX(), tank->GetGridY());
    // Falls from 1 at the camera to 0 at 32 cells. With the 0.2 limit, distance 25 (7 / 32 = 0.22)
    // is still heard and 26 (0.19) is not.
    const float factor = float(kHearingCells - d) / kHearingCells;
    if (d < kHearingCells && factor > 0.2f) {
        char name[64];
        if (hostage)
            std::snprintf(name, sizeof name, "audio/effect/help%d.mp3", row->m_nBodyId - kHostageBodyBase);
        else if (death == bt_infantry_death_crushed)
            std::snprintf(name, sizeof name, "audio/effect/squishy2.mp3");
        else
            std::snprintf(name, sizeof name, "audio/effect/dedman%d.mp3", RandIn(1, 9));
        PlayEffect(name, factor);
    }
    if (!hostage) {
        // The death animation removes the view when it ends.
        tank->setInfantryDeath(death);
        stays = true;
    }
}

// x and y serve only to record the spawn cell when the tank is the player's own. No blast is
// started here for the tank itself, only for its escorts.
void BattleFeild::destroy_tank(int battleId, int x, int y, bt_tank_destroy_type kind, bool escortPass,
                               bt_infantry_deathtype death)
{
    if (!g_pBattleFeildScene)
        return;
    // Holds the tank to the end of the call, as both pControlTank and the map's list may give up
    // their references on the way.
    RefPtr<BattleTank> keep(latticeMap.find_tank(battleId));
    BattleTank* tank = keep.get();
    if (!tank)
        return;
    if (tank == pControlTank.get())
        OwnTankGone(tank, x, y, kind);
    // A wreck returns before the escorts and the list are touched, but after the player has lost
    // control of it.
    if (kind == bt_tank_destroy_wreck && BecomeWreck(tank))
        return;
    if (!escortPass) {
        std::vector<BattleTank*> escorts;
        find_bttank_byhostid(battleId, escorts);
        // Ids instead of pointers, since each destruction may free a tank. The nested call looks
        // the id up again and returns quietly if it is gone, and escortPass keeps it from
        // searching for escorts of its own.
        std::vector<int> ids;
        for (BattleTank* e : escorts)
            ids.push_back(e->GetBattleId());
        for (int id : ids) {
            DoTankExprode(id);
            destroy_tank(id, 0, 0, bt_tank_destroy_killed, true, bt_infantry_death_none);
        }
    }
    tank->stopAllActions();
    tank->RemoveAllTriggleObject();
    tank->RemoveSignNode();
    BattleLatticeMap* map = MapOf(tank);
    if (!map)
        return;
    // Taken off the list before the infantry branch, so a soldier whose death animation is still
    // playing no longer counts among the map's tanks.
    std::erase_if(map->vecTanks, [tank](const RefPtr<BattleTank>& t) { return t.get() == tank; });
    if (tank->isInfantry()) {
        bool stays = false;
        DestroyInfantry(tank, death, stays);
        if (stays)
            return;
    }
    tank->Release();
    tank->removeFromParent();
}

// Shows a number or a picture, and only for hits the player's own tank deals or takes while the
// setting is on.
void BattleFeild::pushDamgeText(BattleTank* target, BattleTank* attacker, int amount, int damageKind, int result,
                                int x, int y)
{
    if (!target || !PlayerDataBase::m_settingdata.bShowDamage)
        return;
    BattleTank* own = pControlTank.get();
    if (!own || (attacker != own && target != own))
        return;
    Node* picture = nullptr;
    float scale = 0.2f;
    // The digits of result are separate flags. A last digit of 1 means absorbed and wins over the
    // miss range, so 101 shows the absorb picture; a tens digit of 1 asks for emphasis below, so
    // 110 is an emphasised miss.
    if (result % 10 == 1) {
        picture = Sprite::createWithFrameName("sp_absorb.png");
        scale = 0.1f;
    } else if (result >= 100 && result <= 199) {
        picture = Sprite::createWithFrameName("sp_miss.png");
        scale = 0.15f;
    } else {
        // Damage kind 5 has its own digits whoever is hit; otherwise hits on the player's tank and
        // hits on others differ.
        const int atlas = damageKind == 5 ? 3 : target == own ? 2 : 1;
        char file[48];
        std::snprintf(file, sizeof file, "main/ui/damge_pu%d.png", atlas);
        picture = TextAtlas::create(std::to_string(amount), file, 48, 48, '.');
    }
    if (!picture)
        return;
    picture->setAnchorPoint({0.5f, 0.5f});
    picture->setScale(scale);
    // Escorts sit inside their host: the tile map is up to three levels up.
    Node* tileMap = nullptr;
    Node* up = target->getParent();
    for (int level = 0; level < 3 && up && !tileMap; ++level, up = up->getParent())
        if (dynamic_cast<TileMap*>(up))
            tileMap = up;
    if (!tileMap)
        return; // the frame's pool drops the unused picture
    Vec2 at{float(x) * BattleLatticeMap::grd_with, float(y) * BattleLatticeMap::grd_heigh};
    if (BattleLatticeMap* map = MapOf(target); map && map->pGroundLayer)
        at = map->pGroundLayer->getPositionAt(x, y);
    picture->setPosition(at + Vec2{12, 12});
    // Emphasis replaces the chosen scale, stands still for half a second and then fades. The plain
    // form starts half transparent and rises 20 units before it goes.
    if ((result / 10) % 10 == 1) {
        picture->setScale(0.3f);
        tileMap->addChild(picture, kDamageEmphasisZ);
        picture->runAction(
            SequenceAction::create({DelayAction::create(0.5), FadeAction::out(0.25), RemoveSelfAction::create()}));
    } else {
        picture->setOpacity(127);
        tileMap->addChild(picture, kDamageZ);
        picture->runAction(SpawnAction::create(
            {FadeAction::to(0.1, 255),
             SequenceAction::create({MoveAction::by(0.6, Vec2{0, 20}), RemoveSelfAction::create()})}));
    }
}

void BattleFeild::create_flame(int x, int y)
{
    if (latticeMap.pTiledMap) {
        if (Sprite* flame = Sprite::create()) {
            flame->setPosition(CellPosition(x, y) + Vec2{12, 12});
            latticeMap.pTiledMap->addChild(flame, kEffectZ);
            flame->runAction(SequenceAction::create(
                {AnimateAction::create(zvCom::createAnimation("bullet2_", 9, 0.1f, 0, 1)), RemoveSelfAction::create()}));
        }
    }
    // Independent of the sprite, so it may sound without one. The cooldown check comes second and
    // is not asked for flames too far off to hear.
    const float factor = GetVlomeByDstn(x, y);
    if (factor > 0.2f && CheckAudioStartCD_magmaflmae())
        PlayEffect("audio/effect/flame2.mp3", factor);
}
