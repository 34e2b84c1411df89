/*
 * Turns collision records into visible changes: tiles, tank and building life, damage numbers,
 * bullet turns and ground flames. DoCollisionEvent checks the kind and the map, then passes the
 * record to one handler. The meaning of nValue depends on the kind, so every handler unpacks it in
 * its own way. Handlers compare a record with the old state before they write the new one, as that
 * difference decides on flashes, sounds and warnings. Sounds tied to a cell are scaled by
 * GetVlomeByDstn and dropped when too faint.
 */
#include "battle/view/BattleFeild.h"

#include "battle/scene/BattleFeildScene.h"
#include "data/BuildingTableManager.h"
#include "data/BulletEffectTableManager.h"
#include "data/ChatTableManager.h"
#include "data/TerrainTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/zv_ground_rules.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/platform/MessageBox.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "player/PlayerDataBase.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/building/ZVEventObject.h"
#include "sprites/bullet/zvBullet.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvCom.h"

#include <cstdio>
#include <cstdlib>

using namespace zvengine;

// Collision events: the one-cell kinds and those about tanks, buildings and
// bullets. The lifted, sliding and growing tiles and the water gates are in
// BattleFeild_collision_tiles.cpp.

namespace {

constexpr int kBurnExplosion = 15;
// Compared with the damage value of a bce_barrier record; on a tile that can burn it selects
// kBurnExplosion instead of the row's own effect.
constexpr int kFireDamage = 3;
constexpr uint32_t kBrickTile = 105;
constexpr obj_map_event kGroundFlameEvent = obj_map_event(9);
constexpr int kFlameFrames = 15;
constexpr int kBaseWarningText = 2;

bool IsBase(int buildingId)
{
    return buildingId == 53 || buildingId == 410 || buildingId == 428;
}

void PlayEffect(const char* path, float factor = 1.0f)
{
    zvCom::playAudio(path, false, factor * PlayerDataBase::GetEffectVolume());
}

// The sound of a tile change, by the new tile first, then the old one.
const char* TileSound(uint32_t oldTile, uint32_t newTile)
{
    switch (newTile) {
    case 157: case 76: case 163: return "audio/effect/door_open.mp3";
    case 158: case 77: case 164: return "audio/effect/door_close.mp3";
    default: break;
    }
    // The new tile has already been tried by now, so when old tile 104 turns into 78 the gate
    // click is heard and not the sound for 104. A change that matches nothing returns null and
    // stays silent.
    if (newTile >= 78 && newTile <= 81)
        return "audio/effect/gate_click.mp3";
    if (oldTile == 104)
        return "audio/effect/cha.mp3";
    if (oldTile == kBrickTile)
        return "audio/effect/chi2.mp3";
    if (oldTile >= 125 && oldTile <= 137)
        return "audio/effect/gezigezi.mp3";
    return nullptr;
}

} // namespace

void BattleFeild::DoCollisionEvent(ZVCollisionEventPk& rec)
{
    // The range test comes before the cast to the enum, so the switch sees only values between the
    // first and last kind.
    if (rec.nKind < bce_barrier || rec.nKind > bce_ground_flame)
        return;
    // Building life passes for other maps too: CollisionBuildingLife can work without the building
    // in view, so the base display stays current wherever the player is.
    if (rec.nKind != bce_building_hp && rec.nMapId != latticeMap.GetMapId())
        return;
    const int* v = rec.nValue;
    switch (bt_collision_event_type(rec.nKind)) {
    case bce_barrier: CollisionTile(rec); break;
    case bce_tank_hp: CollisionTankHp(rec); break;
    case bce_tank_hit: CollisionDamage(rec); break;
    case bce_building_hp: CollisionBuildingLife(rec); break;
    case bce_bullet_turn:
        // Puts the bullet on the cell and heading given by the record. The bullet's id is in value
        // 5 and not in value 0.
        if (zvBullet* bullet = FindBullet(&latticeMap, v[5])) {
            bullet->nGridX = v[0];
            bullet->nGridY = v[1];
            bullet->nDirect = bt_direction_type(v[2]);
        }
        break;
    case bce_tile_push: CollisionPushTile(rec); break;
    case bce_tile_lift: CollisionSlideTile(rec); break;
    case bce_barrier_line: CollisionWallLine(rec); break;
    case bce_explode:
        if (!latticeMap.check_obj_grd_lim(v[0], v[1]))
            AddExplode(latticeMap.pTiledMap.get(), 1,
                       CellPosition(v[0], v[1]) + Vec2{BattleLatticeMap::grd_with / 2, 0}, 0.1f, 0, 0.5f, false);
        break;
    case bce_ground_effect: CollisionGroundAnim(rec); break;
    case bce_event_removed: latticeMap.remove_eventobj(v[0], v[1], obj_map_event(v[2])); break;
    case bce_waterworks_on: CollisionWaterGate(rec, false); break;
    case bce_waterworks_off: CollisionWaterGate(rec, true); break;
    case bce_ground_flame: CollisionGroundFlame(rec); break;
    }
}

