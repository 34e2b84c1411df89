#pragma once

// The city screen with a bag of its own: a few extra item rows (equipment
// that levels up, gift items and the equipment they roll) and an
// achievement of kind 16, loaded through the table loader over the sample
// tables; the account client records what it is asked to send, with the
// bodies decrypted again.

#include "city_screen_fixture.h"

#include "app/ClientProcessor.h"
#include "app/zv_texts.h"
#include "data/AchieveTableManager.h"
#include "data/ItemBaseTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "tests/support/zv_table_fixture.h"
#include "ui/zvDialogBox.h"
#include "ui/zvItem.h"

#include <cstring>
#include <string>
#include <vector>

namespace citytest {

using zvengine::Node;

struct AccountRequest {
    int type = 0;
    std::vector<uint8_t> body; // decrypted
};

class ItemsAccount final : public ClientProcessor {
public:
    void send_msg(ZuvaPacket* pk) override
    {
        ZuvaPacket copy;
        pk->clone_get(&copy);
        AccountRequest r;
        r.type = copy.get_msg_type();
        if (copy.xxtea_de())
            r.body.assign(copy.data(), copy.data() + copy.get_msg_len());
        sent.push_back(std::move(r));
    }
    std::vector<int> Types() const
    {
        std::vector<int> out;
        for (const AccountRequest& r : sent)
            out.push_back(r.type);
        return out;
    }
    const AccountRequest* Last(int type) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }
    std::vector<AccountRequest> sent;
};

// Sample gems and materials: 1 Ruby (levels up into 2 with three rubies),
// 3 Scrap, 5 Topaz.
constexpr int kRuby = 1, kRubyII = 2, kScrap = 3, kTopaz = 5;
// Equipment 9101 (quality 1, level 3) levels up into 9102 (quality 3) with
// two scraps and a topaz; 9103 (quality 2, level 12, two gem slots rolled
// by the item's row) is plain equipment.
constexpr int kPlate = 9101, kPlateUp = 9102, kHelm = 9103, kSuitPiece = 9104;
// 9105 asks for two scraps twice over.
constexpr int kTwiceScrap = 9105;
// 9106: equipment of quality 4, level 1.
constexpr int kOddQuality = 9106;
// Gift items: 9201 ten equipment rolls (quality 2, level 30), 9202 two
// fragment rolls, 9203 three equipment rolls of quality 3.
constexpr int kTenGift = 9201, kFragmentGift = 9202, kRareGift = 9203;
// The equipment the gifts roll (levels 25..30), with a row above each group.
constexpr int kRolled1 = 9111, kRolled2 = 9112, kRolled3 = 9113;
constexpr int kAchieveRare = 9016; // kind 16, goal 1

class CityItemsTest : public CityScreenTest {
protected:
    void SetUp() override
    {
        CityScreenTest::SetUp();
        using zvtest::Row;
        auto item = [](int id, int kind, int quality, int level, std::map<int, std::string> more = {}) {
            more[6] = std::to_string(kind);
            more[7] = std::to_string(quality);
            more[8] = std::to_string(level);
            more.emplace(9, "10");
            return Row(id, 17, more);
        };
        ASSERT_TRUE(zvtest::LoadTableRows<ItemBaseTableManager>({
            item(kPlate, 1, 1, 3, {{13, std::to_string(kPlateUp)}, {14, "3_5"}, {15, "2_1"}, {16, "7"}, {17, "4"}}),
            item(kPlateUp, 1, 3, 4, {{17, "6"}}),
            item(kHelm, 2, 2, 12, {{17, "5"}}),
            item(kSuitPiece, 3, 1, 2, {{12, "1"}, {17, "2"}}),
            item(kTwiceScrap, 1, 1, 1, {{13, std::to_string(kPlateUp)}, {14, "3_3"}, {15, "2_2"}}),
            item(kOddQuality, 4, 4, 1, {{17, "1"}}),
            item(kRolled1, 2, 1, 26),
            item(kRolled2, 2, 2, 27),
            item(kRolled3, 2, 3, 28),
            item(9121, 2, 1, 90),
            item(9122, 2, 2, 90),
            item(9123, 2, 3, 90),
            item(kTenGift, 6, 2, 30, {{10, "1"}, {11, "10"}}),
            item(kFragmentGift, 6, 1, 1, {{10, "3"}, {11, "2"}}),
            item(kRareGift, 6, 3, 30, {{10, "1"}, {11, "3"}}),
        }));
        ItemBaseTableManager::InitEquipPinZiClassifyMap();
        ItemBaseTableManager::InitMaterialGiftPinZiClassifyMap();
        ItemBaseTableManager::InitMaterialPinZiClassifyMap();
        ASSERT_TRUE(zvtest::LoadTableRows<AchieveTableManager>(
            {Row(kAchieveRare, 5, {{1, "901"}, {2, std::to_string(kAchieveRare)}, {3, "16"}, {4, "1"}})}));

        city = EnterCity();
        ASSERT_NE(city, nullptr);
        record = store->m_player.get();
        for (ZV_DB_Item& slot : record->bag)
            slot.Clear();
        record->nJunka = 0;
        record->nCooza = 33;
        std::memset(&record->achieve, 0, sizeof record->achieve);
        std::memset(&record->weekGift, 0, sizeof record->weekGift);

        account = new ItemsAccount;
        delete ClientProcessor::m_pClientProcessor;
        ClientProcessor::m_pClientProcessor = account;
        account->SetDataBase(store);
        ZVPlayerLinks links = store->GetLinks();
        links.account = account;
        store->SetLinks(links);
        ZVSeamCalls().clear();
    }
    void TearDown() override
    {
        CityScreenTest::TearDown();
        // The next test loads the sample tables afresh.
        ItemBaseTableManager::ReleaseInstance();
        AchieveTableManager::ReleaseInstance();
    }

