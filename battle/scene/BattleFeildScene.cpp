/*
 * Builds the battle scene and runs its frames. init loads the atlases, takes the glyph room, puts
 * up the curtain, loads the layout and then walks two parallel tables, layout children and bind
 * steps, to fill the widget members. Any failure there returns false and ends the building. Once
 * the entry transition is over the battle is selected and update starts pumping the network parts
 * before stepping the view. Scenes share the glyph room through a counter, and each scene keeps a
 * flag so that it counts once.
 */
#include "battle/scene/BattleFeildScene.h"

#include "app/zv_texts.h"
#include "battle/hud/BattleLoading.h"
#include "battle/hud/zvSettingBox.h"
#include "battle/input/ControlLayer.h"
#include "battle/scene/ZVBattlePumps.h"
#include "battle/view/BattleFeild.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Font.h"
#include "engine/render/FrameCache.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "foundation/zv_screen.h"
#include "player/PlayerDataBase.h"

#include <cstdio>
#include <cstring>
#include <iterator>

using namespace zvengine;

BattleFeildScene* g_pBattleFeildScene = nullptr;

namespace {

constexpr float kHintPulseDelay = 3.0f;
constexpr float kHintPulseSeconds = 0.15f;
constexpr float kHintPulseScale = 1.25f;
constexpr float kHintShakeSeconds = 0.025f;
constexpr float kHintShake = 10.5f;
constexpr float kChatMargin = 8;
constexpr float kChatBlinkSeconds = 1.0f;
constexpr Size kHelpArea{800, 0};

// Battle scenes holding the glyph room: during a fade from one to another
// both are, and the room goes back only when the last one lets go.
int s_GlyphRoomHolders = 0;

} // namespace

// Copies the four bytes at the start of baseState. memcpy reads them without needing an int32
// object or its alignment at that place.
int32_t ZVSaveCurrentMissionId(const ZV_DB_GameSaveTemp& save)
{
    int32_t id = 0;
    std::memcpy(&id, reinterpret_cast<const uint8_t*>(&save) + offsetof(ZV_DB_GameSaveTemp, baseState), sizeof id);
    return id;
}

int64_t ZVSaveMissionTimeOffset(const ZV_DB_GameSaveTemp& save)
{
    int64_t ms = 0;
    std::memcpy(&ms, reinterpret_cast<const uint8_t*>(&save) + offsetof(ZV_DB_GameSaveTemp, nMissionTime), sizeof ms);
    return ms;
}

// Entry i binds child i of kSceneChildren, so both tables must keep the same order. A missing
// entry would be a null member pointer that BindWidgets then calls. The order also matters between
// steps: BindTankInfoBar must come before BindSkillControl, which reads the node it stores.
const BattleFeildScene::BindStep BattleFeildScene::kBindSteps[zvbattleui::kSceneChildCount] = {
    &BattleFeildScene::BindMapInfo,       &BattleFeildScene::BindTankInfoBar,
    &BattleFeildScene::BindSkillControl,  &BattleFeildScene::BindPlaneBlock,
    &BattleFeildScene::BindAssembleInfo,  &BattleFeildScene::BindBattlePlane,
    &BattleFeildScene::BindSetting,       &BattleFeildScene::BindMissionButton,
    &BattleFeildScene::BindTopRight,      &BattleFeildScene::BindJunka,
    &BattleFeildScene::BindTime,          &BattleFeildScene::BindChatNode,
    &BattleFeildScene::BindChatList,      &BattleFeildScene::BindChatInput,
    &BattleFeildScene::BindChatOpen,      &BattleFeildScene::BindChatClose,
    &BattleFeildScene::BindHelp,          &BattleFeildScene::BindBaseManager,
    &BattleFeildScene::BindMissionRecordPanel, &BattleFeildScene::BindBaseHurBar,
    &BattleFeildScene::BindTargetHurBar,
};

BattleFeildScene* BattleFeildScene::create()
{
    return zvengine::create<BattleFeildScene>();
}

BattleFeildScene::BattleFeildScene() = default;

// The global is cleared only when it still names this scene, so destroying an old scene leaves a
// newer one's pointer alone. The glyph room is given back here for a scene that was built but
// never left through onExit; after onExit the call does nothing.
BattleFeildScene::~BattleFeildScene()
{
    if (g_pBattleFeildScene == this)
        g_pBattleFeildScene = nullptr;
    // A plain pointer, not a RefPtr like the scene's other nodes, so it has to be released by
    // hand.
    if (pCitySceneUI)
        pCitySceneUI->Release();
    ReleaseGlyphRoom();
}