// Values are x, y, layer (1 ground, 2 upper), new tile and damage. The order matters: the old tile
// picks the explosion and takes part in choosing the sound, so it is read before setGid replaces
// it.
void BattleFeild::CollisionTile(const ZVCollisionEventPk& rec)
{
    const int x = rec.nValue[0], y = rec.nValue[1], layerNo = rec.nValue[2], damage = rec.nValue[4];
    uint32_t tile = uint32_t(rec.nValue[3]);
    TileLayer* layer = layerNo == 1 ? latticeMap.pGroundLayer.get() : layerNo == 2 ? latticeMap.pUpperLayer.get()
                                                                                   : nullptr;
    if (layerNo != 1 && layerNo != 2) {
        if (MessageBox* box = MessageBox::Instance())
            box->show("Errror", "case bce_barrier nSelectLayer unvalid.");
        return;
    }
    if (!layer || latticeMap.check_obj_grd_lim(x, y))
        return;
    const uint32_t old = layer->getGid(x, y);
    if (old != 0) {
        const Table_Terrain* row = TerrainTableManager::GetInstance()->GetDataById(int(old));
        // An old tile without a table row ends the event here, and the new tile is not written.
        if (!row)
            return;
        // The row's effect array holds the explosion kind first, then three numbers for
        // AddExplode, then the y offset and the x offset. All but the kind are in hundredths, so
        // 150 stands for 1.5.
        int kind = row->m_nDestroyEffect[0];
        if (damage == kFireDamage && zv_grd_is_canBurn(int(old)))
            kind = kBurnExplosion;
        if (kind != 0) {
            const int16_t* e = row->m_nDestroyEffect;
            AddExplode(latticeMap.pTiledMap.get(), kind, CellPosition(x, y) + Vec2{float(e[5]) / 100, float(e[4]) / 100},
                       float(e[1]) / 100, float(e[2]) / 100, float(e[3]) / 100, false);
        }
    }
    bool madeWater = false;
    // Water made from another tile takes the frame the map animation is showing now, so it starts
    // in step with the water around it. If WaterFrame gives 0, the record's tile is kept.
    if (zv_grd_is_water(int(tile)) && !zv_grd_is_water(int(old)))
        if (const uint32_t water = BattleLatticeMap::WaterFrame(stc_map_anim_idx)) {
            tile = water;
            madeWater = true;
        }
    layer->setGid(x, y, tile);
    // madeWater is needed because the water frame has replaced the recorded tile number, and it
    // must not be taken for brick.
    if (tile == kBrickTile && !madeWater) {
        Sprite* cell = layer->getTile(x, y);
        Sprite* crumble = Sprite::create("map/brick.png", Rect{{72, 240}, {24, 24}});
        if (cell && crumble) {
            // Copying the anchor and position lays the crumbling sprite exactly over the cell. It
            // is a separate child of the layer and removes itself when its animation ends.
            crumble->setAnchorPoint(cell->getAnchorPoint());
            crumble->setPosition(cell->getPosition());
            layer->addChild(crumble, 2);
            crumble->runAction(SequenceAction::create(
                {AnimateAction::create(zvCom::createAnimation("cha_", 6, 0.15f, 0, 1)), RemoveSelfAction::create()}));
        }
    }
    // A tile that could burn goes without a change sound.
    if (zv_grd_is_canBurn(int(old)))
        return;
    // The throttle is spent only on sounds that are heard.
    if (const char* sound = TileSound(old, tile)) {
        const float factor = GetVlomeByDstn(x, y);
        if (factor > 0.2f && CheckAudioStartCD())
            PlayEffect(sound, factor);
    }
}

