// The tank info box's frame: what it shows in which mode, its buttons and
// what they send. The item's texts, weapon lines, equipment and chart are
// filled by init_tank_attributes, init_attachment and update_equiplist.

#include "battle/basepanel/BattleTankInfoBox.h"

#include "app/ClientProcessor.h"
#include "battle/basepanel/BattleBaseManager.h"
#include "battle/basepanel/BattleStorage.h"
#include "battle/basepanel/BattleStore.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "data/MapInfoTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvDialogBox.h"
#include "ui/zvTag.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>
#include <cstring>

using namespace zvengine;

namespace {

enum : int16_t { msg_buy = 9, msg_take = 14, msg_ai_control = 17, msg_sell = 21, msg_disassemble = 22 };

constexpr Color4B kShadow{0, 0, 0, 255};
constexpr Vec2 kShadowOffset{2, -2};
constexpr Color3B kPriceShort{255, 30, 0};
constexpr Color3B kPriceOk{204, 220, 231};

BattleBaseManager* ScenePanel()
{
    return g_pBattleFeildScene ? dynamic_cast<BattleBaseManager*>(g_pBattleFeildScene->GetBaseManager()) : nullptr;
}

void SendInts(int16_t type, std::initializer_list<int32_t> values)
{
    ZuvaPacket pk;
    pk.set_msg_type(type);
    for (int32_t v : values)
        pk.set_int(v);
    BattleFeild::SendBattleMsg(&pk);
}

void OneButtonDialog(const std::string& text)
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(text.c_str(), nullptr, 1, BattleTankInfoBox::kDialogTextSize, nullptr, nullptr);
}

// A button of the box: handler, title, shown or not, shadowed title.
Button* SetButton(Node* node, const char* name, const std::string& title, std::function<void(EngineObject*)> click,
                  bool shown)
{
    auto* b = node ? dynamic_cast<Button*>(node->getChildByName(name)) : nullptr;
    if (!b)
        return nullptr;
    b->setTitleText(title);
    b->setTouchEnabled(true);
    b->setClickListener(std::move(click));
    b->setVisible(shown);
    if (Label* label = b->getTitleLabel())
        label->enableShadow(kShadow, kShadowOffset, 0);
    return b;
}

bool ConsoleFlag(int flag)
{
    BattleFeild* view = g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr;
    const Table_MapInfo* row = view ? view->GetMapRow() : nullptr;
    return row && flag >= 1 && flag <= Table_MapInfo::map_console_count && row->m_nConsole[flag - 1] != 0;
}

} // namespace

std::string ZVChatFormatInt(int textId, int value)
{
    // The table's text is data: only its first integer conversion takes the
    // value, "%%" gives "%", and any other conversion stays as written.
    const std::string format = zvChatText(textId);
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < format.size() && std::strchr("-+ #0123456789", format[end]))
            ++end;
        if (end < format.size() && (format[end] == 'd' || format[end] == 'i') && !used) {
            out += std::to_string(value);
            used = true;
            i = end;
            continue;
        }
        out += '%';
    }
    return out;
}

BattleTankInfoBox::~BattleTankInfoBox()
{
    m_pNewStageTag.reset();
    m_pInfoNode.reset();
    m_pStorageObject.reset();
}

Node* BattleTankInfoBox::Find(const char* name) const
{
    return m_pInfoNode ? m_pInfoNode->getChildByName(name) : nullptr;
}

