/*
 * Applies a packet of host action records to the battle view, the player's info bar, the sound and
 * the stored player data. battle_action reads a code, calls the handler at that index and then
 * checks that the handler took exactly the bytes of its record. Handlers mostly find their target
 * by battle id or compare a map id, and let a record without a match pass once it has been read.
 * IsOwnTank decides where the info bar, the camera and the player's input come into play. A
 * handler that cannot read its record to the end sets m_bBatchStop, and battle_action then leaves
 * the rest of the packet.
 */
#include "battle/scene/BattleFeildScene.h"

#include "app/zv_texts.h"
#include "battle/input/ControlLayer.h"
#include "battle/view/BattleFeild.h"
#include "data/MapInfoTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/platform/UserDefaults.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_geometry.h"
#include "player/PlayerDataBase.h"
#include "sim/host/MovePk.h"
#include "sim/host/ZVActionCodes.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sim/world/ZVBulletBase.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/bullet/zvBullet.h"
#include "sprites/tank/BattleTank.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvWeapon.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

using namespace zvengine;

// The action batch (battle message 8): one table of handlers, one per
// code of the shared action-code table. Before a handler runs, the shared
// table says how long its record is; a record cut short or an unknown code
// ends the batch there. Every handler reads its whole record before it
// acts, and acts only when the view is ready, so the batch stays aligned.

namespace {

// A city spawn of the own tank on either of these map ids does not open the city scene; see the
// end of CreateOwnTank.
constexpr int kWorldMapA = 1000, kWorldMapB = 1002;
constexpr const char* kFirstControlTankKey = "FirstControlTank";
constexpr int kFirstTankHint = 280;
// Values of the event field in a move record. Event 3 brings the move sound and perhaps the aim
// range; event 2 is handed to FollowHostAim as a flag.
constexpr int kAimedMove = 3;
constexpr int kStopMove = 2;
// Distance volumes must be above this to be played, so exactly 0.2 stays silent.
constexpr float kSoundFloor = 0.2f;
constexpr int kAimRangeZ = 9;
constexpr int kEffectZ = 9;
// Masked out of the lock flag before the test: 1 stays 1 and 5 stays 5, which lock, while 2
// becomes 0 and is a release just like 0.
constexpr int kReleaseBit = 2;
// Also the size of the two stack buffers in battle_resetting_map. A map of 64 x 64 cells just
// fits.
constexpr int kMapCellsMax = 4096;
constexpr int kEscortReport = 343;
// Bytes a name takes in a report record. The buffers there are one byte longer, so a name that
// fills its field still ends in zero.
constexpr int kReportName = 33;
constexpr int kCopterWeaponPic = 32;

// The code serves the compile-time order check alone; the dispatch goes by position in the table.
struct HandlerEntry {
    bt_action_type code;
    BattleFeildScene::ActionHandler handler;
};

// In code order; checked against the shared table's codes below.
constexpr HandlerEntry kHandlers[] = {
    {battle_tank_create, &BattleFeildScene::battle_tank_create},
    {battle_tank_destroy, &BattleFeildScene::battle_tank_destroy},
    {battle_tank_move, &BattleFeildScene::battle_tank_move},
    {battle_tank_move_aim, &BattleFeildScene::battle_tank_move_aim},
    {battle_tank_lock_move, &BattleFeildScene::battle_tank_lock_move},
    {battle_tank_fire_direct, &BattleFeildScene::battle_tank_fire_direct},
    {battle_tank_set_direct, &BattleFeildScene::battle_tank_set_direct},
    {battle_tank_onfire, &BattleFeildScene::battle_tank_onfire},
    {battle_bullet_move, &BattleFeildScene::battle_bullet_move},
    {battle_bullet_collision_event, &BattleFeildScene::battle_bullet_collision_event},
    {battle_bullet_destroy, &BattleFeildScene::battle_bullet_destroy},
    {battle_kill_tank, &BattleFeildScene::battle_kill_tank},
    {battle_adapter_tank, &BattleFeildScene::battle_adapter_tank},
    {battle_building_destroy, &BattleFeildScene::battle_building_destroy},
    {battle_building_occupy, &BattleFeildScene::battle_building_occupy},
    {battle_building_move, &BattleFeildScene::battle_building_move},
    {battle_tank_levelup, &BattleFeildScene::battle_tank_levelup},
    {battle_tank_attachment, &BattleFeildScene::battle_tank_attachment},
    {battle_tank_reset, &BattleFeildScene::battle_tank_reset},
    {battle_building_create, &BattleFeildScene::battle_building_create},
    {battle_baseupgrade_change, &BattleFeildScene::battle_baseupgrade_change},
    {battle_resetting_map, &BattleFeildScene::battle_resetting_map},
    {battle_tank_buff, &BattleFeildScene::battle_tank_buff},
    {battle_tank_speed, &BattleFeildScene::battle_tank_speed},
    {battle_tank_event, &BattleFeildScene::battle_tank_event},
    {battle_report_update, &BattleFeildScene::battle_report_update},
    {battle_unlockactive_event, &BattleFeildScene::battle_unlockactive_event},
    {battle_touch_event, &BattleFeildScene::battle_touch_event},
    {battle_playtalk, &BattleFeildScene::battle_playtalk},
    {battle_playbgm, &BattleFeildScene::battle_playbgm},
};
// battle_action checks a code against battle_action_END and not against the table size, so the two
// must be equal to keep the index in range. A new code without a handler stops the build here.
static_assert(std::size(kHandlers) == battle_action_END);

// Row i must carry code i, because a code is used directly as the index. Two swapped rows would
// hand records to handlers that expect another layout.
constexpr bool HandlersInCodeOrder()
{
    for (size_t i = 0; i < std::size(kHandlers); ++i)
        if (kHandlers[i].code != int(i))
            return false;
    return true;
}
static_assert(HandlersInCodeOrder());

// Copies sizeof(T) raw bytes, so the memory layout of T, padding included, is the layout of the
// record. T must be a plain struct, and a change to its fields changes the format.
template <class T>
T Read(ZuvaPacket* pk)
{
    T v {};
    pk->get(&v, int(sizeof v));
    return v;
}

// The factor is the distance volume where there is one. Left at 1, the sound plays at the player's
// full effect volume.
void PlayEffect(const std::string& path, float factor = 1.0f)
{
    zvCom::playAudio(path.c_str(), false, factor * PlayerDataBase::GetEffectVolume());
}

// Gives the 16-bit experience value at a fixed byte offset from the start of the base record. It
// returns a reference because CreateOwnTank reads through it and battle_tank_reset writes through
// it.
int16_t& ExpField(ZVTankBasePk& rec)
{
    return *reinterpret_cast<int16_t*>(reinterpret_cast<uint8_t*>(&rec) + kZVPlayerTankExpOffset);
}

} // namespace