// The node argument is not used. The cut-off at 0.2 is stricter than the 0.05 test in
// CollisionTankHp, so a factor of 0.1 gets past that one and is still silent here. Sound 3 plays
// hat3.mp3.
void BattleFeild::playHatEffectSound(Node*, int sound, float factor)
{
    if (factor <= 0.2f)
        return;
    char path[48];
    std::snprintf(path, sizeof path, "audio/effect/hat%d.mp3", sound);
    PlayEffect(path, factor);
}

// Values are tank, new hp, three numbers passed on to SetHp, attacker and weapon. The new hp is
// compared with the stored one before SetHp runs; afterwards a loss could no longer be told from a
// gain.
void BattleFeild::CollisionTankHp(const ZVCollisionEventPk& rec)
{
    const int* v = rec.nValue;
    BattleTank* tank = latticeMap.find_tank(v[0]);
    if (!tank)
        return;
    const int hp = v[1], attackerId = v[5], weaponId = v[6];
    if (hp < tank->m_tankBasePk.base.nHp && !tank->isInfantry()) {
        tank->SetFlash(2);
        // No weapon is looked up for a killing hit or for weapon id 0, so the tank still flashes
        // but makes no hit sound.
        const Table_Weapon* weapon =
            hp >= 1 && weaponId > 0 ? WeaponTableManager::GetInstance()->GetDataById(weaponId) : nullptr;
        const Table_BulletEffect* effect =
            weapon ? BulletEffectTableManager::GetInstance()->GetDataById(weapon->m_nKind) : nullptr;
        const float factor = GetVlomeByDstn(tank->GetGridX(), tank->GetGridY());
        if (effect && factor > 0.05f) {
            const int sound = effect->m_nSound;
            if (effect->m_nRepeat < 1) {
                playHatEffectSound(tank, sound, factor);
            } else {
                // The wait comes before each sound, so a repeat of 3 plays at about 0.1, 0.2 and
                // 0.3 seconds. The volume is fixed at the moment of the hit and does not follow
                // the tank.
                tank->runAction(RepeatAction::create(
                    SequenceAction::create({DelayAction::create(0.1), CallbackAction::create([this, sound, factor] {
                                                playHatEffectSound(nullptr, sound, factor);
                                            })}),
                    unsigned(effect->m_nRepeat)));
            }
        }
    }
    // SetHp fills both of these in; the target display below needs them, so it must come after
    // that call.
    float fill = 0;
    int segment = 0;
    tank->SetHp(hp, v[2], v[3], v[4], &fill, &segment);
    if (g_pBattleFeildScene) {
        // A maimed tank left at 1 hp is dropped as a target. Otherwise the target display changes
        // only when the player's own tank made the hit.
        if (hp == 1 && tank->IsMaimed()) {
            g_pBattleFeildScene->StopTargetHud(v[0]);
        } else if (attackerId >= 1 && fill > 0) {
            BattleTank* attacker = latticeMap.find_tank(attackerId);
            if (attacker && attacker == pControlTank.get())
                g_pBattleFeildScene->SetTargetHud(fill, segment, v[0]);
        }
        if (tank == pControlTank.get())
            g_pBattleFeildScene->GetTankInfoBar().SetHp(hp, v[2], v[3], v[4]);
    }
}

// Id 0 stands for no tank. Without a target nothing happens, while a missing attacker is passed on
// as null and the number is still shown.
void BattleFeild::CollisionDamage(const ZVCollisionEventPk& rec)
{
    const int* v = rec.nValue;
    BattleTank* target = v[0] != 0 ? latticeMap.find_tank(v[0]) : nullptr;
    if (!target)
        return;
    BattleTank* attacker = v[1] != 0 ? latticeMap.find_tank(v[1]) : nullptr;
    pushDamgeText(target, attacker, v[2], v[3], v[4], v[5], v[6]);
    if (attacker && attacker == pControlTank.get()) {
        PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
        // The training total is allocated at zero with the player's first hit, and every later hit
        // adds to it.
        if (!db->nXunLianDamage)
            db->nXunLianDamage = std::make_unique<int32_t>(0);
        *db->nXunLianDamage += v[2];
        if (g_pBattleFeildScene)
            g_pBattleFeildScene->SetXunLianDamage(*db->nXunLianDamage);
    }
}

