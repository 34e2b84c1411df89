/*
 * Scanning for LAN hosts, listing them in a fixed set of rows and handing a chosen one to the
 * battle scene is done here. Binding comes first and wires the buttons to their handlers; a
 * refresh then empties the rows and sends a probe, and each host reported back takes a free row.
 * Choosing a row reveals the join button, and joining writes the host into the player store before
 * the scene is told to switch. A row's visibility marks it as taken, and lanHosts holds the
 * address and name behind it.
 */
#include "battle/hud/zvSettingBox.h"

#include "app/LANCScaner.h"
#include "app/zv_texts.h"
#include "battle/scene/BattleFeildScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "ui/zvCom.h"

#include <cstdio>
#include <cstring>

using namespace zvengine;

// The LAN page: scanning, the host rows and preparing a join.

namespace {

// Rows are white after a clear; once one is chosen it turns blue and the others black.
constexpr Color3B kRowWhite{255, 255, 255};
constexpr Color3B kRowBlack{0, 0, 0};
constexpr Color3B kRowChosen{100, 100, 255};
constexpr int kOpenLanText = 40, kOpenBiText = 41;
constexpr const char* kOkSound = "audio/effect/ok%s";
constexpr const char* kClickSound = "audio/effect/move_click%s";

// The extension fills the format's %s, so kOkSound becomes "audio/effect/ok.mp3".
void PlaySound(const char* format)
{
    char path[64];
    std::snprintf(path, sizeof path, format, ".mp3");
    zvCom::playAudio(path, false, PlayerDataBase::GetEffectVolume());
}

} // namespace

void zvSettingBox::BindLan()
{
    // Both early exits before bLanBound is set leave the page unbound, so a later call can still
    // bind it.
    if (bLanBound || !pNodeMain)
        return;
    BattleFeildScene* scene = g_pBattleFeildScene;
    if (!scene || scene->GetSettingBox() != this)
        return;
    auto* openLan = dynamic_cast<Button*>(pNodeMain->getChildByName("btn_open_lan"));
    // Without a city layer the open button is hidden, which closes this way into the LAN page.
    if (!scene->GetCityScene()) {
        if (openLan)
            openLan->setVisible(false);
        return;
    }
    bLanBound = true;
    using Handler = void (zvSettingBox::*)(EngineObject*);
    // Yields null when the page is absent or the named child is not a Button, so a layout lacking
    // a control only loses that control. The listener keeps a plain pointer to this box, which
    // must therefore outlive any click.
    auto bind = [this](Node* page, const char* name, Handler handler) -> Button* {
        auto* b = page ? dynamic_cast<Button*>(page->getChildByName(name)) : nullptr;
        if (b)
            b->setClickListener([this, handler](EngineObject* sender) { (this->*handler)(sender); });
        return b;
    };
    if (Button* b = bind(pNodeMain.get(), "btn_open_lan", &zvSettingBox::openLANBox)) {
        b->setTitleText(ZVChatText(kOpenLanText));
        b->setVisible(true);
    }
    // Bound and titled like the LAN button, but kept hidden.
    if (Button* b = bind(pNodeMain.get(), "btn_open_bi", &zvSettingBox::openBIBox)) {
        b->setTitleText(ZVChatText(kOpenBiText));
        b->setVisible(false);
    }
    pBtnLanFresh = bind(pNodeLAN.get(), "Btn_LAN_Fresh", &zvSettingBox::startNetFreshLANHosts);
    pBtnLanJoin = bind(pNodeLAN.get(), "Btn_LAN_Join", &zvSettingBox::startNetJoinCallback);
    bind(pNodeLAN.get(), "Btn_LAN_Back", &zvSettingBox::startBackToMain);
    if (pNodeLAN)
        pEnemyCheck = dynamic_cast<CheckBox*>(pNodeLAN->getChildByName("cb_enemy"));
    // Must follow the binding of pBtnLanJoin, because clearing also hides that button.
    ClearObjectToLANList();
    bind(pNodeBI.get(), "Btn_BI_Fresh", &zvSettingBox::startBIShowCallback);
    bind(pNodeBI.get(), "Btn_BI_Back", &zvSettingBox::startBackToMain);
}

// Null past the last item is what ends the loops over the rows.
Widget* zvSettingBox::Row(int i) const
{
    return pLanList && i >= 0 && size_t(i) < pLanList->getItemCount() ? pLanList->getItem(size_t(i)) : nullptr;
}

// Drops the selection and the join button along with the rows, so no join can refer to a host that
// is no longer listed.
void zvSettingBox::ClearObjectToLANList()
{
    pSelectedRow.reset();
    if (pBtnLanJoin)
        pBtnLanJoin->setVisible(false);
    for (int i = 0; Row(i); ++i) {
        Widget* row = Row(i);
        row->setVisible(false);
        if (auto* b = dynamic_cast<Button*>(row)) {
            b->setTitleText("");
            b->setColor(kRowWhite);
        }
    }
    lanHosts = {};
}

