/*
 * Shows the stored mails as a list, opens one in a reader and sends new ones from an editor. A
 * list row carries its index in the store's mail array as its tag; tapping it opens the reader at
 * once or after an advert, and the reader copies that mail into the store's current mail.
 * Deleting, replying and sending then work on this copy, not on the list, so it must be filled
 * before the editor or the delete buttons are used. Server requests go out without waiting here
 * for a reply.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_social.h"

#include "app/ZVAccountChannel.h"
#include "app/ZVDeviceSDKCom.h"
#include "battle/scene/BattleFeildScene.h"
#include "data/ActiveMailTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "foundation/ZuvaPacket.h"
#include "foundation/zv_datetime.h"
#include "foundation/zv_text.h"
#include "player/PlayerDataBase.h"
#include "ui/zvDialogBox.h"
#include "ui/zvItem.h"
#include "ui/zvWidgetHelpers.h"

#include <cstring>

// The mail panels: the list (asked for at most once per 10 s), the reader
// with its rewards, and the editor. Mail record fields by offset: 0 the
// mail id (`nGuid`), 8 the sender id (`nMailId`; a game mail's active-mail
// row id up to 999), 16 the receiver id (`nOtherGuid`).

using zvengine::EngineObject;
using zvengine::Node;

namespace {

constexpr double kAdvertPollSeconds = 0.1;
constexpr uint64_t kLastGameSender = 999;
constexpr int kMails = 50;
constexpr int kTitleChars = 12;
constexpr int kContentChars = 8;
constexpr float kListIconScale = 0.3f;
constexpr float kListIconShift = 16;
constexpr float kReaderIconScale = 0.86f;
constexpr float kMailPicture = 44;
constexpr float kTextWrapWidth = 450;
constexpr int kBagFullChat = 168;
constexpr size_t kMailTextField = 256;
// A mail's text keeps its terminating zero inside the field.
constexpr size_t kMailTextBytes = kMailTextField - 1;
constexpr int kAdvertKindMail = 1;

// Senders 0 to 999 count as the game: 999 still does, 1000 is a player. An empty record with
// sender 0 would pass too, so updateMailBox tests IsUsed first.
bool IsGameMail(const ZV_DB_ActiveMail& m) { return m.nMailId <= kLastGameSender; }

// Null for a player's mail, and possibly for a game mail whose id has no table row, so callers
// test the result. The cast to int cannot cut the id, which is at most 999 here.
const Table_ActiveMail* GameMailRow(const ZV_DB_ActiveMail& m)
{
    return IsGameMail(m) ? ActiveMailTableManager::GetInstance()->GetDataById(int(m.nMailId)) : nullptr;
}

void ShowFrame(Node* node, const std::string& frame)
{
    if (auto* image = dynamic_cast<zvengine::ImageView*>(node))
        image->loadPicture(frame, zvengine::PictureSource::Frame);
    else if (auto* sprite = dynamic_cast<zvengine::Sprite*>(node))
        sprite->setFrame(frame);
}

// The city layer is expected to sit directly under the battle scene; under another parent this
// gives null and the panels show no reward icons.
BattleFeildScene* Scene(Node* layer) { return dynamic_cast<BattleFeildScene*>(layer->getParent()); }

} // namespace

void CitySceneUI::openMailBox(EngineObject*)
{
    zvsocial::OpenListPanel(this, m_pActiveMailUI.get(), action_mail_throttle, ZV_ACC_GET_MAILS,
                            &CitySceneUI::updateMailBox, tag_mail, PlayerDataBase::m_settingdata.bNewMail);
}

void CitySceneUI::updateMailBox()
{
    const zvsocial::RowFill fill =
        zvsocial::StartRowFill(m_pActiveMailUI.get(), "ListScrollView", "MailBarTemplate", "btn_mail_bk");
    if (!fill.list)
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    BattleFeildScene* scene = Scene(this);
    // Empty slots are skipped, so a row's place in the list and its slot can differ: with slots 0
    // and 2 in use, the second row gets tag 2. openMailDetailBox reads that tag back as the index.
    for (int i = 0; i < kMails; ++i) {
        const ZV_DB_ActiveMail& m = store->m_mails[i];
        if (!m.IsUsed())
            continue;
        zvengine::Widget* row = fill.AddRow();
        if (!row)
            continue;
        row->setTag(i);
        row->setTouchEnabled(true);
        row->setClickListener([this](EngineObject* s) { openMailDetailBox(s); });
        const bool game = IsGameMail(m);
        char cut[kZVDianDstSize];
        SetStrDianDianDian(zvsocial::FieldText(m.szNickName, sizeof m.szNickName).c_str(), cut, kTitleChars);
        // The title is copied out of cut here, because the same buffer is filled again below with
        // the shortened content. A player's title starts with four tabs, a game mail's does not.
        zvsocial::SetText(row, "Text_Title", game ? std::string(cut) : "\t\t\t\t" + std::string(cut));
        char when[64] = {};
        ZVGetDateTimeStr(m.nSendTime, when);
        zvsocial::SetText(row, "Text_DateTime", when);
        SetStrDianDianDian(zvsocial::FieldText(m.szText, sizeof m.szText).c_str(), cut, kContentChars);
        zvsocial::SetText(row, "Txf_Content", cut);
        Node* icon = row->getChildByName("Icon");
        if (icon)
            icon->setVisible(false);
        row->removeChildByName(zvsocial::kHeadIconName);
        Node* picture = row->getChildByName("Image_2");
        if (game) {
            if (const Table_ActiveMail* t = GameMailRow(m))
                ShowFrame(picture, t->m_szText3 + ".png");
        } else {
            // openMailDetailBoxById sets nState to 1, so a mail read there changes its picture at
            // the next rebuild.
            ShowFrame(picture, m.nState ? "sp_mail_op.png" : "sp_mail.png");
            if (icon)
                zvsocial::PlaceHeadPicture(row, icon, m.szHeadIcon, sizeof m.szHeadIcon, icon->getContentSize());
        }
        Node* rewards = row->getChildByName("Txf_Reward");
        if (!rewards)
            continue;
        rewards->setVisible(m.GetRewardNum() > 0);
        for (int k = 1; k <= ZV_DB_ActiveMail::kRewards; ++k) {
            Node* slot = rewards->getChildByName(zvsocial::Format("item%d", k));
            // The placeholder is hidden but still gives the place for its reward icon: at x 100
            // the icon goes to x 84. A reward of type 0 or less leaves the place empty.
            if (slot)
                slot->setVisible(false);
            const ZV_RewardBase& r = m.rewards[k - 1];
            if (r.type <= 0 || !scene)
                continue;
            if (zvItem* item = scene->createRewardItemBox(rewards, r.type, r.value, -1, 0, true)) {
                item->setScale(kListIconScale);
                if (slot)
                    item->setPosition(slot->getPosition() - zvengine::Vec2{kListIconShift, 0});
            }
        }
    }
}

void CitySceneUI::openMailDetailBox(EngineObject* sender)
{
    auto* row = dynamic_cast<zvengine::Widget*>(sender);
    if (!row)
        return;
    const int index = row->getTag();
    if (index < 0 || index >= kMails)
        return;
    const ZV_DB_ActiveMail& m = PlayerDataBase::CreateSingleInstance()->m_mails[index];
    const Table_ActiveMail* t = GameMailRow(m);
    // Only a game mail whose table row names an advert takes the advert path; the others open at
    // once.
    if (!t || t->m_nAdvertId == 0) {
        openMailDetailBoxById(index);
        return;
    }
    // The index is reset before the advert starts, so that a result left from an earlier advert
    // cannot open a mail. The poll then waits until it is 0 or more.
    m_nAdMailIndex = -1;
    ZVDeviceSDKCom::doGuangGao(kAdvertKindMail, t->m_nAdvertId, index);
    stopActionByTag(action_advert_poll);
    auto* poll = zvengine::RepeatForeverAction::create(zvengine::SequenceAction::create(
        {zvengine::DelayAction::create(kAdvertPollSeconds), zvengine::CallbackAction::create([this] { checkMailAdDone(); })}));
    poll->setTag(action_advert_poll);
    runAction(poll);
}

void CitySceneUI::checkMailAdDone()
{
    if (m_nAdMailIndex < 0)
        return;
    const int index = m_nAdMailIndex;
    // Cleared, and the poll stopped, before the reader opens, so one finished advert opens one
    // mail; the index is kept in a local because the member is already -1.
    m_nAdMailIndex = -1;
    stopActionByTag(action_advert_poll);
    openMailDetailBoxById(index);
}

void CitySceneUI::openMailDetailBoxById(int index)
{
    if (index < 0 || index >= kMails || !m_pGetMailBox)
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    m_pGetMailBox->setVisible(true);
    Node* box = m_pGetMailBox->getChildByName("dlgbk_1");
    if (!box)
        return;
    box->removeChildByName(zvsocial::kHeadIconName);
    const ZV_DB_ActiveMail& m = store->m_mails[index];
    // The copy is what the reply and delete buttons use, and it stays as it is if the list's slot
    // is later refilled.
    store->m_curMail = m;
    Node* picture = box->getChildByName("Image_4");
    // Sized before use: the head picture of a player's mail takes its size from this node, while a
    // game mail's node is sized again after its new frame is loaded.
    if (picture)
        picture->setContentSize({kMailPicture, kMailPicture});
    if (!IsGameMail(m)) {
        if (picture) {
            picture->setVisible(false);
            zvsocial::PlaceHeadPicture(box, picture, m.szHeadIcon, sizeof m.szHeadIcon, picture->getContentSize());
        }
        zvsocial::SetVisible(box, "Btn_Ret", true);
    } else {
        if (picture) {
            picture->setVisible(true);
            if (const Table_ActiveMail* t = GameMailRow(m))
                ShowFrame(picture, t->m_szText3 + ".png");
            picture->setContentSize({kMailPicture, kMailPicture});
        }
        zvsocial::SetVisible(box, "Btn_Ret", false);
    }
    const int n = m.GetRewardNum();
    zvsocial::SetVisible(box, "Btn_Delete", n < 1);
    zvsocial::SetVisible(box, "Btn_DeleteAnGet", n >= 1);
    zvsocial::SetText(box, "Txf_Info1", zvsocial::FieldText(m.szNickName, sizeof m.szNickName), true);
    zvsocial::SetText(box, "Txf_Info2", zvsocial::FieldText(m.szText, sizeof m.szText), true);
    if (auto* text = dynamic_cast<zvengine::Text*>(box->getChildByName("Txf_Info2")))
        text->setTextArea({kTextWrapWidth, 0});
    BattleFeildScene* scene = Scene(this);
    for (int k = 1; k <= ZV_DB_ActiveMail::kRewards; ++k) {
        Node* slot = box->getChildByName(zvsocial::Format("ImageItem%d", k));
        if (!slot)
            continue;
        slot->removeAllChildren();
        const ZV_RewardBase& r = m.rewards[k - 1];
        if (r.type == 0 || !scene)
            continue;
        if (zvItem* item = scene->createRewardItemBox(slot, r.type, r.value, -1, 0, false)) {
            const zvengine::Size size = slot->getContentSize();
            // Moved by half the slot's size from where the item was created: in a slot of 80 by 80
            // it shifts by 40 and 40.
            item->setPosition(item->getPosition() + zvengine::Vec2{size.width / 2, size.height / 2});
            item->setScale(kReaderIconScale);
        }
    }
    zvsocial::PlaySound(zvsocial::kClickSound);
    zvsocial::SendId(ZV_ACC_READ_MAIL, m.nGuid);
    // Marked as read here too, so the list shows it without waiting for the server. The mail is
    // found by its id, and nothing is marked if the id is not there.
    if (ZV_DB_ActiveMail* stored = store->FindActiveMailByGuid(m.nGuid))
        stored->nState = 1;
}

namespace {

// A zero mail id is what the delete handlers take as no open mail, and a zero receiver is what
// stops a send.
void ClearCurMail(ZV_DB_ActiveMail& mail) { std::memset(&mail, 0, sizeof mail); }

// Asks the server to delete the open mail, closes the reader and forgets
// the mail.
void DeleteOpenMail(CitySceneUI* self, ZV_DB_ActiveMail& cur)
{
    // The id must be sent before ClearCurMail, which zeroes it through the same reference.
    zvsocial::SendId(ZV_ACC_DELETE_MAIL, cur.nGuid);
    if (self->m_pGetMailBox)
        self->m_pGetMailBox->setVisible(false);
    self->closeBlockPanel();
    ClearCurMail(cur);
}

} // namespace

void CitySceneUI::doGetAndDeleteMailDialogBox(EngineObject*)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    ZV_DB_ActiveMail& cur = store->m_curMail;
    if (cur.nGuid == 0 || !store->m_player)
        return;
    // Room is checked for the mail's own rewards that take a bag slot (an
    // item or an equipment); a mail without a table row may be taken too.
    int need = 0;
    // Each matching reward adds 1 whatever its value: types 2, 3 and 1 give a need of 2.
    for (const ZV_RewardBase& r : cur.rewards)
        need += r.type == 2 || r.type == 3;
    if (store->m_player->GetBagItemEmptyCount() < need) {
        if (zvDialogBox* dialog = zvDialogBox::create())
            dialog->init_data2(zvChatText(kBagFullChat), nullptr, 1, int(zvDialogBox::kTextSize), nullptr, nullptr);
        zvsocial::PlaySound(zvsocial::kClickSound);
        return;
    }
    DeleteOpenMail(this, cur);
}

void CitySceneUI::doDeleteMailDialogBox(EngineObject*)
{
    ZV_DB_ActiveMail& cur = PlayerDataBase::CreateSingleInstance()->m_curMail;
    if (cur.nGuid == 0)
        return;
    DeleteOpenMail(this, cur);
}

void CitySceneUI::doOpenReSendMailDialogBox(EngineObject* sender)
{
    ZV_DB_ActiveMail& cur = PlayerDataBase::CreateSingleInstance()->m_curMail;
    // The reader's mail came from nMailId to the player; after the swap nOtherGuid, the field a
    // send reads, holds the former sender. The stored mail in the list is not changed, since cur
    // is the copy.
    std::swap(cur.nMailId, cur.nOtherGuid);
    doOpenSendMailDialogBox(sender);
}

void CitySceneUI::_do_open_sendmail_fromfriend(EngineObject* sender)
{
    uint64_t id = 0;
    if (!zvsocial::RowPlayerId(sender, id))
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const ZV_DB_Friend* f = store->FindFriendByGuid(id);
    if (!f)
        return;
    ZV_DB_ActiveMail& cur = store->m_curMail;
    // Cleared first so that no text, reward or id of a mail read earlier stays in the record; a
    // send needs the receiver id, and the editor shows the name and picture.
    ClearCurMail(cur);
    cur.nOtherGuid = id;
    zvsocial::PutField(cur.szHeadIcon, sizeof cur.szHeadIcon, zvsocial::FieldText(f->szHeadIcon, sizeof f->szHeadIcon),
                       sizeof cur.szHeadIcon);
    zvsocial::PutField(cur.szNickName, sizeof cur.szNickName,
                       zvsocial::FieldText(f->szNickName, sizeof f->szNickName + 1), sizeof cur.szNickName);
    doOpenSendMailDialogBox(sender);
}

void CitySceneUI::doOpenSendMailDialogBox(EngineObject*)
{
    if (!m_pSendMailBox)
        return;
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    m_pSendMailBox->setVisible(true);
    const ZV_DB_ActiveMail& cur = PlayerDataBase::CreateSingleInstance()->m_curMail;
    Node* box = m_pSendMailBox->getChildByName("dlgbk_1");
    zvsocial::SetText(box, "Txf_Info1", zvsocial::FieldText(cur.szNickName, sizeof cur.szNickName));
    Node* picture = box ? box->getChildByName("Image_4") : nullptr;
    if (picture) {
        picture->setContentSize({kMailPicture, kMailPicture});
        picture->setVisible(false);
    }
    zvsocial::PlaceHeadPicture(m_pSendMailBox.get(), picture, cur.szHeadIcon, sizeof cur.szHeadIcon,
                               {kMailPicture, kMailPicture});
    zvsocial::PlaySound(zvsocial::kOpenSound);
}

void CitySceneUI::doSendMailDialogBox(EngineObject*)
{
    const ZV_DB_ActiveMail& cur = PlayerDataBase::CreateSingleInstance()->m_curMail;
    Node* box = m_pSendMailBox ? m_pSendMailBox->getChildByName("dlgbk_1") : nullptr;
    auto* field = box ? dynamic_cast<zvengine::TextField*>(box->getChildByName("TextField")) : nullptr;
    if (cur.nOtherGuid == 0 || !field || field->getString().empty())
        return;
    char text[kMailTextField];
    zvsocial::PutField(text, sizeof text, field->getString(), kMailTextBytes);
    ZuvaPacket pk;
    pk.set_msg_type(ZV_ACC_SEND_MAIL);
    pk.set_uint64(cur.nOtherGuid);
    // The whole 256-byte field goes out whatever the text's length; PutField gets a limit of 255
    // bytes.
    pk.set(text, int(sizeof text));
    zvsocial::SendAccount(pk);
    // Emptied so the next mail starts blank. closeSendMailDialogBox does not do this, so a
    // cancelled draft stays in the field.
    field->setString("");
    m_pSendMailBox->setVisible(false);
    closeBlockPanel();
}

void CitySceneUI::closeSendMailDialogBox(EngineObject*)
{
    if (m_pSendMailBox)
        m_pSendMailBox->setVisible(false);
    closeBlockPanel();
    zvsocial::PlaySound(zvsocial::kClickSound);
}

void CitySceneUI::closeGetMailDialogBox(EngineObject*)
{
    if (m_pGetMailBox)
        m_pGetMailBox->setVisible(false);
    updateMailBox();
    zvsocial::PlaySound(zvsocial::kClickSound);
}

void CitySceneUI::closeActiveMailBox(EngineObject*)
{
    clearTips();
    if (m_pActiveMailUI)
        m_pActiveMailUI->setVisible(false);
    closeBlockPanel();
    zvsocial::PlaySound(zvsocial::kClickSound);
}
