/*
 * Draws the skills of the code in m_nSelectTankId and raises them for junka. OwnerOf turns a code
 * into its table lists and its block in the record, which lets tanks and attachments share most of
 * the code that follows. updateTankSkillBox gives each skill of an owned generation a button
 * tagged with its index; selectTankSkill fills the dialog from that index and remembers what it
 * showed, and doSkillLevelUp compares this with the current selection before it pays and writes
 * the level. Stepping to another tank changes the selection and redraws the panel if it is
 * visible.
 */
#include "city/CitySceneUI.h"

#include "app/zv_texts.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/SkillBaseTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "engine/render/Label.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "sprites/tank/BattleTank.h"
#include "sprites/tank/zvTankParts.h"
#include "sprites/tank/zvTank.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvDialogBox.h"
#include "ui/zvNodeHelpers.h"
#include "ui/zvTips.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>
#include <string>
#include <vector>

// The skill panel (panel 4): three generation rows of the selected tank or
// attachment with their skills, the level-up dialog (panel 9) and the walk
// through the owned tanks and attachments.

using zvengine::Node;
using zvengine::Vec2;

namespace {

// Tanks use their plain id as code and attachments their id times this unit, so 7 is tank 7 and
// 7000 is attachment 7.
constexpr int kAttachmentUnit = 1000;
constexpr int kTanks = ZV_DB_PlayerBasePk::kTanks;
constexpr int kGenerations = 3;
constexpr int kSkillSlots = 8;
constexpr int kRing = 2 * kTanks;
// Ten turns of a ring of 100. The limit ends the walk when the starting code is not on the ring
// and so can never be met again.
constexpr int kMaxWalk = 1000;
constexpr float kPictureScale = 1.25f;
constexpr float kFrameScale = 1.24f;
constexpr float kLabelSize = 16;
constexpr float kMaxSize = 18;
constexpr int kDialogTextSize = 20;
constexpr zvengine::Color4B kShadowColor{0, 0, 0, 255};
constexpr Vec2 kShadowOffset{2, -2};
constexpr zvengine::Color4B kRed{255, 0, 0, 255};
constexpr zvengine::Color4B kGreen{0, 255, 0, 255};
constexpr const char* kClickSound = "audio/effect/move_click%s";
enum : int {
    chat_ok = 27,
    chat_cancel = 28,
    chat_no_upgrade = 184,
    chat_no_junka = 192,
    chat_level = 195,
    chat_cost = 196,
    chat_now = 197,
    chat_next = 198,
};

// What a code's rows give: its skill lists, its thresholds and its block.
struct Owner {
    // Points to the first list of an array that is indexed by generation, 0 to 2.
    const std::vector<short>* skills = nullptr; // three lists
    const std::vector<short>* thresholds = nullptr;
    // Points into the player record, so a level written through it changes the record itself.
    ZV_DB_TankInfo* block = nullptr;
    // The highest generation owned, counted from 0; at -1 not even the first is owned.
    int generation = -1;
};

// Fills out with pointers borrowed from the tables and the record. Code 7 leads to tanks[6] and
// code 7000 to attachments[6]. On false out must not be used, since its pointers may be null.
bool OwnerOf(ZV_DB_PlayerBasePk& r, int code, Owner& out)
{
    if (code >= 1 && code <= kTanks) {
        const Table_UserTankData* user = UserTankDataTableManager::GetInstance()->GetDataById(code);
        if (!user)
            return false;
        out.skills = user->m_vSkills;
        out.thresholds = &user->m_vGenerationThresholds;
        out.block = &r.tanks[code - 1];
        out.generation = r.GetGeneration(code - 1);
        return true;
    }
    const int id = code / kAttachmentUnit;
    // Refuses codes between the two ranges: 51 and 7500 leave a remainder, 0 gives id 0, and 51000
    // gives id 51, one past the last.
    if (code % kAttachmentUnit != 0 || id < 1 || id > kTanks)
        return false;
    const Table_UserAttachment* user = UserAttachmentTableManager::GetInstance()->GetDataById(id);
    if (!user)
        return false;
    out.skills = user->m_vSkills;
    out.thresholds = &user->m_vGenerationThresholds;
    out.block = &r.attachments[id - 1];
    out.generation = r.GetAttachmentGeneration(id - 1);
    return true;
}

// The skill row at index g x 8 + s of the code's lists; null when missing.
const Table_SkillBase* SkillAt(const Owner& o, int g, int s)
{
    // Only s is checked here. Callers must keep g within 0 to 2 and have filled o through a
    // successful OwnerOf.
    const std::vector<short>& list = o.skills[g];
    if (s < 0 || s >= int(list.size()))
        return nullptr;
    return SkillBaseTableManager::GetInstance()->GetDataById(list[size_t(s)]);
}

zvengine::ShaderProgram* Program(const char* name, const char* vsh, const char* fsh)
{
    return zvengine::ProgramCache::Instance()->loadProgram(name, vsh, fsh);
}

// Positions 0 to 49 are the tanks 1 to 50, and positions 50 to 99 the attachments 1000 to 50000.
int RingCode(int i)
{
    return i < kTanks ? i + 1 : (i - kTanks + 1) * kAttachmentUnit;
}

// The reverse of RingCode: 50 gives 49, 1000 gives 50, and a code that belongs to neither range
// gives -1.
int RingIndex(int code)
{
    if (code >= 1 && code <= kTanks)
        return code - 1;
    if (code % kAttachmentUnit == 0 && code / kAttachmentUnit >= 1 && code / kAttachmentUnit <= kTanks)
        return kTanks + code / kAttachmentUnit - 1;
    return -1;
}

std::string AttrText(int kind, int value)
{
    return zvTips::getArrString(tank_technique_base_type(kind), value, nullptr, nullptr, -1, nullptr).text;
}

zvengine::Text* DialogText(Node* root, const char* name)
{
    return root ? dynamic_cast<zvengine::Text*>(root->getChildByName(name)) : nullptr;
}

// Sets the visibility along with the text, because a label hidden for an earlier skill would
// otherwise stay hidden. A label missing from the layout is passed over.
void ShowText(zvengine::Text* text, const std::string& value, bool visible = true)
{
    if (!text)
        return;
    text->setString(value);
    text->setVisible(visible);
}

} // namespace

