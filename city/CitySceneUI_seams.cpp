#include "city/CitySceneUI.h"

#include "foundation/zv_seam_log.h"

// Stand-ins of the city screen's panels that are built later: each notes
// its call (and the values that tell callers apart) and does nothing else.
// A panel's own file takes its bodies over and deletes them here.

using zvengine::EngineObject;
using zvengine::Node;
using zvengine::TextFieldEvent;
using zvengine::TouchEventType;
using zvengine::Vec2;

namespace {

// The clicked widget's name tells the bound buttons apart.
const char* SenderName(EngineObject* sender)
{
    auto* node = dynamic_cast<Node*>(sender);
    return node ? node->getName().c_str() : "";
}

} // namespace

// After-battle boxes.
bool CitySceneUI::CheckLevelOrTankUpdate()
{
    ZVSeamCall("CitySceneUI::CheckLevelOrTankUpdate");
    // Its first step is the HUD's, which is here already.
    UpdateExp();
    return false;
}

bool CitySceneUI::CheckBtEndLevelUp()
{
    ZVSeamCall("CitySceneUI::CheckBtEndLevelUp");
    return false;
}

void CitySceneUI::CheckBtEndTankGet() { ZVSeamCall("CitySceneUI::CheckBtEndTankGet"); }

void CitySceneUI::openGiftBox(ZV_DB_Item*, int itemCount, int*, int tankCount)
{
    ZVSeamCall("CitySceneUI::openGiftBox %d %d", itemCount, tankCount);
}

void CitySceneUI::openGiftBox(ZV_RewardBase*, int count) { ZVSeamCall("CitySceneUI::openGiftBox %d", count); }
void CitySceneUI::giftShuiJingEnd() { ZVSeamCall("CitySceneUI::giftShuiJingEnd"); }

void CitySceneUI::closeLevelUpBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeLevelUpBox %s", SenderName(sender));
}

void CitySceneUI::closeGiftBox(EngineObject* sender) { ZVSeamCall("CitySceneUI::closeGiftBox %s", SenderName(sender)); }

// World map and path movement.
void CitySceneUI::openMapLayout() { ZVSeamCall("CitySceneUI::openMapLayout"); }

void CitySceneUI::closeMapsView(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeMapsView %s", SenderName(sender));
}

void CitySceneUI::doMapViewDingWei(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doMapViewDingWei %s", SenderName(sender));
}

void CitySceneUI::touchMissionDoor(EngineObject* sender, TouchEventType phase)
{
    ZVSeamCall("CitySceneUI::touchMissionDoor %s %d", SenderName(sender), int(phase));
}

void CitySceneUI::doTran_normal2nightmare(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doTran_normal2nightmare %s", SenderName(sender));
}

void CitySceneUI::doTran_nightmare2hell(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doTran_nightmare2hell %s", SenderName(sender));
}

void CitySceneUI::doTran_normal2nightmareOK(void*) { ZVSeamCall("CitySceneUI::doTran_normal2nightmareOK"); }
void CitySceneUI::doTran_nightmare2hellOK(void*) { ZVSeamCall("CitySceneUI::doTran_nightmare2hellOK"); }

void CitySceneUI::enterLastUnlockMap(bt_map_levelhard hard)
{
    ZVSeamCall("CitySceneUI::enterLastUnlockMap %d", int(hard));
}

void CitySceneUI::MoveTankToPointByPathId(int target)
{
    ZVSeamCall("CitySceneUI::MoveTankToPointByPathId %d", target);
}

void CitySceneUI::GetMoveTankPath(std::vector<Table_BigMapPath*>&, int start, int target)
{
    ZVSeamCall("CitySceneUI::GetMoveTankPath %d %d", start, target);
}

void CitySceneUI::SetMoveTankPointByPathId(int id) { ZVSeamCall("CitySceneUI::SetMoveTankPointByPathId %d", id); }

Node* CitySceneUI::GetPointNodeByPathId(int id) const
{
    ZVSeamCall("CitySceneUI::GetPointNodeByPathId %d", id);
    return nullptr;
}

bool CitySceneUI::GetEnterDoorPointByPathId(int id, std::vector<Vec2>&)
{
    ZVSeamCall("CitySceneUI::GetEnterDoorPointByPathId %d", id);
    return false;
}

