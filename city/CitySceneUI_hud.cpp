/*
 * Draws the player's picture, name, level, currencies, stamina, experience and battle budget. Some
 * setters show the value they are given, while the picture, the experience bar and the budget are
 * read from the shared player store at the time of the call. The two kinds meet in SetLevel, which
 * prints its argument and then redraws both budget texts from the stored level. A widget that is
 * absent is skipped.
 */
#include "city/CitySceneUI.h"

#include "battle/scene/BattleFeildScene.h"
#include "data/LevelUpTableManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_GameSaveTemp.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "ui/zvCom.h"
#include "ui/zvUrlImage.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

// The HUD on the two bars: each setter writes the record's current value
// into its widget; the callers change the record first.

using zvengine::Node;

namespace {

constexpr const char* kHeadIconChild = "headicon";
constexpr const char* kDefaultHeadIcon = "base/default_icon.png";
constexpr const char* kMoneySound = "audio/effect/money%s";

ZV_DB_PlayerBasePk* Record() { return PlayerDataBase::CreateSingleInstance()->m_player.get(); }

std::string Number(int value) { return std::to_string(value); }

// The shown text as a number; a text that is not one reads as 0.
int64_t ShownNumber(const zvengine::Text& text)
{
    const std::string& shown = text.getString();
    // Parsing stops at the first character that is no digit, so "120/200" would read as 120; end
    // still at the start means that no number was found.
    char* end = nullptr;
    const long long n = std::strtoll(shown.c_str(), &end, 10);
    return end == shown.c_str() ? 0 : int64_t(n);
}

void SetMoney(zvengine::Text* text, int value, bool silent)
{
    if (!text)
        return;
    // The widget's own text serves as the previous value, so this comparison has to come before
    // setString. Going from "500" to 450 plays the sound; writing 450 again does not.
    if (!silent && ShownNumber(*text) != value) {
        char file[64];
        std::snprintf(file, sizeof file, kMoneySound, ".mp3");
        zvCom::playAudio(file, false, PlayerDataBase::GetEffectVolume());
    }
    text->setString(Number(value));
}

// Total and remaining cost budget: a saved battle keeps its own money,
// else the level's budget less what the chosen forces cost.
struct Budget {
    int total = 0;
    int remaining = 0;
};

Budget CurrentBudget()
{
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    const ZV_DB_GameSaveTemp* save = store->m_game_save.get();
    // In a saved battle the stored money is what remains, and the total is rebuilt from it: 300
    // left with forces costing 200 gives a total of 500.
    if (save && ZVSaveCurrentMissionId(*save) > 0)
        return {store->nBattleJunka + store->GetMyCost(), store->nBattleJunka};
    const ZV_DB_PlayerBasePk* record = store->m_player.get();
    const Table_LevelUp* row =
        record ? LevelUpTableManager::GetInstance()->GetDataById(record->nLevel) : nullptr;
    // Without a record or a row for its level, both figures are 0.
    if (!row)
        return {};
    // The remainder is not clamped: a budget of 500 with forces costing 600 shows -100.
    return {row->m_nCost, row->m_nCost - store->GetMyCost()};
}

} // namespace

void CitySceneUI::SetHeadIcon()
{
    Node* frame = m_pHeadIcon.get();
    const ZV_DB_PlayerBasePk* record = Record();
    if (!frame)
        return;
    // Removed by name, so pictures don't pile up on repeated calls and the frame's other children
    // stay.
    frame->removeChildByName(kHeadIconChild);
    frame->setVisible(true);
    const zvengine::Size size = frame->getContentSize();
    // strnlen bounds the read, as a completely filled field has no terminating zero.
    const std::string url = record ? std::string(record->szHeadIcon, strnlen(record->szHeadIcon, sizeof record->szHeadIcon))
                                   : std::string();
    Node* picture = nullptr;
    if (url.empty()) {
        if (zvengine::Sprite* sprite = zvengine::Sprite::create(kDefaultHeadIcon)) {
            sprite->setContentSize(size);
            picture = sprite;
        }
    } else if (zvUrlImage* image = zvUrlImage::create(url)) {
        image->SetSize(size);
        picture = image;
    }
    if (!picture)
        return;
    picture->setName(kHeadIconChild);
    picture->setPosition(size.width / 2, size.height / 2);
    frame->addChild(picture);
}

void CitySceneUI::SetName(const char* name)
{
    if (m_pNameText)
        m_pNameText->setString(name ? name : "");
}

void CitySceneUI::SetLevel(int level)
{
    if (m_pLevelText)
        m_pLevelText->setString(Number(level));
    // The budget comes from the record's nLevel and not from the argument, so the record must hold
    // the new level already.
    UpdateInitMoney();
    UpdateMyCostMoney();
}

void CitySceneUI::SetJunka(int value, bool silent) { SetMoney(m_pJunkaText.get(), value, silent); }

void CitySceneUI::SetCooza(int value, bool silent) { SetMoney(m_pCoozaText.get(), value, silent); }

void CitySceneUI::SetTiLi(int stamina)
{
    const ZV_DB_PlayerBasePk* record = Record();
    if (!m_pTiLiText)
        return;
    m_pTiLiText->setString(Number(stamina) + "/" + Number(record ? record->GetMaxTiLi() : 0));
}

void CitySceneUI::UpdateExp()
{
    const ZV_DB_PlayerBasePk* record = Record();
    if (!m_pExpBar || !record)
        return;
    // A level below 1 is treated as level 1.
    const int level = record->nLevel > 0 ? record->nLevel : 1;
    const LevelUpTableManager* table = LevelUpTableManager::GetInstance();
    const Table_LevelUp* row = table->GetDataById(level);
    if (!row)
        return;
    // A row's m_nExp is the experience at which its level ends, so the row before gives the start.
    // Where that row is missing the level starts at 0.
    const Table_LevelUp* before = table->GetDataById(level - 1);
    const int64_t start = before ? before->m_nExp : 0;
    const int64_t span = int64_t(row->m_nExp) - start;
    // Guards the division below; the bar keeps its last percentage.
    if (span <= 0)
        return;
    const int64_t into = int64_t(record->nExp) - start;
    if (into < 0) {
        m_pExpBar->setPercent(-0.1f);
        return;
    }
    // With rows of 400 and 900 and 650 experience, 250 * 100 / 500 gives 50, shown as 49.9. The
    // 64-bit type keeps the multiplication from overflowing, and the fraction is dropped.
    const int64_t p = into * 100 / span;
    // Both branches top out at 99.9, for exactly 100 as well as for more.
    m_pExpBar->setPercent(p > 100 ? 99.9f : float(p) - 0.1f);
}

void CitySceneUI::UpdateInitMoney()
{
    // The slash belongs to this text; the remaining amount is written to its own widget without
    // one.
    if (m_pInitMoneyText)
        m_pInitMoneyText->setString(std::string("/").append(Number(CurrentBudget().total)));
}

void CitySceneUI::UpdateMyCostMoney()
{
    if (m_pMyMoneyText)
        m_pMyMoneyText->setString(Number(CurrentBudget().remaining));
}