void CitySceneUI::openTankSkillBox(zvengine::EngineObject*)
{
    clearTips();
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    if (m_pTankSkillUI)
        m_pTankSkillUI->setVisible(true);
    // Shows whatever m_nSelectTankId holds at this moment, so the selection has to be made before
    // the panel opens.
    updateTankSkillBox();
    PlayEffect("audio/effect/open_ui%s");
}

void CitySceneUI::closeTankSkillBox(zvengine::EngineObject*)
{
    if (m_pTankSkillUI)
        m_pTankSkillUI->setVisible(false);
    clearTips();
    closeBlockPanel();
    PlayEffect(kClickSound);
}

// Fills three rows, one per generation. An owned generation gets its normal picture and skills
// that can be pressed; one not yet owned gets a blue picture with the step count and grey skills.
// It can be called again at any time, as each holder and slot is emptied before it is filled.
void CitySceneUI::updateTankSkillBox()
{
    auto* scroll =
        m_pTankSkillUI ? dynamic_cast<zvengine::ScrollView*>(m_pTankSkillUI->getChildByName("ScrollView_SkillItem")) : nullptr;
    ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (!scroll || !record)
        return;
    scroll->setScrollBarEnabled(false);
    const int code = m_nSelectTankId;
    Owner o;
    if (!OwnerOf(*record, code, o))
        return;
    const bool tank = code < kAttachmentUnit;
    const Table_UserTankData* userTank = tank ? UserTankDataTableManager::GetInstance()->GetDataById(code) : nullptr;
    Table_TankData* tankRow = userTank ? userTank->m_pTankData : nullptr;
    int picture = 0;
    if (tank) {
        // A tank that is not owned is still drawn, in blue; only a missing table row stops it.
        if (!tankRow)
            return;
    } else {
        // An attachment not owned keeps what the panel showed.
        if (o.generation == -1)
            return;
        const Table_UserAttachment* user = UserAttachmentTableManager::GetInstance()->GetDataById(code / kAttachmentUnit);
        // The user row needs no check, because OwnerOf has already found the row of this same id.
        const Table_TankAttachment* look = TankAttachmentTableManager::GetInstance()->GetDataById(user->m_nTankAttachmentId);
        picture = look ? look->m_nPicture : 0;
    }
    const int junka = record->nJunka;
    for (int g = 0; g < kGenerations; ++g) {
        char name[32];
        std::snprintf(name, sizeof name, "item%d", g + 1);
        Node* row = scroll->getChildByName(name);
        if (!row)
            continue;
        // With generation 1, rows 0 and 1 count as owned and row 2 is drawn as still to be gained.
        const bool owned = o.generation >= g;
        if (Node* holder = row->getChildByName("NodeTank")) {
            holder->removeAllChildren();
            Node* picture1 = nullptr;
            if (!owned) {
                zvengine::ShaderProgram* blue = Program("Shader_blue", "shader/set_blue.vsh", "shader/set_blue.fsh");
                zvengine::Sprite* body =
                    tank ? ZVFrameSprite("body%d_1a1.png", tankRow->m_nBodyId) : ZVFrameSprite("attach%d_1.png", picture);
                // The weapon is added before the body, so the body is drawn over it.
                if (tank && tankRow->m_nWeaponPic > 0)
                    if (zvengine::Sprite* weapon = ZVFrameSprite("weapon%d_1.png", tankRow->m_nWeaponPic)) {
                        weapon->setProgram(blue);
                        holder->addChild(weapon);
                    }
                if (body) {
                    body->setProgram(blue);
                    holder->addChild(body);
                    // Fewer thresholds than generations: the count shows
                    // against 0.
                    const int need = g < int(o.thresholds->size()) ? (*o.thresholds)[size_t(g)] : 0;
                    char text[32];
                    // Shows the steps collected against those needed: 12 steps and a threshold of
                    // 30 read 12/30.
                    std::snprintf(text, sizeof text, "%d/%d", int(o.block->nStep), need);
                    if (zvengine::Label* label = zvengine::Label::create(text, "", kLabelSize)) {
                        label->enableShadow(kShadowColor, kShadowOffset);
                        // Anchored at its right edge, so a longer count grows to the left and
                        // stays within the corner of the picture.
                        label->setAnchorPoint({1, 0.5f});
                        label->setPosition(body->getContentSize().width - 2, 4);
                        body->addChild(label);
                    }
                    picture1 = body;
                }
            } else if (tank) {
                if (zvTank* view = zvTank::create()) {
                    view->init_data(tankRow, g, false);
                    holder->addChild(view);
                    picture1 = view;
                }
            } else if (zvengine::Sprite* sprite = ZVFrameSprite("attach%d_%d.png", picture, g + 1)) {
                holder->addChild(sprite);
                picture1 = sprite;
            }
            if (picture1)
                picture1->setScale(kPictureScale);
        }

        // All eight slots are hidden first, since a shorter skill list would otherwise leave icons
        // of the previous selection standing.
        for (int s = 0; s < kSkillSlots; ++s) {
            std::snprintf(name, sizeof name, "NodeTankSkill%d", s + 1);
            if (Node* slot = row->getChildByName(name))
                slot->setVisible(false);
        }
        // Only eight skill nodes per row: further entries are not shown.
        for (int s = 0; s < int(o.skills[g].size()) && s < kSkillSlots; ++s) {
            const Table_SkillBase* skill = SkillAt(o, g, s);
            std::snprintf(name, sizeof name, "NodeTankSkill%d", s + 1);
            Node* slot = row->getChildByName(name);
            // A slot whose skill has no table row simply stays hidden.
            if (!skill || !slot)
                continue;
            slot->setVisible(true);
            slot->removeAllChildren();
            zvengine::Sprite* icon = nullptr;
            if (tank)
                icon = ZVEffectSprite::createFromFrameName(ZVFrameName("tankskill%d.png", skill->m_nIcon));
            else
                icon = ZVFrameSprite("tankskill%d.png", skill->m_nIcon);
            if (icon)
                slot->addChild(icon);
            if (zvengine::Sprite* frame = zvengine::Sprite::createWithFrameName("equip_slot5.png")) {
                frame->setScale(kFrameScale);
                slot->addChild(frame);
            }
            // Leaves before the button is made, so a skill of a generation not owned can be seen
            // but not pressed.
            if (!owned) {
                if (icon)
                    icon->setProgram(Program("Shader_gray", "shader/gray.vsh", "shader/gray.fsh"));
                continue;
            }
            // The block keeps the levels of all generations in one array: generation 2, slot 3 is
            // at 2 x 8 + 3 = 19.
            const int level = o.block->skills[g * kSkillSlots + s];
            const int levels = int(skill->m_vValues.size());
            // There is one value per level, so the skill is complete once the level equals the
            // number of values: with 5 values, level 5 shows MAX.
            if (level < levels) {
                // The price of the next level sits at the index of the current one. At level 2
                // with m_vCosts[2] = 300 and 250 junka the fork is shown.
                const bool shortOf = level < int(skill->m_vCosts.size()) && junka < skill->m_vCosts[size_t(level)];
                zvengine::Sprite* mark = zvengine::Sprite::createWithFrameName(shortOf ? "fork_s.png" : "tag_levelup.png");
                if (mark) {
                    if (shortOf)
                        mark->setPosition(18, -18);
                    slot->addChild(mark);
                }
            } else if (zvengine::Label* max = zvengine::Label::create("MAX", "", kMaxSize)) {
                max->setPosition(15, -24);
                max->setTextColor(kGreen);
                max->enableShadow(kShadowColor, kShadowOffset);
                slot->addChild(max);
            }
            zvengine::Button* button = zvengine::Button::create();
            if (!button)
                continue;
            button->loadPictures("null64.png", "null64.png", "", zvengine::PictureSource::Frame);
            // The tag is the same index as in the block's skills array, and selectTankSkill splits
            // it back into generation and slot.
            slot->addChild(button, 0, g * kSkillSlots + s);
            button->setClickListener([this](zvengine::EngineObject* sender) { selectTankSkill(sender); });
        }
    }
}

