/*
 * Binds the mission panel's layout and fills it from the raw bytes in missionData, which GetEntry
 * and GetDiscovered decode. init_data has to come first, because without a panel setVisible does
 * nothing. Each setVisible call switches the panel and the battle controls, then lets ShowMissions
 * write the headings and discoveries and ShowMissionLine write one line per mission. Children are
 * reached by path through Find, and the small helpers accept a null node, so a layout lacking some
 * of them is still filled as far as it goes.
 */
#include "battle/hud/BattleMissionRecord.h"

#include "app/zv_texts.h"
#include "battle/input/ControlLayer.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/BtMissionTableManager.h"
#include "data/ChatTableManager.h"
#include "data/MapInfoTableManager.h"
#include "engine/core/Node.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/zv_text.h"
#include "player/PlayerDataBase.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace zvengine;

// The panel's binding and its mission view (the battle end is in
// BattleMissionRecord_end.cpp).

namespace {

constexpr Color4B kShadow{0, 0, 0, 255};
constexpr Vec2 kShadowOffset{2, -2};
constexpr float kDescWidth = 560.0f;
constexpr int kRewardsText = 160;
constexpr int kMainMissionsText = 163, kSideMissionsText = 164, kDiscoverText = 165;
constexpr int kOkText = 27, kResetText = 303, kBackText = 134;
constexpr int kBestText = 392, kCurrentText = 393, kNewBestText = 394;
constexpr int kDoneKind = 1;
constexpr int kOccupyMission = 10;
constexpr int kTowerBuilding = 52;

void Shadow(Node* n)
{
    // dynamic_cast of a null pointer yields null, so callers can hand over the result of Find
    // unchecked. SetText and SetFrame rely on the same.
    if (auto* t = dynamic_cast<Text*>(n))
        t->enableShadow(kShadow, kShadowOffset);
}

void SetText(Node* n, const std::string& text)
{
    if (auto* t = dynamic_cast<Text*>(n))
        t->setString(text);
}

void SetFrame(Node* n, const std::string& frame)
{
    auto* s = dynamic_cast<Sprite*>(n);
    if (!s)
        return;
    // An unknown frame name leaves the sprite with the picture it had.
    if (SpriteFrame* f = FrameCache::Instance()->getFrame(frame))
        s->setFrame(f);
}

std::string IconFrame(int kind)
{
    char name[32];
    // Icon files are numbered from 300, so kind 6 gives "build_306_1.png".
    std::snprintf(name, sizeof name, "build_%d_1.png", kind + 300);
    return name;
}

void SetVisible(Node* n, bool visible)
{
    if (n)
        n->setVisible(visible);
}

// The kind text with its progress, used as a format for the target: each
// "%d" becomes the target and "%%" a percent sign; the table's text never
// reaches printf, so a stray conversion cannot read past the argument.
std::string FillTarget(const std::string& text, int target)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // With a target of 40, "%d%% left" becomes "40% left". The length test comes before text[i
        // + 1] is read, so a percent sign at the very end is copied as it is.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
            out += std::to_string(target);
            ++i;
        } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool UsesTargetFormat(int type)
{
    // The kinds whose text holds a place for the target. The text of other kinds is shown
    // untouched, so a "%d" in it would appear literally.
    return (type >= 3 && type <= 10) || type == 12;
}

bool AppendsNothing(int type)
{
    // The kinds that show no "(progress/target)". The two lists overlap: kinds 5 and 8 put the
    // target in their text but append nothing, while kind 12 does both.
    return type == 0 || type == 1 || type == 5 || type == 8 || type == 11;
}

std::string KindText(int type)
{
    return ZVChatText(zvGetMissionInfoChat(bt_mission_type(type)));
}

// The chat text of a mission column, or the mission kind's text when the
// column names no chat row.
std::string MissionText(const Table_BtMission* row, int chatId)
{
    const Table_Chat* chat = ChatTableManager::GetInstance()->GetDataById(chatId);
    return chat ? chat->m_szText : KindText(row->m_nType);
}