// Records have no separator between them, so after a bad one the start of the next cannot be found
// and the rest of the packet is given up. Records handled before that point keep their effect, and
// nDroppedBatches grows by one for the packet. A null packet is ignored.
void BattleFeildScene::battle_action(ZuvaPacket* pk)
{
    if (!pk)
        return;
    // Cleared for each packet, so that a stop in one batch does not end the next.
    m_bBatchStop = false;
    const ZuvaPacket* body = pk;
    while (pk->remaining() > 0) {
        const int code = pk->get_int8();
        // Taken unsigned, so negative codes end the packet too.
        if (uint8_t(code) >= uint8_t(battle_action_END)) {
            std::printf("error! action batch: code %d ends it\n", code);
            ++nDroppedBatches;
            return;
        }
        // Taken after the code byte, so lengths do not count it. With the code at offset 10, a
        // 12-byte record starts at 11 and its handler must leave the position at 23.
        const uint32_t at = pk->get_read_pos();
        // The length call is given the bytes as well as the code, because some records vary in
        // size: a create record by its kind, a report by its optional names, a map reset by its
        // cell count.
        const long length = ZVGetActionRecordLength(code, body->data() + at, pk->remaining());
        if (length < 0 || uint32_t(length) > pk->remaining()) {
            std::printf("error! action batch: the record of code %d is cut short or out of range; dropped\n", code);
            ++nDroppedBatches;
            return;
        }
        (this->*kHandlers[code].handler)(pk);
        // Tested before the position check: a handler that sets the flag has left part of its
        // record unread and has already printed its own message.
        if (m_bBatchStop) {
            ++nDroppedBatches;
            return;
        }
        // Reading too little is as bad as reading too much, since the next code would then be
        // taken from the middle of a record.
        if (pk->get_read_pos() != at + uint32_t(length)) {
            std::printf("error! action batch: code %d read %u of %ld bytes; dropped\n", code,
                        pk->get_read_pos() - at, length);
            ++nDroppedBatches;
            return;
        }
    }
}

// Null means either a view that is not ready or an unknown id, so handlers need one test for both.
// Call it after the whole record has been read.
BattleTank* BattleFeildScene::FindBatchTank(int battleId) const
{
    return IsViewReady() ? pBattleFeild->latticeMap.find_tank(battleId) : nullptr;
}

// The test for a null tank matters: without it, a failed lookup would equal a control tank that is
// not set and count as the own tank.
bool BattleFeildScene::IsOwnTank(const BattleTank* tank) const
{
    return tank && pBattleFeild && tank == pBattleFeild->GetControlTank();
}

bool BattleFeildScene::IsShownMap(int mapId) const
{
    return IsViewReady() && mapId == pBattleFeild->latticeMap.GetMapId();
}

