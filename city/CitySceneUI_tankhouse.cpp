/*
 * Draws the grid of tanks and attachments that have fragments, and sells the fragments a locked
 * one still lacks. openTankHouseBox rebuilds the grid from the player record and AddTankHouseIcon
 * puts one picture and one touch button in a cell, with the item's code as the button's tag.
 * selectTankIcon reads that tag back: an owned item opens the info panel, a locked one shows a tip
 * while held and a purchase dialog on release. Confirming leads to openTankByCoozaOk, which prices
 * the item again, changes the record, redraws an open grid and then uploads.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_garage.h"

#include "app/ClientProcessor.h"
#include "app/zv_texts.h"
#include "battle/scene/BattleFeildScene.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "data/UserTankDataTableManager.h"
#include "engine/render/Label.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "foundation/ZuvaPacket.h"
#include "player/PlayerDataBase.h"
#include "player/SettingData.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "sprites/tank/zvTank.h"
#include "ui/zvCom.h"
#include "ui/zvDialogBox.h"
#include "ui/zvNodeHelpers.h"
#include "ui/zvTips.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The tank house (panel 2): every tank and attachment with a fragment, in a
// grid of four columns; buying the missing fragments of one with cooza.

using zvengine::Node;
using zvengine::Vec2;

namespace {

constexpr int kTanks = ZV_DB_PlayerBasePk::kTanks;
// Tanks and attachments share one int code: below 1000 it is a tank id, otherwise an attachment id
// times 1000. Tank 7 is 7 and attachment 7 is 7000.
constexpr int kAttachmentUnit = 1000;
constexpr int kColumns = 4;
constexpr float kCellGap = 2;
constexpr float kMargin = 6;
constexpr float kMinInnerHeight = 470;
constexpr float kIconDrop = 10;
constexpr float kIconSize = 48;
constexpr float kIconScale = 1.25f;
constexpr float kLabelSize = 16;
// In the coordinates of the picture that carries the counter, so it is scaled along with that
// picture.
constexpr Vec2 kLabelAt{62, 4};
constexpr zvengine::Color4B kShadowColor{0, 0, 0, 255};
constexpr Vec2 kShadowOffset{2, -2};
constexpr int kDialogTextSize = 20;
constexpr int kTipsZOrder = 3;
constexpr int16_t kMsgSaveMoney = 17;
constexpr int16_t kMsgSaveAchieve = 28;
constexpr const char* kClickSound = "audio/effect/move_click%s";
constexpr const char* kOpenSound = "audio/effect/open_ui%s";
constexpr const char* kPaySound = "audio/effect/pay%s";
// The text behind this id is used as a printf format with the cost as its one int argument.
constexpr int kBuyFragmentsChat = 217;
constexpr int kNoCoozaChat = 212;

// Null until the store holds a record; callers that can run that early have to check.
ZV_DB_PlayerBasePk* Record()
{
    return PlayerDataBase::CreateSingleInstance()->m_player.get();
}

// Ids in codes count from 1 and the record's arrays from 0: code 12 reads tank index 11, code 3000
// reads attachment index 2. The code is not range-checked here. A result of -1 means still locked.
int GenerationOf(const ZV_DB_PlayerBasePk& r, int code)
{
    return code < kAttachmentUnit ? r.GetGeneration(code - 1) : r.GetAttachmentGeneration(code / kAttachmentUnit - 1);
}

zvengine::ShaderProgram* BlueProgram()
{
    return zvengine::ProgramCache::Instance()->loadProgram("Shader_blue", "shader/set_blue.vsh", "shader/set_blue.fsh");
}

// The "have/need" counter of a silhouette.
void AddStepLabel(Node* sprite, int have, int need, Vec2 at)
{
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", have, need);
    zvengine::Label* label = zvengine::Label::create(text, "", kLabelSize);
    if (!label)
        return;
    label->enableShadow(kShadowColor, kShadowOffset);
    // Anchored at the right edge, so a longer counter such as 120/300 grows to the left and its
    // end stays put.
    label->setAnchorPoint({1, 0.5f});
    label->setPosition(at);
    sprite->addChild(label);
}

// What buying the missing fragments of a code costs; false when nothing can
// be bought (a code outside the 50 entries, no row, nothing missing).
struct Purchase {
    // The zero-based place in the record's tanks or attachments array. It is written before the
    // range check, so it means something only when PriceMissing returned true.
    int index = -1;
    int missing = 0;
    int cost = 0;
};

// Both the dialog and the final purchase take their figures from here. Example: code 7000 is
// attachment index 6; with a first threshold of 30, 12 fragments held and a price of 5, missing is
// 18 and cost is 90.
bool PriceMissing(const ZV_DB_PlayerBasePk& r, int code, Purchase& out)
{
    const bool tank = code < kAttachmentUnit;
    out.index = tank ? code - 1 : code / kAttachmentUnit - 1;
    // Must come before the arrays are indexed below: tank code 51 gives index 50, one past the
    // last entry.
    if (code <= 0 || out.index < 0 || out.index >= kTanks)
        return false;
    const std::vector<short>* thresholds = nullptr;
    int price = 0;
    if (tank) {
        const Table_UserTankData* row = UserTankDataTableManager::GetInstance()->GetDataById(code);
        if (!row)
            return false;
        thresholds = &row->m_vGenerationThresholds;
        price = row->m_nFragmentPrice;
    } else {
        const Table_UserAttachment* row = UserAttachmentTableManager::GetInstance()->GetDataById(code / kAttachmentUnit);
        if (!row)
            return false;
        thresholds = &row->m_vGenerationThresholds;
        price = row->m_nFragmentPrice;
    }
    // Only the first threshold counts, the one that unlocks the item; later generations are not
    // sold here. An empty list gives 0, so nothing is missing and the answer is false.
    const int need = thresholds->empty() ? 0 : thresholds->front();
    const int have = tank ? r.tanks[out.index].nStep : r.attachments[out.index].nStep;
    if (need <= have)
        return false;
    out.missing = need - have;
    out.cost = out.missing * price;
    return true;
}

} // namespace

// The format's one %s takes the file ending, so "audio/effect/pay%s" plays "audio/effect/pay.mp3".
void CitySceneUI::PlayEffect(const char* format)
{
    char file[96];
    std::snprintf(file, sizeof file, format, ".mp3");
    zvCom::playAudio(file, false, PlayerDataBase::GetEffectVolume());
}

// Call it after the record has been changed, since it sends the values as they stand. The bag and
// tanks go first through the store, then the money, then the achievements if asked for. Without an
// account client only the store's upload is made. The record must exist.
void CitySceneUI::UploadGarageChange(bool achievements)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const ZV_DB_PlayerBasePk& r = *store->m_player;
    store->UploadBagAndTanks();
    ClientProcessor* account = ClientProcessor::GetInstance();
    if (!account)
        return;
    ZuvaPacket money;
    money.set_msg_type(kMsgSaveMoney);
    // Cooza before junka: the fields carry no names, so their order is part of the message.
    money.set_int(r.nCooza);
    money.set_int(r.nJunka);
    // Encrypting comes after the last field is written, as it works on the finished body.
    money.xxtea_en();
    account->send_msg(&money);
    if (!achievements)
        return;
    ZuvaPacket achieve;
    achieve.set_msg_type(kMsgSaveAchieve);
    // The achievement block goes out as raw bytes, so its size and field layout are part of the
    // message format.
    achieve.set(&r.achieve, int(sizeof r.achieve));
    achieve.xxtea_en();
    account->send_msg(&achieve);
}

// Also serves as the refresh after a purchase, so each step has to work on a panel that is already
// open.
void CitySceneUI::openTankHouseBox(zvengine::EngineObject*)
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    ZV_DB_PlayerBasePk* record = store->m_player.get();
    if (!record)
        return;
    citygarage::PlayGarageMusic();
    // The info panel shares the screen with the house; if it is hidden it is opened on tank 1. One
    // already showing keeps its tank.
    if (m_pTankInfoUI && !m_pTankInfoUI->isVisible())
        openMyTankInfoBox(1);
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    if (m_pTankSkillUI)
        m_pTankSkillUI->setVisible(false);
    if (m_pTankHouseUI)
        m_pTankHouseUI->setVisible(true);
    if (m_pItemBagUI)
        m_pItemBagUI->setVisible(false);
    clearTips();
    // Needed again even if openMyTankInfoBox already ran it: at that point the house was not yet
    // visible, and the house button depends on that.
    checkTankInfoBottomBtn();

    Node* content = m_pTankListView && !m_pTankListView->getChildren().empty() ? m_pTankListView->getChildren().front()
                                                                              : nullptr;
    if (content) {
        // The old cells and buttons go first, otherwise a reopened house would stack a second grid
        // over the first.
        content->removeAllChildren();
        struct Entry {
            int code, generation;
        };
        std::vector<Entry> list;
        // Tanks come first, then attachments, each in id order. An entry needs at least one
        // fragment and a table row; ids without a row are left out and leave no gap in the grid.
        for (int id = 1; id <= kTanks; ++id)
            if (record->tanks[id - 1].nStep != 0 && TankDataTableManager::GetInstance()->GetDataById(id))
                list.push_back({id, record->GetGeneration(id - 1)});
        for (int id = 1; id <= kTanks; ++id)
            if (record->attachments[id - 1].nStep != 0 && UserAttachmentTableManager::GetInstance()->GetDataById(id))
                list.push_back({id * kAttachmentUnit, record->GetAttachmentGeneration(id - 1)});

        if (!list.empty()) {
            // Rounded up to whole rows so the last row has no holes: 5 entries give (5 + 3) / 4 *
            // 4 = 8 cells, three of them empty frames.
            const int cells = (int(list.size()) + kColumns - 1) / kColumns * kColumns;
            float h = 0;
            for (int i = 0; i < cells; ++i) {
                zvengine::Sprite* cell = zvengine::Sprite::createWithFrameName("tankgrid.png");
                if (!cell)
                    continue;
                content->addChild(cell);
                const zvengine::Size size = cell->getContentSize();
                h = size.height;
                // Rows run downwards from the content's origin, hence the negative y. With a 64 by
                // 64 cell, i = 5 is column 1, row 1: x = 6 + 32 + 66 = 104 and y = -104.
                const Vec2 at{kMargin + size.width / 2 + (size.width + kCellGap) * float(i % kColumns),
                              -kMargin - size.height / 2 - (size.height + kCellGap) * float(i / kColumns)};
                cell->setPosition(at);
                // The icon is added to the content after its cell, not to the cell itself, so it
                // is drawn above the frame.
                if (i < int(list.size()))
                    AddTankHouseIcon(content, at, list[size_t(i)].code, list[size_t(i)].generation);
            }
            // A short list still gets the minimum height: with 64-high cells 4 rows need 264 and
            // get 470, while 8 rows get 528.
            const float height = std::max(float(cells / kColumns) * (h + kCellGap), kMinInnerHeight);
            const zvengine::Size inner = m_pTankListView->getInnerContainerSize();
            m_pTankListView->setInnerContainerSize({inner.width, height});
            // Raises the origin to the top of the inner area, which brings the negative cell
            // positions inside it.
            content->setPosition(0, height);
            // Has to follow the resize, because the top depends on the new height.
            m_pTankListView->jumpToTop();
        }
    }

    PlayEffect(kOpenSound);
    // The settings are saved only when the flag really changes, not on every opening.
    if (PlayerDataBase::m_settingdata.bNewTank) {
        ClearNewTag(tag_tank_house);
        PlayerDataBase::m_settingdata.bNewTank = 0;
        store->SaveSetting();
    }
}

// An item whose table row is missing gets neither picture nor button, so its cell stays empty. A
// picture that cannot be made does not stop the button. The record must exist.
void CitySceneUI::AddTankHouseIcon(Node* content, Vec2 cell, int code, int generation)
{
    const ZV_DB_PlayerBasePk& r = *Record();
    Vec2 at = cell;
    int tag = code;
    if (code < kAttachmentUnit) {
        const Table_UserTankData* user = UserTankDataTableManager::GetInstance()->GetDataById(code);
        Table_TankData* tank = user ? user->m_pTankData : nullptr;
        if (!tank)
            return;
        // Moves the picture and also the button, which is placed at the same point further down.
        at.y -= kIconDrop;
        tag = user->m_nId;
        // A locked tank is drawn from flat sprites with the blue shader and a fragment counter; an
        // owned one uses the full tank view of its generation.
        if (generation == -1) {
            zvengine::Sprite* body = ZVFrameSprite("body%d_1a1.png", tank->m_nBodyId);
            if (body) {
                content->addChild(body);
                body->setPosition(at);
                body->setContentSize({kIconSize, kIconSize});
                body->setProgram(BlueProgram());
            }
            if (tank->m_nWeaponPic > 0)
                if (zvengine::Sprite* weapon = ZVFrameSprite("weapon%d_1.png", tank->m_nWeaponPic)) {
                    weapon->setProgram(BlueProgram());
                    // Added after the body, so the weapon lies on top of it.
                    content->addChild(weapon);
                    weapon->setPosition(at);
                }
            if (body) {
                const int need = user->m_vGenerationThresholds.empty() ? 0 : user->m_vGenerationThresholds.front();
                AddStepLabel(body, r.tanks[code - 1].nStep, need, kLabelAt);
                // Scaling the body enlarges the counter too, as that is its child.
                body->setScale(kIconScale);
            }
        } else if (zvTank* view = zvTank::create()) {
            view->init_data(tank, generation, false);
            content->addChild(view);
            view->setPosition(at);
            view->setScale(kIconScale);
        }
    } else {
        const Table_UserAttachment* user = UserAttachmentTableManager::GetInstance()->GetDataById(code / kAttachmentUnit);
        if (!user)
            return;
        tag = user->m_nId * kAttachmentUnit;
        const Table_TankAttachment* look = TankAttachmentTableManager::GetInstance()->GetDataById(user->m_nTankAttachmentId);
        const int picture = look ? look->m_nPicture : 0;
        // Picture names count generations from 1: picture 7 at generation 0 is attach7_1.png, at
        // generation 2 attach7_3.png. A locked attachment borrows the first one.
        zvengine::Sprite* sprite = generation == -1 ? ZVFrameSprite("attach%d_1.png", picture)
                                                    : ZVFrameSprite("attach%d_%d.png", picture, generation + 1);
        if (sprite) {
            content->addChild(sprite);
            sprite->setPosition(at);
            if (generation == -1) {
                sprite->setContentSize({kIconSize, kIconSize});
                sprite->setProgram(BlueProgram());
                const int need = user->m_vGenerationThresholds.empty() ? 0 : user->m_vGenerationThresholds.front();
                AddStepLabel(sprite, r.attachments[code / kAttachmentUnit - 1].nStep, need, kLabelAt);
            }
            sprite->setScale(kIconScale);
        }
    }
    // The touches go to this separate button rather than to the picture, so owned and locked items
    // react alike whatever they are drawn from.
    zvengine::Button* button = zvengine::Button::create();
    if (!button)
        return;
    button->loadPictures("null64.png", "null64.png", "", zvengine::PictureSource::Frame);
    // The tag is the only link from the button back to its item; selectTankIcon needs the full
    // code in it.
    content->addChild(button, 0, tag);
    button->setPosition(at);
    // The listener holds the screen by plain pointer, so the button must not outlive the screen.
    button->setTouchEventListener(
        [this](zvengine::EngineObject* sender, zvengine::TouchEventType phase) { selectTankIcon(sender, phase); });
}

void CitySceneUI::closeTankHouseBox(zvengine::EngineObject*)
{
    if (m_pTankHouseUI)
        m_pTankHouseUI->setVisible(false);
    clearTips();
    closeBlockPanel();
    // Reads the panels' visibility, so it has to come after the house is hidden.
    checkTankInfoBottomBtn();
    PlayEffect(kClickSound);
}

void CitySceneUI::selectTankIcon(zvengine::EngineObject* sender, zvengine::TouchEventType phase)
{
    auto* button = dynamic_cast<Node*>(sender);
    ZV_DB_PlayerBasePk* record = Record();
    if (!button || !record)
        return;
    const int code = button->getTag();
    // Keeps a sender without a valid code from indexing before the start of the record's arrays.
    if (code <= 0)
        return;
    // An owned item reacts to the press alone; the later phases of the same touch are dropped so
    // the panel opens once.
    if (GenerationOf(*record, code) != -1) {
        if (phase != zvengine::TouchEventType::Began)
            return;
        // No opening sound when the panel is already up and merely changes its contents.
        if (m_pTankInfoUI && !m_pTankInfoUI->isVisible())
            PlayEffect(kOpenSound);
        clearTips();
        // The bag selection belongs to the tank shown before, so it and its weight preview are
        // dropped before the panel is refilled.
        m_nSelectItemPos = -1;
        _ClearWeightValue();
        ClearSelectItemPos();
        openMyTankInfoBox(code);
        return;
    }
    switch (phase) {
    case zvengine::TouchEventType::Began: {
        zvTips* tips = zvTips::create();
        if (!tips)
            return;
        if (code < kAttachmentUnit)
            tips->init_tank_suipian(TankDataTableManager::GetInstance()->GetDataById(code));
        else
            tips->init_attachment_suipian(UserAttachmentTableManager::GetInstance()->GetDataById(code / kAttachmentUnit));
        // Removes a tip left from an earlier touch, so at most one hangs under this tag.
        removeChildByTag(child_tips);
        addChild(tips, kTipsZOrder, child_tips);
        // The tip is a child of the screen, not of the button, so the button's corner goes through
        // world space into the screen's space.
        tips->setPosition(convertToNodeSpace(button->convertToWorldSpace({0, 0})));
        return;
    }
    case zvengine::TouchEventType::Moved: return;
    case zvengine::TouchEventType::Cancelled: removeChildByTag(child_tips); return;
    case zvengine::TouchEventType::Ended: break;
    }
    removeChildByTag(child_tips);
    Purchase p;
    // No dialog when there is nothing to buy, for example when the item has no first threshold.
    if (!PriceMissing(*record, code, p))
        return;
    char text[512];
    std::snprintf(text, sizeof text, ZVChatText(kBuyFragmentsChat).c_str(), p.cost);
    if (zvDialogBox* dialog = zvDialogBox::create()) {
        // The screen may be gone when the dialog is confirmed: only the
        // battle scene's current city screen buys.
        dialog->init_data_cpp11(
            text,
            [code](void* data) {
                CitySceneUI* city = g_pBattleFeildScene ? dynamic_cast<CitySceneUI*>(g_pBattleFeildScene->GetCityScene())
                                                        : nullptr;
                // Only the code travels with the dialog, not the price, because the record may
                // change before the player confirms.
                if (city && city == data)
                    city->openTankByCoozaOk(code);
            },
            zvDialogBox::kTwoButtons, kDialogTextSize, this);
    }
    PlayEffect(kClickSound);
}

void CitySceneUI::openTankByCoozaOk(int code)
{
    ZV_DB_PlayerBasePk* record = Record();
    Purchase p;
    // Priced afresh: if the missing fragments arrived while the dialog was open, nothing is bought
    // or charged.
    if (!record || !PriceMissing(*record, code, p))
        return;
    // Having exactly the cost is enough. When short, the record is untouched and the dialog offers
    // the bank.
    if (record->nCooza < p.cost) {
        if (zvDialogBox* dialog = zvDialogBox::create())
            dialog->init_data2(ZVChatText(kNoCoozaChat).c_str(), &CitySceneUI::openBankBox2, zvDialogBox::kTwoButtons,
                               kDialogTextSize, this, nullptr);
        PlayEffect(kClickSound);
        return;
    }
    record->SubCooza(p.cost);
    // Shows the reduced amount, so it follows the subtraction.
    SetCooza(record->nCooza, false);
    // These calls take the id counted from 1, not the array index: code 7000 passes 7. Just the
    // missing fragments are added, so in the example 12 + 18 gives the threshold of 30.
    const int gained = code < kAttachmentUnit ? record->AddTankStep(code, p.missing)
                                              : record->AddAttachmentStep(code / kAttachmentUnit, p.missing);
    if (gained != 0) {
        PlayerDataBase::m_btend_rewardcache_data.nNewTankId = gained;
        PlayerDataBase::m_settingdata.bNewTank = 1;
    }
    CheckBtEndTankGet();
    // An open house is rebuilt so the item loses its counter; that run also clears the new-tank
    // flag set above.
    if (Node* house = GetUI(ui_tank_house); house && house->isVisible())
        openTankHouseBox(nullptr);
    // A generation gained may move achievements: the server learns them too.
    UploadGarageChange(gained != 0);
    PlayEffect(kPaySound);
}