// Reports the failure, drops the data store's control lock and returns false, so that a building
// step can end with "return Fail(...)" and not leave the lock set.
bool BattleFeildScene::Fail(const char* what, const char* name)
{
    std::fprintf(stderr, "error! BattleFeildScene: %s %s\n", what, name);
    PlayerDataBase::ctl_lock = false;
    return false;
}

bool BattleFeildScene::init()
{
    if (!Scene::init()) {
        // Without a base scene the whole program loop is ended; the later failures only give up
        // this scene.
        Director::Instance()->end();
        PlayerDataBase::ctl_lock = false;
        return false;
    }
    // A missing atlas or widget fails the building: the login scene then
    // stays with its dialog, and nothing here reaches for a missing part.
    for (const char* atlas : kAtlases)
        if (!FrameCache::Instance()->addAtlas(atlas))
            return Fail("the atlas does not load:", atlas);
    // Taken after the atlases, because the room is looked up as a frame in the cache, and before
    // the layout creates its labels.
    HoldGlyphRoom();

    schedule("update1sec", [this](float dt) { update1sec(dt); }, 1.0f);
    Director* director = Director::Instance();
    director->setClearColor({0.3f, 0.3f, 0.3f, 1.0f});

    BattleLoading* curtain = BattleLoading::create();
    if (!curtain || !curtain->init_data())
        return Fail("the loading curtain cannot be made", "");
    pLoading = curtain;
    addChild(curtain, z_loading);

    const Size visible = director->getVisibleSize();
    const std::string file = LayoutPathForScreen(zvbattleui::kLayout, visible);
    std::string error;
    Widget* root = LoadLayout(file, &error);
    if (!root)
        return Fail("the layout does not load:", (file + " " + error).c_str());
    root->setPosition(zv_screen_offset(visible.width, visible.height), 0);
    addChild(root, z_layout);
    m_pRoot = root;

    // No Fail here: BindWidgets has already reported the missing part and dropped the lock.
    if (!BindWidgets())
        return false;

    zvSettingBox* box = zvSettingBox::create();
    if (!box)
        return Fail("the settings box cannot be made", "");
    pSettingBox = box;
    addChild(box, z_setting);
    box->init_data();
    box->setVisible(false);

    SetInstruction(kStartHint);
    // Needs the help text bound above and takes its present position as the point to shake around.
    StartHintLoop();

    pBaseHurBar->runAction(VisibilityAction::hide());
    pTargetHurBar->runAction(VisibilityAction::hide());
    pTargetHurBar->setTag(0);

    ControlLayer* controls = ControlLayer::create();
    if (!controls)
        return Fail("the touch controls cannot be made", "");
    addChild(controls, z_controls);
    controls->init_data();
    pControlLayer = controls;
    return true;
}

// Looks up each child by name, either directly under the root or under the root's child named in
// "under", and hands it to the bind step of the same index. The first missing child or refused
// step ends the walk, leaving the later members unset.
bool BattleFeildScene::BindWidgets()
{
    for (int i = 0; i < zvbattleui::kSceneChildCount; ++i) {
        const zvbattleui::SceneChild& c = zvbattleui::kSceneChildren[i];
        Node* parent = m_pRoot.get();
        if (c.under) {
            parent = m_pRoot->getChildByName(c.under);
            if (!parent)
                return Fail("the layout has no", c.under);
        }
        Node* child = parent->getChildByName(c.name);
        if (!child)
            return Fail("the layout has no", c.name);
        const BindStep step = *(std::begin(kBindSteps) + i);
        if (!(this->*step)(child))
            return Fail("the layout's child cannot be bound:", c.name);
    }
    return true;
}

bool BattleFeildScene::BindMapInfo(Node* n)
{
    pMapInfoNode = n;
    return true;
}

// Keeps the node for BindSkillControl and records its resting place. The position is static, so
// each newly built scene overwrites it with its own layout's value.
bool BattleFeildScene::BindTankInfoBar(Node* n)
{
    pTankInfoBarNode = n;
    s_pBattleTankInfoBar_pos = n->getPosition();
    return true;
}

bool BattleFeildScene::BindSkillControl(Node* n)
{
    tankInfoBar.init_data(this, pTankInfoBarNode.get(), n);
    tankInfoBar.setVisible(false);
    return true;
}

bool BattleFeildScene::BindPlaneBlock(Node* n)
{
    auto* w = dynamic_cast<Widget*>(n);
    if (!w)
        return false;
    pPlaneBlock = w;
    w->setVisible(false);
    return true;
}