// Fills the level-up dialog for the pressed skill and decides whether it offers a purchase.
// Nothing is paid or changed in the record here.
void CitySceneUI::selectTankSkill(zvengine::EngineObject* sender)
{
    auto* button = dynamic_cast<Node*>(sender);
    ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (!button || !record || !m_pSkillLevelUpBox)
        return;
    const int index = button->getTag();
    // Undoes the tag: 19 is generation 2 and slot 3. Indexes from 24 on would lie beyond the last
    // generation and are refused.
    const int g = index / kSkillSlots;
    if (index < 0 || g >= kGenerations)
        return;
    m_pSkillLevelUpBox->setVisible(true);
    clearTips();
    Owner o;
    if (!OwnerOf(*record, m_nSelectTankId, o))
        return;
    const Table_SkillBase* skill = SkillAt(o, g, index % kSkillSlots);
    if (!skill)
        return;
    // Records what the dialog is about to show, so that doSkillLevelUp can tell whether the
    // selection has changed since.
    m_nSkillDialogCode = m_nSelectTankId;
    m_nSkillDialogSkill = skill->m_nId;
    const int level = o.block->skills[index];
    const int levels = int(skill->m_vValues.size());
    const int costs = int(skill->m_vCosts.size());
    const int cost = level < costs ? skill->m_vCosts[size_t(level)] : 0;
    Node* root = m_pSkillLevelUpBox->getChildren().empty() ? nullptr : m_pSkillLevelUpBox->getChildren().front();
    if (!root)
        return;
    if (Node* holder = root->getChildByName("Node_SkillIcon")) {
        holder->removeAllChildren();
        if (zvengine::Sprite* icon = ZVFrameSprite("tankskill%d.png", skill->m_nIcon))
            holder->addChild(icon);
        if (zvengine::Sprite* frame = zvengine::Sprite::createWithFrameName("equip_slot5.png")) {
            frame->setScale(kFrameScale);
            holder->addChild(frame);
        }
    }
    char text[256];
    ShowText(DialogText(root, "Txf_Info1"), skill->m_szName);
    std::snprintf(text, sizeof text, "%s: (%d/%d)", ZVChatText(chat_level).c_str(), level, levels);
    zvengine::Text* info2 = DialogText(root, "Txf_Info2");
    ShowText(info2, text);
    // The usual colour is read from the second label, which is not recoloured here, because the
    // third may still be red from an earlier opening.
    const zvengine::Color4B normal = info2 ? info2->getTextColor() : zvengine::Color4B{255, 255, 255, 255};
    if (zvengine::Text* info3 = DialogText(root, "Txf_Info3")) {
        if (level < costs) {
            std::snprintf(text, sizeof text, "%s: %d", ZVChatText(chat_cost).c_str(), cost);
            ShowText(info3, text);
            info3->setTextColor(cost > record->nJunka ? kRed : normal);
        } else {
            ShowText(info3, ZVChatText(chat_no_upgrade));
            info3->setTextColor(normal);
        }
    }
    zvengine::Text* info4 = DialogText(root, "Txf_Info4");
    zvengine::Text* info5 = DialogText(root, "Txf_Info5");
    // An entry outside the list counts as 0, so a level beyond the table cannot read past its end.
    const auto valueText = [&](int chat, int entry) {
        const int value = entry >= 0 && entry < levels ? skill->m_vValues[size_t(entry)] : 0;
        return ZVChatText(chat) + ": " + AttrText(skill->m_nAttrKind, value);
    };
    // At level 0 there is no present value, so the first label shows the coming one and the last
    // label is hidden.
    if (level == 0) {
        ShowText(info4, valueText(chat_next, 0));
        if (info5)
            info5->setVisible(false);
    } else {
        // Level n has its value at index n - 1: at level 3 the dialog shows m_vValues[2] as the
        // present value and m_vValues[3] as the next.
        ShowText(info4, valueText(chat_now, level - 1));
        if (level < levels)
            ShowText(info5, valueText(chat_next, level));
        else if (info5)
            info5->setVisible(false);
    }
    for (const char* name : {"Txf_Info1", "Txf_Info2", "Txf_Info3", "Txf_Info4", "Txf_Info5"})
        if (zvengine::Text* t = DialogText(root, name))
            t->enableShadow(kShadowColor, kShadowOffset);
    // The same limits as in doSkillLevelUp. If they hold, Cancel and OK are shown; if not, a
    // single button that merely closes.
    const bool can = level < levels && level < costs && record->nJunka >= cost;
    struct Btn {
        const char* name;
        int title;
        bool ok;
        bool shown;
    };
    for (const Btn& b : {Btn{"Btn_Cancel", chat_cancel, false, can}, Btn{"Btn_OK", chat_ok, true, can},
                         Btn{"Btn_OKClose", chat_ok, false, !can}}) {
        auto* widget = dynamic_cast<zvengine::Button*>(root->getChildByName(b.name));
        if (!widget)
            continue;
        // Listeners and tag are set again at each opening, because the same buttons serve every
        // skill.
        if (b.ok) {
            widget->setClickListener([this](zvengine::EngineObject* s) { doSkillLevelUp(s); });
            widget->setTag(index);
        } else {
            widget->setClickListener([this](zvengine::EngineObject* s) { closeSkillLevelUpBox(s); });
        }
        widget->setTitleText(ZVChatText(b.title));
        if (zvengine::Label* title = widget->getTitleLabel())
            title->enableShadow(kShadowColor, kShadowOffset);
        widget->setVisible(b.shown);
    }
    PlayEffect(kClickSound);
}

