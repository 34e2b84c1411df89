#pragma once

// The battle scene with the real base panel and merge preview made by their
// makers, fed the host's storage messages, touched through the director's
// event dispatcher. Every battle request the panels send is captured where
// it leaves: the host's processor when this phone hosts the battle
// (`BattleFeild::bLocalHost`), else the battle client's send; the account
// server's requests at the account client's send.

#include "app/ZVGhostHostLink.h"
#include "battle/basepanel/AssembleInfoDialogBox.h"
#include "battle/basepanel/BattleBaseManager.h"
#include "battle/basepanel/BattleStorage.h"
#include "battle/basepanel/BattleTankInfoBox.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "sim/host/GhostProcessor.h"
#include "sim/host/GhostServer.h"
#include "tests/battle/battle_records_fixture.h"
#include "tests/player/store_fakes.h"
#include "sprites/building/ZVBtObject.h"
#include "ui/zvDialogBox.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvReportText.h"
#include "ui/zvWidgetHelpers.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace basepaneltest {

struct Sent {
    std::string route; // "host", "client" or "account"
    int type = 0;
    std::vector<int32_t> ints;
};

// The battle requests (routes "host" and "client").
inline std::vector<Sent>& SentLog()
{
    static std::vector<Sent> log;
    return log;
}
// The account server's requests.
inline std::vector<Sent>& AccountLog()
{
    static std::vector<Sent> log;
    return log;
}

inline Sent Capture(const char* route, ZuvaPacket* pk)
{
    Sent s;
    s.route = route;
    s.type = pk->get_msg_type();
    const uint32_t n = pk->get_msg_len() / 4;
    for (uint32_t i = 0; i < n; ++i) {
        int32_t v = 0;
        std::memcpy(&v, pk->data() + i * 4, 4);
        s.ints.push_back(v);
    }
    return s;
}

// The host's processor with the panels' requests recorded instead of run.
class RecordingHostProcessor : public GhostProcessor {
public:
    RecordingHostProcessor()
    {
        for (int id : {9, 14, 17, 20, 21, 22, 59, 61, 63})
            SetSlot({id, "recorded", &Record, Gate_None});
    }
    static void Record(ZVUserShp*, ZuvaPacket* pk) { SentLog().push_back(Capture("host", pk)); }
};

class RecordingBattleClient : public GameProcessor {
public:
    void send_msg(ZuvaPacket* pk) override { SentLog().push_back(Capture("client", pk)); }
};

class RecordingAccountClient : public ClientProcessor {
public:
    void send_msg(ZuvaPacket* pk) override { AccountLog().push_back(Capture("account", pk)); }
};

inline ZVStorageTankPk Tank(int id, int tankId, int level = 0, int attachment = 0)
{
    ZVStorageTankPk r{};
    r.nBattleId = id;
    r.nTankId = tankId;
    r.nHp = r.nMaxHp = 100;
    r.nLevel = int16_t(level);
    r.nTankAttachmentId = attachment;
    if (attachment > 0)
        r.nAttachmentHp = r.nAttachmentMaxHp = 50;
    return r;
}

inline ZVStorageTankPk Attachment(int id, int attachment)
{
    return Tank(id, 0, 0, attachment);
}

// The filled share of a hit-point bar (its front's widest vertex).
inline float BarFill(zvDrawHudBar* bar, float width)
{
    float x = 0;
    for (const auto& v : bar->getFront()->getShapes().vertices())
        x = std::max(x, v.x);
    return x / width;
}

class BasePanelTest : public battletest::BattleRecordsTest {
protected:
    static constexpr int kSpawnObject = 41;

    void SetUp() override
    {
        ZVInstallBasePanelParts();
        battletest::BattleRecordsTest::SetUp();
        if (HasFatalFailure())
            return;
        SentLog().clear();
        AccountLog().clear();
        ZVPlayerLinks playerLinks = store->GetLinks();
        playerLinks.userDefaults = &m_Defaults;
        store->SetLinks(playerLinks);
        m_pRealHostProcessor = GhostProcessor::m_pGhostProcessor;
        GhostProcessor::m_pGhostProcessor = &m_HostProcessor;
        m_pRealBattleClient = GameProcessor::m_pGameProcessor;
        GameProcessor::m_pGameProcessor = &m_BattleClient;
        m_pRealAccount = ClientProcessor::m_pClientProcessor;
        ClientProcessor::m_pClientProcessor = &m_Account;
        m_Account.SetDataBase(store);
        ZVClientLinks links = ZVShell().clients;
        m_pHostLink = std::make_unique<ZVGhostServerLink>(host);
        links.host = m_pHostLink.get();
        m_Account.SetLinks(links);
        store->m_player->SetMissionDone(1000, false);
        store->m_player->SetMissionDone(1003, false);
        PlayerDataBase::m_settingdata.nTutorialMarks = 0;
        Feed(Snapshot());
        ASSERT_TRUE(scene->IsViewReady());
        // The snapshot's own spawn building is chosen at first; the cases
        // choose for themselves.
        view()->pSelectSpawn.reset();
        ASSERT_NE(panel(), nullptr);
    }
    void TearDown() override
    {
        GhostProcessor::m_pGhostProcessor = m_pRealHostProcessor;
        GameProcessor::m_pGameProcessor = m_pRealBattleClient;
        ClientProcessor::m_pClientProcessor = m_pRealAccount;
        battletest::BattleRecordsTest::TearDown();
        ZVSetBattleUpperParts({});
    }
    // The base snapshot with a spawn building of the player's side.
    zvbattlerecords::Snapshot Snapshot() const
    {
        zvbattlerecords::Snapshot s = BaseSnapshot();
        s.buildings.push_back({zvbattlerecords::BuildingRecord(s.mapId, kSpawnObject, 54, 12 * 64 + 12, 1)});
        return s;
    }

