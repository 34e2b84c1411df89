/*
 * Runs the title screen's explosions and demo tanks, and carries the player from the nickname box
 * into the battle scene. Each animation does one step and then queues its next call as a delayed
 * action on the scene, so it lasts until a step returns early or the scene's actions end. Drawing
 * goes through the effects link of ZVShell, and without that link the steps draw nothing. World
 * entry has two halves: enterWorldCallback starts the guest login, and later loadResource plays
 * the loading animation and leads to PushWordScene, which builds the battle scene before it gives
 * up anything of this one.
 */
#include "app/ClientProcessor.h"
#include "app/LANCScaner.h"
#include "app/LoginMainScene.h"
#include "app/ZVLoginEffectsLink.h"
#include "app/ZVShellLinks.h"
#include "app/zv_texts.h"
#include "data/TankDataTableManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/TextField.h"
#include "foundation/zv_random.h"
#include "player/PlayerDataBase.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace zvengine;

// ---- The title and demo-tank animations ----------------------------------

namespace {

// The format must hold exactly one %d. A name of more than 31 characters would be cut by snprintf
// and so not match; the longest used here, such as Node_Explode0_6, has 15. A null parent gives
// null, so callers need only one test.
Node* ChildOf(Node* parent, const char* format, int n)
{
    if (!parent)
        return nullptr;
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return parent->getChildByName(name);
}

// The blast becomes a child of the anchor at offset 0,0, so it appears wherever the layout put the
// anchor. Without an effects link nothing is added, yet the calling chain keeps its timing.
void AddExplode(Node* anchor, int kind, float startDelay, float scale)
{
    ZVLoginEffectsLink* effects = ZVShell().effects;
    if (!effects || !anchor)
        return;
    if (Node* explode = effects->CreateExplode(kind, {0, 0}, 0.1f, startDelay, scale, false, 1))
        anchor->addChild(explode);
}

} // namespace

void LoginMainScene::PlayEffectExplodeRandom(Node*)
{
    Node* container = m_pEffectExplode;
    if (!container)
        return;
    const int r = GetRandom(1, 2);
    const int n = GetRandom(0, 6);
    Node* anchor = ChildOf(container, r == 1 ? "Node_Explode%d" : "Node_Explode0_%d", n);
    if (!anchor) {
        std::fprintf(stderr, "LoginMainScene::PlayEffectExplodeRandom pNode == NULL%s\n", r == 1 ? "111" : "222");
        return;
    }
    if (GetRandom(1, 2) == 1)
        AddExplode(anchor, 8, 0, 0.5f);
    else
        AddExplode(anchor, 9, 0, 1.0f);
    runAction(SequenceAction::create({DelayAction::create(zvRandomFloat(0.2f, 1.5f)),
                                      CallbackAction::create([this] { PlayEffectExplodeRandom(this); })}));
}