void BattleTankInfoBox::init_data(Node* node, int id, int generation, int chainLevel, ZVStorageTankPk* record)
{
    if (!g_pBattleFeildScene || !g_pBattleFeildScene->GetBattleFeild() || !node)
        return;
    BattleFeild* view = g_pBattleFeildScene->GetBattleFeild();
    m_pInfoNode = node;
    m_nChainLevel = chainLevel;
    for (const char* name : {"Btn_Fight", "Btn_UnAssemble", "Btn_Sell", "Btn_Buy", "Btn_Cancel", "Btn_AIControl"})
        if (Node* b = node->getChildByName(name))
            b->setVisible(false);
    if (auto* close = dynamic_cast<Button*>(node->getChildByName("Btn_Close"))) {
        close->setTouchEnabled(true);
        close->setClickListener([this](EngineObject* b) { closeCallback(b); });
    }
    Node* plane = node->getChildByName("TankPlane");
    if (record) {
        m_nTankId = record->nTankId;
        m_nObjectId = record->nBattleId;
        if (plane)
            plane->removeAllChildren();
        m_pStorageObject.reset();
        if (BattleStorageObject* item = BattleStorageObject::create()) {
            item->init_data(*record, false);
            m_pStorageObject = item;
            if (plane)
                plane->addChild(item);
        }
        const bool tank = TankDataTableManager::GetInstance()->GetDataById(record->nTankId) ||
                          record->nTankAttachmentId <= 0;
        if (!tank) {
            // A stored attachment: disassemble while it is not its chain's
            // first level, sell by the map's console.
            const Table_TankAttachment* row =
                TankAttachmentTableManager::GetInstance()->GetDataById(record->nTankAttachmentId);
            if (!row || !row->m_pUserAttachment)
                return;
            m_nTankId = row->m_pUserAttachment->m_nId * 1000;
            const int user = row->m_pUserAttachment->m_nId;
            if (user >= 1 && user <= PlayerDataBase::kTanks)
                init_attachment(node, record->nTankAttachmentId, record->nAttachmentLevel,
                                PlayerDataBase::CreateSingleInstance()->m_attachment_attr[user - 1], record->nLevel);
            if (row->m_pFirst && row->m_pFirst != row)
                SetButton(node, "Btn_UnAssemble", zvChatText(kUnAssembleTitle),
                          [this](EngineObject* b) { disassemableCallback(b); }, true);
            SetButton(node, "Btn_Sell", zvChatText(kSellTitle), [this](EngineObject* b) { sellCallback(b); },
                      ConsoleFlag(kSellConsole));
            if (Node* ai = node->getChildByName("Btn_AIControl"))
                ai->setVisible(false);
            return;
        }
        init_tank_attributes(node, id, generation, record->nLevel);
        const bool controlling = view->GetControlTank() != nullptr;
        SetButton(node, "Btn_Fight", zvChatText(kFightTitle), [this](EngineObject* b) { FightCallback(b); },
                  !controlling);
        if (!ZVTutorialDone(BattleBaseManager::kFirstDeployFlag))
            SetNewStage();
        SetButton(node, "Btn_UnAssemble", zvChatText(kUnAssembleTitle),
                  [this](EngineObject* b) { disassemableCallback(b); }, record->nTankAttachmentId >= 1);
        SetButton(node, "Btn_Sell", zvChatText(kSellTitle), [this](EngineObject* b) { sellCallback(b); }, false);
        SetButton(node, "Btn_AIControl", zvChatText(kAITitle), [this](EngineObject* b) { AIcontrolCallback(b); },
                  false);
        BattleBaseManager* panel = ScenePanel();
        BattleStorage* storage = panel ? panel->GetStorage() : nullptr;
        const int count = (storage ? storage->GetCount() : 0) + (controlling ? 1 : 0);
        if (count >= 2) {
            if (Node* ai = node->getChildByName("Btn_AIControl"))
                ai->setVisible(ConsoleFlag(kAIConsole));
            if (Node* sell = node->getChildByName("Btn_Sell"))
                sell->setVisible(ConsoleFlag(kSellConsole));
        }
        return;
    }
    // A store offer.
    m_nObjectId = m_nTankId = id;
    m_pStorageObject.reset();
    if (plane)
        plane->removeAllChildren();
    init_tank_attributes(node, id, generation, 0);
    const int price = StorePrice(id, m_nChainLevel);
    char title[32];
    std::snprintf(title, sizeof title, "%d", price);
    if (Button* buy = SetButton(node, "Btn_Buy", title, [this](EngineObject* b) { BuyCallback(b); }, true))
        buy->setTitleColor(PlayerDataBase::CreateSingleInstance()->nBattleJunka < price ? kPriceShort : kPriceOk);
    SetButton(node, "Btn_Cancel", zvChatText(kCancelTitle), [this](EngineObject* b) { closeCallback(b); }, true);
}

void BattleTankInfoBox::setVisible(bool visible)
{
    if (!m_pInfoNode || !m_pInfoNode->getParent())
        return;
    m_pInfoNode->getParent()->setVisible(visible);
    clearTips();
}

bool BattleTankInfoBox::IsVisble() const
{
    return m_pInfoNode && m_pInfoNode->getParent() && m_pInfoNode->getParent()->isVisible();
}

void BattleTankInfoBox::Release()
{
    if (m_pStorageObject) {
        m_pStorageObject->Release();
        m_pStorageObject.reset();
    }
    m_pNewStageTag.reset();
    m_pInfoNode.reset();
}

void BattleTankInfoBox::clearTips()
{
    if (Scene* running = Director::Instance()->getRunningScene())
        running->removeChildByTag(kTipsTag);
}

void BattleTankInfoBox::clear_equiplist(Node* node)
{
    if (!node)
        return;
    for (int i = 1; i <= 8; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "equip_slot%d", i);
        if (Node* slot = node->getChildByName(name))
            slot->removeAllChildren();
    }
}

void BattleTankInfoBox::SetNewStage()
{
    if (!m_pInfoNode)
        return;
    ClearNewStage();
    Node* fight = m_pInfoNode->getChildByName("Btn_Fight");
    if (!fight || !fight->getParent())
        return;
    zvTag* tag = zvTag::create();
    if (!tag)
        return;
    const Size size{1.8f, 0.5f};
    tag->init_data(0.2f, 1.0f, 1, nullptr, &size);
    m_pNewStageTag = tag;
    fight->getParent()->addChild(tag);
    tag->setPosition(fight->getPosition());
}

void BattleTankInfoBox::ClearNewStage()
{
    if (!m_pNewStageTag)
        return;
    m_pNewStageTag->removeFromParent();
    m_pNewStageTag.reset();
}