void CitySceneUI::SetMapViewDingWei(int id) { ZVSeamCall("CitySceneUI::SetMapViewDingWei %d", id); }
void CitySceneUI::CreateWorldTank(Node*) { ZVSeamCall("CitySceneUI::CreateWorldTank"); }
void CitySceneUI::clearMoveTank() { ZVSeamCall("CitySceneUI::clearMoveTank"); }

Node* CitySceneUI::getMissionDoorUIByMapId(int mapId) const
{
    ZVSeamCall("CitySceneUI::getMissionDoorUIByMapId %d", mapId);
    return nullptr;
}

void CitySceneUI::ActionDoorButton(Node*, int mode) { ZVSeamCall("CitySceneUI::ActionDoorButton %d", mode); }
void CitySceneUI::UpdateMiJingOpen() { ZVSeamCall("CitySceneUI::UpdateMiJingOpen"); }
void CitySceneUI::UpdateHardLevelModeOpen() { ZVSeamCall("CitySceneUI::UpdateHardLevelModeOpen"); }
void CitySceneUI::doorOpenStep() { ZVSeamCall("CitySceneUI::doorOpenStep"); }
void CitySceneUI::touchMissionDoorEnd() { ZVSeamCall("CitySceneUI::touchMissionDoorEnd"); }
void CitySceneUI::_dochangeMissionDoor() { ZVSeamCall("CitySceneUI::_dochangeMissionDoor"); }

// Missions, sweeps and map entry.
void CitySceneUI::openMissionUI() { ZVSeamCall("CitySceneUI::openMissionUI"); }
void CitySceneUI::doMission(EngineObject* sender) { ZVSeamCall("CitySceneUI::doMission %s", SenderName(sender)); }
void CitySceneUI::doMissionOK(void*) { ZVSeamCall("CitySceneUI::doMissionOK"); }
void CitySceneUI::sweepMission(EngineObject* sender) { ZVSeamCall("CitySceneUI::sweepMission %s", SenderName(sender)); }
void CitySceneUI::sweepMissionOK(void*) { ZVSeamCall("CitySceneUI::sweepMissionOK"); }

void CitySceneUI::clearTempMission(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::clearTempMission %s", SenderName(sender));
}

void CitySceneUI::clearTempMissionOK(void*) { ZVSeamCall("CitySceneUI::clearTempMissionOK"); }

void CitySceneUI::closeMissionUIBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeMissionUIBox %s", SenderName(sender));
}

void CitySceneUI::moveTankEnterMissionDoor() { ZVSeamCall("CitySceneUI::moveTankEnterMissionDoor"); }
void CitySceneUI::enterMissionMap() { ZVSeamCall("CitySceneUI::enterMissionMap"); }

// Stamina refill and bank.
void CitySceneUI::doAddTili(EngineObject* sender) { ZVSeamCall("CitySceneUI::doAddTili %s", SenderName(sender)); }
void CitySceneUI::doAddTiliOk(void*) { ZVSeamCall("CitySceneUI::doAddTiliOk"); }
void CitySceneUI::openBankBox(EngineObject* sender) { ZVSeamCall("CitySceneUI::openBankBox %s", SenderName(sender)); }
void CitySceneUI::openBankBox2(void*) { ZVSeamCall("CitySceneUI::openBankBox2"); }
void CitySceneUI::updateBankBoxInfo() { ZVSeamCall("CitySceneUI::updateBankBoxInfo"); }
void CitySceneUI::doBankWork(EngineObject* sender) { ZVSeamCall("CitySceneUI::doBankWork %s", SenderName(sender)); }
void CitySceneUI::doBankWorkChargeJunkaOK(void*) { ZVSeamCall("CitySceneUI::doBankWorkChargeJunkaOK"); }
void CitySceneUI::closeBankBox(EngineObject* sender) { ZVSeamCall("CitySceneUI::closeBankBox %s", SenderName(sender)); }

// Shop.
void CitySceneUI::openShopBox() { ZVSeamCall("CitySceneUI::openShopBox"); }
void CitySceneUI::updateShopBox(int shop) { ZVSeamCall("CitySceneUI::updateShopBox %d", shop); }