// With rows 0 and 1 showing, the next host goes to row 2 and lanHosts[2]. When no row is free the
// host is dropped without notice, and a repeated address takes another row.
void zvSettingBox::addObjectToLANList(const std::string& address, const std::string& name)
{
    for (int i = 0; Row(i) && i < kLanRows; ++i) {
        auto* b = dynamic_cast<Button*>(Row(i));
        if (!b || b->isVisible())
            continue;
        b->setTitleText(address + "   " + name);
        b->setVisible(true);
        lanHosts[size_t(i)] = {address, name};
        return;
    }
}

std::vector<std::pair<std::string, std::string>> zvSettingBox::GetLANList() const
{
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; Row(i) && i < kLanRows; ++i)
        if (Row(i)->isVisible())
            out.push_back(lanHosts[size_t(i)]);
    return out;
}

bool zvSettingBox::IsEenemyJoin() const
{
    return pEnemyCheck && pEnemyCheck->isSelected();
}

void zvSettingBox::openLANBox(EngineObject*)
{
    if (pNodeMain)
        pNodeMain->setVisible(false);
    if (pNodeLAN)
        pNodeLAN->setVisible(true);
}

void zvSettingBox::openBIBox(EngineObject*)
{
    if (pNodeMain)
        pNodeMain->setVisible(false);
    if (pNodeBI)
        pNodeBI->setVisible(true);
}

void zvSettingBox::startBackToMain(EngineObject*)
{
    if (pNodeMain)
        pNodeMain->setVisible(true);
    if (pNodeLAN)
        pNodeLAN->setVisible(false);
    if (pNodeBI)
        pNodeBI->setVisible(false);
}

void zvSettingBox::startNetFreshLANHosts(EngineObject*)
{
    // One scan per box.
    if (pBtnLanFresh)
        pBtnLanFresh->setVisible(false);
    // Emptied before the probe goes out, so that the answers fill the list from the top.
    ClearObjectToLANList();
    LANCScaner* scanner = LANCScaner::GetInstance();
    char local[LANCScaner::kAddressLen] = {};
    scanner->GetLocalAddress(local, int(sizeof local));
    ZuvaPacket probe;
    probe.set_msg_type(LANCScaner::kProbe);
    scanner->SendLANCScanMsg(local, &probe);
}

// All rows are darkened before the chosen one is coloured, which leaves a single row highlighted.
void zvSettingBox::selectLANPlayerInfoCallback(EngineObject* sender)
{
    for (int i = 0; Row(i); ++i)
        if (auto* b = dynamic_cast<Button*>(Row(i)))
            b->setColor(kRowBlack);
    auto* chosen = dynamic_cast<Button*>(sender);
    if (!chosen)
        return;
    pSelectedRow = chosen;
    chosen->setColor(kRowChosen);
    if (pBtnLanJoin)
        pBtnLanJoin->setVisible(true);
}

void zvSettingBox::startNetJoinCallback(EngineObject*)
{
    if (!pSelectedRow)
        return;
    // The row's tag, not its place in the list, indexes lanHosts, so the two must agree. A tag out
    // of range or an empty address ends the join before the store is touched.
    const int tag = pSelectedRow->getTag();
    if (tag < 0 || tag >= kLanRows || lanHosts[size_t(tag)].first.empty())
        return;
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    store->nBattleMode = kJoinMode;
    // strncpy adds no terminator when the address fills all kAddressLen - 1 characters; the zeroed
    // field supplies it.
    std::memset(store->szBattleHostIp, 0, sizeof store->szBattleHostIp);
    std::strncpy(store->szBattleHostIp, lanHosts[size_t(tag)].first.c_str(), LANCScaner::kAddressLen - 1);
    store->nBattleHostPort = s_nJoinPort;
    store->nEnemyJoin = IsEenemyJoin() ? 1 : 0;
    PlaySound(kOkSound);
    // Nothing else would read the join: the next battle scene resets the
    // mode before it enters, so the scene leaves its own battle for the
    // host's now.
    if (g_pBattleFeildScene && g_pBattleFeildScene->GetSettingBox() == this) {
        // By now the store holds the mode, address, port and enemy flag that describe the join.
        setVisible(false);
        g_pBattleFeildScene->JoinLanBattle();
    }
}

void zvSettingBox::startNetGameCallback(EngineObject*)
{
    PlayerDataBase::CreateSingleInstance()->nBattleMode = 1;
    PlaySound(kClickSound);
}