void BattleTankInfoBox::CloseAndBlock()
{
    if (BattleBaseManager* panel = ScenePanel()) {
        panel->CloseTankInfoBox();
        panel->SetTouchBlock();
    }
}

void BattleTankInfoBox::closeCallback(EngineObject*)
{
    if (!g_pBattleFeildScene)
        return;
    CloseAndBlock();
    zvPlayEffectSound("audio/effect/move_click%s");
}

void BattleTankInfoBox::FightCallback(EngineObject*)
{
    BattleFeild* view = g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr;
    if (!view)
        return;
    const int spawn = view->GetSpawnBuildingClient();
    if (spawn == 0)
        return;
    if (!ZVTutorialDone(BattleBaseManager::kFirstDeployFlag)) {
        ClearNewStage();
        if (BattleBaseManager* panel = ScenePanel())
            panel->ClearNewStage();
        // Marks the record (and the host's copy while it runs here) and
        // tells the account server once.
        if (PlayerDataBase::CreateSingleInstance()->m_player)
            ClientProcessor::GetInstance()->saveNewStage(zv_newstage_fight);
        ZVSetTutorialDone(BattleBaseManager::kFirstDeployFlag);
    }
    int x = 0, y = 0;
    if (spawn == kStayPoint && view->pStaySpawnPoint) {
        x = view->pStaySpawnPoint->getA();
        y = view->pStaySpawnPoint->getB();
    }
    SendInts(msg_take, {m_nObjectId, spawn, x, y});
    zvPlayEffectSound("audio/effect/ok%s");
    CloseAndBlock();
}

void BattleTankInfoBox::disassemableCallback(EngineObject*)
{
    if (!g_pBattleFeildScene)
        return;
    SendInts(msg_disassemble, {m_nObjectId});
    zvPlayEffectSound("audio/effect/caixie%s");
    CloseAndBlock();
}

int BattleTankInfoBox::SellValue(const ZVStorageTankPk& record)
{
    int value = 0;
    if (const Table_UserTankData* tank = UserTankDataTableManager::GetInstance()->GetDataById(record.nTankId))
        value += tank->m_nBattleCost / 5;
    if (const Table_TankAttachment* att =
            TankAttachmentTableManager::GetInstance()->GetDataById(record.nTankAttachmentId))
        if (att->m_pUserAttachment)
            value += att->m_pUserAttachment->m_nBattleCost / 5;
    return value;
}

void BattleTankInfoBox::sellCallback(EngineObject*)
{
    const int value = m_pStorageObject ? SellValue(m_pStorageObject->GetInfo()) : 0;
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(ZVChatFormatInt(kSellAskText, value).c_str(), &BattleTankInfoBox::sellCallbackOk,
                        zvDialogBox::kTwoButtons, kDialogTextSize, this, nullptr);
}

void BattleTankInfoBox::sellCallbackOk(void* box)
{
    auto* self = static_cast<BattleTankInfoBox*>(box);
    if (!self || !g_pBattleFeildScene)
        return;
    CloseAndBlock();
    SendInts(msg_sell, {self->m_nObjectId});
    zvPlayEffectSound("audio/effect/pay%s");
}

int BattleTankInfoBox::StorePrice(int code, int chainLevel)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    return code > 999 ? store->GetAttachmentPrice(code / 1000, chainLevel) : store->GetTankPrice(code);
}

void BattleTankInfoBox::BuyCallback(EngineObject*)
{
    BattleBaseManager* panel = ScenePanel();
    BattleStorage* storage = panel ? panel->GetStorage() : nullptr;
    if (storage && storage->GetCount() >= kStorageCapacity) {
        OneButtonDialog(zvChatText(kStorageFullText));
        return;
    }
    const int price = StorePrice(m_nObjectId, m_nChainLevel);
    if (PlayerDataBase::CreateSingleInstance()->nBattleJunka < price) {
        OneButtonDialog(zvChatText(kNoMoneyText));
        return;
    }
    SendInts(msg_buy, {m_nObjectId, m_nChainLevel});
    zvPlayEffectSound("audio/effect/pay%s");
    CloseAndBlock();
}

void BattleTankInfoBox::AIcontrolCallback(EngineObject*)
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(zvChatText(kAIAskText), &BattleTankInfoBox::AIcontrolCallbackOk,
                        zvDialogBox::kTwoButtons, kDialogTextSize, this, nullptr);
    zvPlayEffectSound("audio/effect/move_click%s");
}

void BattleTankInfoBox::AIcontrolCallbackOk(void* box)
{
    auto* self = static_cast<BattleTankInfoBox*>(box);
    BattleFeild* view = g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr;
    if (!self || !view)
        return;
    const int spawn = view->GetSpawnBuildingClient();
    if (spawn == kStayPoint) {
        g_pBattleFeildScene->ReportChat(zvChatText(kStayPointAIText), 1);
        return;
    }
    SendInts(msg_ai_control, {self->m_nObjectId, spawn});
    CloseAndBlock();
    zvPlayEffectSound("audio/effect/ok%s");
}
