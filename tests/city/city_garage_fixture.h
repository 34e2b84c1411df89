/*
 * Tests seed the player record directly, drive the city scene, then read back its widgets, the
 * record and the captured requests. SetUp installs the capturing link and empties the record
 * before it enters the city, so the scene starts from that state. Seeding touches the record only,
 * so a panel must be opened or refreshed before its widgets show the change. The lookup helpers
 * walk the node tree again on each call and so find icons that a refresh has rebuilt.
 */
#pragma once

// The garage on the city screen as the game makes it, with every account
// request captured (and decrypted again) and a record that starts empty
// but for tank 1 at generation 0.

#include "city_screen_fixture.h"

#include "battle/scene/ZVBattleSceneLinks.h"
#include "data/ItemBaseTableManager.h"
#include "data/LevelUpTableManager.h"
#include "data/SkillBaseTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/WeaponTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "engine/ui/Layout.h"
#include "foundation/ZuvaPacket.h"
#include "player/ZVItem.h"
#include "ui/ZVWidgetLinks.h"
#include "ui/zvDialogBox.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvItem.h"
#include "ui/zvTips.h"
#include "ui/zvWidgetHelpers.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>

namespace citytest {

using citytest::CityScreenTest;
using zvengine::Button;
using zvengine::Color4B;
using zvengine::Node;
using zvengine::Text;
using zvengine::TouchEventType;
using zvengine::Vec2;

// Every account request as it was handed over, decrypted again.
class GarageAccount final : public ZVAccountLink {
public:
    void send_msg(ZuvaPacket* pk) override
    {
        auto copy = std::make_unique<ZuvaPacket>();
        copy->clone_set(pk);
        // Decrypts the copy, not the caller's packet. The result goes in at the same index as the
        // packet, and before the move below leaves copy null.
        decrypted.push_back(copy->xxtea_de());
        sent.push_back(std::move(copy));
    }
    bool IsLinkUp() const override { return up; }
    // Only what IsLinkUp reports: send_msg still records while this is false.
    bool up = true;
    std::vector<std::unique_ptr<ZuvaPacket>> sent;
    std::vector<bool> decrypted;
};

// The sample tables: tank 1 has slots of kinds 1, 2, 3, 4 opened at
// generations 0, 0, 1, 2 and carries 100, 120, 150; its fragments reach
// generation 0 at 1 and 1 at 30. Items: 1001 (kind 1, weight 10, levels
// up to 1005), 1002 (kind 2, 16), 1003 (kind 3, 10), 1004 (kind 4), gem 1
// (effect 7, levels up), gem 3 (no effect), gift 3001.
class GarageTest : public CityScreenTest {
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        ZV_DB_PlayerBasePk& rec = *store->m_player;
        for (ZV_DB_Item& b : rec.bag)
            b.Clear();
        for (ZV_DB_TankInfo& t : rec.tanks)
            std::memset(&t, 0, sizeof t);
        for (ZV_DB_TankInfo& t : rec.attachments)
            std::memset(&t, 0, sizeof t);
        rec.nLevel = 1;
        rec.nDearTank = 1;
        rec.nDearAttachment = 0;
        rec.tanks[0].nStep = 10;
        // Read, change one link and write back, so the links set by the base fixture survive.
        ZVPlayerLinks links = store->GetLinks();
        links.account = &account;
        store->SetLinks(links);
        city = EnterCity();
        ASSERT_NE(city, nullptr);
        // Cleared after entering, so the log starts with the test's own calls.
        ZVSeamCalls().clear();
    }
    void TearDown() override
    {
        // The store holds a pointer to this fixture's member, so it is dropped before the fixture
        // is destroyed.
        ZVPlayerLinks links = store->GetLinks();
        links.account = nullptr;
        store->SetLinks(links);
        CityScreenTest::TearDown();
    }

    // Slots count from 0 but cells from 1: Bag(5, 1, 7) shows in Cell(6). The seed is fixed by the
    // id, 7007 for 1001.
    void Bag(int slot, int id, int count = 0, uint32_t gems = 0)
    {
        ZV_DB_Item& b = store->m_player->bag[slot];
        b.Clear();
        b.item.nId = uint16_t(id);
        b.item.nGemWord = gems;
        b.item.nRandSeed = uint32_t(id) * 7;
        b.nCount = int16_t(count);
    }
    // The slot counts from 0, the tank from 1: Wear(1, 1002) fills equips[1] of tanks[0], seen
    // through SlotIcon(2).
    void Wear(int slot, int id, int tank = 1)
    {
        ZVItem& w = store->m_player->tanks[tank - 1].equips[slot];
        w.Clear();
        w.nId = uint16_t(id);
    }
    Node* Grid() const { return city->m_pItemListView->getInnerContainer()->getChildren().front(); }
    Node* Cell(int n) const { return Grid()->getChildByName("itemgrid" + std::to_string(n)); }
    zvItem* CellIcon(int n) const { return dynamic_cast<zvItem*>(Cell(n)->getChildByName("item")); }
    // Needs a filled cell, since CellIcon is null for an empty one.
    Button* CellButton(int n) const { return CellIcon(n)->getIconButton(); }
    Node* Op(const char* name) const { return city->m_pOperationNode->getChildByName(name); }
    Text* InfoText(const char* name, Node* panel = nullptr) const
    {
        return dynamic_cast<Text*>((panel ? panel : city->m_pTankInfoUI.get())->getChildByName(name));
    }
    Node* Slot(int n, Node* panel = nullptr) const
    {
        return (panel ? panel : city->m_pTankInfoUI.get())->getChildByName("equip_slot" + std::to_string(n));
    }
    // Null means a locked slot; an open slot without an item still holds an empty frame, whose
    // item row is null.
    zvItem* SlotIcon(int n) const
    {
        Node* s = Slot(n);
        return s->getChildren().empty() ? nullptr : dynamic_cast<zvItem*>(s->getChildren().front());
    }
    // The text of the one dialog on the running scene, or "".
    std::string DialogText() const
    {
        // The first dialog found wins; "?" tells one without a text widget from no dialog at all.
        for (Node* c : running()->getChildren())
            if (auto* box = dynamic_cast<zvDialogBox*>(c))
                return box->getText() ? box->getText()->getString() : "?";
        return "";
    }
    void CloseDialogs() const
    {
        // Collected first, because removing a child changes the list being walked.
        std::vector<Node*> boxes;
        for (Node* c : running()->getChildren())
            if (dynamic_cast<zvDialogBox*>(c))
                boxes.push_back(c);
        for (Node* b : boxes)
            b->removeFromParent();
    }
    int Requests(int type) const
    {
        int n = 0;
        // Counts over the whole test, as sent is not emptied between steps.
        for (const auto& pk : account.sent)
            n += pk->get_msg_type() == type;
        return n;
    }
    static std::string Chat(int id) { return zvChatText(id); }
    static bool Pulsing(Node* n) { return n->getNumberOfRunningActions() > 0; }

    GarageAccount account;
    CitySceneUI* city = nullptr;
};

} // namespace citytest
