/*
 * Lets a test hand the client one object as several links and then read back what the client did.
 * Actions append a line to log, the call's name followed by its arguments, so a test can look for
 * one call by prefix or compare the whole log to check order. Dialogs and delayed calls do not act
 * when they arrive: they wait in dialogs and scheduled until the test fires them with Press or
 * RunScheduled. What the client learns by asking, such as the running scene or whether a city
 * exists, comes from plain fields the test sets beforehand.
 */
#pragma once

// Recording stand-ins for everything above the app shell that the
// account-server client calls. One object plays the running scene with its
// dialog children (so removing a dialog by name and opening a new one can be
// counted), the login and battle scenes, the city screen, the platform
// bridge, the sound player and the battle host; every call goes to one log.

#include "app/ZVAccountClientLinks.h"
#include "player/ZV_DB_GhstPlayerBasePk.h"
#include "player/ZV_DB_TopPlayer.h"
#include "player/ZV_RewardBase.h"

#include <functional>
#include <string>
#include <vector>

namespace accounttest {

using CallLog = std::vector<std::string>;

// One dialog as the client asked for it. init_data2 fills the two plain callbacks and leaves
// confirmFn empty; init_data_cpp11 fills confirmFn alone, so such a dialog has no cancel action.
struct OpenDialog {
    std::string text;
    std::string name;
    int kind = 0;
    ZVDialogBoxLink::Callback confirm = nullptr;
    ZVDialogBoxLink::Callback cancel = nullptr;
    std::function<void(void*)> confirmFn;
    // Handed back unchanged to whichever callback runs. The fake does not own it, so its target
    // must live as long as the dialog can be pressed.
    void* userData = nullptr;
};

// A delayed call waiting for RunScheduled. The seconds are kept for tests to check; no time is
// measured against them.
struct ScheduledCall {
    int tag = 0;
    float seconds = 0;
    std::function<void()> call;
};

class FakeScreens final : public ZVRunningSceneLink,
                          public ZVDialogBoxLink,
                          public ZVLoginSceneLink,
                          public ZVBattleFeildSceneLink,
                          public ZVCitySceneLink,
                          public ZVDeviceSDKLink,
                          public ZVSoundLink,
                          public ZVGhostHostLink {
public:
    // The links hold this object's address, so it must not move or die while they are in use. The
    // city screen is handed out separately, by GetCityScene.
    ZVAccountClientLinks Links()
    {
        ZVAccountClientLinks links;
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
        int n = 0;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. "host.SpawnGhostPlayers 1" therefore also counts "host.SpawnGhostPlayers 12
        // 0"; spell out the arguments where that matters.
        for (const std::string& call : log)
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    bool Has(const std::string& call) const { return Count(call) > 0; }

    // Presses a button of the newest dialog: 1 confirm, 2 cancel. The dialog
    // leaves the scene first, as the real one does.
    void Press(int button)
    {
        if (dialogs.empty())
            return;
        // Copied before the pop because the callback may open or remove dialogs, and a reference
        // into the vector would not survive that.
        OpenDialog d = dialogs.back();
        dialogs.pop_back();
        // Only 1 confirms. Any other value takes the cancel path, which does nothing when the
        // dialog has no cancel callback.
        if (button == 1) {
            if (d.confirm)
                d.confirm(d.userData);
            if (d.confirmFn)
                d.confirmFn(d.userData);
        } else if (d.cancel) {
            d.cancel(d.userData);
        }
    }
    // Runs the delayed calls as the scene's action manager would.
    void RunScheduled()
    {
        // Taking the list out first lets a call schedule another without disturbing this loop; the
        // new one waits for the next run. The tags of the calls being run already count as not
        // running.
        std::vector<ScheduledCall> due;
        due.swap(scheduled);
        for (ScheduledCall& c : due)
            c.call();
    }

    // ZVRunningSceneLink
    Kind GetRunningSceneKind() const override { return running; }
    void RemoveChildByName(const char* name) override
    {
        log.push_back(std::string("scene.RemoveChildByName ") + name);
        // Dialogs opened without a node name are stored with an empty one, so removing by a real
        // name leaves them open.
        std::erase_if(dialogs, [&](const OpenDialog& d) { return d.name == name; });
    }
    // True from RunDelayedCall until RunScheduled takes the entry. RunDelayedCall accepts a
    // repeated tag, so a caller wanting one pending call has to ask here first.
    bool IsActionRunning(int tag) const override
    {
        for (const ScheduledCall& c : scheduled)
            if (c.tag == tag)
                return true;
        return false;
    }
    void RunDelayedCall(int tag, float seconds, std::function<void()> call) override
    {
        log.push_back("scene.RunDelayedCall " + std::to_string(tag));
        scheduled.push_back({tag, seconds, std::move(call)});
    }

    // ZVDialogBoxLink
    bool init_data2(const char* text, Callback confirm, int kind, int size, void* userData, Callback cancel,
                    const char* nodeName) override
    {
        // Without a scene there is nothing to attach to: the request fails and leaves no trace in
        // log or dialogs.
        if (running == Kind::none)
            return false;
        log.push_back(std::string("dialog ") + text);
        dialogs.push_back({text, nodeName ? nodeName : "", kind, confirm, cancel, nullptr, userData});
        return true;
    }
    bool init_data_cpp11(const char* text, std::function<void(void*)> confirm, int kind, int size,
                         void* userData) override
    {
        if (running == Kind::none)
            return false;
        log.push_back(std::string("dialog ") + text);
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
    void doneMissionOK() override { log.push_back("battle.doneMissionOK"); }
    bool HasBattleMapRow() const override { return hasMapRow; }
    ZVCitySceneLink* GetCityScene() override { return hasCity ? this : nullptr; }

    // ZVCitySceneLink
    void SetTiLi(int v) override { log.push_back("city.SetTiLi " + std::to_string(v)); }
    void SetCooza(int v, bool) override { log.push_back("city.SetCooza " + std::to_string(v)); }
    void SetJunka(int v, bool) override { log.push_back("city.SetJunka " + std::to_string(v)); }
    void SetShuiJingCount(int v) override { log.push_back("city.SetShuiJingCount " + std::to_string(v)); }
    void openAchiveBox() override { log.push_back("city.openAchiveBox"); }
    void openPlayerInfoBox(ZV_DB_GhstPlayerBasePk* p) override
    {
        log.push_back("city.openPlayerInfoBox " + std::to_string(p->nGuid));
    }
    void openGiftBox(ZV_RewardBase* rewards, int count) override
    {
        // Reads the first reward whatever the count, so callers must pass at least one. Two
        // rewards, the first of type 3 and value 50, log as "city.openGiftBox 2 3:50".
        log.push_back("city.openGiftBox " + std::to_string(count) + " " + std::to_string(rewards[0].type) + ":" +
                      std::to_string(rewards[0].value));
    }
    void giftShuiJing() override { log.push_back("city.giftShuiJing"); }
    void updateTopBox(ZV_DB_TopPlayer* rows) override
    {
        // Copies a full page, so rows must point at kRowsPerPage entries. The copy stays readable
        // after the caller's buffer changes.
        topRows.assign(rows, rows + ZV_DB_TopPlayer::kRowsPerPage);
        log.push_back("city.updateTopBox");
    }
    void updateMailBox() override { log.push_back("city.updateMailBox"); }
    void updateFriendsBox() override { log.push_back("city.updateFriendsBox"); }
    void updateBankBoxInfo() override { log.push_back("city.updateBankBoxInfo"); }
    void updateWeekGiftPro() override { log.push_back("city.updateWeekGiftPro"); }
    void CheckBtEndTankGet() override { log.push_back("city.CheckBtEndTankGet"); }
    void stopActionByTag(int tag) override { log.push_back("city.stopActionByTag " + std::to_string(tag)); }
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
        // std::to_string writes six decimals, so a volume of 0.5 is logged as 0.500000.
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
        log.push_back("host.SetLocalPlayerMissionDone " + std::to_string(flag));
    }

    // Queries, ReleaseBattleView, SetLocalHost and refused dialogs add no line here. Tests clear
    // it to look at one step alone.
    CallLog log;
    std::vector<OpenDialog> dialogs;
    std::vector<ScheduledCall> scheduled;
    std::vector<ZV_DB_TopPlayer> topRows;
    Kind running = Kind::login;
    bool hasBattleScene = false;
    bool hasMapRow = false;
    bool hasCity = false;
    bool localHost = false;
    bool bankVisible = false;
};

} // namespace accounttest
