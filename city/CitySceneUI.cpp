/*
 * Looks up the city screen's dialog panels by number, hides them together with the touch block,
 * slides the HUD in and out, and hangs badges and frames on widgets. The battle code reaches the
 * layer through two installed callbacks: one makes it, the other finds it in the running scene.
 * Closing everything goes from the panels to the touch block and music, then to the tips; the
 * middle step asks the panel lookup what is still visible. The retained handles and the recorded
 * home positions are the shared state, filled by the building step, and a null handle is skipped
 * rather than treated as an error.
 */
#include "city/CitySceneUI.h"

#include "battle/scene/BattleFeildScene.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "player/SettingData.h"
#include "ui/zvCom.h"
#include "ui/zvOperationMenu.h"
#include "ui/zvTag.h"
#include "ui/zvWidgetHelpers.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

using zvengine::Node;
using zvengine::Vec2;

namespace {

// The badge flags of the settings record, one byte per badge from 411.
static_assert(offsetof(SettingData, bNewTank) == 411);
// Badge ids 1 to 6 map to bytes 411 to 416, so the friends badge, id 6, lands on 411 + 6 - 1 =
// 416. Moving a field in the record stops the build here.
static_assert(offsetof(SettingData, bNewFriend) == 416);

constexpr const char* kGarageMusic = "electronic";
constexpr const char* kCityMusic = "main";
constexpr const char* kCityMusicFile = "audio/main.mp3";
constexpr float kBadgePeriod = 0.5f;
constexpr float kStagePeriod = 0.2f;

} // namespace

// Constructor and destructor are defined here, where the widget classes that the header only
// forward-declares are complete.
CitySceneUI::CitySceneUI() = default;
CitySceneUI::~CitySceneUI() = default;

CitySceneUI* CitySceneUI::create()
{
    CitySceneUI* layer = zvengine::create<CitySceneUI>();
    if (!layer)
        std::fprintf(stderr, "error! CitySceneUI: the city screen cannot be built; the battle goes on without it\n");
    return layer;
}

void CitySceneUI::InstallMaker()
{
    ZVBattleUpperParts parts = ZVGetBattleUpperParts();
    parts.makeCityScreen = []() -> ZVCityScreenLayer* { return CitySceneUI::create(); };
    ZVSetBattleUpperParts(parts);
    // The world-map tank reports to the city screen of the running battle
    // scene only.
    ZVSetWorldMapCity([]() -> ZVWorldMapCityLink* {
        // Read afresh on every call, so no pointer to an earlier scene is kept.
        BattleFeildScene* scene = g_pBattleFeildScene;
        if (!scene || zvengine::Director::Instance()->getRunningScene() != scene)
            return nullptr;
        // Gives null when the scene has no city screen or one of another class, so callers must
        // expect null even while a battle scene is running.
        return dynamic_cast<CitySceneUI*>(scene->GetCityScene());
    });
}

void CitySceneUI::onEntryTransitionDone() { Layer::onEntryTransitionDone(); }

// Null for ui_none, ui_end and unknown numbers, and also for a panel that is not bound or was let
// go by Release; the loops over the panel numbers rely on that.
Node* CitySceneUI::GetUI(int type) const
{
    switch (type) {
    case ui_tank_info: return m_pTankInfoUI.get();
    case ui_tank_house: return m_pTankHouseUI.get();
    case ui_item_bag: return m_pItemBagUI.get();
    case ui_tank_skill: return m_pTankSkillUI.get();
    case ui_mission: return m_pMissionUI.get();
    case ui_levelup_box: return m_pLevelUpBox.get();
    case ui_gift_box: return m_pGiftBox.get();
    case ui_item_levelup_box: return m_pItemLevelUpBox.get();
    case ui_skill_levelup_box: return m_pSkillLevelUpBox.get();
    case ui_item_batch_box: return m_pItemBatchBox.get();
    case ui_player_info: return m_pPlayerInfoUI.get();
    case ui_player_tank_info: return m_pPlayerTankInfoUI.get();
    case ui_friends: return m_pFriendsUI.get();
    case ui_bank: return m_pBankUI.get();
    case ui_shop: return m_pShopUI.get();
    case ui_shuijing_box: return m_pShuiJingBox.get();
    case ui_chengjiu: return m_pChengJiuUI.get();
    case ui_top: return m_pTopUI.get();
    case ui_active_mail: return m_pActiveMailUI.get();
    case ui_get_mail_box: return m_pGetMailBox.get();
    case ui_send_mail_box: return m_pSendMailBox.get();
    default: return nullptr;
    }
}

bool CitySceneUI::isUIopen() const
{
    for (int t = ui_tank_info; t < ui_end; ++t) {
        // The item, skill and batch dialogs only open over another panel.
        if (t == ui_item_levelup_box || t == ui_skill_levelup_box || t == ui_item_batch_box)
            continue;
        if (Node* panel = GetUI(t); panel && panel->isVisible())
            return true;
    }
    return false;
}