// The kind byte selects the layout of the rest, so it has to be read first. The player form puts
// the owner's id in front of a larger tank record.
void BattleFeildScene::battle_tank_create(ZuvaPacket* pk)
{
    const int8_t kind = pk->get_int8();
    if (kind == kActionCreatePlayerTank) {
        const uint64_t owner = pk->get_uint64();
        ZVPlayerTankBasePk rec = Read<ZVPlayerTankBasePk>(pk);
        const auto spawn = tank_spwan_type(pk->get_int8());
        if (!IsViewReady())
            return;
        // The texts are raw packet bytes, so the last byte is forced to zero before they are used
        // as strings. A text that fills its field loses its last character.
        rec.base.szName[sizeof rec.base.szName - 1] = 0;
        rec.base.szHeadIcon[sizeof rec.base.szHeadIcon - 1] = 0;
        PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
        // Without a loaded player the id is 0, and then only a record with owner 0 takes the
        // own-tank path.
        const uint64_t me = store->m_player ? store->m_player->nGuid : 0;
        if (owner != me) {
            pBattleFeild->create_tank(rec, spawn);
            return;
        }
        CreateOwnTank(rec, spawn);
    } else if (kind == kActionCreateTank) {
        ZVTankBasePk rec = Read<ZVTankBasePk>(pk);
        const auto spawn = tank_spwan_type(pk->get_int8());
        // An id already on the map is left alone, so a repeated record of this form does not
        // create a second tank.
        if (!IsViewReady() || pBattleFeild->latticeMap.find_tank(rec.nBattleId))
            return;
        rec.szName[sizeof rec.szName - 1] = 0;
        rec.szHeadIcon[sizeof rec.szHeadIcon - 1] = 0;
        pBattleFeild->create_tank(rec, spawn);
    }
}

// Builds the own tank and brings the screen in line with it. The caller must have checked
// IsViewReady, since the view is used here without a test. SetControlTank comes early because
// IsOwnTank compares against the tank set there.
void BattleFeildScene::CreateOwnTank(ZVPlayerTankBasePk& rec, tank_spwan_type spawn)
{
    BattleFeild* view = pBattleFeild.get();
    BattleTank* tank = view->create_tank(rec, spawn);
    // Nothing below has a tank to describe.
    if (!tank)
        return;
    tank->SetTagGo();
    view->SetControlTank(tank);
    // The city screen holds its own copy of the tank data. It is overwritten whole from the
    // created tank, not from the packet record.
    if (pCitySceneUI)
        if (ZVPlayerTankBasePk* copy = pCitySceneUI->GetMyTankData())
            *copy = tank->m_tankBasePk;

    const Table_TankData* row = tank->m_pTankData;
    // The remaining wait of each weapon slot comes from the host, the full cooldown from the
    // weapon table. A slot without a weapon row gets a total of 0.
    int remaining[ZVPlayerTankBasePk::kWeaponSlots] = {}, total[ZVPlayerTankBasePk::kWeaponSlots] = {};
    for (int i = 0; i < ZVPlayerTankBasePk::kWeaponSlots; ++i) {
        remaining[i] = rec.nWeaponWaitMs[i];
        total[i] = row && row->m_pWeapons[i] ? row->m_pWeapons[i]->m_nCoolDown : 0;
    }
    view->SetControlTankWeanponCD(remaining, total);

    const ZVTankBasePk& b = rec.base;
    const int level = b.nLevel;
    tankInfoBar.setVisible(true);
    tankInfoBar.InitTank(&view->latticeMap, rec);
    tankInfoBar.SetHp(b.nHp, b.nMaxHp, b.nAttachmentHp, b.nAttachmentMaxHp);
    // The second value is level * 75 + 100, so level 4 gives 400. battle_tank_reset uses the same
    // formula, and the two must stay alike.
    tankInfoBar.SetExp(ExpField(rec.base), level * 75 + 100);
    tankInfoBar.SetLevel(level);
    tankInfoBar.SetTeam(b.nTeamId);
    tankInfoBar.SetAttachment(b.nAttachmentId);
    tankInfoBar.ClearFollowTank();
    SetInstruction(0);

    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    // The button is offered only if the tank's table row has a weapon picture above 0 and auto
    // attack is still off.
    if (pControlLayer)
        pControlLayer->ShowAutoAtkBtn(row && row->m_nWeaponPic > 0 && !store->bAutoAttack);

    UserDefaults* defaults = UserDefaults::Instance();
    // The stored flag makes the first-tank hint appear once: the first creation sets it and shows
    // the hint, later ones show instruction 0.
    if (defaults->getBoolForKey(kFirstControlTankKey, false)) {
        SetInstruction(0);
    } else {
        defaults->setBoolForKey(kFirstControlTankKey, true);
        defaults->flush();
        SetInstruction(kFirstTankHint);
    }

    // A view without map info gives id 0, which is neither world map, so a city spawn still enters
    // the city scene.
    const int mapId = view->pMapInfo ? view->pMapInfo->m_nId : 0;
    if (spawn == tank_spwan_city && mapId != kWorldMapA && mapId != kWorldMapB)
        EnterCityScene(false, false);
}