// Walks the seven anchor pairs in order, one pair a call, with the position kept in
// m_nEffectExplodePlayIdx between calls. A missing anchor ends the chain with the index unchanged.
void LoginMainScene::PlayEffectExplodeNext(Node*)
{
    Node* container = m_pEffectExplode;
    if (!container)
        return;
    // A reference, so the increment below reaches the member and the next call sees it.
    int& i = m_nEffectExplodePlayIdx;
    float startDelay = 0;
    // Only the first step of a round has the big blasts, the sound and the shaking title. The 0.4
    // delay then holds back the ordinary blasts on the same two anchors so that they follow the
    // big ones.
    if (i == 0) {
        Node* first = ChildOf(container, "Node_Explode%d", 0);
        if (!first) {
            std::fprintf(stderr, "LoginMainScene::PlayEffectExplodeNext pNode == NULL m_nEffectExplodePlayIdx=%d\n", i);
            return;
        }
        AddExplode(first, 8, 0, 1.8f);
        Node* second = ChildOf(container, "Node_Explode0_%d", 0);
        if (!second)
            return;
        AddExplode(second, 8, 0, 1.8f);
        AudioEngine::Instance()->play("audio/effect/expld3.mp3", false, PlayerDataBase::GetEffectVolume());
        if (m_pGameName)
            m_pGameName->runAction(PlayQuake(8, 3.5f, 0, 0.1f));
        if (m_pGameName2)
            m_pGameName2->runAction(PlayQuake(8, 3.0f, 0, 0.1f));
        startDelay = 0.4f;
    }
    Node* a = ChildOf(container, "Node_Explode%d", i);
    if (!a) {
        std::fprintf(stderr, "LoginMainScene::PlayEffectExplodeNext pNode == NULL111 m_nEffectExplodePlayIdx=%d\n", i);
        return;
    }
    AddExplode(a, 10, startDelay, 1.5f);
    Node* b = ChildOf(container, "Node_Explode0_%d", i);
    if (!b) {
        std::fprintf(stderr, "LoginMainScene::PlayEffectExplodeNext pNode == NULL222 m_nEffectExplodePlayIdx=%d\n", i);
        return;
    }
    AddExplode(b, 10, startDelay, 1.5f);
    float pause = 0.25f;
    // Indexes 0 to 5 are followed by 0.25 s, and index 6 by 15 s. A round thus spreads over 6 x
    // 0.25 = 1.5 s before the long rest.
    if (++i > 6) {
        i = 0;
        pause = 15.0f;
    }
    runAction(SequenceAction::create(
        {DelayAction::create(pause), CallbackAction::create([this] { PlayEffectExplodeNext(this); })}));
}

// Builds the action without running it. Each of the count shakes is a move and its way back, both
// of the given duration: 8 shakes at 0.1 s take 1.6 s, plus any delay.
Action* LoginMainScene::PlayQuake(int count, float radius, float delay, float duration)
{
    std::vector<TimedAction*> steps;
    if (delay > 0)
        steps.push_back(DelayAction::create(delay));
    for (int k = 0; k < count; ++k) {
        // The two axes are drawn apart, so the offsets fill a square: radius 3.5 allows up to
        // about 4.95 along the diagonal.
        const float x = zvRandomFloat(-radius, radius);
        const float y = zvRandomFloat(-radius, radius);
        MoveAction* move = MoveAction::by(duration, {x, y});
        steps.push_back(move);
        // Undoing each offset before the next, say (2, -1) by (-2, 1), brings the node back to its
        // place and keeps repeated quakes from making it drift.
        steps.push_back(static_cast<TimedAction*>(move->reverse()));
    }
    return SequenceAction::create(steps);
}

void LoginMainScene::CreateRandomTankMove()
{
    ZVLoginEffectsLink* effects = ZVShell().effects;
    if (!effects || !m_pEffectExplode)
        return;
    // Every five launches open one more place of kDemoTanks: count 70 gives 14, and 110 gives 22,
    // the last index. The modulo starts the climb again from 0 at count 1280.
    const int k = std::min((m_nTankMoveCount / 5) % 256, 22);
    const int id = kDemoTanks[GetRandom(0, k)];
    const int roll = GetRandom(1, 12);
    // Of twelve rolls, 1 and 2 give generation 2, 3 and 4 give 1, and the other eight give 0.
    const int generation = roll <= 2 ? 2 : roll <= 4 ? 1 : 0;
    const Table_TankData* row = TankDataTableManager::GetInstance()->GetDataById(id);
    Node* tank = row ? effects->CreateDemoTank(row, generation, true) : nullptr;
    // Covers both an id without a table row and a link that made no tank.
    if (!tank) {
        // The chains pick ids again and again: each missing one is told once.
        static std::set<int> told;
        if (told.insert(id).second)
            std::fprintf(stderr, "LoginMainScene::CreateRandomTankMove no tank of id %d\n", id);
        return;
    }
    if (row->m_nTurnTime != -1 || row->m_nKind == 8)
        effects->SetDirectType(tank, 4);
    tank->setScale(1.25f);
    m_pEffectExplode->addChild(tank);
    // The start and end anchors share this number, so a tank stays on one of four lines.
    const int m = GetRandom(0, 3);
    Node* from = ChildOf(m_pEffectExplode, "Node_TankLine%d", m);
    if (!from) {
        std::fprintf(stderr, "LoginMainScene::CreateRandomTankMove pNode == NULL111,nRandNodeId=%d\n", m);
        return;
    }
    tank->setPosition(from->getPosition());
    Node* to = ChildOf(m_pEffectExplode, "Node_TankLineTo%d", m);
    if (!to) {
        std::fprintf(stderr, "LoginMainScene::CreateRandomTankMove pNode == NULL222,nRandNodeId=%d\n", m);
        return;
    }
    effects->PlayForManeuverDemo(tank, 25.0f, to->getPosition());
    // Reached only after a tank has been sent off, so failed tries do not widen the choice of ids.
    ++m_nTankMoveCount;
}

