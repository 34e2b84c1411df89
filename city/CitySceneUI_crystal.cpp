/*
 * Runs the crystal box from opening to reward. Opening it rebuilds the crystal picture and binds
 * the two draw buttons; both go through Draw, which sends the request, asks first or reports the
 * shortage. A confirmed question sends the same request that the direct path would. giftShuiJing
 * later animates the named crystal that opening left in the box and calls giftShuiJingEnd partway
 * through.
 */
#include "city/CitySceneUI.h"
#include "city/CitySceneUI_commerce.h"

#include "app/ZVAccountChannel.h"
#include "app/zv_texts.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvCom.h"
#include "ui/zvWidgetHelpers.h"

#include <cstdio>

// The crystal box: the account server draws (requests 72 and 73) and pays
// with crystals, or with cooza when they do not suffice; the phone checks
// what the player can pay, asks before cooza is used and plays the reward
// animation when the draw's reply comes (reply 74).

using zvengine::Node;
namespace cc = zvcitycommerce;

namespace {

constexpr int kOnceCrystals = 1, kTenCrystals = 10;
// Ten draws cost ten times one draw, 10 * 88 = 880, so there is no discount to keep in step.
constexpr int kOnceCooza = 88, kTenCooza = 880;
constexpr int kChatAskOnce = 422, kChatAskTen = 423;
constexpr int kCounterOf = 10;
// The name under which openShuiJingBox stores the crystal and giftShuiJing finds it again.
constexpr const char* kCrystal = "shuijing";
constexpr const char* kDrawSound = "audio/effect/shuijing%s";
constexpr float kTintSeconds = 0.5f;
constexpr float kRingScale = 100;

// Null in gives null out, so the lookups below need no check of their own on the box.
Node* BoxBack(Node* box) { return box ? box->getChildByName("ShuiJingBoxBk") : nullptr; }
Node* ImageNode(Node* box)
{
    Node* back = BoxBack(box);
    return back ? back->getChildByName("Node_Image") : nullptr;
}

// A draw: at once when the crystals pay, after a question when cooza will
// pay, else the shortage text.
void Draw(CitySceneUI* self, int crystals, int cooza, int ask, void (*confirm)(void*), int16_t request)
{
    const ZV_DB_PlayerBasePk* record = cc::Record();
    if (!record)
        return;
    // The two currencies are not mixed: with 5 crystals a tenfold draw needs the full 880 cooza.
    // For a single draw without crystals, 100 cooza leads to the question and 50 to the shortage
    // text. Nothing is taken from the record here.
    if (record->nShuiJing >= crystals)
        cc::SendAccount(request, nullptr, 0, false);
    else if (record->nCooza >= cooza)
        cc::Ask(ZVChatText(ask), confirm, self);
    else
        cc::Tell(ZVChatText(cc::kChatNoMoney));
    // Played for all three outcomes, but not when there is no record.
    zvPlayEffectSound(cc::kClickSound);
}

} // namespace

void CitySceneUI::openShuiJingBox()
{
    // Without a running battle view the box stays closed and the block panel is not raised.
    if (!cc::View() || !m_pShuiJingBox)
        return;
    if (m_pBlockPanel)
        m_pBlockPanel->setVisible(true);
    m_pShuiJingBox->setVisible(true);
    Node* image = ImageNode(m_pShuiJingBox.get());
    if (image) {
        // Clears the picture from the previous opening; otherwise a new base and crystal would
        // pile up on the old ones.
        image->removeAllChildren();
        if (zvengine::Sprite* base = zvengine::Sprite::createWithFrameName("build_41_1.png"))
            image->addChild(base);
        image->setScale(1.5f);
        if (zvengine::Sprite* crystal = zvengine::Sprite::createWithFrameName("bd_sj_1.png")) {
            crystal->setName(kCrystal);
            crystal->setScale(1.0f);
            crystal->setPosition(0, 20);
            if (zvengine::Animation* anim = zvCom::createAnimation("bd_sj_", 8, 0.15f, 0, -1))
                crystal->runAction(zvengine::AnimateAction::create(anim));
            image->addChild(crystal);
        }
    }
    Node* back = BoxBack(m_pShuiJingBox.get());
    // The draw buttons are bound on opening, not in the click table of the building step. Opening
    // the box again sets the same listeners anew.
    if (auto* once = dynamic_cast<zvengine::Widget*>(back ? back->getChildByName("Btn_Once") : nullptr))
        once->setClickListener([this](zvengine::EngineObject* sender) { doOnceShuiJing(sender); });
    if (auto* ten = dynamic_cast<zvengine::Widget*>(back ? back->getChildByName("Btn_Tence") : nullptr))
        ten->setClickListener([this](zvengine::EngineObject* sender) { doTenceShuiJing(sender); });
}

