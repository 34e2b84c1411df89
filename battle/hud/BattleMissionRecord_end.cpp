/*
 * Turns the cached rewards of a finished battle into the result view and lets the player leave it.
 * SetWinOrLose sets banner and buttons and ends early on a loss; on a win it writes the figures,
 * builds transparent storage cards and reward boxes, and schedules CountUpScore two seconds later.
 * CountUpScore starts a repeating step that keeps no counter: each step parses the label's text,
 * adds to it and writes it back, so nothing else may write that label meanwhile. The button
 * handlers hide panel and banner, then restart the map, message the account server or hand over to
 * the city screen.
 */
#include "battle/hud/BattleMissionRecord.h"

#include "app/ClientProcessor.h"
#include "app/zv_texts.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/core/Node.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "ui/zvCom.h"
#include "ui/zvItem.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace zvengine;

// The battle-end view of the result panel, its count-up and its buttons.

namespace {

constexpr const char* kClickSound = "audio/effect/move_click%s";
constexpr const char* kCountSound = "audio/effect/score_com.mp3";
constexpr int kKillText = 296, kDeathText = 297, kOccupiedText = 298, kRescuedText = 299;
constexpr float kCardStep = 72.0f;
constexpr float kCardScale = 0.8f;
constexpr float kCardDelay = 0.1f;
constexpr float kCardFade = 1.0f;
constexpr float kRewardScale = 0.5f;
constexpr float kRewardAnimX = 3.0f;
constexpr int kCardsPerRow = 10;
constexpr int kMissionMapMode = 3;

void PlayClick()
{
    char path[64];
    std::snprintf(path, sizeof path, kClickSound, ".mp3");
    zvCom::playAudio(path, false, PlayerDataBase::GetEffectVolume());
}

// The body goes in before xxtea_en so that the encryption covers it. Requests 5 and 7 pass no body
// and set the type alone.
void SendAccount(int16_t id, const void* body = nullptr, int len = 0, bool encrypt = false)
{
    ZuvaPacket pk;
    pk.set_msg_type(id);
    if (body)
        pk.set(body, len);
    if (encrypt)
        pk.xxtea_en();
    ClientProcessor::GetInstance()->send_msg(&pk);
}

// True for modes 3 and 4. There a reset restarts the map from the client, while the other modes
// ask for it with request 5.
bool IsLocalMode(int mode)
{
    return mode == kMissionMapMode || mode == BattleMissionRecord::kTrainingMapMode;
}

// Takes a Find result unchecked: a null node, or one that is no Text, casts to null and the text
// is dropped.
void SetText(Node* n, const std::string& text)
{
    if (auto* t = dynamic_cast<Text*>(n))
        t->setString(text);
}

// An unknown frame name leaves the sprite with the picture it had.
void SetFrame(Node* n, const char* frame)
{
    if (auto* s = dynamic_cast<Sprite*>(n))
        if (SpriteFrame* f = FrameCache::Instance()->getFrame(frame))
            s->setFrame(f);
}

std::string Figure(int text, int value)
{
    return ZVChatText(text) + ":" + std::to_string(value);
}

// Without a store or a damage value this is 0, which cannot beat a stored best of 0 or more.
int32_t TrainingDamage()
{
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    return store && store->nXunLianDamage ? *store->nXunLianDamage : 0;
}

int32_t BestTrainingDamage()
{
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    return store && store->m_player ? store->m_player->nXunLianMaxDamage : 0;
}

} // namespace