// The preview's maker is optional: without one the dialog stays null and the binding still
// succeeds, so users of GetAssembleInfo must expect null.
bool BattleFeildScene::BindAssembleInfo(Node* n)
{
    pAssembleInfoNode = n;
    n->setVisible(false);
    if (const auto& make = ZVGetBattleUpperParts().makeAssembleInfo)
        assembleInfoDialog = make();
    return true;
}

bool BattleFeildScene::BindBattlePlane(Node* n)
{
    pBattlePlane = n;
    return true;
}

bool BattleFeildScene::BindSetting(Node* n)
{
    auto* b = dynamic_cast<Button*>(n);
    if (!b)
        return false;
    b->setTouchEnabled(true);
    b->setClickListener([this](EngineObject* sender) { enterSettingCallback(sender); });
    return true;
}

bool BattleFeildScene::BindMissionButton(Node* n)
{
    auto* b = dynamic_cast<Button*>(n);
    if (!b)
        return false;
    pBtnMissionRecord = b;
    b->setTouchEnabled(true);
    b->setClickListener([this](EngineObject* sender) { enterTopInfoCallback(sender); });
    const ZV_DB_GameSaveTemp* save = PlayerDataBase::CreateSingleInstance()->m_game_save.get();
    // Hidden when there is no save or its mission id is 0 or less; an id of 1 shows it.
    b->setVisible(save && ZVSaveCurrentMissionId(*save) > 0);
    return true;
}

bool BattleFeildScene::BindTopRight(Node* n)
{
    pTopRight = n;
    s_Top_Right_pos = n->getPosition();
    return true;
}

// The member is set even when the cast gives null; the false result then stops the building, so a
// finished scene has this text.
bool BattleFeildScene::BindJunka(Node* n)
{
    auto* t = dynamic_cast<Text*>(n);
    pTxfJunka = t;
    return t != nullptr;
}

bool BattleFeildScene::BindTime(Node* n)
{
    auto* t = dynamic_cast<Text*>(n);
    pTxfTime = t;
    return t != nullptr;
}

bool BattleFeildScene::BindChatNode(Node* n)
{
    pChatNode = n;
    n->setVisible(false);
    return true;
}

bool BattleFeildScene::BindChatList(Node* n)
{
    auto* list = dynamic_cast<ListView*>(n);
    if (!list)
        return false;
    pChatList = list;
    list->setScrollBarEnabled(false);
    // Starts from the list's present padding so that the left and right values stay as the layout
    // set them.
    Insets padding = list->getPadding();
    padding.top = kChatMargin;
    padding.bottom = kChatMargin;
    list->setPadding(padding);
    return true;
}

// The field is not kept in a member; sendChat gets it as the sender. The blink is one per second,
// repeated without end.
bool BattleFeildScene::BindChatInput(Node* n)
{
    auto* field = dynamic_cast<TextField*>(n);
    if (!field)
        return false;
    field->setEventListener(
        [this](EngineObject* sender, TextFieldEvent event) { sendChat(sender, int(event)); });
    field->runAction(RepeatForeverAction::create(BlinkAction::create(kChatBlinkSeconds, 1)));
    return true;
}

bool BattleFeildScene::BindChatOpen(Node* n)
{
    auto* b = dynamic_cast<Button*>(n);
    if (!b)
        return false;
    pBtnChatOpen = b;
    b->setVisible(true);
    b->setTouchEnabled(true);
    b->setClickListener([this](EngineObject* sender) { openChatListView(sender); });
    return true;
}

bool BattleFeildScene::BindChatClose(Node* n)
{
    auto* b = dynamic_cast<Button*>(n);
    if (!b)
        return false;
    pBtnChatClose = b;
    b->setTouchEnabled(true);
    b->setClickListener([this](EngineObject* sender) { closeChatListView(sender); });
    return true;
}

bool BattleFeildScene::BindHelp(Node* n)
{
    auto* t = dynamic_cast<Text*>(n);
    if (!t)
        return false;
    pTxfHelp = t;
    t->enableShadow({0, 0, 0, 255}, {2, -2});
    t->setAutoSize(false);
    t->setTextArea(kHelpArea);
    return true;
}

