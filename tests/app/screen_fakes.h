/*
 * Records what the client code asks of the screens and lets a test play their answers. Links()
 * hands out one object in several roles, and further roles are reached through getters that return
 * the same object or null, depending on public flags. Most calls add a line to the log, and some
 * also change state that can be read back, such as dialogs, delayed calls, storage and messages. A
 * test sets the flags before the client runs, drives it on with Press and RunScheduled, and then
 * reads the log and the lists. The wording of the log lines is what tests compare, so changing it
 * breaks them.
 */
#pragma once

// Recording stand-ins for everything above the app shell that its clients
// call. One object plays the running scene with its dialog children (so
// removing a dialog by name and opening a new one can be counted) and its
// tagged delayed calls, the login and battle scenes with the battlefield
// view and the battle panels, the city screen, the platform bridge, the
// sound player and the battle host; every call goes to one log. Battle
// messages the scene reads itself are kept whole.

#include "app/ZVClientLinks.h"
#include "data/MapInfoTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "player/ZVStorageTankPk.h"
#include "player/ZV_DB_GhstPlayerBasePk.h"
#include "player/ZV_DB_TopPlayer.h"
#include "player/ZV_RewardBase.h"

#include <cstdint>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace apptest {

using CallLog = std::vector<std::string>;

// A dialog has either the plain callbacks confirm and cancel, from init_data2, or confirmFn, from
// init_data_cpp11; the other kind stays empty. userData is a bare pointer handed to the callback,
// so it has to live until the button is pressed.
struct OpenDialog {
    std::string text;
    // Empty when the caller gave no node name, so RemoveChildByName with a real name does not
    // touch the dialog.
    std::string name;
    int kind = 0;
    ZVDialogBoxLink::Callback confirm = nullptr;
    ZVDialogBoxLink::Callback cancel = nullptr;
    std::function<void(void*)> confirmFn;
    void* userData = nullptr;
};

// The body is a copy of the packet's bytes, so a test can read it after the packet itself is gone
// or reused.
struct SceneMessage {
    std::string call;
    int16_t type = 0;
    std::vector<uint8_t> body;
};

struct ScheduledCall {
    int tag = 0;
    // Kept for the test to read. RunScheduled pays no attention to it and runs a call of 30
    // seconds just like one of 0.1.
    float seconds = 0;
    std::function<void()> call;
};