void BattleFeildScene::battle_tank_destroy(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int(), x = pk->get_int(), y = pk->get_int();
    const int32_t kind = pk->get_int(), death = pk->get_int();
    if (!IsViewReady())
        return;
    // The HUD is stopped by id, so this step does not depend on the tank that destroy_tank has
    // just been told to remove.
    pBattleFeild->destroy_tank(id, x, y, bt_tank_destroy_type(kind), false, bt_infantry_deathtype(death));
    StopTargetHud(id);
}

void BattleFeildScene::battle_tank_move(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int();
    const MovePk move = Read<MovePk>(pk);
    BattleTank* tank = FindBatchTank(id);
    // The own tank moves from the player's own input.
    if (!tank || IsOwnTank(tank))
        return;
    // The target and the remote flag are stored on the tank before DoTankVecMove, which is handed
    // nothing but the tank.
    BattleFeild::ForgetHostRoute(tank);
    tank->m_nMoveTargetX = move.x;
    tank->m_nMoveTargetY = move.y;
    tank->m_bRemoteMove = 1;
    pBattleFeild->DoTankVecMove(tank);
}

// Unlike battle_tank_move, this also applies to the own tank. The extra field is the move speed:
// it is stored as 16 bits in the tank record and passed in full to FollowHostAim.
void BattleFeildScene::battle_tank_move_aim(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int();
    const MovePk move = Read<MovePk>(pk);
    BattleTank* tank = FindBatchTank(id);
    if (!tank)
        return;
    tank->m_tankBasePk.base.nMoveSpeed = int16_t(move.extra);
    pBattleFeild->FollowHostAim(tank, move.x, move.y, move.event == kStopMove, move.extra);
    tank->m_nMoveTargetX = move.x;
    tank->m_nMoveTargetY = move.y;
    const Table_TankData* row = tank->m_pTankData;
    if (move.event == kAimedMove && row) {
        const int tx = tank->GetGridX(), ty = tank->GetGridY();
        const float v = BattleFeild::GetVlomeByDstn(tx, ty);
        if (v > kSoundFloor) {
            // One byte longer than the table field, so a sound name that fills the field still
            // ends in zero.
            char name[sizeof row->m_szMoveSound + 1] = {};
            std::memcpy(name, row->m_szMoveSound, sizeof row->m_szMoveSound);
            PlayEffect(std::string("audio/effect/") + name + ".mp3", v);
        }
        // The range is drawn only when the weapon in slot 0 has a minimum distance margin other
        // than 0.
        const Table_Weapon* main = row->m_pWeapons[0];
        if (main && main->m_nMinDistMargin != 0)
            ShowAimRange(tank, move.x, move.y);
    }
    tank->m_bRemoteMove = 1;
    // When DoTankVecMove returns false the tank is stopped explicitly.
    if (!pBattleFeild->DoTankVecMove(tank))
        pBattleFeild->stopTankMove(tank);
}

// Works out, in grid cells, the strip between the tank and the aim point: as long as the distance
// and as wide as the tank. A 2 x 2 tank at (10,10) aiming right at (15,10) gives a strip 5 wide
// and 2 high from cell (12,10).
void BattleFeildScene::ShowAimRange(BattleTank* tank, int ax, int ay)
{
    BattleLatticeMap& map = pBattleFeild->latticeMap;
    const int tx = tank->GetGridX(), ty = tank->GetGridY();
    const int w = tank->GetGridWidth(), h = tank->GetGridHeight();
    int width = 0, height = 0, cx = 0, cy = 0;
    switch (zv_get_direct_by_move(tx, ty, ax, ay)) {
    // The strip is placed by its corner with the smallest coordinates. For up and left that is the
    // aim point, for right and down the cell just past the tank's edge. Aiming left from (10,10)
    // at (6,10) gives width 4 from (6,10).
    case bt_direction_up: width = w, height = std::abs(ty - ay), cx = ax, cy = ay; break;
    case bt_direction_right: width = std::abs(ax - tx), height = h, cx = tx + w, cy = ty; break;
    case bt_direction_down: width = w, height = std::abs(ay - ty), cx = tx, cy = ty + h; break;
    case bt_direction_left: width = std::abs(tx - ax), height = h, cx = ax, cy = ay; break;
    default: break;
    }
    zvAimRangeGrid* grid = zvAimRangeGrid::create();
    if (!grid || !map.pGroundLayer)
        return;
    grid->init_data(width, height, true);
    grid->setPosition(map.pGroundLayer->getPositionAt(cx, cy));
    map.pTiledMap->addChild(grid, kAimRangeZ);
}

