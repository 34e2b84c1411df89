/*
 * Switches the scene between the city overlay and the battlefield and selects the background
 * music. Entering and leaving both update bInCityScene, pass the change to the city UI and the
 * control layer, and then slide the two top nodes out or back. The music code shares two values in
 * the player store: the audio id, needed to stop a track, and the name, needed to recognise it. A
 * boss warning takes over the id for a few seconds, and a delayed action then plays whatever name
 * the store holds at that moment.
 */
#include "battle/scene/BattleFeildScene.h"

#include "battle/input/ControlLayer.h"
#include "battle/view/BattleFeild.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "player/PlayerDataBase.h"
#include "ui/zvCom.h"

#include <cstdio>
#include <cstring>

using namespace zvengine;

// The city overlay switch and the scene's background music. The data
// store's music name and id always describe what plays now (or what the
// pending return of tag 20000 will play), so the same music never restarts.

namespace {

constexpr const char* kCityMusicName = "main";
constexpr const char* kCityMusic = "audio/main.mp3";
constexpr const char* kWarningMusic = "audio/warning.mp3";
constexpr float kSlideSeconds = 0.25f;
constexpr float kSlideHeight = 150.0f;
constexpr float kWarningSeconds = 6.5f;

PlayerDataBase* Store()
{
    return PlayerDataBase::CreateSingleInstance();
}

// Clearing first supplies the ending zero: writing "main" over "map12" copies four bytes and would
// otherwise leave "main2". The name must not point into m_music_name itself, since it would be
// wiped before the copy.
void SetMusicName(PlayerDataBase* store, const char* name)
{
    // The name may fill all 32 bytes without an end (the player reads %.32s).
    std::memset(store->m_music_name, 0, sizeof(store->m_music_name));
    std::memcpy(store->m_music_name, name, strnlen(name, sizeof(store->m_music_name)));
}

// Overwrites the audio id without stopping the old track, so callers stop that first, while they
// still have its id.
void PlayMusicFile(PlayerDataBase* store, const char* name)
{
    char path[64];
    // The name may fill its 32 bytes without an end.
    std::snprintf(path, sizeof(path), "audio/%.32s.mp3", name);
    store->nBgmAudioId = zvCom::playAudio(path, true, PlayerDataBase::GetMusicVolume());
}

// Places the node at `from`, then moves it to `to` (at once with instant).
void Slide(Node* node, Vec2 from, Vec2 to, bool instant)
{
    if (!node)
        return;
    if (!instant)
        node->setPosition(from);
    // An earlier slide still running would keep pulling the node towards its old target.
    node->stopAllActions();
    if (instant)
        node->setPosition(to);
    else
        node->runAction(MoveAction::to(kSlideSeconds, to));
}

} // namespace

// Both ends of the slide come from the stored home positions, not from where the nodes are now, so
// interrupted or repeated slides cannot drift. A home of y 600 gives a raised place of 750.
void BattleFeildScene::SlideTopNodes(bool up, bool instant)
{
    const Vec2 lift{0.0f, kSlideHeight};
    const Vec2 top = s_Top_Right_pos, bar = s_pBattleTankInfoBar_pos;
    Slide(pTopRight.get(), up ? top : top + lift, up ? top + lift : top, instant);
    Slide(pTankInfoBarNode.get(), up ? bar : bar + lift, up ? bar + lift : bar, instant);
    if (!instant)
        tankInfoBar.updateBtnSkillPos();
}

void BattleFeildScene::EnterCityScene(bool instant, bool force)
{
    PlayerDataBase* store = Store();
    // Refreshed ahead of the early return, so a repeated call still updates the shown amount.
    SetJunka(store->nBattleJunka);
    // With force the whole switch runs again even though the scene is already in the city.
    if (!force && bInCityScene)
        return;
    bInCityScene = true;
    // Entering the city while its track is already the current one leaves the music running.
    if (std::strncmp(store->m_music_name, kCityMusicName, sizeof(store->m_music_name)) != 0) {
        zvCom::stop(store->nBgmAudioId);
        store->nBgmAudioId = zvCom::playAudio(kCityMusic, true, PlayerDataBase::GetMusicVolume());
        SetMusicName(store, kCityMusicName);
    }
    if (pCitySceneUI)
        pCitySceneUI->EnterCityScene(instant, force);
    if (pControlLayer)
        pControlLayer->EnterCityScene(instant, force);
    // In the city the info bar's first two skill buttons step aside.
    tankInfoBar.updateBtnSkillPos();
    SlideTopNodes(true, instant);
}

void BattleFeildScene::OutCityScene(bool instant, bool force)
{
    SetJunka(Store()->nBattleJunka);
    if (!force && !bInCityScene)
        return;
    bInCityScene = false;
    if (pCitySceneUI)
        pCitySceneUI->OutCityScene(instant, force);
    if (pControlLayer)
        pControlLayer->OutCityScene(instant, force);
    tankInfoBar.updateBtnSkillPos();
    SlideTopNodes(false, instant);
    // The caller picks the music next (CheckBGMTrans).
}

// Counts any action on the two nodes, not just a slide. An instant switch starts none, so it does
// not make this true.
bool BattleFeildScene::IsRunningEnterCityScene() const
{
    return (pTopRight && pTopRight->getNumberOfRunningActions() > 0) ||
           (pTankInfoBarNode && pTankInfoBarNode->getNumberOfRunningActions() > 0);
}

void BattleFeildScene::CheckBGMTrans()
{
    if (!IsViewReady())
        return;
    const Table_MapInfo* row = pBattleFeild->GetMapRow();
    if (!row)
        return;
    PlayerDataBase* store = Store();
    // One byte longer than the row's field, so a name that fills the field completely still ends
    // in a zero.
    char name[sizeof(row->m_szName) + 1] = {};
    std::memcpy(name, row->m_szName, sizeof(row->m_szName));
    // An empty name or one starting with '?' means the map has no track: all audio stops and the
    // stored name is cleared, so the next named map starts its music.
    if (name[0] != '\0' && name[0] != '?') {
        if (std::strncmp(name, store->m_music_name, sizeof(store->m_music_name)) == 0)
            return;
        zvCom::stop(store->nBgmAudioId);
        zvCom::stopAll();
        zvCom::clearAudioCache();
        PlayMusicFile(store, name);
        SetMusicName(store, name);
        return;
    }
    zvCom::stop(store->nBgmAudioId);
    zvCom::stopAll();
    zvCom::clearAudioCache();
    std::memset(store->m_music_name, 0, sizeof(store->m_music_name));
}

// Stores the coming track's name at once, for example "map7" for 7, while the warning plays.
// CheckBGMTrans on a map with that name then finds a match and does not cut the warning off.
void BattleFeildScene::PushBossWarningBGMTrans(int music)
{
    PlayerDataBase* store = Store();
    char name[32];
    std::snprintf(name, sizeof(name), "map%d", music);
    SetMusicName(store, name);
    zvCom::stop(store->nBgmAudioId);
    store->nBgmAudioId = zvCom::playAudio(kWarningMusic, false, PlayerDataBase::GetMusicVolume());
    // Without this, a second warning within 6.5 seconds would be cut short by the first one's
    // return.
    stopActionByTag(kMusicReturnTag);
    Action* back = SequenceAction::create({DelayAction::create(kWarningSeconds), CallbackAction::create([]() {
                                               PlayerDataBase* s = Store();
                                               zvCom::stop(s->nBgmAudioId);
                                               PlayMusicFile(s, s->m_music_name);
                                           })});
    back->setTag(kMusicReturnTag);
    runAction(back);
}
