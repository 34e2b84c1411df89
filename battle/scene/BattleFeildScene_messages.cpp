// The battle messages other than the join snapshot and the action batch:
// the base storage, the player's own values, the map switch (curtain, old
// map released, join, pending take) and the game over with its delayed
// battle-end panel.

#include "battle/scene/BattleFeildScene.h"

#include "battle/hud/BattleLoading.h"
#include "battle/input/ControlLayer.h"
#include "battle/scene/ZVBattleRecordReader.h"
#include "battle/view/BattleFeild.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/ui/Button.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "player/ZVStorageTankPk.h"
#include "sim/host/ZVPlayerTankBasePk.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvCom.h"

#include <cstdio>

using namespace zvengine;

namespace {

// Only the two numbers this code sends itself: the join request that ends a map switch and the
// tank request that follows once the new map has arrived.
enum : int16_t { msg_join = 1, msg_take_tank = 14 };
// The first byte of an update_mydate body. Value 1 has no entry here, so it reaches the default
// case and changes nothing.
enum own_value_kind : int8_t { own_hp = 0, own_exp = 2, own_junka = 3 };

// Used as the wait itself only when there is no pLoading. Otherwise it is passed to doing, and the
// time that returns is waited instead.
constexpr float kSwitchCurtain = 1.25f;
constexpr float kSwitchJoinDelay = 0.5f;
constexpr float kHeldInputRepeat = 0.4f;
constexpr float kGameOverDelay = 0.5f;
constexpr float kMusicBackSeconds = 6.5f;
constexpr int kMusicBackTag = 20000;
constexpr int kMusicBackMapMode = 2;
// Byte positions inside the player record: the name takes bytes 8 to 39 and the head icon 41 to
// 296, with byte 40 between them left out.
constexpr size_t kNameAt = 8, kNameBytes = 32, kHeadAt = 41, kHeadBytes = 256;

} // namespace

void BattleFeildScene::store_tank_ok(ZuvaPacket* pk)
{
    ZVBattleRecordReader r(pk, "store tank");
    ZVStorageTankPk entry{};
    if (r.Record(entry) && baseManager)
        baseManager->AddStorage(entry);
}

void BattleFeildScene::store_tank_updateHp(ZuvaPacket* pk)
{
    ZVBattleRecordReader r(pk, "store tank hp");
    ZVStorageTankPk entry{};
    if (r.Record(entry) && baseManager)
        baseManager->UpdateStorage(entry);
}

// A short body makes Int yield 0, so ok() has to be tested before the id is used, or entry 0 would
// be removed by mistake.
void BattleFeildScene::store_tank_remove(ZuvaPacket* pk)
{
    ZVBattleRecordReader r(pk, "store tank remove");
    const int id = r.Int();
    if (r.ok() && baseManager)
        baseManager->RemoveStorage(id);
}

// The body has one fixed shape for every kind: a kind byte, the tank id and four ints, 21 bytes in
// all. All are read before the switch, so a short body changes nothing even when its kind needs
// one value.
void BattleFeildScene::update_mydate(ZuvaPacket* pk)
{
    ZVBattleRecordReader r(pk, "own values");
    const int8_t kind = r.Int8();
    const int tankId = r.Int();
    const int a = r.Int(), b = r.Int(), c = r.Int(), d = r.Int();
    if (!r.ok() || !IsViewReady())
        return;
    switch (kind) {
    case own_hp: {
        // The bar shows the controlled tank only, so hit points that arrive for another tank, such
        // as one just left, are ignored.
        BattleTank* own = pBattleFeild->GetControlTank();
        if (own && own->GetBattleId() == tankId)
            tankInfoBar.SetHp(a, b, c, d);
        break;
    }
    case own_exp: tankInfoBar.SetExp(a, b); break;
    case own_junka:
        // The store is written before the panels refresh, so whatever they read from it is already
        // the new amount.
        PlayerDataBase::CreateSingleInstance()->nBattleJunka = a;
        SetJunka(a);
        if (baseManager) {
            baseManager->UpdatePayTFColor();
            baseManager->updateBaseUpgradeCostColor();
        }
        if (pCitySceneUI) {
            pCitySceneUI->UpdateInitMoney();
            pCitySceneUI->UpdateMyCostMoney();
        }
        break;
    default: break;
    }
}

// Both ids must outlive the whole switch: start_battle_game tests the building id to choose its
// camera path, and TakeTankFromNewMapByActionEnd sends both and then clears them.
void BattleFeildScene::selectBattleMap(int spawnBuildingId, int storageTankId)
{
    nTakeSpawnBuildingId = spawnBuildingId;
    nTakeStorageTankId = storageTankId;
    selectBattleMap();
}