void BattleFeildScene::battle_tank_lock_move(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int(), x = pk->get_int(), y = pk->get_int();
    const int32_t flag = pk->get_int(), parameter = pk->get_int();
    BattleTank* tank = FindBatchTank(id);
    if (!tank)
        return;
    BattleFeild::ForgetHostRoute(tank);
    tank->m_nMoveTargetX = x;
    tank->m_nMoveTargetY = y;
    // The host's lock writers send 1 (lock), 5 (a forced move) and 2 or 0
    // (release): the release bit is the one that is cleared for the test.
    if ((flag & ~kReleaseBit) != 0) {
        PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
        store->nInputStepX = 0;
        store->nInputStepY = 0;
        std::printf("SetLockMove true++++++++++++++++++++++\n");
        tank->SetMoveForAction(false, IsOwnTank(tank));
        // The lock parameter is set before DoTankLockMove, which receives the tank alone.
        tank->SetLockMove(parameter);
        pBattleFeild->DoTankLockMove(tank);
    } else {
        std::printf("SetLockMove false-----------------------\n");
        tank->SetLockMove(0);
        tank->SetMoveFromGrid(false);
    }
}

void BattleFeildScene::battle_tank_fire_direct(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int();
    const int8_t direction = pk->get_int8(), flag = pk->get_int8();
    const int32_t turn = pk->get_int();
    BattleTank* tank = FindBatchTank(id);
    if (!tank)
        return;
    // While auto attack is off the player aims the own weapon, so the host's direction must not
    // override it.
    if (IsOwnTank(tank) && !PlayerDataBase::CreateSingleInstance()->bAutoAttack)
        return;
    tank->SetWeaponDirect(bt_direction_type(direction), float(turn), tank->GetMoveSpeedDelay(), uint8_t(flag));
}

void BattleFeildScene::battle_tank_set_direct(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int();
    const int8_t direction = pk->get_int8();
    if (!pBattleFeild)
        return;
    if (BattleTank* tank = pBattleFeild->latticeMap.find_tank(id))
        tank->SetDirectType(bt_direction_type(direction));
}

void BattleFeildScene::battle_tank_onfire(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int(), argument = pk->get_int();
    const int8_t weaponDirection = pk->get_int8(), bodyDirection = pk->get_int8();
    BattleTank* tank = FindBatchTank(id);
    if (!tank)
        return;
    // The weapon is turned before DoFire so that the shot starts from the recorded direction. The
    // turn speed is the tank's own, whereas battle_tank_fire_direct takes it from the record.
    tank->SetWeaponDirect(bt_direction_type(weaponDirection), tank->GetDirectSpeedDelay(),
                          tank->GetMoveSpeedDelay(), uint8_t(bodyDirection));
    tank->DoFire(argument);
}

void BattleFeildScene::battle_bullet_move(ZuvaPacket* pk)
{
    ZVBulletBasePk rec = Read<ZVBulletBasePk>(pk);
    if (!IsShownMap(rec.nMapId))
        return;
    // The action table has no code for creating a bullet. The record is complete enough for both
    // cases, so an unknown id creates the bullet and a known one is updated.
    if (zvBullet* bullet = pBattleFeild->FindBullet(&pBattleFeild->latticeMap, rec.nObjId))
        bullet->update_data(rec);
    else
        pBattleFeild->CreateBullet(rec, 0);
}

void BattleFeildScene::battle_bullet_collision_event(ZuvaPacket* pk)
{
    ZVCollisionEventPk rec = Read<ZVCollisionEventPk>(pk);
    if (IsViewReady())
        pBattleFeild->DoCollisionEvent(rec);
}

void BattleFeildScene::battle_bullet_destroy(ZuvaPacket* pk)
{
    const int32_t mapId = pk->get_int(), bullet = pk->get_int();
    const int8_t explode = pk->get_int8();
    if (IsShownMap(mapId))
        pBattleFeild->RemoveBullet(&pBattleFeild->latticeMap, bullet, explode != 0);
}

void BattleFeildScene::battle_kill_tank(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int();
    if (IsViewReady())
        pBattleFeild->DoTankExprode(id);
}

void BattleFeildScene::battle_adapter_tank(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int(), team = pk->get_int();
    // At most 32 bytes are read, so the 33rd stays zero and ends the name.
    char name[33] = {};
    pk->get(name, 32);
    if (IsViewReady())
        pBattleFeild->DoTankAdapter(id, team, name);
}

void BattleFeildScene::battle_building_destroy(ZuvaPacket* pk)
{
    ZVBuildingDestroyPk rec = Read<ZVBuildingDestroyPk>(pk);
    if (IsViewReady())
        pBattleFeild->DoBuildingDestroy(rec);
}