// Works with or without the building in view. When it is missing, the table id in value 2 and the
// team in value 3 stand in for it, and hit stays false. The base display is then updated without a
// warning.
void BattleFeild::CollisionBuildingLife(const ZVCollisionEventPk& rec)
{
    const int* v = rec.nValue;
    const int life = v[1];
    const Table_Building* row = nullptr;
    int team = v[3];
    bool hit = false;
    if (ZVBtObject* building = latticeMap.find_bt_object(v[0])) {
        // This has to be compared before set_life_state overwrites nLife. Repair or unchanged life
        // does not count as a hit.
        hit = life < building->nLife;
        building->set_life_state(life);
        building->SetHud(life);
        if (hit)
            building->SetShake();
        row = building->pBuildingRow;
        team = building->nTeam;
    } else {
        row = BuildingTableManager::GetInstance()->GetDataById(v[2]);
    }
    // From here on only the player's own base matters; other buildings are finished once their
    // life bar is set.
    if (!row || !IsBase(row->m_nId) || team != nMyTeam)
        return;
    if (g_pBattleFeildScene) {
        // The tagged wait on the scene works as a timer: while it runs, further hits give no text
        // or voice, but the base display still follows each one.
        if (hit && !g_pBattleFeildScene->getActionByTag(kBaseWarningTag)) {
            if (TimedAction* wait = DelayAction::create(kBaseWarningSeconds)) {
                wait->setTag(kBaseWarningTag);
                g_pBattleFeildScene->runAction(wait);
            }
            if (const Table_Chat* text = ChatTableManager::GetInstance()->GetDataById(kBaseWarningText))
                g_pBattleFeildScene->ReportChat(text->m_szText.c_str(), 1);
            PlayEffect("audio/effect/wm_thebaseisunderattack.mp3");
        }
        g_pBattleFeildScene->SetBaseHud(life, row->m_nMaxHp);
    }
    if (pBaseManager)
        pBaseManager->updateBaseUpgradeMune_Hub();
}

// Plays the animation on the cell's own sprite and leaves the tile number alone. A cell without a
// sprite still gets the sound.
void BattleFeild::CollisionGroundAnim(const ZVCollisionEventPk& rec)
{
    const int x = rec.nValue[0], y = rec.nValue[1];
    if (!latticeMap.pGroundLayer || latticeMap.check_obj_grd_lim(x, y))
        return;
    if (Sprite* cell = latticeMap.pGroundLayer->getTile(x, y))
        cell->runAction(AnimateAction::create(zvCom::createAnimation("chi_", 6, 0.15f, 5, 1)));
    const float factor = GetVlomeByDstn(x, y);
    // The loudness test stands first, so a sound too far away to be heard does not use up the
    // shared cooldown.
    if (factor > 0.2f && CheckAudioStartCD())
        PlayEffect("audio/effect/chi2.mp3", factor);
}

void BattleFeild::CollisionGroundFlame(const ZVCollisionEventPk& rec)
{
    const int x = rec.nValue[0], y = rec.nValue[1];
    if (latticeMap.check_obj_grd_lim(x, y))
        return;
    // The old flame goes first in both cases. Value 2 at zero therefore just puts the fire out,
    // and a repeated record replaces the flame instead of stacking a second one on the cell.
    latticeMap.remove_eventobj(x, y, kGroundFlameEvent);
    if (rec.nValue[2] == 0 || !latticeMap.pTiledMap)
        return;
    ZVEventObject* flame = ZVEventObject::create();
    if (!flame)
        return;
    flame->init_data(kGroundFlameEvent, x, y);
    char name[48];
    std::snprintf(name, sizeof name, "ground_flame%d_%d", x, y);
    flame->setName(name);
    flame->setPosition(CellPosition(x, y) + Vec2{12, 18});
    if (Sprite* fire = Sprite::create()) {
        // r is 0 to 14 and differs from flame to flame, so they need not all burn in step. The two
        // parts of the loop get r and 14 - r: with r = 4 these are 4 and 10.
        const int r = std::rand() % kFlameFrames;
        fire->runAction(RepeatForeverAction::create(SequenceAction::create(
            {AnimateAction::create(zvCom::createAnimation4("firen_grd_", kFlameFrames, 0.05f, r, 1)),
             AnimateAction::create(zvCom::createAnimation5("firen_grd_", kFlameFrames, 0.05f, kFlameFrames - 1 - r, 1))})));
        flame->addChild(fire);
    }
    latticeMap.pTiledMap->addChild(flame, 2);
    // The flame goes into two places: the tile map draws it, and vecEventObjects holds it among
    // the map's event objects.
    latticeMap.vecEventObjects.emplace_back(flame);
}
