/*
 * Asks the server for one page of one kind of ranking and shows the rows that come back.
 * m_nTopType and m_nTopPage hold the choice: the select methods change them and then go through
 * openTopBox, which sends the request. updateTopBox later fills the two lists from the rows and
 * uses m_nTopPage again to number the places.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_social.h"

#include "app/ZVAccountChannel.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "foundation/ZuvaPacket.h"
#include "player/ZV_DB_TopPlayer.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <cstdint>

// The ranking panel: one page of 20 places of one of four kinds, asked for
// anew on every opening, page step and kind change.

using zvengine::EngineObject;
using zvengine::Node;

namespace {

// Pages count from 0 inside and from 1 on the panel, so 4 here is shown as 5/5.
constexpr int kLastPage = 4;
constexpr int kPages = kLastPage + 1;
constexpr int kRowsPerList = 10;
constexpr int kOwnPlaceTexts = 3;
constexpr int kKinds = 4;

} // namespace

// Shows the panel at once; the lists keep their former rows until updateTopBox gets new ones.
void CitySceneUI::openTopBox(EngineObject*)
{
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    if (m_pTopUI)
        m_pTopUI->setVisible(true);
    ZuvaPacket pk;
    pk.set_msg_type(ZV_ACC_GET_TOP);
    pk.set_int(m_nTopType);
    pk.set_int(m_nTopPage);
    zvsocial::SendAccount(pk);
}

void CitySceneUI::selectTopPageUp(EngineObject* sender)
{
    // Raises the page number, stopping at the last page. At the limit the same page is simply
    // asked for again.
    m_nTopPage = std::min(m_nTopPage + 1, kLastPage);
    openTopBox(sender);
}

void CitySceneUI::selectTopPageDown(EngineObject* sender)
{
    m_nTopPage = std::max(m_nTopPage - 1, 0);
    openTopBox(sender);
}

void CitySceneUI::selectTopType(EngineObject* sender)
{
    auto* clicked = dynamic_cast<zvengine::Button*>(sender);
    if (!clicked || !m_pTopUI)
        return;
    // The button's number less one is the kind. The chosen button is disabled and the others
    // enabled, so the current kind cannot be clicked twice. The page number stays as it was.
    for (int n = 1; n <= kKinds; ++n) {
        auto* button = dynamic_cast<zvengine::Button*>(
            m_pTopUI->getChildByName(zvsocial::Format("Btn_Type%d", n)));
        if (!button)
            continue;
        const bool chosen = button == clicked;
        if (chosen)
            m_nTopType = n - 1;
        button->setEnabled(!chosen);
    }
    openTopBox(sender);
}

// Expects a full page of kRowsPerPage entries. All widgets are looked up before anything is
// cleared, so if one is missing the old rows stay.
void CitySceneUI::updateTopBox(ZV_DB_TopPlayer* rows)
{
    if (!m_pTopUI || !rows)
        return;
    Node* holder = m_pTopUI->getChildByName("SubNode_Teamplate");
    auto* tmpl = holder ? dynamic_cast<zvengine::Widget*>(holder->getChildByName("Panel_1")) : nullptr;
    zvengine::ListView* lists[2] = {dynamic_cast<zvengine::ListView*>(m_pTopUI->getChildByName("listView1")),
                                    dynamic_cast<zvengine::ListView*>(m_pTopUI->getChildByName("listView2"))};
    if (!tmpl || !lists[0] || !lists[1])
        return;
    tmpl->setVisible(false);
    for (int l = 0; l < 2; ++l) {
        lists[l]->removeAllItems();
        lists[l]->setScrollBarEnabled(false);
    }
    zvsocial::SetText(m_pTopUI.get(), "Txf_page", zvsocial::Format("%d/%d", m_nTopPage + 1, kPages));
    for (int k = 0; k < ZV_DB_TopPlayer::kRowsPerPage; ++k) {
        const ZV_DB_TopPlayer& row = rows[k];
        // An id of 0 marks an empty place. The numbers below come from k, so skipping it does not
        // shift the later ones.
        if (row.nGuid == 0)
            continue;
        zvengine::Widget* item = tmpl->clone();
        if (!item)
            continue;
        // The low half in the tag as before; the whole id beside it, so
        // the look-up asks for this very player.
        zvsocial::KeepPlayerId(item, row.nGuid);
        // The template was hidden above, so its copy has to be shown explicitly.
        item->setVisible(true);
        item->setTouchEnabled(true);
        item->setClickListener([this](EngineObject* s) { _do_look_playerinfo(s); });
        // Entries 0 to 9 go to the first list, the rest to the second.
        lists[k < kRowsPerList ? 0 : 1]->pushBackItem(item);
        // On page index 2 with 20 rows to a page, k = 4 gives place 2 * 20 + 4 + 1 = 45.
        const int place = m_nTopPage * ZV_DB_TopPlayer::kRowsPerPage + k + 1;
        // The first three places have a text of their own; from the fourth on they share
        // Text_top4.
        const std::string placeName =
            place <= kOwnPlaceTexts ? zvsocial::Format("Text_top%d", place) : std::string("Text_top4");
        zvsocial::SetVisible(item, placeName.c_str(), true);
        zvsocial::SetText(item, placeName.c_str(), zvsocial::Format("%d", place));
        zvsocial::SetText(item->getChildByName("Panel_Nickname"), "Text_Nickname",
                          zvsocial::FieldText(row.szNickName, sizeof row.szNickName));
        zvsocial::SetText(item, "Text_Score", zvsocial::Format("%d", row.nScore));
        if (Node* icon = item->getChildByName("Image_Icon")) {
            // The icon only lends its place and size to the head picture.
            icon->setVisible(false);
            zvsocial::PlaceHeadPicture(item, icon, row.szHeadIcon, sizeof row.szHeadIcon, icon->getContentSize());
        }
    }
}

// Kind and page are kept, so the next opening asks for the same page.
void CitySceneUI::closeTopBox(EngineObject*)
{
    clearTips();
    if (m_pTopUI)
        m_pTopUI->setVisible(false);
    closeBlockPanel();
    zvsocial::PlaySound(zvsocial::kClickSound);
}
