// The tank info box's frame: its life, its buttons and what they send. What
// it shows is filled by init_data (BattleTankInfoBox_tank.cpp) and the
// attachment and equipment fillers (BattleTankInfoBox_attachment.cpp).

#include "battle/basepanel/BattleTankInfoBox.h"
#include "battle/basepanel/BattleTankInfoBox_texts.h"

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
using namespace zvinfobox;

namespace {

// Turns the presses on the box's buttons into requests made of a few integers, sent through
// BattleFeild. A handler tests what the client knows, such as the chosen spawn or the money, and a
// refusal leaves the box open. Selling and AI control ask first: the dialog carries the box as its
// user pointer, and a static callback gets it back and sends. The id in the requests is
// m_nObjectId, which is a stored item or a store code depending on how the box was filled. The
// text formatting for the labels and questions lives here as well.
enum : int16_t { msg_buy = 9, msg_take = 14, msg_ai_control = 17, msg_sell = 21, msg_disassemble = 22 };

// The integers are written in list order, so the order at each call is the layout of the message
// body.
void SendInts(int16_t type, std::initializer_list<int32_t> values)
{
    ZuvaPacket pk;
    pk.set_msg_type(type);
    for (int32_t v : values)
        pk.set_int(v);
    BattleFeild::SendBattleMsg(&pk);
}

// Used for refusals: no callback is passed, so nothing further runs here when the player answers.
void OneButtonDialog(const std::string& text)
{
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(text.c_str(), nullptr, 1, BattleTankInfoBox::kDialogTextSize, nullptr, nullptr);
}

} // namespace

// Null without a battle scene, and also when the scene's base manager is of another class, so each
// caller tests the result.
BattleBaseManager* zvinfobox::ScenePanel()
{
    return g_pBattleFeildScene ? dynamic_cast<BattleBaseManager*>(g_pBattleFeildScene->GetBaseManager()) : nullptr;
}

bool zvinfobox::ConsoleFlag(int flag)
{
    BattleFeild* view = g_pBattleFeildScene ? g_pBattleFeildScene->GetBattleFeild() : nullptr;
    const Table_MapInfo* row = view ? view->GetMapRow() : nullptr;
    // Flags count from 1 while the array counts from 0: flag 5 reads m_nConsole[4]. A flag out of
    // range or a missing view or row reads as off.
    return row && flag >= 1 && flag <= Table_MapInfo::map_console_count && row->m_nConsole[flag - 1] != 0;
}

std::string ZVFormatText(const std::string& format, std::initializer_list<ZVChatArg> args)
{
    // The text is data: each conversion is checked against the next
    // argument's kind before printf sees it, so a table text never reads an
    // argument that is not there.
    std::string out;
    // Points at the first unused argument and moves only when a conversion takes it. With the
    // single text "a", "%d %s" becomes "%d a": the integer conversion stays as written and leaves
    // the argument for the next one.
    auto next = args.begin();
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
        // Skips flags, width and precision. A "*" is not among them, so a width can never be
        // fetched from the arguments.
        while (end < format.size() && std::strchr("-+ #0123456789.", format[end]))
            ++end;
        const char conv = end < format.size() ? format[end] : '\0';
        const std::string spec = format.substr(i, end - i);
        // Bounds one converted argument: snprintf cuts anything beyond 255 characters, while the
        // text around it has no such limit.
        char text[256];
        bool done = false;
        if (next != args.end()) {
            if ((conv == 'd' || conv == 'i') && next->kind == ZVChatArg::Int) {
                // The argument is stored as long long, so the length "ll" is added to match it:
                // "%3d" is printed as "%3lld".
                std::snprintf(text, sizeof text, (spec + "lld").c_str(), next->i);
                done = true;
            } else if (conv == 'f' && next->kind != ZVChatArg::Text) {
                // An integer is accepted here and widened, so 3 under "%.1f" gives "3.0". The
                // reverse is refused: a real never goes to "%d".
                std::snprintf(text, sizeof text, (spec + "f").c_str(),
                              next->kind == ZVChatArg::Real ? next->f : double(next->i));
                done = true;
            } else if (conv == 's' && next->kind == ZVChatArg::Text) {
                std::snprintf(text, sizeof text, (spec + "s").c_str(), next->s.c_str());
                done = true;
            }
        }
        // Only the percent sign is copied and i stays on it, so the rest of the conversion follows
        // as ordinary text in the next rounds.
        if (!done) {
            out += '%';
            continue;
        }
        out += text;
        ++next;
        // Continues after the conversion letter. In "%.1fs" with 2.5, end is the index of "f", the
        // loop steps to "s" and the result is "2.5s".
        i = end;
    }
    return out;
}