// Raises the skill by one level. Each check comes before the payment, and the display is refreshed
// only after the record holds the new level.
void CitySceneUI::doSkillLevelUp(zvengine::EngineObject* sender)
{
    auto* button = dynamic_cast<zvengine::Button*>(sender);
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    ZV_DB_PlayerBasePk* record = store->m_player.get();
    if (!button || !record)
        return;
    const int index = button->getTag();
    const int g = index / kSkillSlots;
    if (index < 0 || g >= kGenerations)
        return;
    Owner o;
    const Table_SkillBase* skill = OwnerOf(*record, m_nSelectTankId, o) ? SkillAt(o, g, index % kSkillSlots) : nullptr;
    // The selection may have moved on since the dialog opened: only the
    // skill it showed, of a generation owned, is raised.
    if (!skill || m_nSelectTankId != m_nSkillDialogCode || skill->m_nId != m_nSkillDialogSkill || o.generation < g) {
        // The dialog no longer matches the selection, so it is closed with nothing paid.
        closeSkillLevelUpBox(sender);
        return;
    }
    const int level = o.block->skills[index];
    const int costs = int(skill->m_vCosts.size());
    if (level >= costs)
        return;
    const int cost = skill->m_vCosts[size_t(level)];
    if (record->nJunka < cost) {
        if (zvDialogBox* dialog = zvDialogBox::create())
            dialog->init_data2(ZVChatText(chat_no_junka).c_str(), &CitySceneUI::clearTips, 1, kDialogTextSize, this,
                               nullptr);
        return;
    }
    // The new level must have a value of its own: with 5 values, level 4 may rise to 5 but 5 may
    // not go further. Testing this before SubJunka avoids a charge for nothing.
    if (level + 1 > int(skill->m_vValues.size()))
        return;
    record->SubJunka(cost);
    SetJunka(record->nJunka, false);
    o.block->skills[index] = uint16_t(level + 1);
    // Has to follow the write of the new level, since the attributes are worked out from the
    // skills.
    store->UpdateAttrByEquipSkill();
    UploadGarageChange(false);
    openMyTankInfoBox(m_nSelectTankId);
    updateTankSkillBox();
    closeSkillLevelUpBox(sender);
    // The effect needs a running battle scene with a controlled tank; without one the level-up is
    // still complete.
    if (BattleFeild* view = g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr)
        if (BattleTank* tank = view->GetControlTank())
            tank->LevelUpEffect();
}

