#pragma once

// Steps the bag's item operations share (level-up, gem inlay, selling and
// decomposing one item or a batch, appraisal and gift items): the record and
// its rows, the shared item dialog's widgets, the one-button notices, the
// sounds and the uploads that follow a change of the record. Only the
// operations' own files include it.

#include "engine/core/EngineObject.h"
#include "player/zv_format.h"

#include <functional>
#include <string>

class CitySceneUI;
class zvItem;
struct Table_ItemBase;
struct ZVItem;
struct ZV_DB_Item;
struct ZV_DB_PlayerBasePk;

namespace zvengine {
class Node;
}

namespace zvitemops {

constexpr int kBagSlots = 100;
constexpr const char* kClickSound = "audio/effect/move_click%s";

// The player record, or null before login.
ZV_DB_PlayerBasePk* Record();
const Table_ItemBase* Row(int itemId);
// Slot p of the bag when p is a bag position holding an item with a row;
// else null (and row stays null).
ZV_DB_Item* Slot(int p, const Table_ItemBase** row = nullptr);
bool IsEquipment(int kind);
// The material a piece of equipment decomposes into: item 2 for quality 2,
// 3 for quality 3, 1 for any other quality.
int MaterialOf(int quality);
// The junka a piece of equipment of this item level costs to appraise.
int AppraisalCost(int level);
// The reward quality of one roll of a gift of this quality (one draw of
// GetRandom over the quality weights); 0 for a quality without weights.
int GiftRewardQuality(int giftQuality);

// The effect sound once at the effect volume ("...%s" takes ".mp3").
void PlayEffect(const char* prefix);
std::string Chat(int id);
// A chat text used as a format; the text itself when its conversions do not
// take these arguments.
std::string ChatFormat(int id, ZVFormatArgs args);
// A text's string or a button's title, with the black shadow of offset
// (2, -2).
void SetShadowText(zvengine::Node* node, const std::string& text);
// A child button of root: its click handler, its title (chat id, 0 keeps
// the title) with the shadow, and its visibility.
void SetButton(zvengine::Node* root, const char* name, std::function<void(zvengine::EngineObject*)> click, int chat,
               bool shown);
void SetShown(zvengine::Node* root, const char* name, bool shown);

// A one-button notice with a chat text; its button runs clearTips on the
// layer (none: it only closes).
void ShowNotice(int chat, CitySceneUI* clearTipsOf);
// A two-button question; OK calls confirm with the layer.
void ShowQuestion(const std::string& text, void (*confirm)(void*), CitySceneUI* layer);
// The layer a dialog callback was handed, while it is still the battle
// scene's city screen; null once the screen is gone.
CitySceneUI* LiveCity(void* layer);

// The root (first child) of a panel, or null.
zvengine::Node* PanelRoot(zvengine::Node* panel);
// An icon of the item in frame, touched through the bag's tooltip handler.
zvItem* AddItemIcon(zvengine::Node* frame, const ZVItem& item, int count, int countTo, CitySceneUI* city);
// The item before an operation in root's "Node_NextEquip1" and after it in
// "Node_NextEquip2", each frame emptied and shown.
void ShowBeforeAfter(zvengine::Node* root, const ZVItem& before, const ZVItem& after, CitySceneUI* city);

// After a sale: the bag and the currencies uploaded, the bag panel
// refreshed with nothing selected, the till's sound.
void FinishSale(CitySceneUI* city);

// The uploads after a change of the record, each encrypted with the packet
// key: the bag, tank and attachment blocks (request 15, and the local
// host's copy); the currencies (request 17: cooza, junka); the achievements
// (request 28); the week-gift mission counters (request 79).
void UploadBag();
void UploadMoney();
void UploadAchievements();
void UploadWeekGiftCounters();

} // namespace zvitemops
