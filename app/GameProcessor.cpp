// Connection, dispatch, result codes and disconnection of the battle client.
#include "app/GameProcessor.h"

#include "app/ClientProcessor.h"
#include "data/ChatTableManager.h"
#include "player/PlayerDataBase.h"
#include "zv_build_settings.h"

#include <cstdio>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// One row ties a message id to its handler and to the shortest body that handler accepts. Message
// 62 needs 16 bytes, two ints and a uint64, so a 12-byte body never reaches ProcessBaseBuilding. A
// minimum of 0 lets every length through.
struct HandlerEntry {
    int16_t id;
    const char* name;
    // The fields the handler reads (or the scene reads for it); a shorter
    // body is dropped before anything changes.
    uint32_t minBody;
    GameProcessor::MsgFunc fn;
};

using G = GameProcessor;
constexpr uint32_t kStorageEntry = 64;
constexpr uint32_t kSaveLen = 1536;
constexpr uint32_t kTeamInfoLen = 216;

// Every host message the client acts on, with the fields its body must hold
// (bodies in the comments of the handlers).
constexpr HandlerEntry kHandlers[] = {
    {2, "world snapshot", 0, &G::ProcessStartGame},
    {8, "action batch", 0, &G::ProcessBattleAction},
    {10, "storage entry", kStorageEntry, &G::ProcessStoreTank},
    {11, "storage repaired", kStorageEntry, &G::ProcessStoreTankUpdateHp},
    {12, "storage removed", 4, &G::ProcessRemoveStoreTank},
    {13, "storage list", 4, &G::ProcessUpdateStorage},
    {15, "return cooldown", 4, &G::ProcessGoBaseResetCD},
    {19, "attachment lock", 1, &G::ProcessLockAttachment},
    {23, "mission update", 68, &G::ProcessUpdateBattleMission},
    {25, "battle time", 8, &G::ProcessRetGameTime},
    {26, "battle end", 0, &G::ProcessSaveBattleEndReward},
    {27, "discoveries", 48, &G::ProcessRetCollectItem},
    {28, "my data", 1, &G::ProcessUpdateMyData},
    {29, "select map", 8, &G::ProcessSelectBattleMap},
    {30, "battle save", kSaveLen, &G::ProcessGameSaveTemp},
    {32, "spawn point", 8, &G::ProcessHelicopter_SpawnPoint},
    {33, "new stage", 4, &G::ProcessNewstage_Done},
    {34, "result", 4, &G::ProcessRet},
    {36, "prompt", 12, &G::ProcessClickPrompt},
    {37, "enter city", 4, &G::ProcessEnterCity},
    {39, "mission accepted", 4, &G::ProcessAcceptMission},
    {42, "mission started", 4, &G::ProcessStartMission},
    {43, "game over", 5, &G::ProcessGameOver},
    {44, "map door", 0, &G::ProcessOpenSelectMapDoor},
    {45, "defence mission", 4, &G::ProcessEnterDefaneMis},
    {47, "report", 4, &G::ProcessSingleReport},
    {49, "best tank", 8, &G::ProcessBestTankUse},
    {50, "follower", 4, &G::ProcessAcceptAIFollow},
    {52, "follower left", 4, &G::ProcessLeaveAIFollow},
    {56, "automatic attack", 4, &G::ProcessAutoAtk},
    {58, "fire cooldown", 4, &G::ProcessFireCooding},
    {60, "team info", kTeamInfoLen, &G::ProcessGetTeamInfo},
    {62, "base upgrade", 16, &G::ProcessBaseBuilding},
    {64, "base upgrade cancelled", 8, &G::ProcessBaseBuildingCancel},
};
// Adding or removing a row stops the build until this number is changed as well.
static_assert(std::size(kHandlers) == 34);

// The ids index m_pMsgFunc, so an id of 65 would make the constructor write past its end. Ids must
// also be unique, which is not checked here: with two rows for one id the constructor keeps the
// last handler, while FindEntry returns the first row and its minimum.
constexpr bool IdsInRange()
{
    for (const HandlerEntry& e : kHandlers)
        if (e.id < 1 || e.id >= GameProcessor::kHandlerCount)
            return false;
    return true;
}
static_assert(IdsInRange());

