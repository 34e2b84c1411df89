/*
 * Sells stamina and currency in two steps: a question or button first, then a handler that checks
 * the record again and sends a request. updateBankBoxInfo ties each button to a table row through
 * its tag, and doBankWork reads the tag to choose between an exchange question, a purchase and an
 * advert. The balance checks here only decide whether to send; no currency is added or taken in
 * this code.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_commerce.h"

#include "app/ZVAccountChannel.h"
#include "app/ZVDeviceSDKCom.h"
#include "app/zv_texts.h"
#include "battle/scene/BattleFeildScene.h"
#include "data/BankTableManager.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "player/zv_flash_cost.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>
#include <string>

// The stamina refill and the bank: both are carried out by the account
// server (requests 69 and 68) or by the app's Java side (purchases and
// adverts); the record changes only by the answers.

using zvengine::Node;
namespace cc = zvcitycommerce;

namespace {

constexpr int kBankRows = 9;
constexpr int kKindJunka = 4, kKindCooza = 5, kKindMoney = 7;
// A once-only row is remembered as a mission flag at this base plus its id, so row 3 uses flag
// 1152.
constexpr int kOnceFlagBase = 1149;
constexpr int kChatAskRefill = 211, kChatAskExchange = 220;
constexpr int kChatNoPurchase = 18, kChatMoney = 55, kChatBought = 358;
constexpr int kRefillStamina = 50;
constexpr int kAdvertKind = 0, kAdvertId = 3, kAdvertValue = 0;
constexpr int kRechargeKind = 1, kRechargeScale = 10;

// Kind 4 gets its own picture and every other kind the cooza one, so callers have to sort out
// money rows beforehand.
const char* Coin(int kind) { return kind == kKindJunka ? "junka_s.png" : "cooza.png"; }

// The kind matters only when the icon is shown, which is why hiding callers pass 0.
void ShowCoin(Node* button, const char* name, bool shown, int kind)
{
    auto* icon = dynamic_cast<zvengine::Sprite*>(button->getChildByName(name));
    if (!icon)
        return;
    icon->setVisible(shown);
    if (shown)
        icon->setFrame(Coin(kind));
}

// A row not marked once-only never counts as bought, whatever its flag says.
bool Bought(const ZV_DB_PlayerBasePk& record, const Table_Bank& row)
{
    return row.m_nOnce == 1 && record.IsMissionDone(kOnceFlagBase + row.m_nId);
}

} // namespace

void CitySceneUI::doAddTili(zvengine::EngineObject*)
{
    // The price depends on how many refills were already bought, so it is worked out from the
    // record when the question is asked.
    if (const ZV_DB_PlayerBasePk* record = cc::Record())
        cc::Ask(cc::ChatFormat(kChatAskRefill, zv_flash_tili_cost(record->nTiLiBuyCount), kRefillStamina),
                &CitySceneUI::doAddTiliOk, this);
    zvPlayEffectSound(cc::kClickSound);
}

void CitySceneUI::doAddTiliOk(void* layer)
{
    const ZV_DB_PlayerBasePk* record = cc::Record();
    if (!record)
        return;
    // The price is computed anew because the record may have changed while the question was open.
    // Having exactly the price is enough; with less, the player is offered the bank instead.
    if (record->nCooza < zv_flash_tili_cost(record->nTiLiBuyCount)) {
        cc::Ask(ZVChatText(cc::kChatNoCooza), &CitySceneUI::openBankBox2, layer);
        zvPlayEffectSound(cc::kClickSound);
        return;
    }
    // The request has no payload: neither price nor amount is sent along.
    cc::SendAccount(ZV_ACC_ADD_TILI, nullptr, 0, false);
    zvPlayEffectSound(cc::kPaySound);
}

void CitySceneUI::openBankBox(zvengine::EngineObject*)
{
    // Labels and tags are refreshed before the panel appears, so its buttons match the current
    // table and record.
    updateBankBoxInfo();
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    if (m_pBankUI)
        m_pBankUI->setVisible(true);
    zvPlayEffectSound(cc::kOpenSound);
}

void CitySceneUI::openBankBox2(void*)
{
    // Every shortage dialog offers the bank of the screen that runs now,
    // whatever it was handed.
    CitySceneUI* self = cc::CurrentCity();
    if (Node* bank = self ? self->GetUI(ui_bank) : nullptr)
        bank->setVisible(true);
}

void CitySceneUI::updateBankBoxInfo()
{
    const ZV_DB_PlayerBasePk* record = cc::Record();
    if (!m_pBankUI || !record)
        return;
    // Mode 0 means no purchases: money prices are replaced by a notice here, and doBankWork starts
    // an advert for cooza rows.
    const bool purchases = PlayerDataBase::CreateSingleInstance()->m_bank_mode != 0;
    int n = 0;
    for (const auto& [id, row] : BankTableManager::GetInstance()->GetDataMap()) {
        // Buttons are filled in the order of the table's map, not by id, and rows after the ninth
        // are not shown.
        if (++n > kBankRows)
            break;
        char name[24];
        std::snprintf(name, sizeof name, "Button_Item%d", n);
        auto* button = dynamic_cast<zvengine::Widget*>(m_pBankUI->getChildByName(name));
        // The counter has already moved on, so a missing button costs only its own row and the
        // following rows keep their places.
        if (!button)
            continue;
        button->setClickListener([this](zvengine::EngineObject* sender) { doBankWork(sender); });
        // The row's own id: a gap in the table's ids never buys another row.
        button->setTag(row->m_nId);
        if (row->m_nGiveType == kKindMoney) {
            cc::SetShadowText(button, "Text_Value", std::to_string(row->m_nGiveValue) + " " + ZVChatText(kChatMoney));
            ShowCoin(button, "Image_2", false, 0);
        } else {
            cc::SetShadowText(button, "Text_Value", std::to_string(row->m_nGiveValue));
            ShowCoin(button, "Image_2", true, row->m_nGiveType);
        }
        // With purchases on, a once-only row already bought keeps its price and gets the bought
        // text in brackets after it. With purchases off the notice replaces the entire price, mark
        // included.
        if (row->m_nCostType == kKindMoney) {
            std::string cost = std::to_string(row->m_nCostValue) + " " + ZVChatText(kChatMoney);
            if (!purchases)
                cost = ZVChatText(kChatNoPurchase);
            else if (Bought(*record, *row))
                cost.append("(").append(ZVChatText(kChatBought)).append(")");
            cc::SetShadowText(button, "Text_Cost", cost);
            ShowCoin(button, "Image_2_0", false, 0);
        } else {
            cc::SetShadowText(button, "Text_Cost", std::to_string(row->m_nCostValue));
            ShowCoin(button, "Image_2_0", true, row->m_nCostType);
        }
    }
}

void CitySceneUI::doBankWork(zvengine::EngineObject* sender)
{
    auto* button = dynamic_cast<Node*>(sender);
    const Table_Bank* row = button ? BankTableManager::GetInstance()->GetDataById(button->getTag()) : nullptr;
    const ZV_DB_PlayerBasePk* record = cc::Record();
    if (!row || !record)
        return;
    // Junka is exchanged after a question. The button itself is handed to the callback, which
    // looks it up among the live panel's children before reading its tag.
    if (row->m_nGiveType == kKindJunka) {
        cc::Ask(cc::ChatFormat(kChatAskExchange, row->m_nCostValue, row->m_nGiveValue),
                &CitySceneUI::doBankWorkChargeJunkaOK, button);
    } else if (row->m_nGiveType == kKindCooza) {
        if (PlayerDataBase::CreateSingleInstance()->m_bank_mode == 0) {
            ZVDeviceSDKCom::doGuangGao(kAdvertKind, kAdvertId, kAdvertValue);
            return;
        }
        // A once-only row that has been bought ends here silently, without a purchase call or
        // sound.
        if (Bought(*record, *row))
            return;
        // The cost is passed on multiplied by ten: a row costing 6 sends 60.
        ZVDeviceSDKCom::Rechange(kRechargeKind, row->m_nId, row->m_nCostValue * kRechargeScale);
    }
    zvPlayEffectSound(cc::kClickSound);
}

void CitySceneUI::doBankWorkChargeJunkaOK(void* button)
{
    // The button is read only while it is still a row of the live city
    // screen's bank, so a dialog that outlived its layer does nothing.
    auto* scene = dynamic_cast<BattleFeildScene*>(zvengine::Director::Instance()->getRunningScene());
    auto* city = scene && scene == g_pBattleFeildScene ? dynamic_cast<CitySceneUI*>(scene->GetCityScene()) : nullptr;
    Node* node = nullptr;
    if (city && city->m_pBankUI)
        for (Node* child : city->m_pBankUI->getChildren())
            if (static_cast<void*>(child) == button)
                node = child;
    const Table_Bank* row = node ? BankTableManager::GetInstance()->GetDataById(node->getTag()) : nullptr;
    const ZV_DB_PlayerBasePk* record = cc::Record();
    // The check below compares against the cooza balance, so a row priced in anything else must
    // not get past this point.
    if (!row || row->m_nCostType != kKindCooza || !record)
        return;
    if (record->nCooza < row->m_nCostValue) {
        cc::Tell(ZVChatText(cc::kChatNoMoney));
        zvPlayEffectSound(cc::kClickSound);
        return;
    }
    // Only the row's id goes out, as four bytes; cost and gain are not part of the request.
    const int32_t id = row->m_nId;
    cc::SendAccount(ZV_ACC_BANK, &id, int(sizeof id), false);
    zvPlayEffectSound(cc::kPaySound);
}

void CitySceneUI::closeBankBox(zvengine::EngineObject*)
{
    clearTips();
    if (m_pBankUI)
        m_pBankUI->setVisible(false);
    closeBlockPanel();
    zvPlayEffectSound(cc::kClickSound);
}