bt_map_levelhard PlayerHard()
{
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    // Without a loaded player the normal level is assumed.
    return store && store->m_player ? bt_map_levelhard(store->m_player->nLevelHard) : bt_map_levelhard_normal;
}

} // namespace

BattleMissionRecord::~BattleMissionRecord() = default;

BattleFeildScene* BattleMissionRecord::Scene()
{
    return g_pBattleFeildScene;
}

const Table_MapInfo* BattleMissionRecord::MapRow()
{
    BattleFeildScene* scene = Scene();
    BattleFeild* view = scene ? scene->GetBattleFeild() : nullptr;
    return view ? view->GetMapRow() : nullptr;
}

Node* BattleMissionRecord::Find(const char* path) const
{
    // "Node_Mission1/Txf_Mission1_1/SelectTag" is walked in three steps, one child name each. The
    // walk stops with null at the first name that is missing, and an empty path gives the panel
    // itself.
    Node* n = pPanel.get();
    std::string rest = path;
    while (n && !rest.empty()) {
        const size_t slash = rest.find('/');
        n = n->getChildByName(rest.substr(0, slash));
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    }
    return n;
}

BattleMissionRecord::Entry BattleMissionRecord::GetEntry(int i) const
{
    Entry e;
    // An entry takes 16 bytes: the id at 0, the state at 4, the progress at 8, so entry 2 starts
    // at byte 32. memcpy reads the numbers without needing the bytes to be aligned. The index is
    // not tested, so callers have to stay within the record.
    const uint8_t* at = missionData + 16 * i;
    std::memcpy(&e.id, at, 4);
    e.state = at[4];
    std::memcpy(&e.progress, at + 8, 4);
    return e;
}

int32_t BattleMissionRecord::GetDiscovered(int k) const
{
    int32_t kind = 0;
    // The discovered kinds follow the first 64 bytes, room for four entries of 16, with four bytes
    // each: k = 2 is read at byte 72.
    std::memcpy(&kind, missionData + 64 + 4 * k, 4);
    return kind;
}

bool BattleMissionRecord::init_data(Node* panel)
{
    // Stored before the test, so passing null unbinds an earlier panel and still counts as
    // success.
    pPanel = panel;
    if (!panel)
        return true;
    struct ButtonBinding {
        const char* name;
        int text;
        bool shown;
        void (BattleMissionRecord::*click)(EngineObject*);
    };
    const ButtonBinding buttons[] = {{"Btn_OK", kOkText, true, &BattleMissionRecord::OnClickOK},
                                     {"Btn_ResetGame", kResetText, false, &BattleMissionRecord::OnResetGame},
                                     {"Btn_Back", kBackText, false, &BattleMissionRecord::OnGameOverBack}};
    for (const ButtonBinding& b : buttons) {
        auto* button = dynamic_cast<Button*>(panel->getChildByName(b.name));
        if (!button)
            continue;
        // Copied so that the lambda holds the member pointer by value. The table is local to this
        // call and would be gone by the time a button is clicked.
        auto click = b.click;
        button->setClickListener([this, click](EngineObject* sender) { (this->*click)(sender); });
        button->setTitleText(ZVChatText(b.text));
        if (Label* title = button->getTitleLabel())
            title->enableShadow(kShadow, kShadowOffset, 0);
        button->setVisible(b.shown);
    }
    SetVisible(Find("sp_win_or_lose"), false);
    SetVisible(Find("Node_MainMission"), true);
    SetVisible(Find("StorageBattleEnd"), false);
    SetVisible(Find("XunLianChangEnd"), false);
    SetText(Find("XunLianChangEnd/Txf_Max"), ZVChatText(kBestText));
    SetText(Find("XunLianChangEnd/Txf_Cur"), ZVChatText(kCurrentText));
    SetText(Find("XunLianChangEnd/Txf_Cur2"), ZVChatText(kNewBestText));
    SetVisible(Find("XunLianChangEnd/Txf_Cur2"), false);
    return true;
}