// Starts the timed switch: freeze input, close the curtain, release the old map behind it, then
// ask to join. Without pLoading the release comes at 1.25 s and the join at 1.75 s.
void BattleFeildScene::selectBattleMap()
{
    if (!IsViewReady())
        return;
    pBattleFeild->SetTagVisible(false);
    *pBattleFeild->GetAcceleration() = {};
    pBattleFeild->fInputDelay = kHeldInputRepeat;
    if (pControlLayer)
        pControlLayer->setTouchEnabled(false);
    const float d = pLoading ? pLoading->doing(BattleLoading::BattleLoadingType(1), kSwitchCurtain) : kSwitchCurtain;
    runAction(SequenceAction::create(
        {DelayAction::create(d),
         CallbackAction::withData([this](Node* n, void* data) { VisibleNewMapByActionEnd(n, data); },
                                  pBattleFeild.get()),
         DelayAction::create(kSwitchJoinDelay), CallbackAction::create([this] { VisibleNewMapByActionEnd2(); })}));
}

void BattleFeildScene::VisibleNewMapByActionEnd(Node*, void* data)
{
    // The pointer is only compared, not followed. It stops the release if the scene's view is no
    // longer the one the switch began with.
    if (data == pBattleFeild.get() && IsViewReady())
        pBattleFeild->Release();
}

void BattleFeildScene::VisibleNewMapByActionEnd2()
{
    const ZV_DB_PlayerBasePk* player = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (!player)
        return;
    // The fields are taken by byte offset, so the layout of ZV_DB_PlayerBasePk must keep them in
    // place. The request carries 8 + 32 + 256 = 296 bytes of it, then two single-byte flags.
    const auto* bytes = reinterpret_cast<const uint8_t*>(player);
    ZuvaPacket pk;
    pk.set_msg_type(msg_join);
    pk.set(bytes, int(sizeof(uint64_t)));
    pk.set(bytes + kNameAt, int(kNameBytes));
    pk.set(bytes + kHeadAt, int(kHeadBytes));
    pk.set_int8(0); // not the enemy side
    pk.set_int8(0); // no data block
    BattleFeild::SendBattleMsg(&pk);
}

// Last step of a switch, run one second after the new map's snapshot is in place. It gives back
// the touch input that selectBattleMap took away.
void BattleFeildScene::TakeTankFromNewMapByActionEnd()
{
    if (pControlLayer)
        pControlLayer->setTouchEnabled(true);
    ZuvaPacket pk;
    pk.set_msg_type(msg_take_tank);
    pk.set_int(nTakeStorageTankId);
    pk.set_int(nTakeSpawnBuildingId);
    pk.set_int(0);
    pk.set_int(0);
    BattleFeild::SendBattleMsg(&pk);
    // Cleared after sending, so the next snapshot does not take the pending-tank path again.
    nTakeStorageTankId = 0;
    nTakeSpawnBuildingId = 0;
}

void BattleFeildScene::battle_gameover(ZuvaPacket* pk)
{
    ZVBattleRecordReader r(pk, "game over");
    const int winner = r.Int();
    r.Int8(); // read, not used
    if (!r.ok())
        return;
    // Stored before the view check, because BattleEndDalay reads it later from the member and not
    // from the packet.
    nGameOverResult = winner;
    if (!IsViewReady())
        return;
    PlayerDataBase::CreateSingleInstance()->nBattleStartTick = 0;
    runAction(SequenceAction::create(
        {DelayAction::create(kGameOverDelay), CallbackAction::create([this] { BattleEndDalay(); })}));
}

void BattleFeildScene::BattleEndDalay()
{
    SetInstruction(0);
    if (pBtnMissionRecord)
        pBtnMissionRecord->setVisible(false);
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const float volume = PlayerDataBase::GetMusicVolume();
    // Without a view there is no team to compare with, so the result counts as a loss.
    const bool win = pBattleFeild && nGameOverResult == pBattleFeild->nMyTeam;
    if (!win)
        SetMissionRecord();
    missionRecord.setVisible(true);
    missionRecord.SetWinOrLose(win);
    // The old sound is stopped before its id is overwritten, since the id is the only handle to it
    // kept here.
    zvCom::stop(store->nBgmAudioId);
    store->nBgmAudioId = zvCom::playAudio(win ? "audio/effect/win.mp3" : "audio/effect/lose.mp3", false, volume);
    const Table_MapInfo* row = pBattleFeild ? pBattleFeild->GetMapRow() : nullptr;
    if (!win || !row || row->m_nMapType != kMusicBackMapMode)
        return;
    // The map's music comes back after the jingle.
    stopActionByTag(kMusicBackTag);
    // The tag lets a second call cancel a timer that is still waiting, so the music is not started
    // twice.
    Action* back = runAction(SequenceAction::create(
        {DelayAction::create(kMusicBackSeconds), CallbackAction::create([] {
             // The store is fetched again when the timer fires, as the audio id may have changed
             // during the 6.5 seconds.
             PlayerDataBase* s = PlayerDataBase::CreateSingleInstance();
             zvCom::stop(s->nBgmAudioId);
             char path[64];
             // The precision caps the name at 32 characters, so the longest path is 6 + 32 + 4
             // characters plus the terminator, 43 of the 64 bytes.
             std::snprintf(path, sizeof path, "audio/%.32s.mp3", s->m_music_name);
             s->nBgmAudioId = zvCom::playAudio(path, true, PlayerDataBase::GetMusicVolume());
         })}));
    if (back)
        back->setTag(kMusicBackTag);
}