// Listener of the closing buttons and also the last step of a level-up, so the item selection and
// the tips are reset in both cases.
void CitySceneUI::closeSkillLevelUpBox(zvengine::EngineObject*)
{
    if (m_pSkillLevelUpBox)
        m_pSkillLevelUpBox->setVisible(false);
    m_nSelectItemPos = -1;
    _ClearWeightValue();
    clearTips();
    closeBlockPanel();
    PlayEffect(kClickSound);
}

// One step of the ring of codes (tanks 1..50, then attachments 1000..50000)
// to the next owned one; nothing happens when there is none.
void CitySceneUI::StepSelectedTank(int direction)
{
    ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    if (!record)
        return;
    const int start = m_nSelectTankId;
    int i = RingIndex(start);
    // A code that is not on the ring starts the walk from position 0.
    if (i < 0)
        i = 0;
    for (int n = 0; n < kMaxWalk; ++n) {
        // Adding the ring size keeps the sum from going negative: a step back from 0 gives (0 - 1
        // + 100) % 100 = 99, which is code 50000.
        i = (i + direction + kRing) % kRing;
        const int code = RingCode(i);
        // Back at the start after a full turn means that no other owned code exists.
        if (code == start)
            break;
        // The selection moves along with the walk, so it has to be put back after the loop if
        // nothing is found.
        m_nSelectTankId = code;
        const bool tank = code < kAttachmentUnit;
        const ZV_DB_TankInfo& block = tank ? record->tanks[code - 1] : record->attachments[code / kAttachmentUnit - 1];
        const int generation =
            tank ? record->GetGeneration(code - 1) : record->GetAttachmentGeneration(code / kAttachmentUnit - 1);
        // Owned means at least one step collected and a generation from 0 to 2; other codes are
        // stepped over.
        if (block.nStep == 0 || generation < 0 || generation > 2)
            continue;
        // The item selection belongs to the previous tank, so it is dropped before the new one is
        // shown.
        clearTips();
        m_nSelectItemPos = -1;
        _ClearWeightValue();
        ClearSelectItemPos();
        openMyTankInfoBox(code);
        if (m_pTankSkillUI && m_pTankSkillUI->isVisible())
            updateTankSkillBox();
        PlayEffect(kClickSound);
        return;
    }
    m_nSelectTankId = start;
}

void CitySceneUI::selectTankNext(zvengine::EngineObject*) { StepSelectedTank(1); }
void CitySceneUI::selectTankPre(zvengine::EngineObject*) { StepSelectedTank(-1); }
