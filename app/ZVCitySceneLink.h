#pragma once

struct ZV_DB_GhstPlayerBasePk;
struct ZV_DB_TopPlayer;
struct ZV_RewardBase;

// The city screen layer `CitySceneUI` as the app shell's clients refresh it.
// The battle scene hands it out only while the city screen exists.
class ZVCitySceneLink {
public:
    // Panels by number (`CitySceneUI::GetUI`).
    enum Panel : int { panel_player_info = 11, panel_bank = 14, panel_achieve = 17 };

    virtual ~ZVCitySceneLink() = default;

    virtual void SetTiLi(int stamina) = 0;
    // The advert the mail box waits for has been watched (its value).
    virtual void SetPendingAdvert(int value) = 0;
    virtual void SetCooza(int cooza, bool animate) = 0;
    virtual void SetJunka(int junka, bool animate) = 0;
    virtual void SetShuiJingCount(int crystals) = 0;
    virtual void UpdateInitMoney() = 0;
    virtual void UpdateMyCostMoney() = 0;
    virtual void SetVisible(bool visible) = 0;

    virtual void openAchiveBox() = 0;
    virtual void openPlayerInfoBox(ZV_DB_GhstPlayerBasePk* profile) = 0;
    virtual void openGiftBox(ZV_RewardBase* rewards, int count) = 0;
    virtual void giftShuiJing() = 0;
    virtual void updateTopBox(ZV_DB_TopPlayer* rows) = 0;
    virtual void updateMailBox() = 0;
    virtual void updateFriendsBox() = 0;
    virtual void updateBankBoxInfo() = 0;
    virtual void updateWeekGiftPro() = 0;
    virtual void CheckBtEndTankGet() = 0;
    // The world map with its mission doors.
    virtual void openMapLayout() = 0;
    // Applies the best tank set the battle host confirmed and reports it to
    // the account server (request 11).
    virtual void ret_selectTankBest(int tankId, int attachmentId) = 0;

    // Stops the screen's actions with the tag (6 the mail-list throttle,
    // 7 the friend-list throttle).
    virtual void stopActionByTag(int tag) = 0;
    // The panel exists and is visible.
    virtual bool IsPanelVisible(Panel panel) const = 0;
    // Panel 11, node "Node_GhostControl": its "Btn_dianzhan".
    virtual void ShowLikeButton(bool visible) = 0;
    // Panel 11: the text "Txf_Pro6".
    virtual void SetProfileLikeText(const char* text) = 0;
    // Panel 17, node "Node_Type2", its "listView", the item at the index:
    // hides "Btn_giftget" and "Text_gold".
    virtual void HideWeekGiftMissionPrize(int index) = 0;
};