const HandlerEntry* FindEntry(int id)
{
    for (const HandlerEntry& e : kHandlers)
        if (e.id == id)
            return &e;
    return nullptr;
}

// Result codes of message 34: a chat-table id or a fixed text; every other
// code (3, 7, the host's 175) shows nothing.
struct ResultText {
    // When fixed is set it wins and chatId is unused; otherwise chatId selects the row of the chat
    // table.
    int code;
    int chatId;
    const char* fixed;
};
constexpr ResultText kResultTexts[] = {
    {1, 329, nullptr}, {2, 0, "Error! GameServer Invalid Token"}, {4, 331, nullptr},
    {5, 332, nullptr}, {6, 330, nullptr}, {8, 0, "Error! GameServer Others."},
};

constexpr const char* kLostText = "Disconnect server!";
constexpr const char* kRecvErrorText = "Recv msg len error! Disconnect server!";
// LAN battle links never exchange the hello.
constexpr const char* kLanLinkKey = ZV_LAN_LINK_KEY;

} // namespace

GameProcessor* GameProcessor::GetInstance()
{
    if (!m_pGameProcessor)
        m_pGameProcessor = new GameProcessor();
    return m_pGameProcessor;
}

// Each slot first gets the ignoring handler, so none is left unset, and the table then replaces
// those it names. Slot 0 stays ignored because ids start at 1.
GameProcessor::GameProcessor()
{
    for (MsgFunc& fn : m_pMsgFunc)
        fn = &GameProcessor::ProcessIgnored;
    for (const HandlerEntry& entry : kHandlers)
        m_pMsgFunc[entry.id] = entry.fn;
}

GameProcessor::~GameProcessor() = default;

PlayerDataBase* GameProcessor::GetDataBase() const
{
    // Launch sets no store on the battle client, so in the running game this falls back to the
    // single instance.
    return m_pStore ? m_pStore : PlayerDataBase::CreateSingleInstance();
}

ClientProcessor* GameProcessor::GetAccountClient() const
{
    return m_pAccount ? m_pAccount : ClientProcessor::GetInstance();
}

bool GameProcessor::FromLocalHost() const
{
    // The flag comes first because it settles the matter: a message read from the socket is never
    // local, whatever the scene says. Without a battle link the answer is false too.
    return !m_bReadingSocket && m_links.battle && m_links.battle->IsLocalHost();
}

bool GameProcessor::ConnectToServer()
{
    PlayerDataBase* store = GetDataBase();
    if (!open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET) ||
        !connect(store->m_battle_host_ip, uint16_t(store->m_battle_port), AF_INET, nullptr)) {
        // OnClose shows a dialog only for a socket error or a receive overflow, so this reason
        // closes the socket silently and leaves it to the caller to react to false.
        OnClose(en_disconnet_send_overflow, true);
        return false;
    }
    // Connected from here on, as the host counts its link from the accept;
    // no heartbeat runs on the battle channel.
    SetLocalConnectKey(kLanLinkKey);
    return true;
}

// Reading comes before writing, so replies that handlers queue during the read can leave in the
// same pump.
void GameProcessor::update(float dt)
{
    // Has to cover the whole read, since handlers run inside it and may ask FromLocalHost. It is
    // cleared afterwards so that messages arriving through the local sink are not taken for a LAN
    // host's.
    m_bReadingSocket = true;
    processRead();
    if (GetSendTail() > 0)
        write_buff();
    m_bReadingSocket = false;
}

void GameProcessor::send_msg(ZuvaPacket* pk)
{
    Socket::send_msg(pk);
}

// Both routes, sink and socket, end here. A null packet, an id outside 1 to 64 or an id without a
// handler is left untouched; a body that is too short is logged and dropped.
void GameProcessor::OnRecvPkMsgProcess(ZuvaPacket* pk)
{
    // Control messages (82 to 86) are ignored like any id without a handler.
    if (!pk)
        return;
    const int id = pk->get_msg_type();
    if (id < 1 || id >= kHandlerCount || m_pMsgFunc[id] == &GameProcessor::ProcessIgnored)
        return;
    const HandlerEntry* entry = FindEntry(id);
    if (entry && pk->get_msg_len() < entry->minBody) {
        std::printf("battle message %d (%s) dropped: %u body bytes\n", id, entry->name, pk->get_msg_len());
        return;
    }
    // The handler must start at the first field, and a read failure left over from earlier use
    // must not count against it. The second restart leaves the packet rewound for whoever reads it
    // next.
    pk->restart();
    pk->clear_read_failed();
    (this->*m_pMsgFunc[id])(pk);
    pk->restart();
}