void BattleFeildScene::battle_building_occupy(ZuvaPacket* pk)
{
    ZVBuildingOccupyPk rec = Read<ZVBuildingOccupyPk>(pk);
    if (IsViewReady())
        pBattleFeild->DoBuildingOccupy(rec);
}

void BattleFeildScene::battle_building_move(ZuvaPacket* pk)
{
    ZVBuildingMovePk rec = Read<ZVBuildingMovePk>(pk);
    if (IsViewReady())
        pBattleFeild->DoBuildingMove(rec);
}

void BattleFeildScene::battle_tank_levelup(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int(), level = pk->get_int();
    BattleTank* tank = FindBatchTank(id);
    if (!tank)
        return;
    // Passes true and then calls SetLevelUp on the body and the weapon; battle_tank_reset passes
    // false and leaves both alone. Either part may be absent.
    tank->SetLevel(level, true);
    if (zvBody* body = tank->GetBody())
        body->SetLevelUp();
    if (zvWeapon* weapon = tank->GetWeapon())
        weapon->SetLevelUp();
    if (IsOwnTank(tank))
        tankInfoBar.SetLevel(level);
}

void BattleFeildScene::battle_tank_attachment(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int(), attachment = pk->get_int(), level = pk->get_int();
    const int32_t hp = pk->get_int(), maxHp = pk->get_int();
    BattleTank* tank = FindBatchTank(id);
    if (!tank)
        return;
    const bool own = IsOwnTank(tank);
    // An id below 1 removes the attachment, and the level and hit points of the record are then
    // ignored.
    if (attachment < 1) {
        tank->ClearAttachMent();
        if (own) {
            tankInfoBar.SetAttachmentHp(0, 0);
            tankInfoBar.SetAttachment(0);
        }
        return;
    }
    tank->SetAttachMent(attachment, level);
    // Written after SetAttachMent, so the host's hit points are the ones that remain in the tank
    // record.
    tank->m_tankBasePk.base.nAttachmentHp = hp;
    tank->m_tankBasePk.base.nAttachmentMaxHp = maxHp;
    if (own) {
        tankInfoBar.SetAttachmentHp(hp, maxHp);
        tankInfoBar.SetAttachment(attachment);
    }
}

void BattleFeildScene::battle_tank_reset(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int(), exp = pk->get_int(), level = pk->get_int();
    const int32_t hp = pk->get_int(), maxHp = pk->get_int();
    const int32_t attachment = pk->get_int(), attachHp = pk->get_int(), attachMaxHp = pk->get_int();
    if (!pBattleFeild)
        return;
    BattleTank* tank = pBattleFeild->latticeMap.find_tank(id);
    if (!tank)
        return;
    const bool own = IsOwnTank(tank);
    ExpField(tank->m_tankBasePk.base) = int16_t(exp);
    tank->SetLevel(level, false);
    // The id only tells whether the attachment hit points count. With 0 they are replaced by zeros
    // and the attachment is cleared; otherwise the attachment already on the tank is kept.
    if (attachment != 0) {
        tank->SetHp(hp, maxHp, attachHp, attachMaxHp);
    } else {
        tank->SetHp(hp, maxHp, 0, 0);
        tank->ClearAttachMent();
        if (own) {
            tankInfoBar.SetAttachmentHp(0, 0);
            tankInfoBar.SetAttachment(0);
        }
    }
    if (own) {
        tankInfoBar.SetExp(exp, level * 75 + 100);
        tankInfoBar.SetLevel(level);
        tankInfoBar.SetHp(hp, maxHp, attachment != 0 ? attachHp : 0, attachment != 0 ? attachMaxHp : 0);
    }
}

void BattleFeildScene::battle_building_create(ZuvaPacket* pk)
{
    ZVBuildingPk rec = Read<ZVBuildingPk>(pk);
    if (!IsViewReady())
        return;
    rec.szName[sizeof rec.szName - 1] = 0;
    pBattleFeild->create_building(rec);
    // Done after create_building, so that the menu is refreshed with the new building on the map.
    if (baseManager)
        baseManager->updateBaseUpgradeMune();
}

void BattleFeildScene::battle_baseupgrade_change(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int();
    const uint64_t bits = pk->get_uint64();
    ZVBtObject* building = pBattleFeild ? pBattleFeild->latticeMap.find_bt_object(id) : nullptr;
    if (!building)
        return;
    // Stored first, because the manager and UpdateBaseView are not given the new bits, at most the
    // building.
    building->nOtherData = bits;
    if (baseManager)
        baseManager->updateBaseUpgrade(building);
    building->UpdateBaseView();
}