std::string ZVChatFormat(int textId, std::initializer_list<ZVChatArg> args)
{
    return ZVFormatText(zvChatText(textId), args);
}

std::string ZVChatFormatInt(int textId, int value)
{
    return ZVChatFormat(textId, {value});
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

void BattleTankInfoBox::setVisible(bool visible)
{
    // The parent is what gets shown or hidden, so a call before the box is filled, or with a
    // detached node, changes nothing.
    if (!m_pInfoNode || !m_pInfoNode->getParent())
        return;
    m_pInfoNode->getParent()->setVisible(visible);
    // Tips hang under the running scene and not under the box, so hiding the parent would leave
    // them on screen.
    clearTips();
}

bool BattleTankInfoBox::IsVisble() const
{
    return m_pInfoNode && m_pInfoNode->getParent() && m_pInfoNode->getParent()->isVisible();
}

void BattleTankInfoBox::Release()
{
    // The storage object's own Release has to run while the reference is still held; the
    // destructor drops the references without this call.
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
    // Removing the earlier tag first keeps a repeated call from stacking a second one on the fight
    // button.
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
    // The tag becomes a sibling of the button, so the button's position can be used for it
    // unchanged.
    fight->getParent()->addChild(tag);
    tag->setPosition(fight->getPosition());
}

void BattleTankInfoBox::ClearNewStage()
{
    if (!m_pNewStageTag)
        return;
    // The node tree holds the tag too, so dropping the reference alone would leave it on screen.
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
    // Zero means no spawn is chosen: nothing is sent and the first-deploy hint stays.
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
    // The coordinates matter only for the temporary stay point; a spawn at building 7 is sent as
    // id, 7, 0, 0.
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
    // Each price is divided on its own before adding: prices of 999 and 999 give 199 + 199 = 398,
    // whereas a fifth of the sum would be 399.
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
    // The amount is only for the question; the request sent on agreement carries the item id and
    // no price.
    const int value = m_pStorageObject ? SellValue(m_pStorageObject->GetInfo()) : 0;
    if (zvDialogBox* box = zvDialogBox::create())
        box->init_data2(ZVChatFormatInt(kSellAskText, value).c_str(), &BattleTankInfoBox::sellCallbackOk,
                        zvDialogBox::kTwoButtons, kDialogTextSize, this, nullptr);
}

void BattleTankInfoBox::sellCallbackOk(void* box)
{
    // The pointer is the box that opened the dialog, so that box has to outlive the dialog. The
    // scene is tested again because the answer comes later than the press.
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
    // Code 12 is tank 12, and code 12000 is attachment 12 at the given chain level. The level
    // plays no part in a tank's price.
    return code > 999 ? store->GetAttachmentPrice(code / 1000, chainLevel) : store->GetTankPrice(code);
}

void BattleTankInfoBox::BuyCallback(EngineObject*)
{
    BattleBaseManager* panel = ScenePanel();
    BattleStorage* storage = panel ? panel->GetStorage() : nullptr;
    // At 99 stored items a purchase still passes, at 100 it is refused. Fullness is tested before
    // money, so a player lacking both sees the storage text.
    if (storage && storage->GetCount() >= kStorageCapacity) {
        OneButtonDialog(zvChatText(kStorageFullText));
        return;
    }
    const int price = StorePrice(m_nObjectId, m_nChainLevel);
    // Money equal to the price is enough. Nothing is deducted here.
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
    // AI control is refused at the temporary stay point with a chat line, and the box stays open
    // for another choice.
    if (spawn == kStayPoint) {
        g_pBattleFeildScene->ReportChat(zvChatText(kStayPointAIText), 1);
        return;
    }
    SendInts(msg_ai_control, {self->m_nObjectId, spawn});
    CloseAndBlock();
    zvPlayEffectSound("audio/effect/ok%s");
}