// Renews itself after 25 to 35 s even when no tank could be made, unlike the explosion chains,
// which stop at a missing anchor.
void LoginMainScene::PlayCreateRandomTankMove(Node*)
{
    CreateRandomTankMove();
    runAction(SequenceAction::create({DelayAction::create(zvRandomFloat(25.0f, 35.0f)),
                                      CallbackAction::create([this] { PlayCreateRandomTankMove(this); })}));
}

// ---- Entering the world -------------------------------------------------

void LoginMainScene::enterWorldCallback(EngineObject*)
{
    // A missing input box is treated like an empty name, so no login starts without one.
    if (!m_pInputName || m_pInputName->getString().empty()) {
        OneButtonDialog("Invalid nickname!");
        return;
    }
    AudioEngine::Instance()->play("audio/effect/ok.mp3", false, PlayerDataBase::GetEffectVolume());
    // The scan port (kLanScanPort) unless a checked run on one machine set
    // another.
    LANCScaner::GetInstance()->Init(LANCScaner::GetInstance()->GetListenPort());
    std::printf("start ConnectServer---------------------->\n");
    // From here the guest button's handler does the login, with the scene itself as sender.
    doYouKeLoginCallback(this);
}

void LoginMainScene::loadResource()
{
    LoadingPushScene();
}

void LoginMainScene::LoadingPushScene()
{
    // Stays 0 without a loading node or effects link, so the switch still goes through the same
    // action, only without a wait.
    float t = 0;
    if (m_pLoading) {
        m_pLoading->setVisible(true);
        if (ZVLoginEffectsLink* effects = ZVShell().effects)
            t = effects->DoLoading(m_pLoading, 1, 1.25f);
    }
    runAction(SequenceAction::create({DelayAction::create(t), CallbackAction::create([this] { PushLoadingOk(this); })}));
}

void LoginMainScene::PushLoadingOk(Node*)
{
    PushWordScene();
}

void LoginMainScene::PushWordScene()
{
    // Set before CreateBattleScene, so the mode is already 0 while that scene is built.
    PlayerDataBase::CreateSingleInstance()->nBattleMode = 0;
    Director* director = Director::Instance();
    director->purgeCachedData();
    ZVBattleEntryLink* entry = ZVShell().battleEntry;
    Scene* battle = entry ? entry->CreateBattleScene() : nullptr;
    if (!battle) {
        // Without a battle scene there is nowhere to go: the login scene
        // stays (with its atlases back), the account server is let go and a
        // dialog says so.
        std::fprintf(stderr, "error! the battle scene cannot be created\n");
        for (const char* atlas : kAtlases)
            FrameCache::Instance()->addAtlas(atlas);
        if (m_pLoading)
            m_pLoading->setVisible(false);
        closeLoginWheel();
        ClientProcessor::GetInstance()->OnClose(en_disconnet_send_overflow, true);
        OneButtonDialog(ZVChatText(kNoBattleSceneText));
        return;
    }
    // The order matters: the battle scene exists by now, so this scene can let go of its things,
    // and only then does the director replace it.
    Release();
    director->replaceScene(battle);
}