void CitySceneUI::selectShopIcon(EngineObject* sender, TouchEventType phase)
{
    ZVSeamCall("CitySceneUI::selectShopIcon %s %d", SenderName(sender), int(phase));
}

void CitySceneUI::doShopping(EngineObject* sender) { ZVSeamCall("CitySceneUI::doShopping %s", SenderName(sender)); }
void CitySceneUI::doShoppingOK(void*) { ZVSeamCall("CitySceneUI::doShoppingOK"); }

void CitySceneUI::flashShopItems(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::flashShopItems %s", SenderName(sender));
}

void CitySceneUI::flashShopItemsOK(void*) { ZVSeamCall("CitySceneUI::flashShopItemsOK"); }
void CitySceneUI::closeShopBox(EngineObject* sender) { ZVSeamCall("CitySceneUI::closeShopBox %s", SenderName(sender)); }

// Crystal draws.
void CitySceneUI::openShuiJingBox() { ZVSeamCall("CitySceneUI::openShuiJingBox"); }

void CitySceneUI::doOnceShuiJing(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doOnceShuiJing %s", SenderName(sender));
}

void CitySceneUI::doTenceShuiJing(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doTenceShuiJing %s", SenderName(sender));
}

void CitySceneUI::doOnceShuiJingOK(void*) { ZVSeamCall("CitySceneUI::doOnceShuiJingOK"); }
void CitySceneUI::doTenceShuiJingOK(void*) { ZVSeamCall("CitySceneUI::doTenceShuiJingOK"); }
void CitySceneUI::SetShuiJingCount(int count) { ZVSeamCall("CitySceneUI::SetShuiJingCount %d", count); }
void CitySceneUI::giftShuiJing() { ZVSeamCall("CitySceneUI::giftShuiJing"); }

void CitySceneUI::closeShuiJingBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeShuiJingBox %s", SenderName(sender));
}

// Achievements and week gifts.
void CitySceneUI::openAchiveBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openAchiveBox %s", SenderName(sender));
}

void CitySceneUI::openWeekGiftBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openWeekGiftBox %s", SenderName(sender));
}

void CitySceneUI::selectChengJiuType(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::selectChengJiuType %s", SenderName(sender));
}

void CitySceneUI::updateWeekGiftPro() { ZVSeamCall("CitySceneUI::updateWeekGiftPro"); }

void CitySceneUI::doGiftAchivePrize(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doGiftAchivePrize %s", SenderName(sender));
}

void CitySceneUI::doWeekGiftMissionCompelet(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doWeekGiftMissionCompelet %s", SenderName(sender));
}

void CitySceneUI::doWeekGiftGet(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doWeekGiftGet %s", SenderName(sender));
}

void CitySceneUI::closeAchiveBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeAchiveBox %s", SenderName(sender));
}

// Item bag.
void CitySceneUI::openItemBagBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openItemBagBox %s", SenderName(sender));
}

void CitySceneUI::updateItemBagBox() { ZVSeamCall("CitySceneUI::updateItemBagBox"); }

void CitySceneUI::selectItemIcon(EngineObject* sender, TouchEventType phase)
{
    ZVSeamCall("CitySceneUI::selectItemIcon %s %d", SenderName(sender), int(phase));
}

void CitySceneUI::openItemTips(EngineObject* sender, TouchEventType phase)
{
    ZVSeamCall("CitySceneUI::openItemTips %s %d", SenderName(sender), int(phase));
}

void CitySceneUI::clearItemBagSelect() { ZVSeamCall("CitySceneUI::clearItemBagSelect"); }
void CitySceneUI::clearItemBox() { ZVSeamCall("CitySceneUI::clearItemBox"); }

int CitySceneUI::GetSelectItemPos() const
{
    ZVSeamCall("CitySceneUI::GetSelectItemPos");
    return m_nSelectItemPos;
}

void CitySceneUI::ClearSelectItemPos() { ZVSeamCall("CitySceneUI::ClearSelectItemPos"); }

void CitySceneUI::_doItemArrange(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_doItemArrange %s", SenderName(sender));
}