    // A touch on the button alone, as TouchAlone, except that what the
    // handler shows or hides stays so.
    void Press(const char* name)
    {
        auto* widget = dynamic_cast<zvengine::Widget*>(DialogChild(name));
        ASSERT_NE(widget, nullptr) << name;
        struct Saved {
            Node* node;
            bool before;
            bool during;
        };
        std::vector<Saved> saved;
        for (Node* n = widget; n && n->getParent(); n = n->getParent())
            for (Node* sibling : n->getParent()->getChildren()) {
                saved.push_back({sibling, sibling->isVisible(), sibling == n});
                sibling->setVisible(sibling == n);
            }
        const zvengine::Size size = widget->getContentSize();
        const zvengine::Vec2 at = widget->convertToWorldSpace({size.width / 2, size.height / 2});
        auto& events = director()->getEventDispatcher();
        events.dispatchTouch(zvengine::TouchPhase::Began, 1, at);
        events.dispatchTouch(zvengine::TouchPhase::Ended, 1, at);
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            if (it->node->isVisible() == it->during)
                it->node->setVisible(it->before);
    }

    void Put(int p, int id, int count, uint32_t gems = 0, uint32_t seed = 0)
    {
        ZV_DB_Item& s = record->bag[p];
        s.Clear();
        s.item.nId = uint16_t(id);
        s.item.nGemWord = gems;
        s.item.nRandSeed = seed;
        s.nCount = int16_t(count);
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const ZV_DB_Item& s : record->bag)
            if (!s.IsEmpty())
                ids.push_back(s.item.nId);
        return ids;
    }
    // Panel 8's root and a child of it.
    Node* Dialog() const { return city->m_pItemLevelUpBox->getChildren().front(); }
    Node* DialogChild(const char* name) const { return Dialog()->getChildByName(name); }
    std::string DialogText(const char* name) const
    {
        auto* t = dynamic_cast<zvengine::Text*>(DialogChild(name));
        return t ? t->getString() : std::string();
    }
    // The icon in a frame of panel 8, or null.
    zvItem* Icon(const char* frame) const
    {
        Node* f = DialogChild(frame);
        return f && !f->getChildren().empty() ? dynamic_cast<zvItem*>(f->getChildren().front()) : nullptr;
    }
    std::string IconCount(const char* frame) const
    {
        zvItem* icon = Icon(frame);
        auto* num = icon && icon->getIconButton() ? icon->getIconButton()->getChildByName("num") : nullptr;
        auto* label = dynamic_cast<zvengine::Label*>(num);
        return label ? label->getString() : std::string();
    }

    void ConfirmLastDialog()
    {
        auto d = Dialogs();
        ASSERT_FALSE(d.empty());
        d.back()->confirmAction();
    }
    static std::string Chat(int id) { return ZVChatText(id); }

    // Request 15's body: the bag, tank and attachment blocks of the record.
    std::vector<uint8_t> BagBlocks() const
    {
        std::vector<uint8_t> out;
        auto add = [&](const void* p, size_t n) {
            auto* b = static_cast<const uint8_t*>(p);
            out.insert(out.end(), b, b + n);
        };
        add(record->bag, sizeof record->bag);
        add(record->tanks, sizeof record->tanks);
        add(record->attachments, sizeof record->attachments);
        return out;
    }
    std::vector<uint8_t> Money() const
    {
        std::vector<uint8_t> out(8);
        std::memcpy(out.data(), &record->nCooza, 4);
        std::memcpy(out.data() + 4, &record->nJunka, 4);
        return out;
    }

    CitySceneUI* city = nullptr;
    ZV_DB_PlayerBasePk* record = nullptr;
    ItemsAccount* account = nullptr;
};

} // namespace citytest
