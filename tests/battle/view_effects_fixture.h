#pragma once

// The battlefield view's effects (collision events, kills, building falls)
// on the field fixture, with a battle scene built from its layout but never
// entered as the current one: its HUD (report lines, base and target bars,
// info bar, texts) shows what the view asks of it, and it holds the scene's
// action tags. Tank rows of every size the kills tell apart, buildings of every
// kind the building records tell apart, and the chat texts they report.

#include "battlefield_fixture.h"

#include "battle/hud/BattleTankInfoBar.h"
#include "battle/scene/BattleFeildScene.h"
#include "data/BuildingTableManager.h"
#include "data/BulletEffectTableManager.h"
#include "data/ChatTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "foundation/zv_seam_log.h"
#include "sim/world/ZVCollisionEventPk.h"
#include "sprites/bullet/zvExplode.h"
#include "ui/zvReportText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace battletest {

// Tank rows by footprint and kind.
constexpr int kSmallTank = 1, kBigTank = 2, kCopter = 3, kSmallCopter = 4, kInfantry = 5, kHostage = 6,
              kWreck64 = 7, kWreck46 = 8, kWreck106 = 9, kPlain55 = 10, kEscort = 11, kExemptWreck = 636;
// Building rows of this fixture (besides the lattice fixture's).
constexpr int kItemRow = 301, kPowerRow = 94, kCaptureRow = 57, kRaftRow = 70, kHouseRow = 20, kBaseRow = 53;

