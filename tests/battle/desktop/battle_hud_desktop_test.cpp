// A running battle's HUD on the desktop backend: the battle scene built
// over the packed content, fed a map and the own tank by the battle's
// records, drawn offscreen; the info bar, the skill row, the clock and a
// chat line stand out from the battlefield where the layout puts them.
#include "app/ZVGameInfo.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/scene/ZVBattlePumps.h"
#include "battle/view/BattleFeild.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "tests/engine/desktop/desktop_test_util.h"
#include "tests/support/zv_battle_records.h"
#include "tools/service-wiring/zv_battle_wiring.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The program's GL leak suppressions stand in battle_map_desktop_test.cpp.

namespace {

using namespace zvengine;

class QuietPumps final : public ZVBattlePumps {
public:
    void PumpAccountClient(float) override {}
    void PumpHost(float) override {}
    void HostHeartBeat(unsigned) override {}
    void PumpLanScanner(float) override {}
    void PumpBattleClient(float) override {}
};

class BattleHudDesktop : public zvtest::DesktopTest {
protected:
    void TearDown() override
    {
        if (g_pBattleFeildScene)
            g_pBattleFeildScene->Release();
        m_Wiring.Unwire();
        DesktopTest::TearDown();
    }

    // The services wired as the game wires them, the battle host on loopback.
    bool Wire()
    {
        m_Wiring.Wire(ZV_PACKED_CONTENT_DIR, "");
        if (!ZVInitGameInfo())
            return false;
        ZVSetBattlePumps(&m_Pumps);
        return true;
    }

    QuietPumps m_Pumps;
    zvwiring::BattleWiring m_Wiring;
    ZVBattleEntry& m_Entry = m_Wiring.entry;
};

TEST_F(BattleHudDesktop, ARunningBattleShowsTheInfoBarSkillRowClockAndAChatLine)
{
    if (!open(true))
        return;
    ASSERT_TRUE(Wire());
    auto* scene = static_cast<BattleFeildScene*>(m_Entry.CreateBattleScene());
    ASSERT_NE(scene, nullptr);
    director()->replaceScene(scene);
    drawn(2);
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    ASSERT_TRUE(store->m_player);
    store->m_player->nGuid = 0x1234567890ull;

    // Map 2001 with the own tank, as the host reports them.
    if (scene->GetBattleFeild())
        scene->GetBattleFeild()->Release();
    zvbattlerecords::Snapshot s;
    s.mapId = 2001;
    s.width = s.height = 64;
    s.team = 1;
    ZuvaPacket snap;
    zvbattlerecords::WriteSnapshot(snap, s);
    scene->start_battle_game(&snap);
    ASSERT_TRUE(scene->IsViewReady());
    zvbattlerecords::Batch b;
    b.CreatePlayer(store->m_player->nGuid, zvbattlerecords::PlayerRecord(store->m_player->nGuid, 11, 2001, 1, 20, 20));
    scene->battle_action(&b.packet());
    ASSERT_TRUE(scene->GetTankInfoBar().isVisible());
    BattleTankInfoBar& bar = scene->GetTankInfoBar();
    bar.GetSkillButton(3)->setVisible(true);
    bar.updateBtnSkillPos();
    scene->ReportChat("Enemy base sighted to the north.", 1);

    Image frame = drawn(120); // curtain open, the line typed out
    ASSERT_TRUE(frame.isValid());
    std::vector<uint8_t> png;
    if (const char* out = std::getenv("ZV_BATTLE_HUD_SHOT"); out && frame.encodePng(png))
        zvtest::WriteBytes(out, png);
    const Size design = director()->getVisibleSize();

    // Each HUD part differs from the bare battlefield beside it (the map's
    // centre, where no HUD stands).
    const Color4B field = zvtest::PixelAtDesign(frame, {design.width / 2, design.height / 2 - 60}, design);
    auto centre = [](Node* n) {
        const Size size = n->getContentSize();
        return n->convertToWorldSpace({size.width / 2, size.height / 2});
    };
    auto differs = [&](Vec2 at, const char* what) {
        Color4B got = zvtest::PixelAtDesign(frame, at, design);
        EXPECT_GT(zvtest::ColourDistance(got, field), 20) << what << " at " << at.x << "," << at.y;
    };
    Node* infoBar = bar.GetBarNode();
    differs(infoBar->convertToWorldSpace({20, 20}), "the info bar's plate");
    differs(centre(bar.GetSkillButton(3)), "the binoculars button");
    // The clock's glyphs (white, or green on a timed map): some pixel of its
    // box is bright against the field.
    auto anyLight = [&](Node* n, const char* what) {
        const Size size = n->getContentSize();
        int light = 0;
        for (float y = 1; y < size.height - 1; y += 1)
            for (float x = 1; x < size.width - 1; x += 1) {
                Color4B c = zvtest::PixelAtDesign(frame, n->convertToWorldSpace({x, y}), design);
                light += c.g > 200 && zvtest::ColourDistance(c, field) > 60;
            }
        EXPECT_GT(light, 5) << what;
    };
    anyLight(scene->GetTimeText(), "the clock");
    ASSERT_GT(scene->GetChatList()->getItemCount(), 0u);
    EXPECT_TRUE(scene->GetChatNode()->isVisible());
    Node* line = scene->GetChatList()->getItem(scene->GetChatList()->getItemCount() - 1);
    const Size ls = line->getContentSize();
    int tinted = 0;
    for (float y = 1; y < ls.height - 1; y += 1)
        for (float x = 1; x < ls.width - 1; x += 1) {
            Color4B c = zvtest::PixelAtDesign(frame, line->convertToWorldSpace({x, y}), design);
            tinted += c.g > 150 && c.b > 150; // the report colour (151, 223, 220)
        }
    EXPECT_GT(tinted, 5) << "the chat line";
}

} // namespace