bool BattleMissionRecord::isVisible() const
{
    return pPanel && pPanel->isVisible();
}

void BattleMissionRecord::Release()
{
    // Once the panel is dropped, isVisible answers false and setVisible returns at once.
    pPanel.reset();
}

void BattleMissionRecord::setVisible(bool visible)
{
    if (!pPanel)
        return;
    pPanel->setVisible(visible);
    BattleFeildScene* scene = Scene();
    if (!scene)
        return;
    BattleFeild* view = scene->GetBattleFeild();
    if (visible) {
        if (ControlLayer* controls = scene->GetControlLayer())
            controls->setVisible(false);
        if (view) {
            // Input gathered before the panel opened is dropped here, and the view gets an input
            // delay of 0.4.
            view->accInput = {};
            view->fInputDelay = 0.4f;
        }
        SetVisible(Find("Btn_OK"), true);
        SetVisible(Find("Btn_ResetGame"), false);
    } else {
        scene->showControlLayer();
    }
    // ShowMissions uses the row of entry 0 without a null test, so it may run only when that row
    // exists. The lines are filled on hiding as well as on showing.
    if (!view || !view->GetMapRow() || !BtMissionTableManager::GetInstance()->GetDataById(GetEntry(0).id))
        return;
    ShowMissions(view);
}

void BattleMissionRecord::ShowMissions(BattleFeild* view)
{
    SetVisible(Find("Node_MainMission"), true);
    SetVisible(Find("StorageBattleEnd"), false);
    SetVisible(Find("XunLianChangEnd"), false);

    const Table_BtMission* main = BtMissionTableManager::GetInstance()->GetDataById(GetEntry(0).id);
    const std::string level = ChatTableManager::GetInstance()->GetMapLevelString(PlayerHard());
    if (Node* name = Find("Node_MainMission/Txf_MissionName"))
        SetText(name, MissionText(main, main->m_nNameChatId) + "(" + level + ")");
    if (auto* desc = dynamic_cast<Text*>(Find("Node_MainMission/Txf_MissionDesc"))) {
        desc->setString(MissionText(main, main->m_nDescChatId));
        desc->enableShadow(kShadow, kShadowOffset);
        desc->setTextArea({kDescWidth, 0});
    }

    // The two mission groups are hidden here and shown again by ShowMissionLine, so the loop over
    // the missions has to come after this one. The discovery heading has no group node to hide,
    // hence the null.
    const struct {
        const char* node;
        const char* title;
        int text;
    } heads[] = {{"Node_Mission1", "Node_Mission1/Txf_MissionName1", kMainMissionsText},
                 {"Node_Mission2", "Node_Mission2/Txf_MissionName2", kSideMissionsText},
                 {nullptr, "Node_DiscoverList/Txf_MissionName3", kDiscoverText}};
    for (const auto& h : heads) {
        if (h.node)
            SetVisible(Find(h.node), false);
        SetText(Find(h.title), ZVChatText(h.text));
        Shadow(Find(h.title));
    }

    // Discovery list: child k shows discovered kind k.
    if (Node* list = Find("Node_DiscoverList/Txf_DiscoveReward")) {
        Shadow(list);
        SetText(list, ZVChatText(kRewardsText) + ":");
        for (int k = 0; k < kDiscoverKinds; ++k) {
            list->removeChildByTag(kRewardTag + k);
            // A layout with fewer icons than kinds ends the loop here, before the index below
            // would run past the children.
            if (size_t(k) >= list->getChildren().size())
                break;
            Node* icon = list->getChildren()[k];
            icon->setVisible(false);
            // Kinds are not moved together: a zero leaves its own icon hidden, and the next kind
            // still goes to the next icon.
            const int32_t kind = GetDiscovered(k);
            if (kind >= 1) {
                SetFrame(icon, IconFrame(kind));
                icon->setVisible(true);
            }
        }
    }
    for (int i = 0; i < kMissions; ++i)
        ShowMissionLine(view, i);
}