    BattleBaseManager* panel() const { return dynamic_cast<BattleBaseManager*>(scene->GetBaseManager()); }
    BattleStorage* storage() const { return panel()->GetStorage(); }
    AssembleInfoDialogBox* preview() const { return dynamic_cast<AssembleInfoDialogBox*>(scene->GetAssembleInfo()); }
    zvengine::EventDispatcher& events() const { return director()->getEventDispatcher(); }

    // A host message as the battle client's dispatcher takes it.
    void Deliver(int type, const std::vector<ZVStorageTankPk>& records, bool counted = false)
    {
        ZuvaPacket pk;
        pk.set_msg_type(int16_t(type));
        if (counted)
            pk.set_int(int32_t(records.size()));
        for (const auto& r : records)
            pk.set(&r, sizeof r);
        pk.restart();
        m_pRealBattleClient->OnRecvPkMsgProcess(&pk);
    }
    void DeliverRemove(int id)
    {
        ZuvaPacket pk;
        pk.set_msg_type(12);
        pk.set_int(id);
        pk.restart();
        m_pRealBattleClient->OnRecvPkMsgProcess(&pk);
    }
    void Store(const std::vector<ZVStorageTankPk>& records) { Deliver(13, records, true); }
    // Battle message 28 kind 3: the battle money.
    void Money(int junka)
    {
        ZuvaPacket pk;
        pk.set_msg_type(28);
        pk.set_int8(3);
        for (int v : {0, junka, 0, 0, 0})
            pk.set_int(v);
        pk.restart();
        m_pRealBattleClient->OnRecvPkMsgProcess(&pk);
    }

    // A finger down at a world point, moved through the points, then up.
    void Touch(zvengine::Vec2 down, const std::vector<zvengine::Vec2>& moves, zvengine::Vec2 up)
    {
        events().dispatchTouch(zvengine::TouchPhase::Began, 0, down);
        for (zvengine::Vec2 p : moves)
            events().dispatchTouch(zvengine::TouchPhase::Moved, 0, p);
        events().dispatchTouch(zvengine::TouchPhase::Ended, 0, up);
    }
    void Tap(zvengine::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const zvengine::Size s = node->getContentSize();
        const zvengine::Vec2 at = node->convertToWorldSpace({s.width / 2, s.height / 2});
        Touch(at, {}, at);
    }
    // The world point over a stored item's view.
    static zvengine::Vec2 Over(BattleStorageObject* item)
    {
        return item->convertToWorldSpace({BattleStorageObject::kViewAt.x + 10, BattleStorageObject::kViewAt.y});
    }
    void Open()
    {
        scene->EnterBattleBase();
        run(0.6); // past the touch block
    }
    zvengine::Node* Info(const char* name) const
    {
        return scene->GetRoot()->getChildByName("BattleTankInfo")->getChildByName("objinfotable")->getChildByName(name);
    }
    void SelectSpawnBuilding() { view()->pSelectSpawn = view()->latticeMap.find_bt_object(kSpawnObject); }
    void SelectStayPoint(int x, int y)
    {
        view()->CreateStayTankSpawnPoint(x, y);
        view()->SelectSpawnTag(x, y);
    }
    std::vector<Sent> SentOf(int type) const
    {
        std::vector<Sent> out;
        for (const Sent& s : SentLog())
            if (s.type == type)
                out.push_back(s);
        return out;
    }
    static std::vector<Sent> AccountOf(int type)
    {
        std::vector<Sent> out;
        for (const Sent& s : AccountLog())
            if (s.type == type)
                out.push_back(s);
        return out;
    }
    // The newest line of the battle chat, or "" without one.
    std::string LastChatLine() const
    {
        zvengine::ListView* list = scene->GetChatList();
        if (!list || list->getItemCount() == 0)
            return {};
        auto* line = dynamic_cast<zvReportText*>(list->getItems().back().get());
        return line ? line->getFullText() : std::string();
    }
    // The route battle requests take now.
    static const char* Route() { return BattleFeild::bLocalHost ? "host" : "client"; }

    RecordingHostProcessor m_HostProcessor;
    RecordingBattleClient m_BattleClient;
    RecordingAccountClient m_Account;
    std::unique_ptr<ZVGhostServerLink> m_pHostLink;
    storetest::FakeUserDefaults m_Defaults;
    GhostProcessor* m_pRealHostProcessor = nullptr;
    GameProcessor* m_pRealBattleClient = nullptr;
    ClientProcessor* m_pRealAccount = nullptr;
};

// Each case with this phone hosting the battle and with a remote host.
class BasePanelRouteTest : public BasePanelTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        BasePanelTest::SetUp();
        BattleFeild::bLocalHost = GetParam();
    }
};

} // namespace basepaneltest
