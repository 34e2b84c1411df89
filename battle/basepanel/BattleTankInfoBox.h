#pragma once

#include "engine/core/EngineObject.h"
#include "engine/ui/UiTypes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zvengine {
class Node;
}
class BattleStorageObject;
class zvTag;
struct Table_TankAttachment;
struct Table_UserAttachment;
struct Table_UserTankData;
struct ZVItem;
struct ZVStorageTankPk;
struct ZV_OBJ_ATTR;

// The detail box of the base panel: one stored item (deploy, disassemble,
// sell, hand to AI control, close) or one store offer (buy, cancel). Held
// by value in the base panel; filled on every open, shown and hidden through
// its layout node's parent. Every action that sends a request closes the
// box and arms the panel's touch block; the results come back as storage
// and money messages. Main thread only.
class BattleTankInfoBox {
public:
    static constexpr int kTipsTag = 6000;
    static constexpr int kTipsZ = 3;
    static constexpr int kSlotUserData = 2000;
    static constexpr int kStorageCapacity = 100;
    static constexpr int kDialogTextSize = 24;
    // Chat texts of the refusals, the confirmations and the buttons.
    static constexpr int kStorageFullText = 121, kSellAskText = 122, kNoMoneyText = 124, kStayPointAIText = 313;
    static constexpr int kAIAskText = 39, kFightTitle = 110, kCancelTitle = 111, kSellTitle = 113;
    static constexpr int kUnAssembleTitle = 114, kAITitle = 38;
    // The spawn point "the temporary stay point" of the view.
    static constexpr int kStayPoint = -1;
    // Console flags of the map row: 5 selling, 6 AI control (1-based).
    static constexpr int kSellConsole = 5, kAIConsole = 6;

    BattleTankInfoBox() = default;
    virtual ~BattleTankInfoBox();
    BattleTankInfoBox(const BattleTankInfoBox&) = delete;
    BattleTankInfoBox& operator=(const BattleTankInfoBox&) = delete;

    // Fills the box for a stored item (record given) or a store offer
    // (record null; id is the store code): the frame, the item's view and
    // the buttons here, the texts through the fillers below.
    void init_data(zvengine::Node* node, int id, int generation, int chainLevel, ZVStorageTankPk* record);
    // The attachment's texts and chart into any tank info layout (the
    // city's tank info panel uses it too); the row shown, or null when the
    // id or its user attachment has no row (nothing written then).
    static Table_TankAttachment* init_attachment(zvengine::Node* node, int attachmentId, int generation,
                                                 ZV_OBJ_ATTR& attributes, int mergeLevel);
    // The eight equipment slots of a tank block or an attachment block: the
    // slots open at the generation get an icon (user data 2000 + index).
    void update_equiplist(zvengine::Node* node, ZVItem* items, const Table_UserTankData* row, int generation);
    void update_equiplist(zvengine::Node* node, ZVItem* items, const Table_UserAttachment* row, int generation);

    void setVisible(bool visible);
    bool IsVisble() const;
    void Release();
    void clearTips();
    void clear_equiplist(zvengine::Node* node);
    void SetNewStage();
    void ClearNewStage();

    void closeCallback(zvengine::EngineObject* button);
    void FightCallback(zvengine::EngineObject* button);
    void disassemableCallback(zvengine::EngineObject* button);
    void sellCallback(zvengine::EngineObject* button);
    static void sellCallbackOk(void* box);
    void BuyCallback(zvengine::EngineObject* button);
    void AIcontrolCallback(zvengine::EngineObject* button);
    static void AIcontrolCallbackOk(void* box);
    void selectTankEquip(zvengine::EngineObject* sender, zvengine::TouchEventType phase);
    void openItemTips(zvengine::EngineObject* sender, zvengine::TouchEventType phase);

    // The sell value of a stored record: a fifth of the tank's and of the
    // attachment's plain prices, each rounded down; 0 for a missing row.
    static int SellValue(const ZVStorageTankPk& record);
    // The price the buy button shows for a store code and chain level.
    static int StorePrice(int code, int chainLevel);

    int GetObjectId() const { return m_nObjectId; }
    int GetTankId() const { return m_nTankId; }
    int GetChainLevel() const { return m_nChainLevel; }
    BattleStorageObject* GetStorageObject() const { return m_pStorageObject.get(); }
    zvengine::Node* GetInfoNode() const { return m_pInfoNode.get(); }
    zvTag* GetNewStageTag() const { return m_pNewStageTag.get(); }

private:
    // Closes the box and arms the panel's touch block.
    static void CloseAndBlock();
    zvengine::Node* Find(const char* name) const;
    void FillStoredAttachment(zvengine::Node* node, const ZVStorageTankPk& record);
    void FillUndisclosedTank(zvengine::Node* node, const Table_UserTankData& user);
    // Sell and AI control only while a second item stays behind.
    void ApplyStorageRule(zvengine::Node* node, bool controlling);
    void FillEquipSlots(zvengine::Node* node, ZVItem* items, const std::vector<short>& kinds,
                        const std::vector<short>& opening, int generation, bool tankForm);

    int32_t m_nObjectId = 0;
    int32_t m_nTankId = 0;
    int32_t m_nChainLevel = 0;
    zvengine::RefPtr<BattleStorageObject> m_pStorageObject;
    zvengine::RefPtr<zvengine::Node> m_pInfoNode;
    zvengine::RefPtr<zvTag> m_pNewStageTag;
};

// A chat text used as a format with one integer: only its first integer
// conversion takes the value and "%%" gives "%"; anything else stays as the
// table wrote it, so a table text never reads arguments that are not there.
std::string ZVChatFormatInt(int textId, int value);

// A chat text used as a printf format with the given arguments, taken in
// order by conversions of their kind (%d, %f with its precision, %s); a
// conversion without a matching argument stays as the table wrote it.
struct ZVChatArg {
    enum Kind { Int, Real, Text } kind;
    long long i = 0;
    double f = 0;
    std::string s;
    ZVChatArg(int v) : kind(Int), i(v) {}
    ZVChatArg(double v) : kind(Real), f(v) {}
    ZVChatArg(const char* v) : kind(Text), s(v ? v : "") {}
    ZVChatArg(std::string v) : kind(Text), s(std::move(v)) {}
};
std::string ZVChatFormat(int textId, std::initializer_list<ZVChatArg> args);
std::string ZVFormatText(const std::string& format, std::initializer_list<ZVChatArg> args);