void CitySceneUI::doOnceShuiJing(zvengine::EngineObject*)
{
    Draw(this, kOnceCrystals, kOnceCooza, kChatAskOnce, &CitySceneUI::doOnceShuiJingOK, ZV_ACC_CRYSTAL_DRAW);
}

void CitySceneUI::doTenceShuiJing(zvengine::EngineObject*)
{
    Draw(this, kTenCrystals, kTenCooza, kChatAskTen, &CitySceneUI::doTenceShuiJingOK, ZV_ACC_CRYSTAL_DRAW10);
}

// Runs as a dialog's confirm function and ignores the layer it is handed, so it still works when
// the city screen has gone. The balance is not checked a second time on the phone.
void CitySceneUI::doOnceShuiJingOK(void*)
{
    cc::SendAccount(ZV_ACC_CRYSTAL_DRAW, nullptr, 0, false);
    zvPlayEffectSound(cc::kClickSound);
}

void CitySceneUI::doTenceShuiJingOK(void*)
{
    cc::SendAccount(ZV_ACC_CRYSTAL_DRAW10, nullptr, 0, false);
    zvPlayEffectSound(cc::kClickSound);
}

void CitySceneUI::SetShuiJingCount(int count)
{
    char text[32];
    // The count is not limited to the second number: 3 shows "(3/10)" and 12 shows "(12/10)".
    std::snprintf(text, sizeof text, "(%d/%d)", count, kCounterOf);
    Node* back = BoxBack(m_pShuiJingBox.get());
    if (auto* label = dynamic_cast<zvengine::Text*>(back ? back->getChildByName("Txf_Content_2") : nullptr))
        label->setString(text);
}

void CitySceneUI::giftShuiJing()
{
    using namespace zvengine;
    if (!m_pShuiJingBox)
        return;
    m_pShuiJingBox->setVisible(true);
    Node* image = ImageNode(m_pShuiJingBox.get());
    Node* crystal = image ? image->getChildByName(kCrystal) : nullptr;
    // The crystal exists once openShuiJingBox has built the picture. Without it no animation runs
    // and giftShuiJingEnd is not called from here.
    if (!crystal)
        return;
    zvPlayEffectSound(kDrawSound);
    // The two tints take 0.5 seconds each, so the callback comes after 1 second; the return to
    // white then runs until 1.5 seconds.
    crystal->runAction(SequenceAction::create({
        TintAction::to(kTintSeconds, {255, 150, 150}),
        TintAction::to(kTintSeconds, {255, 155, 255}),
        CallbackAction::create([this] { giftShuiJingEnd(); }),
        TintAction::to(kTintSeconds, {255, 255, 255}),
    }));
    // Removes a ring left over from an earlier draw, and so must come before the new ring is
    // added.
    crystal->removeAllChildren();
    if (Sprite* ring = Sprite::createWithFrameName("effect_ring2.png")) {
        crystal->addChild(ring);
        ring->runAction(
            SequenceAction::create({ScaleAction::to(kTintSeconds, kRingScale), RemoveSelfAction::create()}));
    }
    if (Node* flash = m_pEffectScreen.get()) {
        flash->setVisible(true);
        // Made transparent before the delay, so that showing the node does not cover the screen at
        // once. It waits 0.5 seconds and reaches full opacity at 1 second, just as the callback
        // runs, then drops away and hides.
        flash->setOpacity(0);
        flash->runAction(SequenceAction::create({
            DelayAction::create(kTintSeconds),
            FadeAction::to(kTintSeconds, 255),
            FadeAction::to(0.001, 0),
            VisibilityAction::hide(),
        }));
    }
}

void CitySceneUI::closeShuiJingBox(zvengine::EngineObject*)
{
    clearTips();
    if (m_pShuiJingBox)
        m_pShuiJingBox->setVisible(false);
    closeBlockPanel();
    zvPlayEffectSound(cc::kClickSound);
}
