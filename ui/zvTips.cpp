/*
 * Fills one tooltip layout with a plain text, a fragment, a base upgrade or an item. Each init
 * method loads the layout, then finds its nodes by name and skips those that are absent. init_data
 * goes furthest: after the fixed lines it stacks generated ones through Column, sizes the
 * background from the result and places the tip near the given position. SetPosLocation places a
 * loaded tip beside another node instead.
 */
#include "ui/zvTips.h"

#include "data/BaseUpgradeTableManager.h"
#include "data/EquipSuitTableManager.h"
#include "data/ItemBaseTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "foundation/zv_text.h"
#include "player/zv_attr_kinds.h"
#include "player/zv_format.h"
#include "ui/zvItem.h"
#include "ui/ZVWidgetLinks.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace zvengine;

namespace {

const Color4B kWhite{255, 255, 255, 255};
const Color4B kBlue{100, 100, 255, 255};
const Color4B kYellow{255, 255, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kDarkGreen{0, 90, 0, 255};
const Color4B kRed{255, 100, 100, 255};

constexpr float kLineSize = 18;
constexpr float kLineAdvance = 24;
constexpr float kSocketAdvance = 40;
constexpr float kWrapWidth = 180;

// Chat texts of the tooltip.
enum : int {
    kChatLevel = 182,
    kChatCanLevelUp = 183,
    kChatNoLevelUp = 184,
    kChatMaterialLevelUp = 179,
    kChatMaterialGem = 354,
    kChatFragment = 180,
    kChatWeight = 267,
    kChatUnknownName = 272,
    kChatUnknownKind = 273,
    kChatAppraisal = 274,
    kChatAppraisalHint = 275,
    kChatEmptySocket = 353,
    kChatCost = 468,
    kChatBuildTime = 469,
    kChatSeconds = 470,
    kChatCoolTime = 471,
};

// Pairs of a bit and the chat text shown when an effect value has that bit: the value 5 (4 + 1)
// gives texts 3036 and 3038.
constexpr int kFlagChats[][2] = {{1, 3036}, {2, 3037}, {4, 3038}, {8, 3039}, {16, 3046}};

void Shadow(Node* node)
{
    if (auto* t = dynamic_cast<Text*>(node))
        t->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
}

// Only these kinds can be shown as unidentified in init_data.
bool IsEquipKind(int kind)
{
    return kind >= 1 && kind <= 4;
}

// One price for each band of 50 levels: level 49 costs 100, level 120 is in band 2 and costs 500,
// and level 300 is past the table and costs 10000.
int AppraisalCost(int level)
{
    static const int kCosts[] = {100, 200, 500, 1000, 3000, 5000};
    const int band = level / 50;
    return band >= 0 && band < int(std::size(kCosts)) ? kCosts[band] : 10000;
}

Text* Line(const std::string& s, Color4B colour)
{
    Text* t = Text::create(s, "", kLineSize);
    // Falls back to an empty text; the string is then not shown.
    if (!t)
        t = Text::create();
    Shadow(t);
    t->setTextColor(colour);
    return t;
}

// The running size of the generated part of an item tooltip.
struct Column {
    Node* content;
    float W;
    // Height used so far. Lines are placed at 200 - Z, so it must grow with each one or they would
    // overlap.
    float Z;

    void add(Node* line, Vec2 at, float advance)
    {
        content->addChild(line);
        line->setPosition(at);
        const float width = line->getContentSize().width;
        // Widens with a margin only when a line does not fit: at W = 220 a line of 250 makes it
        // 290, and a later line of 280 then changes nothing.
        if (width > W)
            W = width + 40;
        Z += advance;
    }
    // With Z = 70 and an advance of 24, this line lands at y = 130 and the next at 106.
    void add(Node* line, float advance) { add(line, {0, 200 - Z}, advance); }
};

// Puts the tip left of pos, and moves it when it would cross the left or bottom edge. With W = 400
// and H = 200, pos (500, 300) gives (180, 300). Pos (300, 150) first gives x = -20, which fails
// the edge test and becomes 200 - 110 = 90, while y is raised to 200.
void PlaceItemTips(Node* tips, Vec2 pos, float W, float H)
{
    float x = pos.x - (W / 2 + 120);
    if (x - W / 2 + 120 < 0)
        x = W / 2 - 110;
    float y = pos.y;
    if (pos.y - H < 0)
        y = H;
    tips->setPosition(x, y);
}

std::string Colon(int chat, int number)
{
    char text[256];
    // A chat text too long for the buffer is cut, not overrun.
    std::snprintf(text, sizeof text, "%s:%d", zvChatText(chat), number);
    return text;
}

} // namespace

Node* zvTips::getLayoutRoot() const
{
    // Null until loadLayout has succeeded; the lookups below pass that null on.
    return getChildByName("node");
}

bool zvTips::loadLayout()
{
    return zvAddScreenLayout(this, kLayout) != nullptr;
}

Text* zvTips::text(const char* name) const
{
    Node* root = getLayoutRoot();
    // A node of this name that is not a Text also gives null, so callers need only one test.
    return root ? dynamic_cast<Text*>(root->findDescendantByName(name)) : nullptr;
}

Widget* zvTips::background() const
{
    Node* root = getLayoutRoot();
    return root ? dynamic_cast<Widget*>(root->findDescendantByName("tipsbk")) : nullptr;
}

Node* zvTips::content() const
{
    Node* root = getLayoutRoot();
    return root ? root->findDescendantByName("Node_Content") : nullptr;
}

bool zvTips::init_string(const char* s)
{
    if (!loadLayout())
        return false;
    if (Text* title = text("txf_object_name")) {
        title->setString(s ? s : "");
        Shadow(title);
        title->setTextArea({kWrapWidth, 0});
        title->setVisible(true);
    }
    for (const char* name : {"txf_object_para1", "txf_object_para2", "txf_object_para3", "txf_object_para4"})
        if (Text* t = text(name))
            t->setVisible(false);
    // The four hidden lines leave room, so the background gets 50 points lower.
    if (Widget* bk = background())
        bk->setContentSize({bk->getContentSize().width, bk->getContentSize().height - 50});
    return true;
}

void zvTips::fragmentLines()
{
    for (const char* name : {"txf_object_para1", "txf_object_para2", "txf_object_para3", "txf_object_para4"})
        if (Text* t = text(name))
            t->setVisible(false);
    if (Text* title = text("txf_object_name")) {
        title->setString(zvChatText(kChatFragment));
        Shadow(title);
        title->setTextArea({kWrapWidth, 0});
        title->setVisible(true);
    }
    // The height is reduced from its current value, so this should run once per loaded layout.
    if (Widget* bk = background())
        bk->setContentSize({bk->getContentSize().width, bk->getContentSize().height - 50});
}

bool zvTips::init_tank_suipian(const Table_TankData* tank)
{
    if (!tank || !loadLayout())
        return false;
    const ZVWidgetLinks& links = ZVGetWidgetLinks();
    // The picture is optional: without the hook, a view or the content node, the tip still shows
    // its text and the result is true.
    if (links.tankView)
        if (Node* view = links.tankView(tank))
            if (Node* holder = content()) {
                view->setScale(1.25f);
                holder->addChild(view);
            }
    fragmentLines();
    return true;
}

bool zvTips::init_attachment_suipian(const Table_UserAttachment* attachment)
{
    if (!attachment || !loadLayout())
        return false;
    const Table_TankAttachment* level =
        TankAttachmentTableManager::GetInstance()->GetDataById(attachment->m_nTankAttachmentId);
    if (!level)
        return false;
    // The picture of the third level (or the last, on a shorter chain).
    const Table_TankAttachment* picture = level->m_pFirst ? level->m_pFirst : level;
    // Takes at most three steps from the start: a chain of five rows stops at its fourth, a chain
    // of two at its second.
    for (int links = 0; links < 3 && picture->m_pNext; ++links)
        picture = picture->m_pNext;
    char frame[64];
    std::snprintf(frame, sizeof frame, "attach%d_%d.png", picture->m_nPicture, 1);
    Sprite* sprite = Sprite::createWithFrameName(frame);
    if (!sprite)
        std::fprintf(stderr, "zvTips: no frame %s\n", frame);
    // A missing frame is only logged; the text lines still follow.
    if (Node* holder = content(); sprite && holder) {
        sprite->setScale(1.25f);
        holder->addChild(sprite);
    }
    fragmentLines();
    return true;
}

bool zvTips::init_baseupgrade_info(int upgradeId, int reductionPercent)
{
    const Table_BaseUpgrade* row = BaseUpgradeTableManager::GetInstance()->GetDataById(upgradeId);
    if (!row || !loadLayout())
        return false;
    // Takes milliseconds and returns seconds after the reduction: 10000 at 15 percent is 10000 -
    // 1500 = 8500, shown as 8.5. The 64-bit product keeps long times from overflowing before the
    // division.
    auto reduced = [reductionPercent](int t) {
        const int64_t ms = int64_t(t) - int64_t(t) * reductionPercent / 100;
        return float(ms) / 1000.0f;
    };
    char line[512];
    Text* title = text("txf_object_name");
    if (title)
        title->setString(zvChatText(row->m_nNameChatId));
    if (Text* t = text("txf_object_para1")) {
        t->setPosition(t->getPositionX() - 60, t->getPositionY());
        std::snprintf(line, sizeof line, "%s%d", zvChatText(kChatCost), row->m_nCost);
        t->setString(line);
    }
    if (Text* t = text("txf_object_para2")) {
        t->setPosition(t->getPositionX() - 60, t->getPositionY());
        std::snprintf(line, sizeof line, "%s%.1f%s", zvChatText(kChatBuildTime), double(reduced(row->m_nWorkTime)),
                      zvChatText(kChatSeconds));
        t->setString(line);
    }
    if (Text* t = text("txf_object_para4")) {
        t->setPosition(t->getPositionX() - 60, t->getPositionY());
        // Upgrade 1 shows its full cooling time; the others have the reduction applied, as the
        // build time above does for every upgrade.
        const float cooling = upgradeId == 1 ? float(row->m_nCoolTime) / 1000.0f : reduced(row->m_nCoolTime);
        std::snprintf(line, sizeof line, "%s%.1f%s", zvChatText(kChatCoolTime), double(cooling),
                      zvChatText(kChatSeconds));
        t->setString(line);
    }
    if (Text* t = text("txf_object_para3")) {
        t->setString(zvChatText(row->m_nDescChatId));
        t->setTextArea({210, 0});
        t->setPosition(t->getPositionX() + 8, t->getPositionY());
    }
    for (const char* name :
         {"txf_object_name", "txf_object_para1", "txf_object_para2", "txf_object_para3", "txf_object_para4"})
        if (Text* t = text(name)) {
            Shadow(t);
            t->setVisible(true);
        }
    return true;
}

void zvTips::SetPosLocation(Node* anchor)
{
    Widget* bk = background();
    if (!anchor || !getLayoutRoot() || !bk)
        return;
    const Vec2 origin = anchor->convertToWorldSpace({0, 0});
    const Size visible = Director::Instance()->getVisibleSize();
    const float aw = anchor->getContentSize().width;
    const Size b = bk->getContentSize();
    // An anchor in the right half gets the tip on its left, otherwise on its right. With a visible
    // width of 800 and a tip 200 wide, an anchor at 600 gives 400; one at 100 that is 50 wide
    // gives 150.
    const float x = origin.x > visible.width / 2 ? origin.x - b.width : origin.x + aw;
    // The tip hangs down from its position, so in the lower half it is raised by its own height.
    const float y = origin.y > visible.height / 2 ? origin.y : origin.y + b.height;
    setPosition(x, y);
}

bool zvTips::init_data(const ZVItem& item, const Vec2& pos, int suitCount, int unidentified, int levelIndex)
{
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(item.nId);
    if (!row || !loadLayout())
        return false;
    const int kind = row->m_nType;
    // Both conditions are needed: a material or other kind is shown in full even when the caller
    // passes unidentified as 1.
    const bool unknown = IsEquipKind(kind) && unidentified == 1;

    Text* title = text("txf_object_name");
    if (title) {
        if (unknown) {
            title->setString(zvChatText(kChatUnknownName));
            title->setTextColor(kWhite);
        } else {
            title->setString(row->m_szName);
            Shadow(title);
            // Any other grade keeps the colour set in the layout.
            if (row->m_nPinzi == 1)
                title->setTextColor(kWhite);
            else if (row->m_nPinzi == 2)
                title->setTextColor(kBlue);
            else if (row->m_nPinzi == 3)
                title->setTextColor(kYellow);
        }
    }

    if (Node* holder = getLayoutRoot()->findDescendantByName("Icon_node"))
        if (zvItem* icon = zvItem::create()) {
            icon->init_data(item, unidentified, 0);
            holder->addChild(icon);
        }

    if (Text* t = text("txf_object_para1")) {
        std::string s = zvChatText(zvGetItemBaseChat(itembase_type(kind)));
        // Kind 5 gets a suffix: the gem text when its first attribute type is non-zero, the
        // level-up text when it is zero or the list is empty.
        if (kind == 5)
            s += std::string("(") +
                zvChatText(!row->m_vAttrType.empty() && row->m_vAttrType[0] != 0 ? kChatMaterialGem
                                                                                  : kChatMaterialLevelUp) +
                ")";
        t->setString(s);
        Shadow(t);
        t->setVisible(true);
    }
    if (Text* t = text("txf_object_para2")) {
        Shadow(t);
        t->setVisible(true);
        if (unknown) {
            t->setString(zvChatText(kChatUnknownKind));
            t->setTextColor(kWhite);
        } else if (row->m_nUpgradeTo > 0) {
            t->setString(zvChatText(kChatCanLevelUp));
            t->setTextColor(kBlue);
        } else {
            t->setString(zvChatText(kChatNoLevelUp));
            t->setTextColor(kWhite);
        }
    }
    if (Text* t = text("txf_object_para3")) {
        t->setString(Colon(kChatLevel, row->m_nLevel));
        Shadow(t);
        t->setVisible(true);
    }
    Node* holder = content();
    // Clears the layout's own children before generated lines are added to the same node.
    if (holder)
        holder->removeAllChildren();
    Text* line4 = text("txf_object_para4");
    if (line4) {
        Shadow(line4);
        line4->setVisible(true);
    }
    Widget* bk = background();

    // An unidentified item ends here with a fixed size, so its attributes, suit and sockets are
    // not revealed.
    if (unknown) {
        if (bk)
            bk->setContentSize({400, 200});
        PlaceItemTips(this, pos, 400, 200);
        if (line4)
            line4->setString(zvChatText(kChatAppraisalHint));
        if (holder) {
            // The template receives the price, then the level: 500 and 120 for an item of level
            // 120.
            Text* cost = Line(zv_format_text(zvChatText(kChatAppraisal), {AppraisalCost(row->m_nLevel), int(row->m_nLevel)}),
                              kRed);
            cost->setPosition(0, 0);
            holder->addChild(cost);
        }
        return true;
    }

    if (line4)
        line4->setString(Colon(kChatWeight, zv_get_item_weight(row)));

    const Size bkSize = bk ? bk->getContentSize() : Size{};
    // Starts from the layout's background: 300 x 180 gives W = 320 and Z = 130, so the first line
    // is at y = 70. Without a content node the lines go into a detached one, which keeps the
    // measuring below the same.
    Column col{holder ? holder : Node::create(), bkSize.width + 20, bkSize.height - 50};

    // Collects the types shown, in order; entries not reached stay zero. getArrString sees those
    // taken before it, and the name generator at the end gets the whole list.
    tank_technique_base_type kindList[kMaxLines] = {};
    int taken = 0;
    std::vector<_zvPrx> baseLines, otherLines;
    if (kind != 6) {
        // Declared outside the loop and passed by address, so its value carries over from one
        // attribute to the next.
        int cursor = 0;
        // Types and values are matched by index, so the longer list is cut to the shorter.
        const size_t n = std::min(row->m_vAttrType.size(), row->m_vAttrValue.size());
        for (size_t i = 0; i < n; ++i) {
            _zvPrx r = getArrString(tank_technique_base_type(row->m_vAttrType[i]), row->m_vAttrValue[i], &item,
                                    &cursor, levelIndex, kindList);
            // Type 0 means there is no line to show; the count test keeps writes inside kindList.
            if (r.type == 0 || taken >= kMaxLines)
                continue;
            kindList[taken++] = tank_technique_base_type(r.type);
            (is_ttt_equip_prx(kind, r.type) ? baseLines : otherLines).push_back(r);
        }
    }

    for (const _zvPrx& r : baseLines) {
        std::vector<std::string> pieces;
        std::string piece;
        // Splits at the plus sign to colour the two parts differently: "Power+12" becomes a white
        // "Power" and a blue "+12". The sign itself is dropped here and put back below.
        for (const char* c = r.text; *c; ++c) {
            if (*c == '+') {
                if (!piece.empty())
                    pieces.push_back(piece);
                piece.clear();
            } else {
                piece += *c;
            }
        }
        if (!piece.empty())
            pieces.push_back(piece);
        RichText* rich = RichText::create();
        if (!pieces.empty())
            rich->pushBackElement({0, {255, 255, 255}, 255, pieces[0], "", 18});
        rich->pushBackElement({0, {100, 100, 255}, 255, "+" + (pieces.size() > 1 ? pieces[1] : std::string()), "", 19});
        rich->formatText();
        col.add(rich, kLineAdvance);
    }
    // A small gap separates the base lines from the others, and only when there are any.
    if (!baseLines.empty())
        col.Z += 8;

    for (const _zvPrx& r : otherLines) {
        // This value is a set of bits, not an amount, so each known bit gets its own line.
        if (r.type == ttt_effect_bits) {
            for (const auto& f : kFlagChats)
                if (r.value & f[0])
                    col.add(Line(zvChatText(f[1]), kBlue), kLineAdvance);
            continue;
        }
        // A zero value leaves a blank line, which still takes up its height.
        col.add(Line(r.value != 0 ? r.text : "", kBlue), kLineAdvance);
    }

    if (const Table_EquipSuit* suit = EquipSuitTableManager::GetInstance()->GetDataById(row->m_nSuitId)) {
        // Starts at one and adds one for each stage that has an attribute: three filled stages
        // give a total of 4.
        int total = 1;
        for (const auto& kinds : suit->m_vAttrType)
            if (!kinds.empty() && kinds[0] > 0)
                ++total;
        char header[256];
        std::snprintf(header, sizeof header, "%s (%d/%d)", suit->m_szName.c_str(), suitCount, total);
        col.add(Line(header, kGreen), kLineAdvance);
        for (int s = 0; s < Table_EquipSuit::kStageCount; ++s) {
            // The number of suit items the stage needs: the first stage needs kFirstStageItems,
            // each later one another item more.
            const int pieces = s + Table_EquipSuit::kFirstStageItems;
            const std::vector<int>& kinds = suit->m_vAttrType[s];
            const std::vector<int>& values = suit->m_vAttrValue[s];
            // A zero type ends the stage's list, even if more entries follow.
            for (size_t j = 0; j < kinds.size() && kinds[j] != 0; ++j) {
                // A missing value counts as 0, which leaves just the "(n)" prefix on the line.
                const int value = j < values.size() ? values[j] : 0;
                std::string s2 = "(";
                s2 += std::to_string(pieces);
                s2 += ')';
                if (value != 0)
                    s2 += getArrString(tank_technique_base_type(kinds[j]), value, nullptr, nullptr, levelIndex, nullptr)
                              .text;
                // Dark green marks a stage the player has too few items for.
                col.add(Line(s2, suitCount < pieces ? kDarkGreen : kGreen), kLineAdvance);
            }
        }
    }

    // The cap keeps the index k within the gem slots.
    const int sockets = std::min(item.GetFillisterNum(), int(ZVItem::kMaxGemSlots));
    for (int k = 0; k < sockets; ++k) {
        const int gem = item.GetGemId(k);
        Sprite* socket = Sprite::createWithFrameName("sp_aochao.png");
        // An empty sprite still gives the gem icon a parent and keeps the row in place.
        if (!socket)
            socket = Sprite::create();
        // Must come before the add below, which advances Z. With Z = 150, socket and text both sit
        // at y = 35, and the next row starts from Z = 190.
        socket->setPosition(-60, 200 - col.Z - 15);
        col.content->addChild(socket);
        std::string s;
        if (gem == 0) {
            s = zvChatText(kChatEmptySocket);
        } else if (const Table_ItemBase* gemRow = ItemBaseTableManager::GetInstance()->GetDataById(gem)) {
            if (!gemRow->m_vAttrType.empty() && !gemRow->m_vAttrValue.empty())
                s = getArrString(tank_technique_base_type(gemRow->m_vAttrType[0]), gemRow->m_vAttrValue[0], nullptr,
                                 nullptr, levelIndex, nullptr)
                        .text;
            // The socket stores just an id, so a bare item is made around it for the icon to draw.
            ZVItem gemItem{};
            gemItem.nId = uint16_t(gem);
            if (zvItem* icon = zvItem::create()) {
                icon->init_data(gemItem, 0, 0);
                icon->setScale(0.4f);
                icon->setPosition(16, 16);
                socket->addChild(icon);
            }
        }
        Text* t = Line(s, kBlue);
        // Anchored at the left middle, so texts of any length start at x = -30 and line up with
        // the socket's height.
        t->setAnchorPoint({0, 0.5f});
        col.add(t, {-30, 200 - col.Z - 15}, kSocketAdvance);
    }

    // Only now are the widest line and the total height known.
    if (bk)
        bk->setContentSize({col.W, col.Z});
    // Placement uses the size the background really has, or the column's when there is no
    // background.
    const Size placed = bk ? bk->getContentSize() : Size{col.W, col.Z};
    PlaceItemTips(this, pos, placed.width, placed.height);

    // An item without an icon number gets a generated name in place of the table's. This has to
    // wait until kindList is filled.
    if (row->m_nIcon == 0 && title) {
        std::string name;
        getRandPrtName(name, &item, kindList);
        title->setString(name);
    }
    return true;
}