// The socket is closed before anything is shown. Without a battle scene there is nothing to leave,
// so no dialog appears.
void GameProcessor::OnClose(en_disconnet_ret reason, bool shutdownFirst)
{
    Socket::OnClose(reason, shutdownFirst);
    if (!BattleScene())
        return;
    if (reason == en_disconnet_socket_error)
        ShowDisconnectDialog(kLostText);
    else if (reason == en_disconnet_recv_overflow)
        ShowDisconnectDialog(kRecvErrorText);
}

void GameProcessor::ShowDisconnectDialog(const char* text)
{
    // The client travels as user data because the button's callback is static. It must therefore
    // outlive the dialog, which the single instance does as it is never freed.
    if (m_links.dialog)
        m_links.dialog->init_data2(text, &GameProcessor::ExitBattleSceneFunc, 1, kDialogTextSize, this, nullptr,
                                   nullptr);
}

void GameProcessor::ExitBattleSceneFunc(void* userData)
{
    auto* self = static_cast<GameProcessor*>(userData);
    // The scene is looked up again at the press, since it may have gone while the dialog was open.
    if (ZVBattleFeildSceneLink* battle = self ? self->BattleScene() : nullptr)
        battle->exitGameScene();
}

void GameProcessor::ReturnLoginSecneFunc(void* userData)
{
    if (auto* self = static_cast<GameProcessor*>(userData))
        ZVReturnToLoginScene(self->m_links);
}

// Code 4, for instance, shows chat text 331 and code 2 its fixed text, while code 3 returns
// without a dialog. The button leads back to the login scene.
void GameProcessor::ProcessRet(ZuvaPacket* pk)
{
    // Body: int result code.
    const int code = pk->get_int();
    const ResultText* entry = nullptr;
    for (const ResultText& r : kResultTexts)
        if (r.code == code)
            entry = &r;
    if (!entry || !m_links.dialog)
        return;
    // If the chat table lacks the row, text stays empty and the dialog still opens, so the player
    // keeps the button that leads to the login scene.
    std::string text;
    if (entry->fixed) {
        text = entry->fixed;
    } else if (const Table_Chat* row = ChatTableManager::GetInstance()->GetDataById(entry->chatId)) {
        text = row->m_szText;
    }
    m_links.dialog->init_data2(text.c_str(), &GameProcessor::ReturnLoginSecneFunc, 1, kDialogTextSize, this,
                               nullptr, nullptr);
}

// Null stands for both a missing link and a scene that does not exist, so handlers need a single
// test. The link may be set long before a battle begins, which is why it is not enough by itself.
ZVBattleFeildSceneLink* GameProcessor::BattleScene() const
{
    return m_links.battle && m_links.battle->HasBattleScene() ? m_links.battle : nullptr;
}

ZVBattleFeildViewLink* GameProcessor::BattleView() const
{
    ZVBattleFeildSceneLink* battle = BattleScene();
    return battle ? battle->GetBattleFeild() : nullptr;
}

ZVCitySceneLink* GameProcessor::CityScene() const
{
    ZVBattleFeildSceneLink* battle = BattleScene();
    return battle ? battle->GetCityScene() : nullptr;
}

// Not the same as BattleScene being non-null: the battle scene may exist while another scene is
// the one running.
bool GameProcessor::RunningSceneIsBattle() const
{
    return m_links.scene && m_links.scene->GetRunningSceneKind() == ZVRunningSceneLink::Kind::battle;
}

void GameProcessor::ReportChatText(int textId)
{
    ZVBattleFeildSceneLink* battle = BattleScene();
    // The table is consulted only when a battle scene exists, so a non-null row also proves that
    // battle can be used below.
    const Table_Chat* row = battle ? ChatTableManager::GetInstance()->GetDataById(textId) : nullptr;
    if (row)
        battle->ReportChat(row->m_szText.c_str(), 1);
}