void CitySceneUI::closeItemBagBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeItemBagBox %s", SenderName(sender));
}

// Item level-up.
void CitySceneUI::openItemLevelUpBox(int bagPosition)
{
    ZVSeamCall("CitySceneUI::openItemLevelUpBox %d", bagPosition);
}

void CitySceneUI::_doItemLevelUp(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_doItemLevelUp %s", SenderName(sender));
}

void CitySceneUI::doItemLevelUp(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doItemLevelUp %s", SenderName(sender));
}

void CitySceneUI::closeItemLevelUpBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeItemLevelUpBox %s", SenderName(sender));
}

// Gem inlay.
void CitySceneUI::_doItemXiangQian(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_doItemXiangQian %s", SenderName(sender));
}

void CitySceneUI::openItemXiangQianBox(int bagPosition)
{
    ZVSeamCall("CitySceneUI::openItemXiangQianBox %d", bagPosition);
}

void CitySceneUI::_doItemXiangQianOK(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_doItemXiangQianOK %s", SenderName(sender));
}

void CitySceneUI::_doItemXiangQianCancel(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_doItemXiangQianCancel %s", SenderName(sender));
}

// Decomposing and selling one item.
void CitySceneUI::openItemDisassemblyBox(int bagPosition)
{
    ZVSeamCall("CitySceneUI::openItemDisassemblyBox %d", bagPosition);
}

void CitySceneUI::_doItemDecompose(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_doItemDecompose %s", SenderName(sender));
}

void CitySceneUI::doItemDecompose(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doItemDecompose %s", SenderName(sender));
}

void CitySceneUI::doItemSell(int bagPosition) { ZVSeamCall("CitySceneUI::doItemSell %d", bagPosition); }
void CitySceneUI::_doItemSell(EngineObject* sender) { ZVSeamCall("CitySceneUI::_doItemSell %s", SenderName(sender)); }
void CitySceneUI::doItemSellOK(void*) { ZVSeamCall("CitySceneUI::doItemSellOK"); }

// Batch selling and decomposing.
void CitySceneUI::_doItemBatch(EngineObject* sender) { ZVSeamCall("CitySceneUI::_doItemBatch %s", SenderName(sender)); }
void CitySceneUI::openItemBatchBox() { ZVSeamCall("CitySceneUI::openItemBatchBox"); }

void CitySceneUI::nextItemLevelFromBatchBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::nextItemLevelFromBatchBox %s", SenderName(sender));
}

void CitySceneUI::prefItemLevelFromBatchBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::prefItemLevelFromBatchBox %s", SenderName(sender));
}

void CitySceneUI::openItemSellBoxByBatch(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openItemSellBoxByBatch %s", SenderName(sender));
}

void CitySceneUI::_doItemBatch_Sell(void*) { ZVSeamCall("CitySceneUI::_doItemBatch_Sell"); }

void CitySceneUI::openItemDisassemblyBoxByBatch(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openItemDisassemblyBoxByBatch %s", SenderName(sender));
}

void CitySceneUI::_doItemBatch_Resolve(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_doItemBatch_Resolve %s", SenderName(sender));
}

void CitySceneUI::closeItemBatchBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeItemBatchBox %s", SenderName(sender));
}

// Appraisal and opening gift items.
void CitySceneUI::_doItemAppraisal(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_doItemAppraisal %s", SenderName(sender));
}

void CitySceneUI::doItemAppraisalOK(void*) { ZVSeamCall("CitySceneUI::doItemAppraisalOK"); }
void CitySceneUI::_doItemOpen(EngineObject* sender) { ZVSeamCall("CitySceneUI::_doItemOpen %s", SenderName(sender)); }
void CitySceneUI::openGetItemBox(ZV_DB_Item*) { ZVSeamCall("CitySceneUI::openGetItemBox"); }

// Tank info panel, its equipment slots, weight line and chart.
void CitySceneUI::openMyTankInfoBox(int id) { ZVSeamCall("CitySceneUI::openMyTankInfoBox %d", id); }

void CitySceneUI::openPlayerTankInfoBoxOK(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openPlayerTankInfoBoxOK %s", SenderName(sender));
}

