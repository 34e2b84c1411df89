/*
 * Builds an icon from stacked child nodes: a background, a picture or button, a slot frame and
 * sometimes a count. One init function fills a new node and leaves behind the icon button and a
 * set of child names. The reward and gray functions find their parts through these, so a renamed
 * part silently drops out of them. An item's picture comes from its table row or, when the row has
 * none, from a roll on the item's own data. Gems in sockets are smaller icons built by the same
 * code.
 */
#include "ui/zvItem.h"

#include "data/ItemBaseTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Label.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutLoader.h"
#include "player/zv_attr_kinds.h"
#include "ui/zvWidgetHelpers.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace zvengine;

namespace {

constexpr float kSlotScale = 1.25f;
constexpr float kCountFontSize = 22;
constexpr int kMaxRolledKinds = 20;

std::string Frame(const char* format, int n)
{
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// A sprite of a frame; an empty sprite when the frame is missing, so the
// named part is still there for the callers that look it up.
Sprite* FrameSprite(const std::string& frame)
{
    if (Sprite* s = Sprite::createWithFrameName(frame))
        return s;
    std::fprintf(stderr, "zvItem: no frame %s\n", frame.c_str());
    return Sprite::create();
}

// Uses one frame for the normal and pressed pictures and none for disabled. A missing frame is
// only logged, so the caller still gets a button to name and tag.
Button* FrameButton(const std::string& frame)
{
    Button* b = Button::create();
    if (b && !b->loadPictures(frame, frame, "", PictureSource::Frame))
        std::fprintf(stderr, "zvItem: no frame %s\n", frame.c_str());
    return b;
}

Label* CountLabel(const std::string& text)
{
    Label* label = Label::create(text, "", kCountFontSize);
    if (label) {
        label->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
        label->setAnchorPoint({1, 0.5f});
    }
    return label;
}

bool IsEquipKind(int kind)
{
    return kind >= 1 && kind <= 4;
}

bool HasAny(const tank_technique_base_type* list, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (find_technique_base_type(list, k))
            return true;
    return false;
}

// A null node fails the cast just as a non-sprite does, so parts an icon lacks are skipped.
void GiveProgram(Node* node, ShaderProgram* program)
{
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        sprite->setProgram(program);
}

} // namespace

zvItem::zvItem() = default;

zvItem* zvItem::create()
{
    return zvengine::create<zvItem>();
}

void zvItem::setContentSize(const Size& size)
{
    if (!getChildren().empty())
        getChildren().front()->setContentSize(size);
    else
        Node::setContentSize(size);
}

Size zvItem::getContentSize() const
{
    return getChildren().empty() ? Node::getContentSize() : getChildren().front()->getContentSize();
}

// Leaves the icon button alone but zeroes the kind, so init_solt has to store its kind after this
// call.
void zvItem::resetForm()
{
    m_nKind = 0;
    m_Item.Clear();
    m_pRow = nullptr;
}

void zvItem::setIconButton(Button* button)
{
    m_pIconButton = button;
}

bool zvItem::init_data(const ZVItem& item, int count, int countTo)
{
    const Table_ItemBase* row = ItemBaseTableManager::GetInstance()->GetDataById(item.nId);
    if (!row) {
        addChild(FrameSprite("equip_slot5.png"));
        return false;
    }
    m_Item = item;
    m_pRow = row;
    m_nKind = row->m_nType;
    const bool equip = IsEquipKind(m_nKind);
    // For equipment the count is a flag, not an amount: 1 swaps the quality frame and drops the
    // row's tint.
    const bool unidentified = equip && count == 1;

    Sprite* quality = FrameSprite(unidentified ? std::string("equip_unknown.png") : Frame("equip_pinzi%d.png", row->m_nPinzi));
    quality->setOpacity(unidentified ? 255 : 210);
    addChild(quality, 0, "pinzi");

    int icon = row->m_nIcon;
    Color3B tint{255, 255, 255};
    // The roll reads m_Item, so the item must already be stored.
    if (icon == 0)
        getRandPrtIcon(icon, tint, &m_Item, row);
    // Still 0 for row types outside 1..4, which the roll leaves alone. The quality frame is
    // already added by then, so a false result does not mean an empty node.
    if (icon == 0) {
        std::printf("error!....nIcon == 0\n");
        return false;
    }

    Button* button = FrameButton(Frame("itembase_%d.png", icon));
    // Item 57 with count 3 gives 57003; id and count can be separated again only while the count
    // is below 1000.
    button->setTag(count + int(item.nId) * 1000);
    showFillister(button, item);
    button->setUserValue(equip ? kUserValueEquip : kUserValueItem);
    // A rolled picture keeps its rolled tint, even when unidentified; only a picture named by the
    // row takes the row's colour or white.
    if (row->m_nIcon != 0)
        tint = unidentified ? Color3B{255, 255, 255} : Color3B{row->m_nColor[0], row->m_nColor[1], row->m_nColor[2]};
    button->setColor(tint);
    addChild(button, 0, "itembase");
    setIconButton(button);

    Sprite* slot = FrameSprite(equip ? Frame("equip_slot%d.png", m_nKind) : std::string("equip_slot5.png"));
    slot->setScale(kSlotScale);
    addChild(slot, 0, "slot");

    // Counts 3 and 0, or 3 and 3, give "3"; 3 and 5 give "3-5"; 0 and 0 give no label.
    if (!equip && (count != 0 || countTo != 0)) {
        char text[32];
        if (countTo == count || countTo < 1)
            std::snprintf(text, sizeof text, "%d", count);
        else
            std::snprintf(text, sizeof text, "%d-%d", count, countTo);
        if (Label* num = CountLabel(text)) {
            // The label is anchored at its right edge, so longer numbers grow to the left from
            // here.
            num->setPosition(button->getContentSize().width - 6, 8);
            button->addChild(num, 0, "num");
        }
    }
    return true;
}

// The grid is added first and so decides the content size. The name "slot" goes to the button
// here, while the other init functions give it to the frame.
bool zvItem::init_solt(int kind)
{
    Sprite* grid = FrameSprite("itemgrid.png");
    grid->setScale(0.65f);
    addChild(grid);
    Sprite* frame = FrameSprite(kind <= 4 ? Frame("equip_slot%d.png", kind) : std::string("equip_slot5.png"));
    frame->setScale(kSlotScale);
    addChild(frame);
    Button* button = FrameButton("null64.png");
    addChild(button, 0, "slot");
    setIconButton(button);
    resetForm();
    m_nKind = kind;
    return true;
}

// The money kind becomes the button's tag, while m_nKind stays 0. The addChild overload used for
// that takes no name, so the name doRewardAnim looks for is set separately.
bool zvItem::init_junka(int kind, int amount)
{
    resetForm();
    addChild(FrameSprite("equip_pinzi1.png"), 0, "pinzi");
    Button* button = FrameButton(kind == 1 ? "itembase_money.png" : "itembase_gold.png");
    button->setName("itembase");
    addChild(button, 0, kind);
    setIconButton(button);
    Sprite* slot = FrameSprite("equip_slot5.png");
    slot->setScale(kSlotScale);
    addChild(slot, 0, "slot");
    if (amount != 0)
        if (Label* num = CountLabel(std::to_string(amount))) {
            num->setPosition(button->getContentSize().width - 30, -16);
            addChild(num, 0, "num");
        }
    return true;
}

// An id of 7000 selects user attachment row 7, whose m_nTankAttachmentId leads to the row holding
// the picture. A missing row returns false before any child is added.
bool zvItem::init_tank(int id, int count)
{
    resetForm();
    Sprite* hull = nullptr;
    Sprite* weapon = nullptr;
    if (id < 1000) {
        const Table_TankData* tank = TankDataTableManager::GetInstance()->GetDataById(id);
        if (!tank)
            return false;
        hull = FrameSprite(Frame("body%d_1a1.png", tank->m_nBodyId));
        if (tank->m_nWeaponPic >= 1)
            weapon = FrameSprite(Frame("weapon%d_1.png", tank->m_nWeaponPic));
    } else {
        const Table_UserAttachment* user = UserAttachmentTableManager::GetInstance()->GetDataById(id / 1000);
        const Table_TankAttachment* attachment =
            user ? TankAttachmentTableManager::GetInstance()->GetDataById(user->m_nTankAttachmentId) : nullptr;
        if (!attachment)
            return false;
        hull = FrameSprite(Frame("attach%d_1.png", attachment->m_nPicture));
    }
    ShaderProgram* blue = ProgramCache::Instance()->loadProgram("Shader_blue", "shader/set_blue.vsh", "shader/set_blue.fsh");
    hull->setProgram(blue);
    addChild(hull, 0, "tanksrc");
    if (weapon) {
        weapon->setProgram(blue);
        addChild(weapon, 0, "tanksrc2");
    }

    Sprite* slot = FrameSprite("equip_slot5.png");
    slot->setScale(kSlotScale);
    addChild(slot, 0, "slot");
    Button* button = FrameButton("null64.png");
    button->setUserValue(kUserValueTank);
    addChild(button, 0, id);
    setIconButton(button);
    // Replaces the plain id that addChild set as the tag, so it must come after that call. Tank 12
    // with count 3 gives 12003.
    button->setTag(count + id * 1000);
    if (Label* num = CountLabel(std::to_string(count))) {
        num->setPosition(button->getContentSize().width - 30, -16);
        addChild(num, 0, "num");
    }
    return true;
}

// The socket count is the whole part of nGemWord / kSlotUnit. Positions are fractions of the
// button's size, so its picture must be loaded first: on a 64 by 64 button, two sockets sit at
// (32, 16) and (32, 48).
void zvItem::showFillister(Node* button, const ZVItem& item)
{
    if (!button)
        return;
    const int n = int(item.nGemWord / ZVItem::kSlotUnit);
    const Size s = button->getContentSize();
    const float W = s.width, H = s.height;
    Vec2 at[ZVItem::kMaxGemSlots] = {};
    switch (n) {
    case 1: at[0] = {W / 2, H / 2}; break;
    case 2: at[0] = {W / 2, H / 4}, at[1] = {W / 2, 3 * H / 4}; break;
    case 3: at[0] = {W / 2, H / 4}, at[1] = {W / 4, 3 * H / 4}, at[2] = {3 * W / 4, 3 * H / 4}; break;
    case 4:
        at[0] = {W / 4, H / 4}, at[1] = {3 * W / 4, H / 4}, at[2] = {W / 4, 3 * H / 4}, at[3] = {3 * W / 4, 3 * H / 4};
        break;
    default: break; // more than four: four sockets at the origin
    }
    for (int i = 0; i < n && i < ZVItem::kMaxGemSlots; ++i) {
        const int gem = item.GetGemId(i);
        Sprite* socket = FrameSprite("sp_aochao.png");
        socket->setPosition(at[i]);
        socket->setOpacity(200);
        socket->setScale(0.75f);
        button->addChild(socket);
        if (gem > 0 && ItemBaseTableManager::GetInstance()->GetDataById(gem)) {
            // Only the id is set, so the nested init_data finds no sockets in the gem and the
            // recursion stops there. The zero counts suppress its label.
            ZVItem gemItem{};
            gemItem.nId = uint16_t(gem);
            zvItem* icon = zvItem::create();
            if (!icon)
                continue;
            icon->init_data(gemItem, 0, 0);
            icon->setPosition(16, 16);
            icon->setScale(0.4f);
            socket->addChild(icon);
        }
    }
}

// First rebuilds the item's attribute kinds by walking the row's entries in order, then picks a
// picture by row type from those kinds and the item's seed. The outputs keep the caller's values
// when item or row is null, and the icon also does for types outside 1..4.
void zvItem::getRandPrtIcon(int& icon, Color3B& colour, const ZVItem* item, const Table_ItemBase* row)
{
    if (!item || !row)
        return;
    tank_technique_base_type kinds[kMaxRolledKinds] = {};
    int listed = 0;
    int counter = 0;
    const size_t entries = std::min(row->m_vAttrType.size(), row->m_vAttrValue.size());
    for (size_t i = 0; i < entries; ++i) {
        auto kind = tank_technique_base_type(row->m_vAttrType[i]);
        int value = row->m_vAttrValue[i];
        // Only random slots roll; a fixed entry keeps its kind.
        if (kind == ttt_random)
            item->GetRandPrt(row, &kind, &value, &counter, kinds);
        // Kinds in these groups do not advance the counter handed to the next random roll, so the
        // order of the row's entries matters.
        if (!is_disc_ttt_change(kind) && !is_disc_ttt_max(kind) && !is_weaponrdv_ttt_add(kind) &&
            kind != ttt_effect_bits && !is_disc_ttt_forlv(kind))
            ++counter;
        if (listed < kMaxRolledKinds)
            kinds[listed++] = kind;
    }

    auto R = [item](int n) { return item->GetThrdRandPos16(n); };
    static const int kHull[8] = {221, 220, 218, 217, 205, 206, 208, 207};
    static const int kGun[8] = {54, 55, 56, 57, 58, 59, 60, 61};
    static const int kRadar[8] = {100, 101, 102, 103, 104, 105, 106, 107};
    static const int kGroups[5][4] = {
        {154, 155, 156, 157}, {151, 161, 162, 163}, {157, 159, 150, 152}, {158, 160, 153, 150}, {150, 152, 153, 151},
    };
    enum { A, B, C, D, E };
    switch (row->m_nType) {
    // If R(2) is 10, the index is 2 and the picture 218.
    case 2: icon = kHull[R(2) % 8]; break;
    case 3: icon = kGun[R(2) % 8]; break;
    case 4: icon = kRadar[R(2) % 8]; break;
    case 1: {
        int group;
        // The parity of R(0) decides which end the groups are tested from, which matters when
        // several match. With kinds 2 and 5 present, an even value stops at A and an odd one at D.
        // With no match, even falls through to E and odd to A.
        if (R(0) % 2 == 0) {
            group = HasAny(kinds, {2, 95}) ? A
                : HasAny(kinds, {3, 96})   ? B
                : HasAny(kinds, {4, 97})   ? C
                : HasAny(kinds, {5, 98})   ? D
                                           : E;
        } else {
            group = HasAny(kinds, {1, 8, 9, 10, 11, 12}) ? E
                : HasAny(kinds, {5, 98})                 ? D
                : HasAny(kinds, {4, 97})                 ? C
                : HasAny(kinds, {3, 96})                 ? B
                                                         : A;
        }
        icon = kGroups[group][R(2) % 4];
        break;
    }
    default: break;
    }

    // The last two entries are white, so remainders 6 and 7 leave the picture untinted.
    static const Color3B kTints[8] = {{255, 100, 100}, {100, 100, 255}, {100, 255, 100}, {255, 255, 100},
                                      {100, 255, 255}, {255, 100, 255}, {255, 255, 255}, {255, 255, 255}};
    if (row->m_nPinzi == 2 || row->m_nPinzi == 3)
        colour = kTints[R(3) % 8];
}

// Any earlier frame is removed first, so repeated calls never stack two.
void zvItem::select_solt()
{
    removeChildByTag(kSelectTag);
    Sprite* frame = FrameSprite("equip_select.png");
    frame->setScale(kSlotScale);
    addChild(frame, 0, kSelectTag);
    // Takes green and blue away for half a second, then the reverse gives them back. The two
    // cancel out, so the endless repeat does not drift in colour.
    TintAction* toRed = TintAction::by(0.5, 0, -255, -255);
    auto* back = static_cast<TimedAction*>(toRed->reverse());
    frame->runAction(RepeatForeverAction::create(SequenceAction::create({toRed, back})));
}

void zvItem::clear_select_solt()
{
    removeChildByTag(kSelectTag);
}

bool zvItem::is_select_solt() const
{
    return getChildByTag(kSelectTag) != nullptr;
}

// Rewards are staggered by one second per index: index 2 with delay 0.5 starts at 2.5 s. The chest
// is added at order 1, above the parts at 0, and removes itself after its fade.
void zvItem::doRewardAnim(int kind, int index, float delay)
{
    const float t = float(index) + delay;
    Sprite* chest = FrameSprite(Frame("build_30%d_1.png", kind));
    chest->setScale(1.6666666f);
    addChild(chest, 1);
    chest->runAction(SequenceAction::create({
        DelayAction::create(t),
        CallbackAction::create([] { zvPlayEffectSound("audio/effect/equipupgrade%s"); }),
        FadeAction::out(1),
        RemoveSelfAction::create(),
    }));

    Node* base = getChildByName("itembase");
    // The count hangs on the button for items but on the node itself for money and tanks, so both
    // places are searched.
    Node* fading[] = {base, getChildByName("num"), base ? base->getChildByName("num") : nullptr,
                      getChildByName("pinzi"), getChildByName("slot")};
    for (Node* n : fading) {
        if (!n)
            continue;
        n->setOpacity(0);
        n->runAction(SequenceAction::create({DelayAction::create(t), FadeAction::in(1)}));
    }
    // Tank pictures are also made invisible, and the show step runs last, so they appear at t + 1
    // rather than during the fade.
    for (const char* name : {"tanksrc", "tanksrc2"}) {
        Node* n = getChildByName(name);
        if (!n)
            continue;
        n->setOpacity(0);
        n->setVisible(false);
        n->runAction(SequenceAction::create({DelayAction::create(t), FadeAction::in(1), VisibilityAction::show()}));
    }
}

// The button's three state pictures are set one by one so that it stays gray in each state. On
// tank pictures this replaces the program set by init_tank.
void zvItem::SetGray()
{
    ShaderProgram* gray = ProgramCache::Instance()->loadProgram("Shader_gray", "shader/gray.vsh", "shader/gray.fsh");
    if (Button* b = m_pIconButton.get()) {
        b->getNormalRenderer()->setProgram(gray);
        b->getPressedRenderer()->setProgram(gray);
        b->getDisabledRenderer()->setProgram(gray);
    }
    for (const char* name : {"pinzi", "slot", "tanksrc", "tanksrc2"})
        GiveProgram(getChildByName(name), gray);
}
