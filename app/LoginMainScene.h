/*
 * The scene is driven from two sides. Handlers that take an EngineObject sender have the form Bind
 * accepts for widgets, while the ZVLoginSceneLink overrides are the calls the account-server
 * client makes. The client's loadResource starts the walk into the battle scene, which ends in
 * PushWordScene. The title animations run beside this as chains of steps that schedule their own
 * successor, sharing m_pEffectExplode and keeping their progress in two counters. The widget
 * pointers start as null, and the animation and world-entry code tests them before use, so a
 * layout that lacks a node costs only that feature.
 */
#pragma once

#include "app/ZVAccountChannel.h"
#include "app/ZVLoginSceneLink.h"
#include "engine/core/Scene.h"

#include <string>

namespace zvengine {
class Button;
class CheckBox;
class EngineObject;
class Node;
class Sprite;
class Text;
class TextField;
class Widget;
} // namespace zvengine

// The login scene: the title and its animations, the channel buttons, the
// guest box, the privacy consent, the server list and the login wheel. It
// turns a button into a platform login, the platform's answer into a
// connection to the account server, and the login reply into the battle
// scene. It pumps the network clients and the battle host every 0.1 s.
class LoginMainScene : public zvengine::Scene, public ZVLoginSceneLink {
public:
    static constexpr int kLoginTimeoutTag = 101;
    static constexpr int kConnectTag = 103;
    static constexpr float kLoginTimeout = 15.0f;
    static constexpr float kConnectDelay = 0.1f;
    static constexpr float kPumpSeconds = 0.1f;
    // Longest nickname in bytes; m_szNickname is one byte longer, 33, to hold the terminating
    // zero.
    static constexpr int kNickLength = 32;
    static constexpr int kLoginButtons = 10;
    static constexpr float kButtonSpacing = 224.0f;
    static constexpr int kLanScanPort = 28100;
    static constexpr const char* kLayout = "main/ui/%s/LoginMainScene.uib";
    // PushWordScene adds these back when no battle scene could be made, since it has purged the
    // director's cached data by then. The bound must match the list: a larger one would leave null
    // entries, which that loop would pass on to addAtlas.
    static constexpr const char* kAtlases[6] = {"main/tank/weapon/anim.plist",  "main/ui/loading.plist",
                                                "main/tank/explode/anim.plist", "main/tank/attach/anim.plist",
                                                "main/tank/body/anim.plist",    "main/ui/anim.plist"};
    // The chat text of the dialog when the battle scene cannot be made.
    static constexpr int kNoBattleSceneText = 425;
    // Editions of the two publishers, which run no automatic login.
    static constexpr const char* kPublisherPackages[2] = {"org.zuva.tanks.pavo", "org.zuva.tanks.dax"};
    // CreateRandomTankMove draws an index from 0 to a limit that can reach 22, so the order
    // decides how early an id can appear and the repeats how often. With limit 14, ids 1 to 11 are
    // possible and id 1 holds 3 of the 15 places. A change of length needs the limit of 22 changed
    // as well.
    static constexpr uint8_t kDemoTanks[23] = {1, 1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8,
                                               9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

    static LoginMainScene* create();
    // The layout file of the screen's layout class.
    static std::string LayoutPath();
    LoginMainScene();
    ~LoginMainScene() override;
    bool init() override;
    void onEnter() override;
    void onEntryTransitionDone() override;
    const char* kindName() const override { return "LoginMainScene"; }

    // The account-server client's calls.
    void loadResource() override;
    void closeLoginWheel() override;
    void HideLoadingWheel() override;

    void doLogin(const char* account, const char* password, const char* nickname, const char* head,
                 int channelValue, zv_login_type loginType);
    void doVerifyLogin(const char* code, int serverIndex, const char* host, int port);
    void autoLogin();
    void connectMainServer();
    void connectVerifyServer();
    void loginTimeout();
    void verifyLoginTimeout();
    void update100ms(float dt);

    void openYinsiBoxCallback(zvengine::EngineObject* sender);
    void acceptYinsiBoxCallback(zvengine::EngineObject* sender);
    void closeYinsiBoxCallback(zvengine::EngineObject* sender);
    void checkYinshiCallback(zvengine::EngineObject* sender);
    void doPavoLoginCallback(zvengine::EngineObject* sender);
    void doDaxLoginCallback(zvengine::EngineObject* sender);
    void doKeltoLoginCallback(zvengine::EngineObject* sender);
    void doHovenLoginCallback(zvengine::EngineObject* sender);
    void doLumoLoginCallback(zvengine::EngineObject* sender);
    void doQuorLoginCallback(zvengine::EngineObject* sender);
    void doYouKeLoginCallback(zvengine::EngineObject* sender);
    void openYouKeBoxCallback(zvengine::EngineObject* sender);
    void closeYouKeBoxCallback(zvengine::EngineObject* sender);
    void openShiLingTishiCallback(zvengine::EngineObject* sender);
    void loginChannelOK() {}
    void updateLoginBtn();

    void updateSelectServerInfo();
    void updateSelectServerList();
    static void SetServerTextTag(zvengine::Text* text, const std::string& tag);
    void openServerBoxCallback(zvengine::EngineObject* sender);
    void closeServerBoxCallback(zvengine::EngineObject* sender);
    void selectServerCallback(zvengine::EngineObject* button);

    // Entering the world.
    void enterWorldCallback(zvengine::EngineObject* sender);
    // Starts the loading animation and, after the time it reports, goes on through PushLoadingOk
    // to PushWordScene.
    void LoadingPushScene();
    void PushLoadingOk(zvengine::Node* sender);
    void PushWordScene();
    // PushWordScene calls this only once the battle scene exists, just before the switch; if that
    // scene fails, the login scene must stay usable.
    void Release();

    // The title and demo-tank animations.
    void PlayEffectExplodeRandom(zvengine::Node* sender);
    void PlayEffectExplodeNext(zvengine::Node* sender);
    static zvengine::Action* PlayQuake(int count, float radius, float delay, float duration);
    void CreateRandomTankMove();
    // Each call starts a chain that renews itself, so a second call would run two chains side by
    // side.
    void PlayCreateRandomTankMove(zvengine::Node* sender);

    int GetEffectExplodePlayIdx() const { return m_nEffectExplodePlayIdx; }
    int GetTankMoveCount() const { return m_nTankMoveCount; }
    zvengine::Widget* GetRoot() const { return m_pRoot; }
    // The index is not checked and must lie in 0 to 9; a slot that was never filled gives null.
    zvengine::Button* GetLoginButton(int index) const { return m_pLoginBtn[index]; }
    const char* GetNickname() const { return m_szNickname; }

private:
    using Callback = void (LoginMainScene::*)(zvengine::EngineObject*);
    void ChannelLogin(void (*login)(int));
    void RunTagged(int tag, float seconds, void (LoginMainScene::*step)());
    void ShowWheel(bool shown);
    void OneButtonDialog(const std::string& text, const char* name = "");
    void Bind(zvengine::Widget* widget, Callback callback);
    zvengine::Node* Find(const char* name) const;
    void ReleaseAll();

    // May be null; the battle scene is then entered without a loading animation or a wait for it.
    zvengine::Node* m_pLoading = nullptr;
    zvengine::TextField* m_pInputName = nullptr;
    zvengine::Widget* m_pLoadingWheelPanel = nullptr;
    zvengine::Node* m_pLoadingWheel = nullptr;
    zvengine::Widget* m_pImageInputName = nullptr;
    // Parent of the anchors that the animations look up by name (Node_Explode, Node_Explode0_,
    // Node_TankLine and Node_TankLineTo, each with a number) and of the demo tanks themselves.
    // While it is null, no explosion or tank is made.
    zvengine::Node* m_pEffectExplode = nullptr;
    zvengine::Sprite* m_pGameName = nullptr;
    zvengine::Node* m_pGameName2 = nullptr;
    zvengine::Widget* m_pRoot = nullptr;
    zvengine::Node* m_pYinsiBox = nullptr;
    zvengine::Widget* m_pSelectServerList = nullptr;
    zvengine::Widget* m_pSelectServer = nullptr;
    zvengine::CheckBox* m_pCheck = nullptr;
    zvengine::Node* m_pButtom = nullptr;
    zvengine::Button* m_pBtnPavo = nullptr;
    zvengine::Button* m_pBtnDax = nullptr;
    zvengine::Button* m_pBtnYk = nullptr;
    zvengine::Button* m_pBtnKelto = nullptr;
    zvengine::Button* m_pBtnHoven = nullptr;
    zvengine::Button* m_pBtnLumo = nullptr;
    zvengine::Button* m_pBtnQuor = nullptr;
    zvengine::Button* m_pLoginBtn[kLoginButtons] = {};
    // Next anchor pair of PlayEffectExplodeNext, 0 to 6; 0 also marks the start of a round with
    // its opening blast.
    int m_nEffectExplodePlayIdx = 0;
    // Counts launched demo tanks. Starting at 70 rather than 0 opens the first 15 places of
    // kDemoTanks at once, because 70 / 5 = 14 is the highest index.
    int m_nTankMoveCount = 70;
    char m_szNickname[kNickLength + 1] = {};
    // What doLogin stored for the delayed connect.
    struct ConnectData {
        // The strings hold their own copies, so the pointers given to doLogin need not live until
        // the connection is made.
        std::string account;
        std::string password;
        std::string head;
        int channelValue = 0;
        zv_login_type loginType = zv_login_type_none;
    } m_Connect;
};
