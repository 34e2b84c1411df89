/*
 * Carries out two actions on the selected bag item and shows the result of other item operations.
 * Appraisal asks first and changes the record only in the callback after the OK, while opening a
 * gift rolls its content and adds it to the record at once. Both upload the bag and money after
 * their changes and then refresh the bag box. Fragments that complete a tank or attachment leave
 * its code in the reward cache, where the after-battle box finds it.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_items.h"

#include "data/ItemBaseTableManager.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_reward.h"
#include "ui/zvItem.h"

#include <cstdio>
#include <vector>

// Appraising equipment, opening gift items (the rolls are made here, on the
// phone, and shown in the after-battle reward box) and the result box the
// other item operations end with (panel 8 with up to three items).

using zvengine::EngineObject;
using zvengine::Node;
using namespace zvitemops;

namespace {

constexpr int kGiftKind = 6;
constexpr int kGiftEquipment = 1;
constexpr int kGiftMaterials = 2;
constexpr int kGiftFragments = 3;
// Matches the ten slots of the reward box.
constexpr int kMaxGiftEntries = 10;
constexpr int kGiftEquipLowLevel = 25;
constexpr int kNoRoomText = 168;
constexpr int kNoJunkaText = 192;

} // namespace

namespace zvitemops {

// The reward quality of one roll of a gift of this quality: weights 10, 1, 0
// for quality 1, 4, 10, 0 for 2, 0, 10, 1 for 3; 0 (nothing) for any other.
int GiftRewardQuality(int giftQuality)
{
    static constexpr int kWeights[3][3] = {{10, 1, 0}, {4, 10, 0}, {0, 10, 1}};
    if (giftQuality < 1 || giftQuality > 3)
        return 0;
    const int* w = kWeights[giftQuality - 1];
    // Adding 1 turns the picked index into a quality and keeps 0 free for nothing: index 1 in the
    // row for gift quality 2 gives quality 2.
    return zv_weighted_pick({w[0], w[1], w[2]}) + 1;
}

} // namespace zvitemops

// Only asks, naming the price; nothing is charged until doItemAppraisalOK runs.
void CitySceneUI::_doItemAppraisal(EngineObject*)
{
    const Table_ItemBase* row = nullptr;
    if (Slot(m_nSelectItemPos, &row))
        ShowQuestion(ChatFormat(277, {AppraisalCost(row->m_nLevel)}), &CitySceneUI::doItemAppraisalOK, this);
    PlayEffect(kClickSound);
}

// The bag may have changed while the question was open, so the city, the slot and the price are
// looked up again instead of being kept from the question.
void CitySceneUI::doItemAppraisalOK(void* layer)
{
    CitySceneUI* city = LiveCity(layer);
    if (!city)
        return;
    const Table_ItemBase* row = nullptr;
    ZV_DB_Item* slot = Slot(city->GetSelectItemPos(), &row);
    // Only equipment not yet appraised: the mark of any other slot is a
    // stack count, which zeroing would lose.
    if (!slot || !IsEquipment(row->m_nType) || slot->nCount < 1)
        return;
    ZV_DB_PlayerBasePk& record = *Record();
    const int cost = AppraisalCost(row->m_nLevel);
    // Having exactly the price is enough. A refusal comes before any change, so nothing has to be
    // undone.
    if (record.nJunka < cost) {
        ShowNotice(kNoJunkaText, city);
        return;
    }
    record.SubJunka(cost);
    city->SetJunka(record.nJunka, false);
    // For equipment a count of 0 means appraised. It is set before the uploads, so that they
    // follow both the payment and the mark.
    slot->nCount = 0;
    UploadBag();
    UploadMoney();
    city->updateItemBagBox();
    city->clearTips();
    city->ClearSelectItemPos();
    PlayEffect("audio/effect/appraisal%s");
}

void CitySceneUI::_doItemOpen(EngineObject*)
{
    const int p = m_nSelectItemPos;
    const Table_ItemBase* row = nullptr;
    if (!Slot(p, &row) || row->m_nType != kGiftKind || row->m_vAttrType.empty() || row->m_vAttrValue.empty())
        return;
    ZV_DB_PlayerBasePk& record = *Record();
    const int giftId = row->m_nId;
    // The first attribute type says what the gift holds and the first attribute value how many
    // rolls it makes.
    const int type = row->m_vAttrType[0];
    const int rolls = row->m_vAttrValue[0];
    // One empty bag slot per roll is required up front, so five rolls need five. Fragments go to
    // the tanks and attachments instead of the bag and skip the test.
    if (type != kGiftFragments && record.GetBagItemEmptyCount() < rolls) {
        ShowNotice(kNoRoomText, nullptr);
        PlayEffect(kClickSound);
        return;
    }

    std::vector<ZV_DB_Item> entries;
    std::vector<int> codes;
    for (int roll = 0; roll < rolls; ++roll) {
        ZV_RewardBase reward{};
        if (type == kGiftEquipment) {
            const int quality = GiftRewardQuality(row->m_nPinzi);
            // A roll that yields nothing is lost, not repeated, so a gift may give less than its
            // number of rolls.
            if (quality == 0 || !zv_getReward2Item(quality, kGiftEquipLowLevel, row->m_nLevel, reward, true, true))
                continue;
            if (int(entries.size()) >= kMaxGiftEntries)
                break;
            // Equipment out of a gift comes appraised.
            if (const ZV_DB_Item* added = record.AddEquip(reward.value / 1000, 0))
                entries.push_back(*added);
        } else if (type == kGiftMaterials) {
            const int quality = GiftRewardQuality(row->m_nPinzi);
            if (quality == 0 || !zv_getReward2Material(quality, row->m_nLevel / 10, reward))
                continue;
            // Tested before the item is added, so nothing enters the bag that the reward box has
            // no slot for.
            if (int(entries.size()) >= kMaxGiftEntries)
                break;
            if (record.AddItem(reward.value / 1000, reward.value % 1000)) {
                ZV_DB_Item entry{};
                entry.item.nId = uint16_t(reward.value / 1000);
                entry.nCount = int16_t(reward.value % 1000);
                entries.push_back(entry);
            }
        } else if (type == kGiftFragments) {
            if (int(codes.size()) >= kMaxGiftEntries)
                break;
            if (!zv_getReward2SuiPian(chest_type_0, reward, record.tanks, record.attachments)) {
                // The 0 still counts towards the limit and the size of the reward box, but
                // openGiftBox gives it no icon.
                codes.push_back(0);
                continue;
            }
            const int code = reward.value / 1000;
            // Codes from 1000 are attachments: 4000 adds a step to attachment 4, while code 3 adds
            // one to tank 3.
            const int completed =
                code >= 1000 ? record.AddAttachmentStep(code / 1000, 1) : record.AddTankStep(code, 1);
            if (completed != 0) {
                // CheckBtEndTankGet picks this code up when the reward box is closed.
                PlayerDataBase::m_btend_rewardcache_data.nNewTankId = completed;
                PlayerDataBase::m_settingdata.bNewTank = 1;
            }
            codes.push_back(code);
        } else {
            break;
        }
    }
    // Once the room test passed the gift is used up, whatever it gave.
    record.RemoveItem(giftId, 1);
    UploadBag();
    UploadMoney();

    updateItemBagBox();
    openGiftBox(entries.data(), int(entries.size()), codes.data(), int(codes.size()));
}

// The pointer must lead to three entries, because all three are read; unused ones have id 0.
void CitySceneUI::openGetItemBox(ZV_DB_Item* items)
{
    Node* root = PanelRoot(m_pItemLevelUpBox.get());
    if (!items || !root)
        return;
    int count = 0;
    for (int k = 0; k < 3; ++k)
        count += items[k].item.nId != 0;
    clearItemBox();
    m_pItemLevelUpBox->setVisible(true);
    SetShadowText(root->getChildByName("Txf_Info1"), Chat(191));
    SetShown(root, "Txf_Info2", false);
    SetShown(root, "Btn_Cancel", false);
    SetShown(root, "Btn_OK", false);
    for (const char* name : {"Node_NextEquip1", "Node_NextEquip2", "Txf_+", "Txf_="})
        SetShown(root, name, false);

    int next = 0;
    bool filling = true;
    for (int k = 1; k <= 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Node_Item%d", k);
        Node* frame = root->getChildByName(name);
        if (!frame)
            continue;
        // One item uses frame 1, two use frames 2 and 3, and any other count shows all three
        // frames.
        frame->setVisible(count == 1 ? k == 1 : count == 2 ? k >= 2 : true);
        frame->removeAllChildren();
        if (!frame->isVisible() || !filling || next >= 3)
            continue;
        // Entries are taken in order by visible frames, so with two items the first goes to frame
        // 2. The first empty entry ends the filling, which means the used entries must come first.
        const ZV_DB_Item& entry = items[next++];
        if (entry.item.nId == 0) {
            filling = false;
            continue;
        }
        AddItemIcon(frame, entry.item, entry.nCount, 0, this);
    }
    // The box is shared with operations that need a choice; here those two buttons are off and
    // Btn_OK_2 closes it.
    SetButton(root, "Btn_Cancel", nullptr, 28, false);
    SetButton(root, "Btn_OK", nullptr, 27, false);
    SetButton(root, "Btn_OK_2", [this](EngineObject* s) { closeItemLevelUpBox(s); }, 27, true);
}