void BattleMissionRecord::ShowMissionLine(BattleFeild* view, int i)
{
    std::string line, tag, rewards;
    // Entry 0 is the main mission, whose child names carry no number at the end. Entry 2 is built
    // as "Node_Mission2/Txf_Mission2_2/SelectTag2".
    if (i == 0) {
        SetVisible(Find("Node_Mission1"), true);
        line = "Node_Mission1/Txf_Mission1_1";
        tag = line + "/SelectTag";
        rewards = line + "/Txf_Reward";
    } else {
        SetVisible(Find("Node_Mission2"), true);
        const std::string n = std::to_string(i);
        line = "Node_Mission2/Txf_Mission2_" + n;
        tag = line + "/SelectTag" + n;
        rewards = line + "/Txf_Reward" + n;
    }
    Node* lineNode = Find(line.c_str());
    Node* row = Find(rewards.c_str());
    if (row) {
        Shadow(row);
        SetText(row, ZVChatText(kRewardsText) + ":");
        for (int r = 0; r < 4; ++r)
            row->removeChildByTag(kRewardTag + r);
    }
    const Entry e = GetEntry(i);
    // An id of 0 is an empty slot and hides its line; an id without a table row is treated the
    // same way below.
    if (e.id == 0) {
        SetVisible(lineNode, false);
        return;
    }
    if (Node* mark = Find(tag.c_str())) {
        // State 1 shows a tick and state 2 a fork; any other value hides the mark.
        mark->setVisible(e.state == 1 || e.state == 2);
        if (e.state == 1)
            SetFrame(mark, "tick_s.png");
        else if (e.state == 2)
            SetFrame(mark, "fork_s.png");
    }
    const Table_BtMission* mission = BtMissionTableManager::GetInstance()->GetDataById(e.id);
    if (!mission) {
        SetVisible(lineNode, false);
        return;
    }
    if (row) {
        const auto& kinds = mission->m_vRewardType;
        const auto& children = row->getChildren();
        // Bounded by both the icons in the layout and kRewardSlots. Icons beyond the mission's
        // rewards are hidden, because they may still show those of an earlier mission.
        for (size_t j = 0; j < children.size() && j < size_t(kRewardSlots); ++j) {
            Node* icon = children[j];
            if (j >= kinds.size()) {
                icon->setVisible(false);
                continue;
            }
            icon->setVisible(true);
            const int kind = kinds[j];
            if (kind == 0) {
                icon->setVisible(false);
            } else if (kind == kDoneKind) {
                PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
                // Whether the reward was already earned is asked with the main mission's id, this
                // line's index and the player's level. A done mission shows icon 6, otherwise icon
                // 1, which is also the answer without player data.
                const bool done = store && store->IsMissionDone(GetEntry(0).id, i, PlayerHard());
                SetFrame(icon, IconFrame(done ? 6 : 1));
            } else {
                SetFrame(icon, IconFrame(kind));
            }
        }
    }
    if (!lineNode)
        return;
    lineNode->setVisible(true);
    Shadow(lineNode);
    const int type = mission->m_nType, target = mission->m_nGoal;
    std::string text = KindText(type);
    char progress[32];
    if (type == kOccupyMission) {
        // This kind ignores the entry's stored progress and takes a live count from the view: a
        // target of 3 with a count of 1 reads "(2/3)".
        std::snprintf(progress, sizeof progress, "(%d/%d)", target - view->get_buildingcount(view->nMyTeam, kTowerBuilding),
                      target);
        text += progress;
    } else if (!AppendsNothing(type)) {
        std::snprintf(progress, sizeof progress, "(%d/%d)", e.progress, target);
        text += progress;
    }
    // The progress is already appended at this point. It holds only digits, brackets and a slash,
    // so FillTarget passes it through unchanged.
    if (UsesTargetFormat(type))
        text = FillTarget(text, target);
    SetText(lineNode, text);
}