void CitySceneUI::openTankInfoBox(Node*, int id, int generation, ZV_DB_TankInfo&, bool own)
{
    ZVSeamCall("CitySceneUI::openTankInfoBox %d %d %d", id, generation, int(own));
}

void CitySceneUI::selectTankEquip(EngineObject* sender, TouchEventType phase)
{
    ZVSeamCall("CitySceneUI::selectTankEquip %s %d", SenderName(sender), int(phase));
}

void CitySceneUI::checkTankInfoBottomBtn() { ZVSeamCall("CitySceneUI::checkTankInfoBottomBtn"); }

void CitySceneUI::closeTankInfoBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeTankInfoBox %s", SenderName(sender));
}

void CitySceneUI::closePlayerTankInfoBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closePlayerTankInfoBox %s", SenderName(sender));
}

bool CitySceneUI::GetSpesceChatForAttrType(tank_technique_base_type, short value, char*, Table_SkillBase*)
{
    ZVSeamCall("CitySceneUI::GetSpesceChatForAttrType %d", int(value));
    return false;
}

// Equipping and unequipping items.
void CitySceneUI::_doItemEquip(EngineObject* sender) { ZVSeamCall("CitySceneUI::_doItemEquip %s", SenderName(sender)); }

void CitySceneUI::_doItemUnquip(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::_doItemUnquip %s", SenderName(sender));
}

void CitySceneUI::_AutoSelectEquipPos(int hint) { ZVSeamCall("CitySceneUI::_AutoSelectEquipPos %d", hint); }

int CitySceneUI::_GetSelectEquipPos() const
{
    ZVSeamCall("CitySceneUI::_GetSelectEquipPos");
    return -1;
}

void CitySceneUI::_ClearSelectEquipPos() { ZVSeamCall("CitySceneUI::_ClearSelectEquipPos"); }
void CitySceneUI::clearTankEquipSelect() { ZVSeamCall("CitySceneUI::clearTankEquipSelect"); }
void CitySceneUI::_ChangeWeightValue(int delta) { ZVSeamCall("CitySceneUI::_ChangeWeightValue %d", delta); }
void CitySceneUI::_ClearWeightValue() { ZVSeamCall("CitySceneUI::_ClearWeightValue"); }

// Best set and attachment unloading.
void CitySceneUI::selectTankBest(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::selectTankBest %s", SenderName(sender));
}

void CitySceneUI::selectTankAttachmentBestXieZai(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::selectTankAttachmentBestXieZai %s", SenderName(sender));
}

void CitySceneUI::ret_selectTankBest(int tankId, int attachmentId)
{
    ZVSeamCall("CitySceneUI::ret_selectTankBest %d %d", tankId, attachmentId);
}

// Tank house and buying tanks by fragments.
void CitySceneUI::openTankHouseBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openTankHouseBox %s", SenderName(sender));
}

void CitySceneUI::closeTankHouseBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeTankHouseBox %s", SenderName(sender));
}

void CitySceneUI::selectTankIcon(EngineObject* sender, TouchEventType phase)
{
    ZVSeamCall("CitySceneUI::selectTankIcon %s %d", SenderName(sender), int(phase));
}

void CitySceneUI::openTankByCoozaOk(int code) { ZVSeamCall("CitySceneUI::openTankByCoozaOk %d", code); }

// Tank skills.
void CitySceneUI::openTankSkillBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::openTankSkillBox %s", SenderName(sender));
}

void CitySceneUI::closeTankSkillBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeTankSkillBox %s", SenderName(sender));
}

void CitySceneUI::updateTankSkillBox() { ZVSeamCall("CitySceneUI::updateTankSkillBox"); }

void CitySceneUI::selectTankNext(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::selectTankNext %s", SenderName(sender));
}

void CitySceneUI::selectTankPre(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::selectTankPre %s", SenderName(sender));
}

void CitySceneUI::selectTankSkill(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::selectTankSkill %s", SenderName(sender));
}

void CitySceneUI::doSkillLevelUp(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::doSkillLevelUp %s", SenderName(sender));
}

void CitySceneUI::closeSkillLevelUpBox(EngineObject* sender)
{
    ZVSeamCall("CitySceneUI::closeSkillLevelUpBox %s", SenderName(sender));
}
