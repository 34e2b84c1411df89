/*
 * Fills one row per stored friend and wires the row's buttons to handlers that send a request
 * naming that friend. The player id is the link between the two halves: updateFriendsBox keeps it
 * on each button, and the handlers read it back from the sender, so they don't depend on the row's
 * position in the list. The handlers send and leave the stored list and the rows as they are; the
 * panel changes when updateFriendsBox runs again. Removing takes one step more, a dialog whose
 * confirmation does the sending.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_social.h"

#include "app/ZVAccountChannel.h"
#include "engine/core/ActionKinds.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "player/PlayerDataBase.h"
#include "ui/zvDialogBox.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdint>

// The friends panel: the stored friend list (asked for at most once per
// 10 s), with accept, refuse, remove, mail and look-up per row.

using zvengine::EngineObject;
using zvengine::Node;

namespace {

// The online image needs exactly this value, while the look-up button accepts any nonzero nOnline.
// An accepted friend with nOnline 1 therefore has the button but not the image.
constexpr uint8_t kOnline = 2;
constexpr int kAcceptedChat = 344;
constexpr int kWaitingChat = 345;
constexpr int kRemoveChat = 346;
constexpr int kLevelChat = 101;

// The row's buttons by state, with their handlers.
struct RowButton {
    const char* name;
    void (CitySceneUI::*handler)(EngineObject*);
};

} // namespace

void CitySceneUI::openFriendsBox(EngineObject*)
{
    zvsocial::OpenListPanel(this, m_pFriendsUI.get(), action_friend_throttle, ZV_ACC_GET_FRIENDS,
                            &CitySceneUI::updateFriendsBox, tag_friends, PlayerDataBase::m_settingdata.bNewFriend);
}

void CitySceneUI::updateFriendsBox()
{
    const zvsocial::RowFill fill = zvsocial::StartRowFill(m_pFriendsUI.get(), "ListView", "SubNode_Template", "Panel_1");
    if (!fill.list)
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    for (const ZV_DB_Friend& f : store->m_friends) {
        // Tested before AddRow, so that an entry without a player id leaves no blank row behind.
        if (f.nGuid == 0)
            continue;
        zvengine::Widget* row = fill.AddRow();
        if (!row)
            continue;
        if (Node* icon = row->getChildByName("Image_Icon")) {
            // The template's icon is only a placeholder: it is hidden, and its size is handed on
            // for the picture.
            icon->setVisible(false);
            zvsocial::PlaceHeadPicture(row, icon, f.szHeadIcon, sizeof f.szHeadIcon, icon->getContentSize());
        }
        const bool accepted = f.nAccepted != 0;
        // The name field runs on into the byte after it (33 bytes).
        const std::string name = zvsocial::FieldText(f.szNickName, sizeof f.szNickName + 1);
        zvsocial::SetText(row, "Text_Nickname",
                          accepted ? zvsocial::Format("%s:%s", zvChatText(kAcceptedChat), name.c_str())
                                   : zvsocial::Format("%s %s", name.c_str(), zvChatText(kWaitingChat)));
        zvsocial::SetVisible(row, "Image_OnLine", f.nOnline == kOnline);
        zvsocial::SetText(row, "Text_Level", zvsocial::Format("%s:%d", zvChatText(kLevelChat), f.nLevel));
        // The order matters, because the visibility rule below goes by index: 0 and 1 are for
        // requests, 2 and 3 for friends, 4 for friends with a nonzero nOnline.
        const RowButton buttons[] = {
            {"Button_Agree", &CitySceneUI::_do_friend_AccpetAdd},
            {"Button_Cancel", &CitySceneUI::_do_friend_CancelAdd},
            {"Button_Remove", &CitySceneUI::_do_friend_Remove},
            {"Button_SendMail", &CitySceneUI::_do_open_sendmail_fromfriend},
            {"Button_Look", &CitySceneUI::_do_look_playerinfo},
        };
        for (size_t b = 0; b < std::size(buttons); ++b) {
            auto* button = dynamic_cast<zvengine::Button*>(row->getChildByName(buttons[b].name));
            if (!button)
                continue;
            // Copied out because the table is gone when this method returns, long before a click.
            auto handler = buttons[b].handler;
            button->setClickListener([this, handler](EngineObject* s) { (this->*handler)(s); });
            zvsocial::KeepPlayerId(button, f.nGuid);
            // An accepted friend with nOnline 0 gets remove and mail only; a waiting one gets
            // agree and cancel only, whatever nOnline is.
            const bool visible = b < 2 ? !accepted : b < 4 ? accepted : accepted && f.nOnline != 0;
            button->setVisible(visible);
        }
    }
}

void CitySceneUI::_do_friend_AccpetAdd(EngineObject* sender)
{
    uint64_t id = 0;
    if (zvsocial::RowPlayerId(sender, id))
        zvsocial::SendId(ZV_ACC_ACCEPT_FRIEND, id);
}

void CitySceneUI::_do_friend_CancelAdd(EngineObject* sender)
{
    uint64_t id = 0;
    if (zvsocial::RowPlayerId(sender, id))
        zvsocial::SendId(ZV_ACC_REFUSE_FRIEND, id);
}

void CitySceneUI::_do_friend_Remove(EngineObject* sender)
{
    auto* button = dynamic_cast<zvengine::Button*>(sender);
    if (!button)
        return;
    zvDialogBox* dialog = zvDialogBox::create();
    if (!dialog)
        return;
    // The dialog holds the button until it is answered.
    zvengine::RefPtr<zvengine::Button> held = button;
    // The callback captures the button but not the layer, which works only while
    // _do_friend_RemoveOK is static.
    dialog->init_data_cpp11(
        zvChatText(kRemoveChat), [held](void*) { _do_friend_RemoveOK(held.get()); }, zvDialogBox::kTwoButtons,
        int(zvDialogBox::kTextSize), nullptr);
}

void CitySceneUI::_do_friend_RemoveOK(void* button)
{
    // The pointer must have gone in as a Button*, since the cast back from void* adjusts nothing.
    uint64_t id = 0;
    if (zvsocial::RowPlayerId(static_cast<zvengine::Button*>(button), id))
        zvsocial::SendId(ZV_ACC_REMOVE_FRIEND, id);
}

void CitySceneUI::closeFriendsBox(EngineObject*)
{
    // Tips and the block panel are closed even when there is no friends panel to hide.
    clearTips();
    if (m_pFriendsUI)
        m_pFriendsUI->setVisible(false);
    closeBlockPanel();
    zvsocial::PlaySound(zvsocial::kClickSound);
}