// Needs both the map row and the banner; if either is missing, nothing on the panel changes.
void BattleMissionRecord::SetWinOrLose(bool win)
{
    const Table_MapInfo* row = MapRow();
    auto* banner = dynamic_cast<Sprite*>(Find("sp_win_or_lose"));
    if (!row || !banner)
        return;
    banner->setVisible(true);
    const int mode = row->m_nMapType;
    SetFrame(banner, win ? "bar_win.png" : "bar_lose.png");
    if (Node* ok = Find("Btn_OK"))
        ok->setVisible(win);
    if (Node* reset = Find("Btn_ResetGame"))
        reset->setVisible(!win);
    if (Node* back = Find("Btn_Back"))
        back->setVisible(!win);
    // Mode 1 has no mark to set, so its loss is finished here. Other modes still get their fork
    // mark below before a loss returns.
    if (!win && mode == kNoTickMapMode)
        return;
    if (mode != kNoTickMapMode) {
        Node* mark = Find("Node_Mission1/Txf_Mission1_1/SelectTag");
        if (mark) {
            mark->setVisible(true);
            SetFrame(mark, win ? "tick_s.png" : "fork_s.png");
        }
        if (!win)
            return;
    }

    // Storage and training parts start hidden and old cards are dropped; CountUpScore later shows
    // the part that fits the map mode.
    Node* storage = Find("StorageBattleEnd");
    Node* start = Find("StorageBattleEnd/Node_Start");
    if (Node* n = Find("Node_MainMission"))
        n->setVisible(true);
    if (storage)
        storage->setVisible(false);
    if (start)
        start->removeAllChildren();
    if (Node* n = Find("XunLianChangEnd"))
        n->setVisible(false);
    if (Node* n = Find("XunLianChangEnd/Txf_Cur2"))
        n->setVisible(false);

    // Figures: junka, time, kills, deaths, buildings occupied, hostages.
    const BtEndRewardCache& cache = PlayerDataBase::m_btend_rewardcache_data;
    // CountUpScore reads its total back from this label, so the full figure has to be in place
    // before the delay ends.
    SetText(Find("StorageBattleEnd/Txf_Junka"), std::to_string(cache.nValues[0]));
    // Milliseconds become minutes and seconds: 125000 gives 125 s and "02:05". Minutes do not roll
    // over into hours, so 3725000 reads "62:05".
    const int64_t seconds = int64_t(cache.nValues[1]) / 1000;
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d", int(seconds / 60), int(seconds % 60));
    SetText(Find("StorageBattleEnd/Txf_Time"), time);
    SetText(Find("StorageBattleEnd/Txf_Kill"), Figure(kKillText, cache.nValues[2]));
    SetText(Find("StorageBattleEnd/Txf_Death"), Figure(kDeathText, cache.nValues[3]));
    SetText(Find("StorageBattleEnd/Txf_zhanling"), Figure(kOccupiedText, cache.nValues[4]));
    SetText(Find("StorageBattleEnd/Txf_zhengjiu"), Figure(kRescuedText, cache.nValues[5]));
    if (start)
        PlaceStorageCards(start);

    // The callback captures this, so the record has to outlive the action pending on the panel.
    pPanel->runAction(
        SequenceAction::create({DelayAction::create(kCountDelay), CallbackAction::create([this] { CountUpScore(); })}));
    FillRewards();
}

void BattleMissionRecord::PlaceStorageCards(Node* start)
{
    const auto& make = ZVGetBattleUpperParts().makeStorageCard;
    const BtEndRewardCache& cache = PlayerDataBase::m_btend_rewardcache_data;
    for (int h = 0; make && h < BtEndRewardCache::kStorage; ++h) {
        const ZVStorageTankPk& entry = cache.storage[h];
        // Neither tank nor attachment means an empty slot. The position below comes from h, so a
        // skipped slot leaves a gap and later cards keep their places.
        if (entry.nTankId == 0 && entry.nTankAttachmentId == 0)
            continue;
        Node* card = make(entry);
        if (!card)
            continue;
        // Ten cards to a row, rows going down: slot 13 is column 3 of row 1, so (216, -72) before
        // the parent's 0.8 scale.
        card->setPosition({kCardStep * (h % kCardsPerRow), -kCardStep * (h / kCardsPerRow)});
        // Stays transparent until CountUpScore fades it in.
        card->setOpacity(0);
        start->addChild(card);
    }
    start->setScale(kCardScale);
}