class ViewEffectsTest : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        LoadTanks({TankRow(kSmallTank, 2, 2), TankRow(kBigTank, 3, 3), TankRow(kCopter, 3, 3, 8),
                   TankRow(kSmallCopter, 2, 2, 8), TankRow(kInfantry, 1, 1, 7), TankRow(kHostage, 1, 1, 7, 7),
                   TankRow(kWreck64, 6, 4), TankRow(kWreck46, 4, 6), TankRow(kWreck106, 10, 6),
                   TankRow(kPlain55, 5, 5), TankRow(kEscort, 1, 1), TankRow(kExemptWreck, 10, 6)});
        using Rows = BuildingTableManager;
        ASSERT_TRUE(zvtest::LoadTableRows<Rows>(
            {zvtest::Row(kItemRow, Rows::kHighestColumn, {{3, "1"}, {4, "1"}, {10, "2"}, {15, "pick_box"}}),
             zvtest::Row(kPowerRow, Rows::kHighestColumn, {{3, "2"}, {4, "3"}, {6, "100"}, {10, "1"}}),
             zvtest::Row(kCaptureRow, Rows::kHighestColumn, {{3, "2"}, {4, "2"}, {6, "500"}, {10, "0"}}),
             zvtest::Row(kRaftRow, Rows::kHighestColumn, {{3, "2"}, {4, "2"}, {6, "100"}, {10, "4"}}),
             zvtest::Row(kHouseRow, Rows::kHighestColumn, {{3, "2"}, {4, "2"}, {6, "100"}, {10, "1"}})}));
        // Full life for the lattice fixture's base, one life segment for
        // every tank row.
        Table_Building* base = BuildingTableManager::GetInstance()->GetDataById(kBaseRow);
        ASSERT_NE(base, nullptr);
        base->m_nMaxHp = 1000;
        for (int id : {kSmallTank, kBigTank, kCopter, kSmallCopter, kInfantry, kHostage, kWreck64, kWreck46,
                       kWreck106, kPlain55, kEscort, kExemptWreck})
            TankDataTableManager::GetInstance()->GetDataById(id)->m_nHpSegments = 1;
        // Hostages 204..206 call for help 1..3.
        TankDataTableManager::GetInstance()->GetDataById(kHostage)->m_nBodyId = 205;
        ASSERT_TRUE(zvtest::LoadTableRows<ChatTableManager>(
            {zvtest::Row(2, 1, {{1, "base under attack"}}), zvtest::Row(294, 1, {{1, "got a tank"}}),
             zvtest::Row(295, 1, {{1, "got an attachment"}})}));
        // The scene built from its layout (chat list, base and target bars,
        // junka and training texts) but never entered: no view, no pumps.
        m_pHud = new BattleFeildScene();
        m_pHud->autorelease();
        ASSERT_TRUE(m_pHud->init());
        m_Scene().addChild(m_pHud.get());
        g_pBattleFeildScene = m_pHud.get();
        PlayerDataBase::m_settingdata.bShowDamage = 1;
        ZVSeamCalls().clear();
        advance(0.5f); // past the sound throttles' first window
    }
    void TearDown() override
    {
        g_pBattleFeildScene = nullptr;
        if (m_pHud)
            m_pHud->removeFromParent();
        m_pHud = nullptr;
        ChatTableManager::ReleaseInstance();
        BulletEffectTableManager::ReleaseInstance();
        TankAttachmentTableManager::ReleaseInstance();
        FieldTest::TearDown();
    }

    BattleTank* AddTank(int id, int row, int x, int y, int team = 1)
    {
        ZVTankBasePk rec = TankRec(id, row, x, y, 0, 0, 0, team);
        return m_pView->create_tank(rec, tank_spwan_none);
    }
    BattleTank* AddOwnTank(int id, int row, int x, int y)
    {
        ZVPlayerTankBasePk rec = PlayerRec(id, row, x, y);
        BattleTank* t = m_pView->create_tank(rec, tank_spwan_none);
        m_pView->pControlTank = t;
        return t;
    }
    // The report lines of the scene's chat list, oldest first.
    std::vector<std::string> ChatLines() const
    {
        std::vector<std::string> lines;
        if (zvengine::ListView* list = m_pHud->GetChatList())
            for (const auto& item : list->getItems())
                if (auto* line = dynamic_cast<zvReportText*>(item.get()))
                    lines.push_back(line->getFullText());
        return lines;
    }
    bool Reported(const std::string& text) const
    {
        const std::vector<std::string> lines = ChatLines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // The fill of a HUD bar's "LoadingBar_Hp" in percent; -1 without one.
    static float BarPercent(zvengine::Node* bar)
    {
        zvengine::Node* hp = bar ? bar->getChildByName("LoadingBar_Hp") : nullptr;
        auto* loading = dynamic_cast<zvengine::LoadingBar*>(hp);
        return loading ? loading->getPercent() : -1;
    }
    // The info bar's hit-point bar: the first loading bar named
    // "LoadingBar_Hp" under the bar node.
    float InfoBarHpPercent() const { return BarPercent(m_pHud->GetTankInfoBar().GetBarNode()); }
    void Event(bt_collision_event_type kind, int v0 = 0, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0, int v5 = 0,
               int v6 = 0, int mapId = -1)
    {
        ZVCollisionEventPk rec =
            ZVMakeCollisionEvent(mapId < 0 ? lattice().GetMapId() : mapId, kind, v0, v1, v2, v3, v4, v5, v6);
        m_pView->DoCollisionEvent(rec);
    }
    void SetCamera(int x, int y)
    {
        PlayerDataBase* db = PlayerDataBase::CreateSingleInstance();
        db->nCameraCellX = x;
        db->nCameraCellY = y;
    }
    // The explosions on a node by kind, in child order.
    static std::vector<int> ExplodeKinds(zvengine::Node* parent)
    {
        std::vector<int> out;
        for (zvengine::Node* n : parent->getChildren())
            if (auto* e = dynamic_cast<zvExplode*>(n))
                out.push_back(e->m_nType);
        return out;
    }
    static int Count(const std::vector<int>& v, int value) { return int(std::count(v.begin(), v.end(), value)); }
    std::vector<std::string> Sounds()
    {
        std::vector<std::string> out;
        for (const auto& c : Plays())
            out.push_back(c.file);
        return out;
    }
    int Heard(const std::string& file)
    {
        auto s = Sounds();
        return int(std::count(s.begin(), s.end(), file));
    }
    static bool Called(const std::string& call)
    {
        const auto& calls = ZVSeamCalls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    static int CalledStarting(const std::string& prefix)
    {
        const auto& calls = ZVSeamCalls();
        return int(std::count_if(calls.begin(), calls.end(),
                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    zvengine::RefPtr<BattleFeildScene> m_pHud;
};

} // namespace battletest
