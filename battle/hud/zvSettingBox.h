#pragma once

#include "app/ZVBattlePanelLinks.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// The settings and LAN dialog of the battle scene, added at z-order 10 and
// hidden until the settings button opens it. Its settings page writes the
// settings record and saves it; its confirmations restart, give up or log
// out; its share buttons capture the screen for a share channel. Its LAN
// page lists the hosts the LAN scanner finds and prepares joining one: the
// page's controls are bound when the box is first shown (the scene builds
// the box before it is the current battle scene). Main thread only.
class zvSettingBox : public zvengine::Node, public ZVSettingBoxLink {
public:
    static constexpr int kLanRows = 5;
    static constexpr int kBattleHostPort = 28001;
    static constexpr int kJoinMode = 2;
    // The battle port a join goes to: kBattleHostPort, unless a checked run
    // of two games on one machine sets the other game's.
    static inline int s_nJoinPort = kBattleHostPort;
    static constexpr int kShareAchieve = 21;
    static constexpr int16_t kAchieveRequest = 28;
    static constexpr int16_t kResetRequest = 5;
    static constexpr int16_t kGiveUpRequest = 7;
    static constexpr const char* kCaptureFile = "MyCurScene.png";
    static constexpr float kCaptureDelay = 0.1f;

    static zvSettingBox* create();
    const char* kindName() const override { return "zvSettingBox"; }

    // Builds and binds the layout (once, by the battle scene).
    bool init_data();
    void Release();
    // Shown the first time: binds the LAN page when this box is the current
    // battle scene's and the scene has its city layer.
    void setVisible(bool visible) override;

    // ZVSettingBoxLink: "address   nickname" on the first hidden row.
    void addObjectToLANList(const std::string& address, const std::string& name) override;
    // The listed hosts, in row order.
    std::vector<std::pair<std::string, std::string>> GetLANList() const;
    bool IsEenemyJoin() const;
    void ClearObjectToLANList();
    bool IsLanBound() const { return bLanBound; }

    // Call-backs, each with the sender widget.
    void closeCallback(zvengine::EngineObject* sender);
    void sliderMusicVolumeCallback(zvengine::EngineObject* sender);
    void sliderEffectVolumeCallback(zvengine::EngineObject* sender);
    void sliderEffectScaleCallback(zvengine::EngineObject* sender);
    void checkMusicVolumeCallback(zvengine::EngineObject* sender);
    void checkEffectVolumeCallback(zvengine::EngineObject* sender);
    void checkShowHeadIconCallback(zvengine::EngineObject* sender);
    void checkShowHurtBarCallback(zvengine::EngineObject* sender);
    void checkShowDamageCallback(zvengine::EngineObject* sender);
    void checkKeepposControlCallback(zvengine::EngineObject* sender);
    void restartCallback(zvengine::EngineObject* sender);
    void gameoverCallback(zvengine::EngineObject* sender);
    void reloginCallback(zvengine::EngineObject* sender);
    static void restartCallbackOK(void* userData);
    static void gameoverCallbackOK(void* userData);
    static void reloginCallbackOK(void* userData);
    void shareToCallback(zvengine::EngineObject* sender);
    void startCapture(zvengine::EngineObject* sender);
    void afterCapture(bool succeeded, const std::string& path);
    void openLANBox(zvengine::EngineObject* sender);
    void openBIBox(zvengine::EngineObject* sender);
    void startBackToMain(zvengine::EngineObject* sender);
    void startBIShowCallback(zvengine::EngineObject* sender) {}
    void startNetFreshLANHosts(zvengine::EngineObject* sender);
    void selectLANPlayerInfoCallback(zvengine::EngineObject* sender);
    void startNetJoinCallback(zvengine::EngineObject* sender);
    // Battle mode 1; bound to no widget.
    void startNetGameCallback(zvengine::EngineObject* sender);

    zvengine::Node* GetRoot() const { return pRoot.get(); }
    int GetShareChannel() const { return nShareChannel; }

private:
    void BindMain();
    void BindLan();
    zvengine::Widget* Row(int i) const;

    zvengine::RefPtr<zvengine::Node> pRoot;
    zvengine::RefPtr<zvengine::Node> pNodeMain, pNodeLAN, pNodeBI;
    zvengine::RefPtr<zvengine::CheckBox> pEnemyCheck;
    zvengine::RefPtr<zvengine::ListView> pLanList;
    zvengine::RefPtr<zvengine::Button> pSelectedRow;
    std::array<std::pair<std::string, std::string>, kLanRows> lanHosts;
    int32_t nShareChannel = 0;
    zvengine::RefPtr<zvengine::Button> pBtnLanFresh, pBtnLanJoin;
    bool bLanBound = false;
    bool bShownOnce = false;
};