// Pairs each reward array of the cache with its layout row. For n = 2 the path is
// "Node_Mission2/Txf_Mission2_2/Txf_Reward2"; a row the layout lacks is passed over.
void BattleMissionRecord::FillRewards()
{
    const BtEndRewardCache& cache = PlayerDataBase::m_btend_rewardcache_data;
    struct Row {
        std::string path;
        const ZV_RewardBase* rewards;
    };
    std::vector<Row> rows = {{"Node_Mission1/Txf_Mission1_1/Txf_Reward", cache.rewards1}};
    for (int n = 1; n <= BtEndRewardCache::kExtraMissions; ++n)
        rows.push_back({"Node_Mission2/Txf_Mission2_" + std::to_string(n) + "/Txf_Reward" + std::to_string(n),
                        cache.missionRewards[n - 1]});
    rows.push_back({"Node_DiscoverList/Txf_DiscoveReward", cache.rewards5});
    for (const Row& r : rows) {
        Node* row = Find(r.path.c_str());
        if (!row)
            continue;
        for (int i = 0; i < kRewardSlots; ++i) {
            // The tag is tied to the slot, so a box from an earlier result is taken off before a
            // new one is added and boxes do not pile up.
            row->removeChildByTag(kRewardTag + i);
            Node* place = row->getChildByName("item" + std::to_string(i + 1));
            if (!place)
                continue;
            // The item node serves as a position marker: it is hidden and the box takes its place.
            // Both are children of row, so the coordinates carry over unchanged.
            place->setVisible(false);
            zvItem* box = BattleFeildScene::createRewardItemBox(nullptr, r.rewards[i].type, r.rewards[i].value, i,
                                                                kRewardAnimX, false);
            if (!box)
                continue;
            box->setScale(kRewardScale);
            box->setPosition(place->getPosition());
            row->addChild(box, 0, kRewardTag + i);
        }
    }
}

// Swaps the mission part for the training damage or the storage view. A missing map row counts as
// mode 0 and takes the storage path.
void BattleMissionRecord::CountUpScore()
{
    const Table_MapInfo* row = MapRow();
    if (Node* n = Find("Node_MainMission"))
        n->setVisible(false);
    const int mode = row ? row->m_nMapType : 0;
    if (mode == kTrainingMapMode) {
        Node* end = Find("XunLianChangEnd");
        auto* best = dynamic_cast<TextAtlas*>(Find("XunLianChangEnd/DigitLabel_Max"));
        auto* current = dynamic_cast<TextAtlas*>(Find("XunLianChangEnd/DigitLabel_cur"));
        Node* newBest = Find("XunLianChangEnd/Txf_Cur2");
        if (end)
            end->setVisible(true);
        if (best)
            best->setString(std::to_string(BestTrainingDamage()));
        const int32_t damage = TrainingDamage();
        // Cleared before the first step, so that each count-up can send its own record.
        bBestSent = false;
        if (current) {
            current->stopAllActions();
            // Truncated: damage 1000 gives step 12, reaching 996 after 83 steps, and the 84th is
            // capped at 1000. Damage below 80 gives 0, a step that would never arrive, hence the
            // other branch.
            const int step = int(damage / double(kCountSteps));
            if (step > 0) {
                current->setString("0");
                current->runAction(RepeatForeverAction::create(SequenceAction::create(
                    {DelayAction::create(kCountStepSeconds), CallbackAction::create([this, current, step, damage, newBest] {
                         CountUpRecordStep(current, step, damage, newBest);
                     })})));
            } else {
                // Too small to count: shown at once, checked once.
                current->setString("0");
                CountUpRecordStep(current, damage, damage, newBest);
            }
        }
        zvCom::playAudio(kCountSound, false, PlayerDataBase::GetMusicVolume());
        return;
    }
    auto* junka = dynamic_cast<Text*>(Find("StorageBattleEnd/Txf_Junka"));
    const int total = junka ? std::atoi(junka->getString().c_str()) : 0;
    // Fades start a tenth of a second apart: the third card begins after 0.2 s and is opaque at
    // 1.2 s.
    if (Node* start = Find("StorageBattleEnd/Node_Start")) {
        int i = 0;
        for (Node* card : start->getChildren())
            card->runAction(
                SequenceAction::create({DelayAction::create(kCardDelay * i++), FadeAction::to(kCardFade, 255)}));
    }
    if (Node* storage = Find("StorageBattleEnd"))
        storage->setVisible(true);
    zvCom::playAudio(kCountSound, false, PlayerDataBase::GetMusicVolume());
    if (!junka)
        return;
    junka->stopAllActions();
    const int step = int(total / double(kCountSteps));
    // A total below 80 is not counted; the label already shows it.
    if (step <= 0)
        return;
    junka->setString("0");
    junka->runAction(RepeatForeverAction::create(SequenceAction::create(
        {DelayAction::create(kCountStepSeconds),
         CallbackAction::create([junka, step, total] { CountUpStep(junka, step, total); })})));
}