void BattleFeildScene::battle_resetting_map(ZuvaPacket* pk)
{
    const int32_t mapId = pk->get_int(), width = pk->get_int(), height = pk->get_int();
    // The dispatcher has refused sizes above 4,096 cells; an empty or
    // negative side is as far outside the format.
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMapCellsMax) {
        // Without a usable size the cell bytes cannot be skipped, so the whole batch has to end.
        // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the
        // limit.
        std::printf("error! action batch: a map reset of %d x %d cells ends it\n", width, height);
        m_bBatchStop = true;
        return;
    }
    const int cells = width * height;
    // The record holds all ground bytes first and then all upper bytes. A map of 10 x 8 cells
    // sends 80 and then 80, and the rest of both buffers stays zero.
    uint8_t ground[kMapCellsMax] = {}, upper[kMapCellsMax] = {};
    pk->get(ground, cells);
    pk->get(upper, cells);
    if (!IsViewReady())
        return;
    BattleLatticeMap& map = pBattleFeild->latticeMap;
    pBattleFeild->resetting_map(mapId, ground, upper, cells);
    if (zvEffcHodeWave* wave = zvEffcHodeWave::create()) {
        Color4F colour {0.55f, 0.55f, 1.0f, 1.0f};
        wave->init_data(BattleLatticeMap::grd_with * 10 / 3, 10, colour, 1.0f);
        // Centres the wave on the middle cell, (10,7) for a map of 20 x 15, and the next line
        // moves it right by one cell width.
        Vec2 at = map.pGroundLayer ? map.pGroundLayer->getPositionAt(width / 2, height / 2) : Vec2 {};
        at.x += BattleLatticeMap::grd_with;
        wave->setPosition(at);
        map.pTiledMap->addChild(wave);
    }
    PlayEffect("audio/effect/magic.mp3");
}

void BattleFeildScene::battle_tank_buff(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int();
    // The record carries one byte for every buff slot, so tank_buff_max is part of the format and
    // changing it changes the record length.
    int8_t buffs[tank_buff_max] = {};
    pk->get(buffs, int(sizeof buffs));
    if (BattleTank* tank = FindBatchTank(id))
        tank->UpdateBuff(buffs);
}

void BattleFeildScene::battle_tank_speed(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int(), move = pk->get_int(), turn = pk->get_int();
    if (BattleTank* tank = FindBatchTank(id)) {
        tank->m_tankBasePk.base.nMoveSpeed = int16_t(move);
        tank->m_tankBasePk.base.nDirectSpeed = int16_t(turn);
    }
}

// All kinds share one layout of five integers; the kind decides whether x, y and value are used.
// An unknown kind still passes through the hench update at the end.
void BattleFeildScene::battle_tank_event(ZuvaPacket* pk)
{
    const int32_t id = pk->get_int(), kind = pk->get_int(), x = pk->get_int(), y = pk->get_int();
    const int32_t value = pk->get_int();
    BattleTank* tank = pBattleFeild ? pBattleFeild->latticeMap.find_tank(id) : nullptr;
    if (!tank)
        return;
    switch (kind) {
    case 1: tank->SetFly(x, y, value); break;
    case 2: tank->SetFlyBack(x, y, value); break;
    case 3:
        FollowOwnTankCamera(tank, x, y);
        tank->SetPosition(x, y);
        break;
    case 4:
    case 8: {
        FollowOwnTankCamera(tank, x, y);
        // Kind 4 flashes at the start only, at scale 1. Kind 8 flashes at both ends, scaled to
        // half the tank's width in whole numbers, so a width of 5 gives 2.
        const bool twoEnds = kind == 8;
        const float scale = twoEnds && tank->m_pTankData ? float(tank->m_pTankData->m_nWidth / 2) : 1.0f;
        // Must come before SetPosition, while getPosition still gives the point of departure. The
        // second flash comes after it for the point of arrival.
        TeleportFlash(tank, tank->getPosition(), scale);
        tank->SetPosition(x, y);
        if (twoEnds)
            TeleportFlash(tank, tank->getPosition(), scale);
        // The tank is hidden at once and fades in at its new place, twice as long for kind 8 as
        // for kind 4.
        tank->setOpacity(0);
        tank->runAction(FadeAction::to(twoEnds ? 0.5 : 0.25, 255));
        const float v = BattleFeild::GetVlomeByDstn(x, y);
        if (v > kSoundFloor)
            PlayEffect("audio/effect/chuansong.mp3", v);
        break;
    }
    case 5: tank->DoWeaponAnim(); break;
    case 6:
        if (IsViewReady())
            pBattleFeild->create_flame(x, y);
        break;
    case 7:
        if (zvWeapon* weapon = tank->GetWeapon())
            if (tank->m_pTankData && tank->m_pTankData->m_nWeaponPic == kCopterWeaponPic)
                weapon->SetOutCopter();
        break;
    default: break;
    }
    // Runs after the switch because several kinds move the tank.
    tank->UpdateHenchPostion();
}

void BattleFeildScene::FollowOwnTankCamera(BattleTank* tank, int x, int y)
{
    // The camera is left alone while a camera path is set, which a jump to the tank would disturb.
    // IsOwnTank is also false without a view, so it must stay the first test.
    if (IsOwnTank(tank) && !pBattleFeild->pCameraPath)
        pBattleFeild->setCameraGridPos(x, y);
}

