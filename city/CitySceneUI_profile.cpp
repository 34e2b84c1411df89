/*
 * Fills one panel from one record, the store's m_viewedPlayer. openPlayerInfoBox first writes
 * either the own data or the passed profile into it, then sets texts and buttons and lets
 * FillProfileGrid rebuild the scroll view of tanks, attachments and achievements. The id left on
 * the panel by KeepPlayerId is what the like and friend buttons read back later, so it has to be
 * renewed on each opening. Requests are sent without waiting for an answer. The signature editor
 * works on the own player record instead and saves on the text field's Detach event.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_social.h"

#include "app/ZVAccountChannel.h"
#include "data/AchieveTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/ServiceListTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "player/ZVLikeKey.h"
#include "sprites/tank/zvTank.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The profile panel: the own profile with the signature editor, or another
// player's (after a look-up) with like, friend request and mail.

using zvengine::EngineObject;
using zvengine::Node;

namespace {

constexpr float kHeadSize = 66;
// The last two decimal digits of a player id choose the main server: 1234507 % 100 gives 7.
constexpr int kServerModulo = 100;
constexpr size_t kSignBytes = 128;
constexpr int kGridColumns = 6;
constexpr float kCellScale = 0.75f;
constexpr float kCellLeft = 44;
constexpr float kCellTop = 64;
constexpr float kTankDrop = 10;
constexpr float kViewScale = 1.25f;
constexpr float kAchieveGap = 200;
constexpr float kAchieveLeft = 10;
constexpr int kAchieveColumns = 3;
// Higher generations are cut to this. Attachment picture names add 1 to it, so their last number
// goes up to 3.
constexpr int kMaxGeneration = 2;
// Lets one int carry both kinds of entry: 7 is tank 7, 7000 is attachment 7. Tank ids have to stay
// below 1000 for the split to hold.
constexpr int kAttachmentCode = 1000;

// The chat texts of the level rows.
constexpr int kLevelChat = 101, kExpChat = 45, kStaminaChat = 46, kCount47Chat = 47, kCount48Chat = 48,
              kLikesChat = 68, kLevelCol2Chat = 315, kLevelCol3Chat = 316, kLevelCol3UnitChat = 370;

struct GridEntry {
    int code; // tank id, or attachment id x 1000
    int generation;
};

// Gives 0 while there is no player record, so a caller that needs a real id has to check the
// record first, as openPlayerInfoBox does.
uint64_t OwnId()
{
    const ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    return record ? record->nGuid : 0;
}

} // namespace

void CitySceneUI::openPlayerInfoBoxOK(EngineObject*) { openPlayerInfoBox(nullptr); }

// A null profile means the own one, converted from the player record; otherwise the passed data is
// shown. Nothing happens without the panel or the own record.
void CitySceneUI::openPlayerInfoBox(ZV_DB_GhstPlayerBasePk* profile)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    if (!m_pPlayerInfoUI || !store->m_player)
        return;
    Node* panel = m_pPlayerInfoUI.get();
    const uint64_t own = OwnId();
    ZV_DB_GhstPlayerBasePk& shown = store->m_viewedPlayer;
    if (profile) {
        // The caller may pass m_viewedPlayer itself; the data is then already in place and needs
        // no copy.
        if (profile != &shown)
            shown = *profile;
        ZV_DB_ActiveMail& mail = store->m_curMail;
        // The current mail takes the shown player as its other side. The own-profile branch leaves
        // the mail untouched.
        mail.nOtherGuid = shown.nGuid;
        zvsocial::PutField(mail.szNickName, sizeof mail.szNickName,
                           zvsocial::FieldText(shown.szNickName, sizeof shown.szNickName + 1), 64);
        zvsocial::PutField(mail.szHeadIcon, sizeof mail.szHeadIcon,
                           zvsocial::FieldText(shown.szHeadIcon, sizeof shown.szHeadIcon), 256);
    } else {
        store->m_player->ToGhstData(shown);
    }
    const uint64_t id = shown.nGuid;
    // Compared by id and not by the null argument, because a look-up can also return the own
    // player. The ghost control is then visible, but its like, friend and mail buttons stay
    // hidden.
    const bool other = id != own;
    if (m_pGhostControl)
        m_pGhostControl->setVisible(profile != nullptr);
    // The key joins both ids, the shown player first. This is the locally stored answer; the
    // request at the end of the method asks the server as well.
    const bool liked = store->IsDianZhan(uint64_t(ZVLikeKey(id, own)));
    zvsocial::SetVisible(m_pGhostControl.get(), "Btn_dianzhan", other && !liked);
    zvsocial::SetVisible(m_pGhostControl.get(), "Btn_jiahaoyou", other && !store->FindFriendByGuid(id));
    zvsocial::SetVisible(m_pGhostControl.get(), "Btn_xiexin", other);
    zvsocial::SetVisible(panel, "Btn_open_editor", profile == nullptr);
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    panel->setVisible(true);
    zvsocial::KeepPlayerId(panel, id);

    // The sprite only marks the place: it is hidden and the head picture is put beside it under
    // the same parent.
    if (Node* mark = panel->getChildByName("Sprite_HeadIcon")) {
        mark->setVisible(false);
        zvsocial::PlaceHeadPicture(mark->getParent(), mark, shown.szHeadIcon, sizeof shown.szHeadIcon,
                                   {kHeadSize, kHeadSize});
    }
    using zvsocial::Format;
    using zvsocial::SetText;
    const std::string name = zvsocial::FieldText(shown.szNickName, sizeof shown.szNickName + 1);
    const Table_ServiceList* server = ServiceListTableManager::GetInstance()->GetMainServerById(int(id % kServerModulo));
    SetText(panel, "Txf_PlayerName", name, true);
    SetText(panel, "Txf_PlayerGuid",
            Format("ID: %lld(%s)", static_cast<long long>(id), server ? server->m_szShowName.c_str() : ""), true);
    SetText(panel, "Txf_Pro1", Format("%s: %d", zvChatText(kLevelChat), shown.nLevel), true);
    SetText(panel, "Txf_Pro2", Format("%s: %d/%d", zvChatText(kExpChat), shown.nExp, shown.GetMaxExp()), true);
    SetText(panel, "Txf_Pro3", Format("%s: %d/%d", zvChatText(kStaminaChat), shown.nTiLi, shown.GetMaxTiLi()), true);
    SetText(panel, "Txf_Pro4", Format("%s: %d", zvChatText(kCount47Chat), shown.nProfileValue47), true);
    SetText(panel, "Txf_Pro5", Format("%s: %d", zvChatText(kCount48Chat), shown.nProfileValue48), true);
    SetText(panel, "Txf_Pro6", Format("%s: %d", zvChatText(kLikesChat), shown.nDianZhan), true);
    // Without a level row the method ends with the panel already open; the last two texts, the
    // grid, the sound and the like request are all skipped.
    const Table_LevelUp* level = LevelUpTableManager::GetInstance()->GetDataById(shown.nLevel);
    if (!level)
        return;
    SetText(panel, "Txf_Pro7", Format("%s: %d", zvChatText(kLevelCol2Chat), level->m_nCost), true);
    SetText(panel, "Txf_Pro8",
            Format("%s: %d (%s)", zvChatText(kLevelCol3Chat), level->m_nFollowerMax, zvChatText(kLevelCol3UnitChat)),
            true);
    FillProfileGrid(shown);
    zvsocial::PlaySound(zvsocial::kOpenSound);
    if (other)
        zvsocial::SendId(ZV_ACC_CHECK_LIKE, id);
}

// Rebuilds the scroll view from nothing: first tanks, then attachments, six to a row, and below
// them the achievement boxes in three columns. Heights are measured down from the inner
// container's top, so larger rows get smaller y values. The passed record has to outlive the
// cells, since their buttons keep a pointer to it.
void CitySceneUI::FillProfileGrid(ZV_DB_GhstPlayerBasePk& shown)
{
    auto* grid = dynamic_cast<zvengine::ScrollView*>(m_pPlayerInfoUI->getChildByName("ScrollView"));
    if (!grid)
        return;
    grid->removeAllChildren();
    grid->setScrollBarEnabled(false);
    std::vector<GridEntry> entries;
    // Ids start at 1 while the arrays start at 0, hence k - 1. An entry counts only if its step is
    // not 0 and the table knows its id.
    for (int k = 1; k <= ZV_DB_GhstPlayerBasePk::kTanks; ++k)
        if (shown.tanks[k - 1].nStep != 0 && TankDataTableManager::GetInstance()->GetDataById(k))
            entries.push_back({k, std::min(shown.GetGeneration(k - 1), kMaxGeneration)});
    for (int k = 1; k <= ZV_DB_GhstPlayerBasePk::kTanks; ++k)
        if (shown.attachments[k - 1].nStep != 0 && UserAttachmentTableManager::GetInstance()->GetDataById(k))
            entries.push_back({k * kAttachmentCode, std::min(shown.GetAttachmentGeneration(k - 1), kMaxGeneration)});
    const float innerHeight = grid->getInnerContainerSize().height;
    float lastY = 0;
    int c = 0;
    for (const GridEntry& e : entries) {
        // The cut above limits only the upper end. A negative generation gets no cell, and as c is
        // not raised it leaves no gap.
        if (e.generation < 0)
            continue;
        zvengine::Sprite* cell = zvengine::Sprite::createWithFrameName("tankgrid.png");
        if (!cell)
            continue;
        const zvengine::Size cs = cell->getContentSize();
        cell->setScale(kCellScale);
        // Whole division gives the row and the remainder the column. With c = 7, an inner height
        // of 600 and a cell of 100 x 100, the row is 1 and the column 1: y = 600 - 64 - 75 = 461
        // and x = 44 + 75 = 119.
        lastY = innerHeight - kCellTop - float(c / kGridColumns) * cs.height * kCellScale;
        cell->setPosition({kCellLeft + float(c % kGridColumns) * cs.width * kCellScale, lastY});
        grid->addChild(cell);
        ++c;
        // Children are placed in the cell's own unscaled size; the cell's 0.75 scale then applies
        // to them too, so a view scaled by 1.25 ends up at about 0.94.
        const zvengine::Vec2 centre{cs.width / 2, cs.height / 2};
        Node* view = nullptr;
        if (e.code < kAttachmentCode) {
            if (zvTank* tank = zvTank::create()) {
                tank->init_data(TankDataTableManager::GetInstance()->GetDataById(e.code), e.generation, false);
                tank->setPosition({centre.x, centre.y - kTankDrop});
                view = tank;
            }
        } else {
            // Two tables are needed: the user attachment names a tank attachment row, and that row
            // holds the picture number. If either is missing, the cell stays without a picture but
            // still gets its button.
            const Table_UserAttachment* user =
                UserAttachmentTableManager::GetInstance()->GetDataById(e.code / kAttachmentCode);
            const Table_TankAttachment* level =
                user ? TankAttachmentTableManager::GetInstance()->GetDataById(user->m_nTankAttachmentId) : nullptr;
            if (level)
                if (zvengine::Sprite* picture = zvengine::Sprite::createWithFrameName(
                        zvsocial::Format("attach%d_%d.png", level->m_nPicture, e.generation + 1))) {
                    picture->setPosition(centre);
                    view = picture;
                }
        }
        if (view) {
            view->setScale(kViewScale);
            cell->addChild(view);
        }
        // Added after the view, so it lies over the picture and takes the click for the whole
        // cell.
        if (zvengine::Button* button =
                zvengine::Button::create("null64.png", "null64.png", "", zvengine::PictureSource::Frame)) {
            button->setPosition(centre);
            // The handler gets only the sender, so the tag carries the entry code and the user
            // data the record it belongs to.
            button->setTag(e.code);
            button->setUserData(&shown);
            button->setClickListener([this](EngineObject* s) { openPlayerTankInfoBoxOK(s); });
            cell->addChild(button);
        }
    }
    // The achievement boxes start 200 points below the last cell.
    const float a = c > 0 ? -kAchieveGap - (innerHeight - lastY) : -kAchieveGap;
    Node* holder = m_pPlayerInfoUI->getChildByName("AchieveText_Tamplate");
    auto* box = holder ? dynamic_cast<zvengine::Widget*>(holder->getChildByName("Panel_Box")) : nullptr;
    if (!box)
        return;
    const zvengine::Size bs = box->getContentSize();
    int l = 0;
    for (const ZV_DB_Achieve& entry : shown.achieve.items) {
        if (entry.nId == 0)
            continue;
        const Table_Achieve* row = AchieveTableManager::GetInstance()->GetDataById(entry.nId);
        // An achievement with no next one is shown only when its flag is 1; one that has a next is
        // shown whatever its flag.
        if (!row || (uint8_t(entry.nGetFlag) != 1 && row->m_nNextId == 0))
            continue;
        zvengine::Widget* clone = box->clone();
        if (!clone)
            continue;
        clone->setVisible(true);
        clone->setPosition({kAchieveLeft + float(l % kAchieveColumns) * bs.width,
                            a + innerHeight - float(l / kAchieveColumns) * bs.height});
        grid->addChild(clone);
        // The clone holds one text per achievement type, and the type picks which of them is
        // switched on and filled.
        const std::string textName = zvsocial::Format("Text_Name%d", row->m_nType);
        zvsocial::SetVisible(clone, textName.c_str(), true);
        zvsocial::SetText(clone, textName.c_str(), zvChatText(row->m_nNameChatId));
        ++l;
    }
}

// Also serves the ranking rows, whose id was stored on the row by KeepPlayerId. A sender without
// an id sends nothing.
void CitySceneUI::_do_look_playerinfo(EngineObject* sender)
{
    uint64_t id = 0;
    if (zvsocial::RowPlayerId(sender, id, false))
        zvsocial::SendId(ZV_ACC_LOOK_PLAYER, id);
}

namespace {

// The shown player's id from the like or friend button: the panel is the
// parent of the button's parent.
bool ProfileIdFromButton(EngineObject* sender, uint64_t& id)
{
    auto* button = dynamic_cast<zvengine::Button*>(sender);
    Node* control = button ? button->getParent() : nullptr;
    Node* panel = control ? control->getParent() : nullptr;
    if (!panel)
        return false;
    // Hidden before the id is read, so one opening of the panel gives at most one request per
    // button; the next opening decides afresh whether it shows.
    button->setVisible(false);
    return zvsocial::RowPlayerId(panel, id, false);
}

} // namespace

void CitySceneUI::_do_ghst_dianzhan(EngineObject* sender)
{
    uint64_t id = 0;
    if (ProfileIdFromButton(sender, id))
        zvsocial::SendId(ZV_ACC_LIKE, id);
}

void CitySceneUI::_do_ghst_addfriend(EngineObject* sender)
{
    uint64_t id = 0;
    if (ProfileIdFromButton(sender, id))
        zvsocial::SendId(ZV_ACC_ADD_FRIEND, id);
}

// Swaps the signature text and the edit button for the input field; savePlayerSignEditor swaps
// them back.
void CitySceneUI::openPlayerSignEditor(EngineObject*)
{
    Node* panel = m_pPlayerInfoUI.get();
    zvsocial::SetVisible(panel, "Btn_open_editor", false);
    zvsocial::SetVisible(panel, "Txf_Desc", false);
    zvsocial::SetVisible(panel, "TextField_Sign", true);
}

// Other text field events are ignored, so the signature is stored and sent once, when editing
// ends, and not on each typed character.
void CitySceneUI::savePlayerSignEditor(EngineObject* field, zvengine::TextFieldEvent event)
{
    if (event != zvengine::TextFieldEvent::Detach)
        return;
    auto* editor = dynamic_cast<zvengine::TextField*>(field);
    // The screen is found by climbing from the field through its parents, without using this. A
    // sender that is no text field leaves city null and ends the method below.
    CitySceneUI* city = nullptr;
    for (Node* n = editor; n && !city; n = n->getParent())
        city = dynamic_cast<CitySceneUI*>(n);
    ZV_DB_PlayerBasePk* record = PlayerDataBase::CreateSingleInstance()->m_player.get();
    // A screen without a parent has been taken out of the scene and is left alone.
    if (!city || !city->getParent() || !city->m_pPlayerInfoUI || !record)
        return;
    Node* panel = city->m_pPlayerInfoUI.get();
    zvsocial::SetVisible(panel, "Btn_open_editor", true);
    zvsocial::SetVisible(panel, "Txf_Desc", true);
    editor->setVisible(false);
    auto& sign = record->szSignature;
    // 128 bytes of text at most; the field's last byte stays 0.
    zvsocial::PutField(sign, kSignBytes, editor->getString(), kSignBytes);
    sign[kSignBytes] = 0;
    // The record already holds the new text here, so the panel shows it without an answer from the
    // server. The packet carries the whole fixed-size field, however short the text is.
    ZuvaPacket pk;
    pk.set_msg_type(ZV_ACC_SAVE_SIGNATURE);
    pk.set(sign, int(sizeof sign));
    zvsocial::SendAccount(pk);
    zvsocial::SetText(panel, "Txf_Desc", zvsocial::FieldText(sign, kSignBytes));
}

void CitySceneUI::closePlayerInfoBox(EngineObject*)
{
    clearTips();
    if (m_pPlayerInfoUI)
        m_pPlayerInfoUI->setVisible(false);
    closeBlockPanel();
    zvsocial::PlaySound(zvsocial::kClickSound);
}
