#pragma once

#include "app/ZVClientLinks.h"
#include "foundation/Socket.h"
#include "player/ZVBattleLinks.h"
#include "sim/host/ZVLocalClientSink.h"

#include <cstdint>

class ClientProcessor;
class PlayerDataBase;

// The battle client: the player's end of the battle channel. Every message
// the battle host sends this player reaches OnRecvPkMsgProcess, either
// straight from the in-process host's local link (the sink) or, when the
// player joined another phone's host, framed over this socket. Each id is
// checked against its body's length once and handed to its handler, which
// applies it to the battle scene, its panels, the city screen and the data
// store. Main thread only.
//
// As a LAN guest the sender is another phone: the handlers of the messages
// that change the account record (26, 27, 30 and 33) accept only what the
// tables allow and relay nothing the host made up (see FromLocalHost).
class GameProcessor : public Socket, public ZVBattleClientLink, public ZVLocalClientSink {
public:
    using MsgFunc = void (GameProcessor::*)(ZuvaPacket*);

    // Entry n handles host message n (1..64).
    static constexpr int kHandlerCount = 65;
    static constexpr int kDialogTextSize = 24;
    // Tags of the battle scene's actions.
    static constexpr int kCountDownTag = 20001;
    static constexpr int kFuelWarningTag = 20003;
    static constexpr float kFuelWarningSeconds = 2.0f;

    static inline GameProcessor* m_pGameProcessor = nullptr;
    // The game's instance, made on first use and never freed.
    static GameProcessor* GetInstance();

    // Tests run instances of their own (on the heap: the socket is large).
    GameProcessor();
    ~GameProcessor() override;

    void OnClose(en_disconnet_ret reason, bool shutdownFirst) override;
    void send_msg(ZuvaPacket* pk) override;
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override;

    // Connects to the LAN host chosen in the data store (address and port);
    // false (closed, nothing shown) when it cannot.
    bool ConnectToServer() override;
    // One pump of a LAN battle: read and dispatch, then write what waits.
    void update(float dt);

    void SetLinks(const ZVClientLinks& links) { m_links = links; }
    const ZVClientLinks& GetLinks() const { return m_links; }
    // The store the handlers fill; null means the single instance.
    void SetDataBase(PlayerDataBase* store) { m_pStore = store; }
    PlayerDataBase* GetDataBase() const;
    // The account-server client the battle's results are relayed through;
    // null means the single instance.
    void SetAccountClient(ClientProcessor* client) { m_pAccount = client; }
    ClientProcessor* GetAccountClient() const;

    // The message being handled came from the in-process host of a battle
    // on this phone; false for everything read from the socket (a LAN host).
    bool FromLocalHost() const;

    // Button of the result-code dialogs; user data is the client.
    static void ReturnLoginSecneFunc(void* userData);
    // Button of the disconnection dialogs: leaves the battle scene.
    static void ExitBattleSceneFunc(void* userData);

    // Handlers, by host message id.
    void ProcessStartGame(ZuvaPacket* pk);          // 2
    void ProcessBattleAction(ZuvaPacket* pk);       // 8
    void ProcessStoreTank(ZuvaPacket* pk);          // 10
    void ProcessStoreTankUpdateHp(ZuvaPacket* pk);  // 11
    void ProcessRemoveStoreTank(ZuvaPacket* pk);    // 12
    void ProcessUpdateStorage(ZuvaPacket* pk);      // 13
    void ProcessGoBaseResetCD(ZuvaPacket* pk);      // 15
    void ProcessLockAttachment(ZuvaPacket* pk);     // 19
    void ProcessUpdateBattleMission(ZuvaPacket* pk); // 23
    void ProcessRetGameTime(ZuvaPacket* pk);        // 25
    void ProcessSaveBattleEndReward(ZuvaPacket* pk); // 26
    void ProcessRetCollectItem(ZuvaPacket* pk);     // 27
    void ProcessUpdateMyData(ZuvaPacket* pk);       // 28
    void ProcessSelectBattleMap(ZuvaPacket* pk);    // 29
    void ProcessGameSaveTemp(ZuvaPacket* pk);       // 30
    void ProcessHelicopter_SpawnPoint(ZuvaPacket* pk); // 32
    void ProcessNewstage_Done(ZuvaPacket* pk);      // 33
    void ProcessRet(ZuvaPacket* pk);                // 34
    void ProcessClickPrompt(ZuvaPacket* pk);        // 36
    void ProcessEnterCity(ZuvaPacket* pk);          // 37
    void ProcessAcceptMission(ZuvaPacket* pk);      // 39
    void ProcessStartMission(ZuvaPacket* pk);       // 42
    void ProcessGameOver(ZuvaPacket* pk);           // 43
    void ProcessOpenSelectMapDoor(ZuvaPacket* pk);  // 44
    void ProcessEnterDefaneMis(ZuvaPacket* pk);     // 45
    void ProcessSingleReport(ZuvaPacket* pk);       // 47
    void ProcessBestTankUse(ZuvaPacket* pk);        // 49
    void ProcessAcceptAIFollow(ZuvaPacket* pk);     // 50
    void ProcessLeaveAIFollow(ZuvaPacket* pk);      // 52
    void ProcessAutoAtk(ZuvaPacket* pk);            // 56
    void ProcessFireCooding(ZuvaPacket* pk);        // 58
    void ProcessGetTeamInfo(ZuvaPacket* pk);        // 60
    void ProcessBaseBuilding(ZuvaPacket* pk);       // 62
    void ProcessBaseBuildingCancel(ZuvaPacket* pk); // 64
    // Ids without a handler, control messages included.
    void ProcessIgnored(ZuvaPacket* pk) {}

    MsgFunc m_pMsgFunc[kHandlerCount];

private:
    // The battle scene while it exists, and the parts it holds.
    ZVBattleFeildSceneLink* BattleScene() const;
    ZVBattleFeildViewLink* BattleView() const;
    ZVCitySceneLink* CityScene() const;
    bool RunningSceneIsBattle() const;
    // The battle chat line of a chat-table text, kind 1; nothing for a text
    // the table lacks.
    void ReportChatText(int textId);
    // Steps shared by messages 39 and 42; false without the battle scene.
    bool StoreMissionStart(int32_t missionTime);
    // The "3", "2", "1" and go reports of a training map, a second apart,
    // as one chain of actions tagged kCountDownTag.
    void StartCountDown();
    void ScheduleCountDown(int step);
    void reportCountDown(const char* text);
    void reportCountDownEnd();
    void ShowDisconnectDialog(const char* text);

    ZVClientLinks m_links;
    PlayerDataBase* m_pStore = nullptr;
    ClientProcessor* m_pAccount = nullptr;
    // Set while the socket is read, so handlers can tell a LAN host's
    // messages from the local host's.
    bool m_bReadingSocket = false;
};