// The info node is not a row of the child table, so it is looked up here and its absence is
// printed under its own name. The caller's Fail then adds the row's name and drops the lock.
bool BattleFeildScene::BindBaseManager(Node* n)
{
    Node* info = m_pRoot->getChildByName(zvbattleui::kBaseInfoNode);
    if (!info) {
        std::fprintf(stderr, "error! BattleFeildScene: the layout has no %s\n", zvbattleui::kBaseInfoNode);
        return false;
    }
    m_pBaseInfoNode = info;
    if (const auto& make = ZVGetBattleUpperParts().makeBasePanel)
        baseManager = make();
    // With a panel, both nodes are handed to it and it does the hiding. Without one only the row's
    // own node is hidden.
    if (baseManager) {
        baseManager->init_data(n, info);
        baseManager->setVisible(false);
    } else {
        n->setVisible(false);
    }
    return true;
}

bool BattleFeildScene::BindMissionRecordPanel(Node* n)
{
    missionRecord.init_data(n);
    missionRecord.setVisible(false);
    return true;
}

bool BattleFeildScene::BindBaseHurBar(Node* n)
{
    pBaseHurBar = n;
    return true;
}

bool BattleFeildScene::BindTargetHurBar(Node* n)
{
    pTargetHurBar = n;
    return true;
}

// One round is a 3 s wait, a swell to 1.25 and back in 0.15 s each, another 3 s wait, then seven
// moves of 0.025 s: 6.475 s in all.
void BattleFeildScene::StartHintLoop()
{
    const Vec2 at = pTxfHelp->getPosition();
    std::vector<TimedAction*> steps = {DelayAction::create(kHintPulseDelay),
                                       ScaleAction::to(kHintPulseSeconds, kHintPulseScale),
                                       ScaleAction::to(kHintPulseSeconds, 1.0f), DelayAction::create(kHintPulseDelay)};
    // Even steps go right and odd ones left. From x = 100 the text goes to 110.5, 89.5 and so on,
    // ending at 89.5, and the last move brings it back to 100. The targets are absolute, so
    // repeated rounds cannot drift.
    for (int i = 0; i < 6; ++i)
        steps.push_back(MoveAction::to(kHintShakeSeconds, {at.x + (i % 2 == 0 ? kHintShake : -kHintShake), at.y}));
    steps.push_back(MoveAction::to(kHintShakeSeconds, at));
    pTxfHelp->runAction(RepeatForeverAction::create(SequenceAction::create(steps)));
}

// On the first entry the room is still held from init and nothing changes; after an onExit this
// takes it again.
void BattleFeildScene::onEnter()
{
    Scene::onEnter();
    HoldGlyphRoom();
}

void BattleFeildScene::onExit()
{
    ReleaseGlyphRoom();
    Scene::onExit();
}

// Only the first holder sets the glyph area. In a fade the old scene counts 1 and the new one's
// init makes it 2; the old one's exit brings it to 1, so the area stays set until the new scene
// leaves too. The flag keeps init and onEnter from counting twice.
void BattleFeildScene::HoldGlyphRoom()
{
    if (m_bGlyphRoomHeld)
        return;
    m_bGlyphRoomHeld = true;
    if (s_GlyphRoomHolders++ > 0)
        return;
    // Without the frame the labels keep the font cache's own pages.
    if (SpriteFrame* room = FrameCache::Instance()->getFrame(kGlyphRoomFrame); room && room->holdsPictureAsIs())
        FontCache::Instance()->setGlyphArea(room->getTexture(), room->getRect());
}

// Does nothing for a scene that holds no room, so the onExit and destructor calls together lower
// the count once and it cannot fall below zero.
void BattleFeildScene::ReleaseGlyphRoom()
{
    if (!m_bGlyphRoomHeld)
        return;
    m_bGlyphRoomHeld = false;
    if (--s_GlyphRoomHolders == 0)
        FontCache::Instance()->clearGlyphArea();
}

// The per-frame step is scheduled only here, so no pump runs from this scene during the transition
// or before a battle has been selected.
void BattleFeildScene::onEntryTransitionDone()
{
    Scene::onEntryTransitionDone();
    PlayerDataBase::CreateSingleInstance()->SelectBattleFeild();
    scheduleUpdate();
}

// The account client is pumped first and in both modes. bLocalHost is read after it, so a change
// made during that pump already picks this frame's branch. The view steps last, after the frame's
// pumps, and is skipped while there is none.
void BattleFeildScene::update(float dt)
{
    ZVBattlePumps& pumps = ZVGetBattlePumps();
    pumps.PumpAccountClient(dt);
    if (BattleFeild::bLocalHost) {
        pumps.PumpHost(dt);
        pumps.HostHeartBeat(kHeartBeatMs);
        pumps.PumpLanScanner(dt);
    } else {
        pumps.PumpBattleClient(dt);
    }
    if (pBattleFeild)
        pBattleFeild->update_s(dt);
}