void CitySceneUI::closeAllLayout()
{
    // The panels are hidden before closeBlockPanel, which leaves the touch block and the music
    // alone while isUIopen still finds one. This loop includes the three sub-dialogs that isUIopen
    // skips.
    for (int t = ui_tank_info; t < ui_end; ++t)
        if (Node* panel = GetUI(t))
            panel->setVisible(false);
    closeBlockPanel();
    clearTips();
}

void CitySceneUI::closeBlockPanel()
{
    if (m_pEffectScreen)
        m_pEffectScreen->setVisible(false);
    if (isUIopen())
        return;
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(false);
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    // The bound keeps the comparison inside the field. Any name but the garage's means there is
    // nothing to switch back, so the current music plays on.
    if (std::strncmp(store->m_music_name, kGarageMusic, sizeof store->m_music_name) != 0)
        return;
    // The old track is stopped first because its id is overwritten by the new one on the next
    // line.
    zvCom::stop(store->m_music_id);
    store->m_music_id = zvCom::playAudio(kCityMusicFile, true, PlayerDataBase::GetMusicVolume());
    // Zeroing the field and copying at most its size less one keeps it terminated. With the city's
    // name stored, the next call returns at the comparison instead of restarting the music.
    std::memset(store->m_music_name, 0, sizeof store->m_music_name);
    std::strncpy(store->m_music_name, kCityMusic, sizeof store->m_music_name - 1);
}

void CitySceneUI::clearTips()
{
    removeChildByTag(child_tips);
    removeChildByTag(child_operation_menu);
    clearItemBagSelect();
    // The selection mark is taken off whatever parent it hangs on, and then the handle is dropped;
    // resetting the handle alone would leave the mark on screen.
    if (m_pSelectTag) {
        m_pSelectTag->removeFromParent();
        m_pSelectTag.reset();
    }
    m_pOperationMenu.reset();
    clearTankEquipSelect();
    if (m_pShopBuyButton)
        m_pShopBuyButton->setVisible(false);
}

void CitySceneUI::clearTips(void* target)
{
    // The pointer must have been a CitySceneUI* when it became void*: the class has several bases,
    // and a cast from void* does not adjust a base pointer. Null is ignored.
    if (target)
        static_cast<CitySceneUI*>(target)->clearTips();
}

// Drops references without removing widgets from their parents. The item bag, tank skill, mission
// and batch handles are among those kept, so GetUI still answers for them afterwards.
void CitySceneUI::Release()
{
    m_pTopLeftBar.reset();
    m_pTopRightBar.reset();
    m_pMainPlane.reset();
    m_pEffectScreen.reset();
    m_pTankInfoUI.reset();
    m_pTankHouseUI.reset();
    m_pHeadIcon.reset();
    m_pLevelUpBox.reset();
    m_pGiftBox.reset();
    m_pItemLevelUpBox.reset();
    m_pSkillLevelUpBox.reset();
    m_pPlayerInfoUI.reset();
    m_pFriendsUI.reset();
    m_pBtnFriends.reset();
    m_pGhostControl.reset();
    m_pPlayerTankInfoUI.reset();
    m_pBankUI.reset();
    m_pShopUI.reset();
    m_pShuiJingBox.reset();
    m_pChengJiuUI.reset();
    m_pTopUI.reset();
    m_pActiveMailUI.reset();
    m_pGetMailBox.reset();
    m_pSendMailBox.reset();
    m_pNameText.reset();
    m_pLevelText.reset();
    m_pInitMoneyText.reset();
    m_pMyMoneyText.reset();
    m_pTiLiText.reset();
    m_pJunkaText.reset();
    m_pCoozaText.reset();
    m_pItemListView.reset();
    m_pTankListView.reset();
    m_pShopListView.reset();
    m_pOperationMenu.reset();
    m_pSelectTag.reset();
    m_pNewStageTag.reset();
    m_mapNodes.clear();
    clearMoveTank();
}

void CitySceneUI::SlideTo(Node* part, const Vec2& from, const Vec2& to, bool immediate)
{
    if (!part)
        return;
    // Running actions are stopped before placing the part, or an unfinished slide would go on
    // moving it away from its target.
    if (immediate) {
        part->stopAllActions();
        part->setPosition(to);
        return;
    }
    // A slide starts from its given end even if an earlier one was cut short, so the part can jump
    // there first.
    part->setPosition(from);
    part->stopAllActions();
    part->runAction(zvengine::MoveAction::to(kSlideSeconds, to));
}