class FakeScreens final : public ZVRunningSceneLink,
                          public ZVDialogBoxLink,
                          public ZVLoginSceneLink,
                          public ZVBattleFeildSceneLink,
                          public ZVBattleFeildViewLink,
                          public ZVBattleTankInfoBarLink,
                          public ZVBattleBaseManagerLink,
                          public ZVControlLayerLink,
                          public ZVSettingBoxLink,
                          public ZVCitySceneLink,
                          public ZVDeviceSDKLink,
                          public ZVSoundLink,
                          public ZVGhostHostLink {
public:
    // Each pointer is this object under another interface and carries no ownership, so the object
    // has to outlive every client that holds the links. Roles without a line here, such as the
    // battle view or the city, are reached through the getters of the battle scene.
    ZVClientLinks Links()
    {
        ZVClientLinks links;
        links.scene = this;
        links.dialog = this;
        links.login = this;
        links.battle = this;
        links.sdk = this;
        links.sound = this;
        links.host = this;
        return links;
    }

    // Calls whose name starts with the prefix.
    int Count(const std::string& prefix) const
    {
        // rfind with position 0 matches only at the start of an entry. A prefix may end inside a
        // number: "bar.leaveAIFollow 1" also counts an entry for 10. An empty prefix counts the
        // whole log.
        int n = 0;
        for (const std::string& call : log)
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    bool Has(const std::string& call) const { return Count(call) > 0; }

    // Presses a button of the newest dialog: 1 confirm, 2 cancel. The dialog
    // leaves the scene first, as the real one does.
    void Press(int button)
    {
        // A press without an open dialog does nothing. A button other than 1 takes the cancel
        // path, and a missing callback just closes the dialog.
        if (dialogs.empty())
            return;
        // The dialog is copied and removed before its callback runs. The callback may open a new
        // dialog, which grows the vector and would leave a reference into it dangling.
        OpenDialog d = dialogs.back();
        dialogs.pop_back();
        if (button == 1) {
            if (d.confirm)
                d.confirm(d.userData);
            if (d.confirmFn)
                d.confirmFn(d.userData);
        } else if (d.cancel) {
            d.cancel(d.userData);
        }
    }
    // Runs the delayed calls as the scene's action manager would once their
    // time has come (calls they schedule wait for the next run).
    void RunScheduled()
    {
        // The calls are moved to a local list first, because a call may schedule another, and
        // adding to the vector being walked would invalidate the loop. It also means that a call
        // in progress no longer finds its tag in IsActionRunning, and that StopActionByTag cannot
        // stop the others of the same run.
        std::vector<ScheduledCall> due;
        due.swap(scheduled);
        for (ScheduledCall& c : due)
            c.call();
    }
    // The scene messages of one kind, in order.
    std::vector<const SceneMessage*> Messages(const std::string& call) const
    {
        // The pointers lead into the messages vector and hold only until the next message is kept.
        // Unlike Count, this compares the whole name, not a prefix.
        std::vector<const SceneMessage*> out;
        for (const SceneMessage& m : messages)
            if (m.call == call)
                out.push_back(&m);
        return out;
    }

    // ZVRunningSceneLink
    Kind GetRunningSceneKind() const override { return running; }
    void RemoveChildByName(const char* name) override
    {
        // Logged even when no dialog has the name. If several share it, they all go.
        log.push_back(std::string("scene.RemoveChildByName ") + name);
        std::erase_if(dialogs, [&](const OpenDialog& d) { return d.name == name; });
    }
    bool IsActionRunning(int tag) const override
    {
        // A tag counts as running from RunDelayedCall until it is stopped or RunScheduled takes
        // it; no time passes by itself.
        for (const ScheduledCall& c : scheduled)
            if (c.tag == tag)
                return true;
        return false;
    }
    void RunDelayedCall(int tag, float seconds, std::function<void()> call) override
    {
        // std::to_string prints six decimals, so tag 5 with 1.5 seconds reads
        // "scene.RunDelayedCall 5 1.500000". A second call with the same tag is added beside the
        // first and does not replace it.
        log.push_back("scene.RunDelayedCall " + std::to_string(tag) + " " + std::to_string(seconds));
        scheduled.push_back({tag, seconds, std::move(call)});
    }
    void StopActionByTag(int tag) override
    {
        log.push_back("scene.StopActionByTag " + std::to_string(tag));
        std::erase_if(scheduled, [&](const ScheduledCall& c) { return c.tag == tag; });
    }

    // ZVDialogBoxLink
    bool init_data2(const char* text, Callback confirm, int kind, int size, void* userData, Callback cancel,
                    const char* nodeName) override
    {
        // Without a running scene the dialog is refused before anything is written, so a test sees
        // neither a log entry nor a dialog.
        if (running == Kind::none)
            return false;
        log.push_back(std::string("dialog ") + text);
        // A null node name is turned into an empty string, since a std::string cannot be built
        // from null. The size argument is not recorded.
        dialogs.push_back({text, nodeName ? nodeName : "", kind, confirm, cancel, nullptr, userData});
        return true;
    }
    bool init_data_cpp11(const char* text, std::function<void(void*)> confirm, int kind, int size,
                         void* userData) override
    {
        if (running == Kind::none)
            return false;
        log.push_back(std::string("dialog ") + text);
        // This form has neither a name nor a cancel callback, so Press(2) only closes the dialog.
        dialogs.push_back({text, "", kind, nullptr, nullptr, std::move(confirm), userData});
        return true;
    }

    // ZVLoginSceneLink
    void loadResource() override { log.push_back("login.loadResource"); }
    void closeLoginWheel() override { log.push_back("login.closeLoginWheel"); }
    void HideLoadingWheel() override { log.push_back("login.HideLoadingWheel"); }

    // ZVBattleFeildSceneLink
    bool HasBattleScene() const override { return hasBattleScene; }
    void ReleaseBattleView() override {}
    bool IsLocalHost() const override { return localHost; }
    void SetLocalHost(bool local) override { localHost = local; }
    void exitGameScene() override { log.push_back("battle.exitGameScene"); }
    void restartBattleFeild(int mapId) override { log.push_back("battle.restartBattleFeild " + std::to_string(mapId)); }
    void ReportChat(const char* text, int kind) override
    {
        log.push_back("battle.ReportChat " + std::to_string(kind) + " " + text);
    }
    void acceptMissionOK() override { log.push_back("battle.acceptMissionOK"); }
    void SendAskGameTime() override { log.push_back("battle.SendAskGameTime"); }
    void sendUpdateGame() override { log.push_back("battle.sendUpdateGame"); }
    void doneMissionOK() override { log.push_back("battle.doneMissionOK"); }
    // hasCity decides first: while it is false the answer is null even if city is set. When it is
    // true, city is returned if there is one, and otherwise this object.
    ZVCitySceneLink* GetCityScene() override { return hasCity ? (city ? city : this) : nullptr; }
    // Packet handlers like this one go through Keep, which logs the name and stores the packet's
    // content for Messages.
    void start_battle_game(ZuvaPacket* pk) override { Keep("battle.start_battle_game", pk); }
    void battle_action(ZuvaPacket* pk) override { Keep("battle.battle_action", pk); }
    void store_tank_ok(ZuvaPacket* pk) override { Keep("battle.store_tank_ok", pk); }
    void store_tank_updateHp(ZuvaPacket* pk) override { Keep("battle.store_tank_updateHp", pk); }
    void store_tank_remove(ZuvaPacket* pk) override { Keep("battle.store_tank_remove", pk); }
    void battle_gobase_reset_cd(ZuvaPacket* pk) override { Keep("battle.battle_gobase_reset_cd", pk); }
    void update_mydate(ZuvaPacket* pk) override { Keep("battle.update_mydate", pk); }
    void battle_gameover(ZuvaPacket* pk) override { Keep("battle.battle_gameover", pk); }
    void setLeftTime(int64_t ms) override { log.push_back("battle.setLeftTime " + std::to_string(ms)); }
    void SetLockAttchment(uint8_t locked) override
    {
        log.push_back("battle.SetLockAttchment " + std::to_string(locked));
    }
    void SetMissionRecord() override { log.push_back("battle.SetMissionRecord"); }
    void CloseBase() override { log.push_back("battle.CloseBase"); }
    void SetGameOverResult(int winner) override
    {
        log.push_back("battle.SetGameOverResult " + std::to_string(winner));
    }
    void BattleEndDalay() override { log.push_back("battle.BattleEndDalay"); }
    void EnterCityScene(bool, bool) override { log.push_back("battle.EnterCityScene"); }
    void OutCityScene(bool, bool) override { log.push_back("battle.OutCityScene"); }
    void CheckBGMTrans() override { log.push_back("battle.CheckBGMTrans"); }
    void selectBattleMap(int arrival, int previous) override
    {
        log.push_back("battle.selectBattleMap " + std::to_string(arrival) + " " + std::to_string(previous));
    }
    // Clearing hasView lets a test run the client as if the battle scene had no view yet; the
    // three getters after it do not depend on a flag.
    ZVBattleFeildViewLink* GetBattleFeild() override { return hasView ? this : nullptr; }
    ZVBattleTankInfoBarLink* GetTankInfoBar() override { return this; }
    ZVBattleBaseManagerLink* GetBaseManager() override { return this; }
    ZVControlLayerLink* GetControlLayer() override { return this; }
    ZVSettingBoxLink* GetSettingBox() override { return hasSettingBox ? this : nullptr; }

    // ZVBattleFeildViewLink
    const Table_MapInfo* GetMapRow() const override { return mapRow; }
    bt_map_levelhard GetLevelHard() const override { return levelHard; }
    bool find_tank(int battleId) const override
    {
        // Tells whether the test has put the id into viewTanks; no call of the client adds to that
        // list.
        return std::find(viewTanks.begin(), viewTanks.end(), battleId) != viewTanks.end();
    }
    const Table_TankData* GetControlTankRow() const override { return controlTankRow; }
    bool check_fire(int value, bool cooling) override
    {
        // Reports success whatever the arguments are. A call with value 3 while cooling reads
        // "view.check_fire 3 1".
        log.push_back("view.check_fire " + std::to_string(value) + " " + (cooling ? "1" : "0"));
        return true;
    }
    void CreateStayTankSpawnPoint(int x, int y) override
    {
        log.push_back("view.CreateStayTankSpawnPoint " + std::to_string(x) + " " + std::to_string(y));
    }
    void SetTagVisible(bool visible) override { log.push_back(std::string("view.SetTagVisible ") + (visible ? "1" : "0")); }

    // ZVBattleTankInfoBarLink
    void FlashSkillButton(int button) override { log.push_back("bar.FlashSkillButton " + std::to_string(button)); }
    void SetAttachmentLock(uint8_t locked) override
    {
        log.push_back("bar.SetAttachmentLock " + std::to_string(locked));
    }
    void acceptAITankFollow(int id) override { log.push_back("bar.acceptAITankFollow " + std::to_string(id)); }
    void leaveAIFollow(int id) override { log.push_back("bar.leaveAIFollow " + std::to_string(id)); }

    // ZVBattleBaseManagerLink
    void ClearStorage() override
    {
        // The log keeps the history, while storage holds only the entries added since the last
        // clear.
        log.push_back("base.ClearStorage");
        storage.clear();
    }
    void AddStorage(const ZVStorageTankPk& entry) override
    {
        // The log shows just the battle id; the other fields can be read from the copy in storage.
        log.push_back("base.AddStorage " + std::to_string(entry.nBattleId));
        storage.push_back(entry);
    }
    void updateSelectBaseUpgradeTeamTims() override { log.push_back("base.updateSelectBaseUpgradeTeamTims"); }
    void updateSelectBaseUpgradeTeamTimOne(int building, bt_BaseUpgradeInfo upgrade, uint64_t endTime) override
    {
        // The entry lists the building, the upgrade as its enum number and the end time, separated
        // by single spaces.
        log.push_back("base.updateSelectBaseUpgradeTeamTimOne " + std::to_string(building) + " " +
                      std::to_string(int(upgrade)) + " " + std::to_string(endTime));
    }
    void updateBaseUpgradeCostColor() override { log.push_back("base.updateBaseUpgradeCostColor"); }
    void updateBaseUpgradeMune() override { log.push_back("base.updateBaseUpgradeMune"); }
    void cancelBaseUpgradeBuilding(int building, bt_BaseUpgradeInfo upgrade) override
    {
        log.push_back("base.cancelBaseUpgradeBuilding " + std::to_string(building) + " " + std::to_string(int(upgrade)));
    }

    // ZVControlLayerLink
    void ShowAutoAtkBtn(bool visible) override { log.push_back(std::string("controls.ShowAutoAtkBtn ") + (visible ? "1" : "0")); }

    // ZVSettingBoxLink
    void addObjectToLANList(const std::string& address, const std::string& name) override
    {
        // Three spaces separate the address from the name, and an expected string has to contain
        // them exactly.
        log.push_back("settings.addObjectToLANList " + address + "   " + name);
    }

    // ZVCitySceneLink
    void SetTiLi(int v) override { log.push_back("city.SetTiLi " + std::to_string(v)); }
    void SetPendingAdvert(int v) override { log.push_back("city.SetPendingAdvert " + std::to_string(v)); }
    // The second argument is left out of the entry, so a test cannot tell from the log which value
    // was passed; the same goes for SetJunka.
    void SetCooza(int v, bool) override { log.push_back("city.SetCooza " + std::to_string(v)); }
    void SetJunka(int v, bool) override { log.push_back("city.SetJunka " + std::to_string(v)); }
    void SetShuiJingCount(int v) override { log.push_back("city.SetShuiJingCount " + std::to_string(v)); }
    void UpdateInitMoney() override { log.push_back("city.UpdateInitMoney"); }
    void UpdateMyCostMoney() override { log.push_back("city.UpdateMyCostMoney"); }
    void SetVisible(bool visible) override { log.push_back(std::string("city.SetVisible ") + (visible ? "1" : "0")); }
    void openAchiveBox() override { log.push_back("city.openAchiveBox"); }
    void openPlayerInfoBox(ZV_DB_GhstPlayerBasePk* p) override
    {
        log.push_back("city.openPlayerInfoBox " + std::to_string(p->nGuid));
    }
    void openGiftBox(ZV_RewardBase* rewards, int count) override
    {
        // Only the first reward is written, as type:value after the count, for example
        // "city.openGiftBox 2 1:50". The array therefore needs at least one element, even for a
        // count of 0.
        log.push_back("city.openGiftBox " + std::to_string(count) + " " + std::to_string(rewards[0].type) + ":" +
                      std::to_string(rewards[0].value));
    }
    void giftShuiJing() override { log.push_back("city.giftShuiJing"); }
    void updateTopBox(ZV_DB_TopPlayer* rows) override
    {
        // A full page is copied whatever the number of filled rows, so the caller's array must
        // hold kRowsPerPage elements. Each update replaces the page before it.
        topRows.assign(rows, rows + ZV_DB_TopPlayer::kRowsPerPage);
        log.push_back("city.updateTopBox");
    }
    void updateMailBox() override { log.push_back("city.updateMailBox"); }
    void updateFriendsBox() override { log.push_back("city.updateFriendsBox"); }
    void updateBankBoxInfo() override { log.push_back("city.updateBankBoxInfo"); }
    void updateWeekGiftPro() override { log.push_back("city.updateWeekGiftPro"); }
    void CheckBtEndTankGet() override { log.push_back("city.CheckBtEndTankGet"); }
    void openMapLayout() override { log.push_back("city.openMapLayout"); }
    void ret_selectTankBest(int tank, int attachment) override
    {
        log.push_back("city.ret_selectTankBest " + std::to_string(tank) + " " + std::to_string(attachment));
    }
    void stopActionByTag(int tag) override { log.push_back("city.stopActionByTag " + std::to_string(tag)); }
    // Only the bank panel can be reported as visible, through bankVisible; for other panels the
    // answer is false.
    bool IsPanelVisible(Panel panel) const override { return panel == panel_bank && bankVisible; }
    void ShowLikeButton(bool visible) override { log.push_back(std::string("city.ShowLikeButton ") + (visible ? "1" : "0")); }
    void SetProfileLikeText(const char* text) override { log.push_back(std::string("city.SetProfileLikeText ") + text); }
    void HideWeekGiftMissionPrize(int index) override
    {
        log.push_back("city.HideWeekGiftMissionPrize " + std::to_string(index));
    }

    // ZVDeviceSDKLink
    void NotifyZone(const char* zoneId, const char* zoneName, const char* roleId, const char* roleName) override
    {
        // Bars separate the four values, so an empty one still shows as two bars in a row and
        // names may contain spaces.
        log.push_back(std::string("sdk.NotifyZone ") + zoneId + "|" + zoneName + "|" + roleId + "|" + roleName);
    }
    void CreateRole(const char* roleId, const char* roleName) override
    {
        log.push_back(std::string("sdk.CreateRole ") + roleId + "|" + roleName);
    }
    void Logout() override { log.push_back("sdk.Logout"); }
    void doRestratApplication() override { log.push_back("sdk.doRestratApplication"); }

    // ZVSoundLink
    int playAudio(const char* path, bool loop, float volume) override
    {
        // The volume comes last with six decimals, so a test can leave it off and match by the
        // path alone. The loop flag is not recorded. The result is always 1.
        log.push_back(std::string("sound.playAudio ") + path + " " + std::to_string(volume));
        return 1;
    }

    // ZVGhostHostLink
    void SpawnGhostPlayers(int mapId, int side) override
    {
        log.push_back("host.SpawnGhostPlayers " + std::to_string(mapId) + " " + std::to_string(side));
    }
    void SetLocalPlayerMissionDone(int flag, bool done) override
    {
        // Only the flag is logged; the value of done does not appear.
        log.push_back("host.SetLocalPlayerMissionDone " + std::to_string(flag));
    }
    bool IsBattleRunning() override { return battleRunning; }
    bool CanTakeLanGuest() override { return canTakeLanGuest; }

    CallLog log;
    std::vector<OpenDialog> dialogs;
    std::vector<ScheduledCall> scheduled;
    std::vector<SceneMessage> messages;
    std::vector<ZV_DB_TopPlayer> topRows;
    std::vector<ZVStorageTankPk> storage;
    std::vector<int> viewTanks;
    // Set to Kind::none, it makes both dialog functions refuse.
    Kind running = Kind::login;
    bool hasBattleScene = false;
    bool hasView = true;
    bool hasSettingBox = true;
    bool battleRunning = false;
    bool canTakeLanGuest = true;
    Table_MapInfo defaultMapRow;
    // Null until a test points it at a row. The row is not owned and must stay alive while the
    // client may ask for it.
    const Table_MapInfo* mapRow = nullptr;
    bt_map_levelhard levelHard = bt_map_levelhard_normal;
    const Table_TankData* controlTankRow = nullptr;
    bool hasCity = false;
    // Another object that plays the city screen while hasCity (null: this one).
    ZVCitySceneLink* city = nullptr;
    // The client can change this through SetLocalHost, which leaves no log entry, so a test checks
    // the field itself.
    bool localHost = false;
    bool bankVisible = false;

private:
    // Adds one entry to the log and one to messages, so the order of packets among other calls can
    // be read from the log. The packet belongs to the caller, which is why get_msg_len() bytes are
    // copied from data() instead of keeping the pointer. It must not be null.
    void Keep(const char* call, ZuvaPacket* pk)
    {
        log.push_back(call);
        const uint8_t* body = pk->data();
        messages.push_back({call, pk->get_msg_type(), std::vector<uint8_t>(body, body + pk->get_msg_len())});
    }
};

} // namespace apptest
