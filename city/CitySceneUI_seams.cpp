#include "city/CitySceneUI.h"

#include "foundation/zv_seam_log.h"

// Stand-ins of the city screen's panels that are built later: each notes
// its call (and the values that tell callers apart) and does nothing else.
// A panel's own file takes its bodies over and deletes them here.

using zvengine::EngineObject;
using zvengine::Node;
using zvengine::TextFieldEvent;
using zvengine::TouchEventType;

namespace {

// The clicked widget's name tells the bound buttons apart.
const char* SenderName(EngineObject* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getName().c_str() : "";
}

} // namespace

// After-battle boxes.

// Stamina refill and bank.

// Shop.

// Crystal draws.

// Rankings.
void CitySceneUI::openTopBox(EngineObject* sender) { ZVSeamCall("CitySceneUI::openTopBox %s", SenderName(sender)); }

void CitySceneUI::selectTopPageUp(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::selectTopPageUp %s", SenderName(sender));
}

void CitySceneUI::selectTopPageDown(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::selectTopPageDown %s", SenderName(sender));
}

void CitySceneUI::selectTopType(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::selectTopType %s", SenderName(sender));
}

void CitySceneUI::updateTopBox(ZV_DB_TopPlayer*) { ZVSeamCall("CitySceneUI::updateTopBox"); }
void CitySceneUI::closeTopBox(EngineObject* sender) { ZVSeamCall("CitySceneUI::closeTopBox %s", SenderName(sender)); }

// Friends.
void CitySceneUI::openFriendsBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openFriendsBox %s", SenderName(sender));
}

void CitySceneUI::updateFriendsBox() { ZVSeamCall("CitySceneUI::updateFriendsBox"); }

void CitySceneUI::_do_friend_AccpetAdd(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_do_friend_AccpetAdd %s", SenderName(sender));
}

void CitySceneUI::_do_friend_CancelAdd(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_do_friend_CancelAdd %s", SenderName(sender));
}

void CitySceneUI::_do_friend_Remove(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_do_friend_Remove %s", SenderName(sender));
}

void CitySceneUI::_do_friend_RemoveOK(void*) { ZVSeamCall("CitySceneUI::_do_friend_RemoveOK"); }

void CitySceneUI::_do_open_sendmail_fromfriend(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_do_open_sendmail_fromfriend %s", SenderName(sender));
}

void CitySceneUI::closeFriendsBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeFriendsBox %s", SenderName(sender));
}

// Player profiles.
void CitySceneUI::openPlayerInfoBoxOK(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openPlayerInfoBoxOK %s", SenderName(sender));
}

void CitySceneUI::openPlayerInfoBox(ZV_DB_GhstPlayerBasePk*) { ZVSeamCall("CitySceneUI::openPlayerInfoBox"); }

void CitySceneUI::_do_look_playerinfo(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_do_look_playerinfo %s", SenderName(sender));
}

void CitySceneUI::_do_ghst_dianzhan(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_do_ghst_dianzhan %s", SenderName(sender));
}

void CitySceneUI::_do_ghst_addfriend(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_do_ghst_addfriend %s", SenderName(sender));
}

void CitySceneUI::openPlayerSignEditor(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openPlayerSignEditor %s", SenderName(sender));
}

void CitySceneUI::savePlayerSignEditor(EngineObject* field, TextFieldEvent event)
{
    ZVSeamCall("CitySceneUI::savePlayerSignEditor %s %d", SenderName(field), int(event));
}

void CitySceneUI::closePlayerInfoBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closePlayerInfoBox %s", SenderName(sender));
}

// Mail.
void CitySceneUI::openMailBox(EngineObject* sender) { ZVSeamCall("CitySceneUI::openMailBox %s", SenderName(sender)); }
void CitySceneUI::updateMailBox() { ZVSeamCall("CitySceneUI::updateMailBox"); }

void CitySceneUI::openMailDetailBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openMailDetailBox %s", SenderName(sender));
}

void CitySceneUI::checkMailAdDone() { ZVSeamCall("CitySceneUI::checkMailAdDone"); }
void CitySceneUI::openMailDetailBoxById(int index) { ZVSeamCall("CitySceneUI::openMailDetailBoxById %d", index); }

void CitySceneUI::doGetAndDeleteMailDialogBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doGetAndDeleteMailDialogBox %s", SenderName(sender));
}

void CitySceneUI::doDeleteMailDialogBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doDeleteMailDialogBox %s", SenderName(sender));
}

void CitySceneUI::doOpenReSendMailDialogBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doOpenReSendMailDialogBox %s", SenderName(sender));
}

void CitySceneUI::doOpenSendMailDialogBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doOpenSendMailDialogBox %s", SenderName(sender));
}

void CitySceneUI::doSendMailDialogBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doSendMailDialogBox %s", SenderName(sender));
}

void CitySceneUI::closeSendMailDialogBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeSendMailDialogBox %s", SenderName(sender));
}

void CitySceneUI::closeGetMailDialogBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeGetMailDialogBox %s", SenderName(sender));
}

void CitySceneUI::closeActiveMailBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeActiveMailBox %s", SenderName(sender));
}

// Achievements and week gifts.

// Item level-up.

// Gem inlay.

// Decomposing and selling one item.

// Batch selling and decomposing.

// Appraisal and opening gift items.

// Best set and attachment unloading.

// Tank house and buying tanks by fragments.

// Tank skills.