void CitySceneUI::EnterCityScene(bool immediate, bool)
{
    // With a distance of 150, the bars start 150 above home and come down while the main plane
    // starts 150 below and rises.
    const Vec2 up{0, kSlideDistance};
    SlideTo(m_pTopLeftBar.get(), s_TopLeftBar_pos + up, s_TopLeftBar_pos, immediate);
    SlideTo(m_pTopRightBar.get(), s_TopRightBar_pos + up, s_TopRightBar_pos, immediate);
    SlideTo(m_pMainPlane.get(), s_MainPlane_pos - up, s_MainPlane_pos, immediate);
    if (m_pBtnFriends)
        m_pBtnFriends->setVisible(true);
}

void CitySceneUI::OutCityScene(bool immediate, bool)
{
    // Targets are computed from the recorded home positions, not from where the parts stand, so
    // repeated calls do not add up. The friends button does not slide; it vanishes at once.
    const Vec2 up{0, kSlideDistance};
    SlideTo(m_pTopLeftBar.get(), s_TopLeftBar_pos, s_TopLeftBar_pos + up, immediate);
    SlideTo(m_pTopRightBar.get(), s_TopRightBar_pos, s_TopRightBar_pos + up, immediate);
    SlideTo(m_pMainPlane.get(), s_MainPlane_pos, s_MainPlane_pos - up, immediate);
    if (m_pBtnFriends)
        m_pBtnFriends->setVisible(false);
}

Node* CitySceneUI::NewTagButton(int id) const
{
    if (id == tag_friends)
        return m_pBtnFriends.get();
    // Id 6 was answered above; here 1 to 5 pass and become "Btn_1" to "Btn_5".
    if (id < tag_tank_house || id > tag_top || !m_pMainPlane)
        return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "Btn_%d", id);
    return m_pMainPlane->getChildByName(name);
}

void CitySceneUI::SetNewTag(int id)
{
    Node* button = NewTagButton(id);
    if (!button)
        return;
    // An earlier badge is removed first, so repeated calls leave one badge on the button.
    button->removeChildByTag(child_new_tag);
    zvNewTag* badge = zvNewTag::create();
    if (!badge)
        return;
    badge->init_data(kBadgePeriod, 1.0f);
    button->addChild(badge, 0, child_new_tag);
    const zvengine::Size size = button->getContentSize();
    // Centred across and four fifths of the way up: a 100 x 50 button puts it at (50, 40).
    badge->setPosition(size.width * 0.5f, size.height * 4 / 5);
}

void CitySceneUI::SetNewTag(Node* node, const Vec2& point, float scale)
{
    if (!node)
        return;
    node->removeChildByTag(child_new_tag);
    zvNewTag* badge = zvNewTag::create();
    if (!badge)
        return;
    badge->init_data(kBadgePeriod, 1.0f);
    node->addChild(badge, 0, child_new_tag);
    badge->setPosition(point);
    badge->setScale(scale);
}

void CitySceneUI::ClearNewTag(int id)
{
    // Empties the button of all its children, while the overload for a node removes just the
    // badge.
    if (Node* button = NewTagButton(id))
        button->removeAllChildren();
}

void CitySceneUI::ClearNewTag(Node* node)
{
    if (node)
        node->removeChildByTag(child_new_tag);
}

void CitySceneUI::SetNewStage(Node* target)
{
    // At most one stage frame exists at a time. The old one goes before the target is checked, so
    // a null target simply clears it.
    ClearNewStage();
    if (!target || !target->getParent())
        return;
    zvTag* frame = zvTag::create();
    if (!frame)
        return;
    frame->init_data(kStagePeriod, 1.0f, 1);
    m_pNewStageTag = frame;
    // The frame becomes a sibling of the target, so the target's position can be copied without
    // conversion. It is copied once; a target that moves later leaves its frame behind.
    target->getParent()->addChild(frame);
    frame->setPosition(target->getPosition());
    frame->SetContentSize(target->getContentSize());
}

void CitySceneUI::ClearNewStage()
{
    if (!m_pNewStageTag)
        return;
    m_pNewStageTag->removeFromParent();
    m_pNewStageTag.reset();
}

// Searches direct children, not deeper ones, and returns the first match in child order, or null.
Node* CitySceneUI::GetTypeNodeFromChildren(Node* node, UIControlType kind) const
{
    if (!node)
        return nullptr;
    for (Node* child : node->getChildren()) {
        const bool match = [&] {
            switch (kind) {
            // The world tank is matched by its kind name, the others by dynamic_cast, which also
            // accepts derived classes.
            case ctl_world_tank: return std::strcmp(child->kindName(), "WorldSceneTank") == 0;
            case ctl_button: return dynamic_cast<zvengine::Button*>(child) != nullptr;
            case ctl_sprite: return dynamic_cast<zvengine::Sprite*>(child) != nullptr;
            case ctl_panel: return dynamic_cast<zvengine::Layout*>(child) != nullptr;
            case ctl_text: return dynamic_cast<zvengine::Text*>(child) != nullptr;
            }
            return false;
        }();
        if (match)
            return child;
    }
    return nullptr;
}