// The flash is added to the tank's parent and not to the tank, so it stays where it was placed
// when the tank moves and does not fade along with it.
void BattleFeildScene::TeleportFlash(BattleTank* tank, Vec2 at, float scale)
{
    Node* parent = tank->getParent();
    Animation* animation = zvCom::createAnimation("effect23_", 5, 0.1f, 0, -1);
    Sprite* flash = Sprite::create();
    if (!parent || !animation || !flash)
        return;
    // The loop count is read when the animate action is made.
    animation->setLoops(1);
    flash->setPosition(at);
    flash->setScale(scale);
    parent->addChild(flash, kEffectZ);
    // The sprite removes itself once the animation ends. With an endless loop the sequence would
    // not reach that step and flashes would pile up.
    flash->runAction(SequenceAction::create({AnimateAction::create(animation), RemoveSelfAction::create()}));
}

void BattleFeildScene::battle_report_update(ZuvaPacket* pk)
{
    const int32_t report = pk->get_int();
    char first[kReportName + 1] = {}, second[kReportName + 1] = {};
    // A count above 0 means that a name field of the full 33 bytes follows; the count is not used
    // as a length. With 0 or less no name bytes are read.
    if (pk->get_int() > 0)
        pk->get(first, kReportName);
    if (pk->get_int() > 0)
        pk->get(second, kReportName);
    // These two integers are not used, but they must be read or battle_action would find the
    // record short and end the batch.
    pk->get_int();
    pk->get_int();
    std::string text = first;
    text += ZVChatText(report);
    text += second;
    if (report == kEscortReport)
        PlayEffect("audio/effect/wm_escortmastercomplete.mp3");
    ReportChat(text.c_str(), 1);
}

void BattleFeildScene::battle_unlockactive_event(ZuvaPacket* pk)
{
    const int32_t mapId = pk->get_int();
    const int8_t index = pk->get_int8();
    if (IsShownMap(mapId))
        pBattleFeild->latticeMap.nActiveIndex = index;
}

void BattleFeildScene::battle_touch_event(ZuvaPacket* pk)
{
    const int32_t mapId = pk->get_int(), kind = pk->get_int();
    const Table_MapInfo* row = pBattleFeild ? pBattleFeild->latticeMap.pMapRow : nullptr;
    // Kinds 1 to 3 select rows 0 to 2 of the map's unlock events, so the range is checked before
    // the array is indexed.
    if (!row || mapId != row->m_nId || kind < 1 || kind > 3)
        return;
    const int type = row->m_nUnlockEvent[kind - 1][0], value = row->m_nUnlockEvent[kind - 1][1];
    // Column 0 of the row is the event type and column 1 its value. Type 1 starts the boss warning
    // music, type 3 shows an instruction, and other types do nothing.
    if (type == 1) {
        PushBossWarningBGMTrans(value);
    } else if (type == 3) {
        // Four values have an instruction number of their own, such as 16, which shows 281. Other
        // values are used as the number directly.
        int text = value;
        switch (value) {
        case 16: text = 281; break;
        case 18: text = 282; break;
        case 258: text = 283; break;
        case 259: text = 284; break;
        default: break;
        }
        SetInstruction(text);
    }
}

void BattleFeildScene::battle_playtalk(ZuvaPacket* pk)
{
    const int32_t mapId = pk->get_int(), talk = pk->get_int();
    // The talk number goes into the path, so talk 7 plays audio/effect/talk7.mp3 at effect volume,
    // without regard to distance.
    if (!IsShownMap(mapId))
        return;
    char path[64];
    std::snprintf(path, sizeof path, "audio/effect/talk%d%s", talk, ".mp3");
    zvCom::playAudio(path, false, PlayerDataBase::GetEffectVolume());
}

void BattleFeildScene::battle_playbgm(ZuvaPacket* pk)
{
    const int32_t mapId = pk->get_int(), music = pk->get_int();
    if (!IsShownMap(mapId))
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    zvCom::stop(store->m_music_id);
    // This ends running sound effects too, not just the music.
    zvCom::stopAll();
    zvCom::clearAudioCache();
    // Music 0 means silence: the stored name is emptied and nothing new is started.
    if (music == 0) {
        std::memset(store->m_music_name, 0, sizeof store->m_music_name);
        return;
    }
    char path[64];
    std::snprintf(path, sizeof path, "audio/map%d.mp3", music);
    store->m_music_id = zvCom::playAudio(path, true, PlayerDataBase::GetMusicVolume());
    // Stored without folder and extension: music 3 plays audio/map3.mp3 and leaves the name map3.
    std::snprintf(store->m_music_name, sizeof store->m_music_name, "map%d", music);
}