void BattleMissionRecord::CountUpStep(Text* label, int step, int target)
{
    int value = std::atoi(label->getString().c_str()) + step;
    // The repeat has no end of its own, so reaching the target has to stop it. The cap hides the
    // overshoot of the last step.
    if (value >= target) {
        label->stopAllActions();
        value = target;
    }
    label->setString(std::to_string(value));
}

void BattleMissionRecord::CountUpRecordStep(TextAtlas* label, int step, int target, Node* newBest)
{
    int value = std::atoi(label->getString().c_str()) + step;
    if (value >= target) {
        label->stopAllActions();
        value = target;
    }
    label->setString(std::to_string(value));
    // Compares the stored best with the final target, not the running value, so a record is marked
    // and sent on the first step, before the count is done.
    if (BestTrainingDamage() >= target)
        return;
    if (newBest)
        newBest->setVisible(true);
    // Once per count-up: the stored best only changes when the account
    // server answers, so a check per step would send it ~80 times.
    if (bBestSent)
        return;
    bBestSent = true;
    const int32_t damage = TrainingDamage();
    SendAccount(kTrainingBestRequest, &damage, int(sizeof damage), true);
}

void BattleMissionRecord::OnClickOK(EngineObject*)
{
    Node* banner = Find("sp_win_or_lose");
    // Read before the banner is hidden below; afterwards a battle end could not be told from
    // closing the plain mission view.
    const bool battleEnd = banner && banner->isVisible();
    setVisible(false);
    if (banner)
        banner->setVisible(false);
    PlayClick();
    BattleFeildScene* scene = Scene();
    if (!scene)
        return;
    const Table_MapInfo* row = MapRow();
    // After a mode 3 or 4 battle request 7 replaces the city check. Every other close, a plain
    // mission view included, goes on to the city screen.
    if (battleEnd && row && IsLocalMode(row->m_nMapType)) {
        SendAccount(kClearSaveRequest);
        return;
    }
    if (ZVCityScreenLayer* city = scene->GetCityScene())
        city->CheckLevelOrTankUpdate();
}

void BattleMissionRecord::OnResetGame(EngineObject*)
{
    setVisible(false);
    if (Node* banner = Find("sp_win_or_lose"))
        banner->setVisible(false);
    const Table_MapInfo* row = MapRow();
    if (!Scene() || !row)
        return;
    if (IsLocalMode(row->m_nMapType))
        BattleFeildScene::restartBattleFeild(row->m_nId);
    else
        SendAccount(kResetRequest);
    PlayClick();
}

void BattleMissionRecord::OnGameOverBack(EngineObject*)
{
    setVisible(false);
    if (Node* banner = Find("sp_win_or_lose"))
        banner->setVisible(false);
    // Sent in every map mode, with no need of a scene or map row, unlike in OnClickOK.
    SendAccount(kClearSaveRequest);
    PlayClick();
}
