// The battle tank view: building it from the host's records, its sign node,
// placement on the grid, team colours, level star, stealth, flying and the
// buildings it stands in.
#include "sprites/tank/BattleTank.h"

#include "data/BuildingTableManager.h"
#include "data/TankDataTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "engine/ui/Text.h"
#include "foundation/zv_geometry.h"
#include "player/PlayerDataBase.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/ZVSpriteLinks.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvTankParts.h"
#include "sprites/tank/zvWeapon.h"
#include "ui/ZVEffectSprite.h"
#include "ui/zvCom.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvShadowLabel.h"
#include "ui/zvUrlImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

using namespace zvengine;

namespace {

constexpr int kKindSignOnView = 3;
constexpr int kKindHover = 8;
constexpr int kClassAbove = 2;
// playHeardSound drops a sound whose distance factor is this or lower.
constexpr float kHeardAbove = 0.2f;
constexpr int kFlyDistance = 800;
constexpr int kFlyChildFirst = 200, kFlyChildLast = 205;

// Solid white on the units' page (content/art/art.txt).
constexpr const char* kBarWhiteFrame = "hud_white.png";

zvDrawHudBar* MakeBar(Node* sign, float w, float h, Vec2 at)
{
    zvDrawHudBar* bar = zvDrawHudBar::create();
    bar->init_data(w, h, 1);
    // From the units' page when it is loaded: the bars then batch with the
    // hulls and turrets around them instead of a draw of their own.
    bar->setSolidFrame(FrameCache::Instance()->getFrame(kBarWhiteFrame));
    bar->setPosition(at);
    bar->setVisible(false);
    sign->addChild(bar);
    return bar;
}

// The hull picture and its children tagged 200..205: what flying fades.
void ForFlyParts(zvBody* body, const std::function<void(Node*)>& fn)
{
    // The callback must not add or remove children of the picture, because the loop walks its live
    // child list.
    Node* pic = body ? body->GetBitmap() : nullptr;
    if (!pic)
        return;
    fn(pic);
    for (Node* child : pic->getChildren())
        if (child->getTag() >= kFlyChildFirst && child->getTag() <= kFlyChildLast)
            fn(child);
}

} // namespace

BattleTank* BattleTank::create()
{
    return zvengine::create<BattleTank>();
}

BattleTank::~BattleTank()
{
    // The sign node lives on in the tile map otherwise, and its bar timer
    // and go marker would call back into this view.
    if (m_pSignNode && m_pSignNode->getParent() != this)
        ZVDetachFromLiveParent(m_pSignNode.get());
}

void BattleTank::SetGridCell(int x, int y)
{
    m_tankBasePk.base.x = int16_t(x);
    m_tankBasePk.base.y = int16_t(y);
}

int BattleTank::GetGridWidth() const
{
    // Without a row the size is 0, so the loops over the tank's cells do nothing.
    return m_pTankData ? m_pTankData->m_nWidth : 0;
}

int BattleTank::GetGridHeight() const
{
    return m_pTankData ? m_pTankData->m_nHeight : 0;
}

bool BattleTank::findRow(int tankDataId)
{
    // The result is stored even when it is null, so a failed look-up also drops the row the view
    // had before.
    m_pTankData = TankDataTableManager::GetInstance()->GetDataById(tankDataId);
    return m_pTankData != nullptr;
}

// Builds a player's tank. The view joins the tile map before the sign is made, because the sign is
// hung on the view's parent. Sign, name and bars are made only when missing, so a second call
// keeps them. With pictureOnly the view does not join the map and skips the direction, the buffs
// and the wounded states.
bool BattleTank::init_data(ZVLatticeLink* map, const ZVPlayerTankBasePk& rec, bool withShadow, bool pictureOnly)
{
    if (!map)
        return false;
    // A record without a row joins nothing: no later look-up may meet a
    // row-less view.
    if (!findRow(rec.base.nTankDataId))
        return false;
    m_pMap = map;
    m_bPlayerTank = 1;
    m_tankBasePk = rec;
    if (!pictureOnly) {
        if (Node* tiles = map->GetTileMapNode(); tiles && !getParent())
            tiles->addChild(this, 4);
        map->add_tank(this);
    }
    Table_TankData* row = m_pTankData;
    zvTank::init_data(row, rec.base.nGeneration, withShadow);
    // A row with turn time -1 that is not of the hover kind does not take the record's direction.
    if (!pictureOnly && (row->m_nTurnTime != -1 || row->m_nKind == kKindHover))
        SetDirectType(bt_direction_type(m_tankBasePk.base.nWeaponDirect));
    if (!m_pSignNode) {
        m_pSignNode = Node::create();
        if (getParent())
            getParent()->addChild(m_pSignNode.get(), kSignZ);
    }
    if (!m_pNickName) {
        m_pNickName = zvShadowLabel::create(ZVBoundedName(rec.base.szName), "", 12);
        m_pSignNode->addChild(m_pNickName.get());
        m_pNickName->setPosition(-18, 24);
        m_pNickName->setTextAreaSize(Size{64, 16});
    }
    if (!m_pHpBar)
        m_pHpBar = MakeBar(m_pSignNode.get(), 40, 4, {0, 24});
    if (!m_pAttachHpBar)
        m_pAttachHpBar = MakeBar(m_pSignNode.get(), 26, 2.6f, {-6.6f, 21});
    addHeadIcon();
    SetLevel(rec.base.nLevel, false);
    SetTeamNameColor(0);
    if (pictureOnly) {
        SetAttachMent(rec.base.nAttachmentId, rec.base.nAttachmentLevel);
        init_anim();
    } else {
        UpdateBuffShow();
        SetAttachMent(rec.base.nAttachmentId, rec.base.nAttachmentLevel);
        init_anim();
        afterBuild();
    }
    // The setScale of this class scales the sign along with the view when both hang on the same
    // parent.
    if (row->m_nId == kScaledRow)
        setScale(0.65f);
    setPosition(getPosition()); // the sign node joins the view
    return true;
}

// Builds a tank from a battle record, in one of three forms: with the sign on the view itself, as
// an escort on a host, or standing on the map. The first two return early, so they get no head
// icon, level star, buff display or attachment from here. Unlike the player form, each call makes
// the sign and its labels anew.
bool BattleTank::init_data(ZVLatticeLink* map, const ZVTankBasePk& rec, Node* host, bool withShadow)
{
    if (!map)
        return false;
    if (!findRow(rec.nTankDataId))
        return false;
    Table_TankData* row = m_pTankData;
    m_pMap = map;
    if (!getParent()) {
        if (host)
            host->addChild(this, 4);
        else if (Node* tiles = map->GetTileMapNode())
            tiles->addChild(this, row->m_nKind == kKindHover ? 7 : row->m_nAiClass == kClassAbove ? 5 : 4);
    }
    // Only the tank record part: the player part keeps its values.
    std::memcpy(&m_tankBasePk.base, &rec, sizeof rec);
    map->add_tank(this);
    zvTank::init_data(row, rec.nGeneration, withShadow);
    if (row->m_nTurnTime != -1 || row->m_nKind == kKindHover)
        SetDirectType(bt_direction_type(m_tankBasePk.base.nWeaponDirect));

    // Half the tank's height at 24 to a cell, so the bars sit at its top edge: a tank 3 cells high
    // has H = 36.
    float H = 12.0f * float(row->m_nHeight);
    if (m_pSignNode) {
        // The parent holds the sign as a child too, so it must be taken off there; resetting the
        // pointer alone would leave the old sign on show.
        m_pSignNode->removeFromParent();
        m_pSignNode.reset();
    }
    m_pNickName.reset();
    m_pHpBar.reset();
    m_pAttachHpBar.reset();
    m_pLevelStar.reset();
    m_pSignNode = Node::create();
    std::string name = ZVBoundedName(rec.szName);
    // The sign is a child of the view here and moves with it. setPosition leaves it alone, since
    // its parent is not the view's parent.
    if (row->m_nKind == kKindSignOnView) {
        addChild(m_pSignNode.get(), kSignZ);
        m_pNickName = zvShadowLabel::create(name, "", 12);
        m_pSignNode->addChild(m_pNickName.get());
        m_pNickName->setPosition(0, H + 2);
        m_pHpBar = MakeBar(m_pSignNode.get(), 24.0f * float(row->m_nWidth), 4, {0, H});
        m_pAttachHpBar = MakeBar(m_pSignNode.get(), 26, 2.6f, {-6.6f, H - 3});
        init_anim();
        return true;
    }
    if (host) {
        // The sign becomes a sibling of the escort under the host, with a tag by which it can be
        // found. This form has no name label.
        if (getParent())
            getParent()->addChild(m_pSignNode.get(), kSignZ, kTagEscortSign);
        m_pHpBar = MakeBar(m_pSignNode.get(), 26, 4, {0, H});
        m_pAttachHpBar = MakeBar(m_pSignNode.get(), 26, 2.6f, {-6.6f, H - 3});
        init_anim();
        // A body turns as it drives and would turn the sign with it, so update has to run on each
        // frame to keep the sign upright.
        if (dynamic_cast<zvBody*>(host))
            scheduleUpdate();
        setPosition(getPosition());
        return true;
    }
    if (getParent())
        getParent()->addChild(m_pSignNode.get(), kSignZ);
    m_pNickName = zvShadowLabel::create(name, "", 12);
    m_pNickName->setPosition(-18, 24);
    m_pNickName->setTextAreaSize(Size{64, 16});
    m_pSignNode->addChild(m_pNickName.get());
    m_pNickName->setPosition(-18, H + 2);
    if (!name.empty())
        placeTeamTag();
    m_pHpBar = MakeBar(m_pSignNode.get(), 24.0f * float(row->m_nWidth), 4, {0, H});
    m_pAttachHpBar = MakeBar(m_pSignNode.get(), 26, 2.6f, {-6.6f, H - 3});
    addHeadIcon();
    SetLevel(rec.nLevel, false);
    // The viewer's team is asked for only with a battle view. Without one the label keeps the
    // colour it was made with.
    if (map->HasBattleView())
        SetTeamNameColor(rec.nTeamId == map->GetViewerTeam() ? 0 : 1);
    UpdateBuffShow();
    SetAttachMent(rec.nAttachmentId, rec.nAttachmentLevel);
    init_anim();
    afterBuild();
    if (row->m_nId == kScaledRow)
        setScale(0.65f);
    setPosition(getPosition());
    return true;
}

void BattleTank::afterBuild()
{
    // A wounded action already running is left alone, so building the tank again does not start it
    // over.
    if (!getActionByTag(kTagWounded))
        UpdateWoundedState();
    if (!getActionByTag(kTagAttachWounded))
        UpdateAttachmentWoundedState();
}

void BattleTank::placeTeamTag()
{
    if (!m_pNickName)
        return;
    // The old tag goes first, so repeated calls leave one tag beside the name.
    m_pNickName->removeChildByName("sptag");
    Sprite* tag = Sprite::createWithFrameName(ZVFrameName("team_tag_%d.png", m_tankBasePk.base.nTeamId));
    if (!tag)
        tag = Sprite::create();
    tag->setName("sptag");
    // The tag sits 12 to the left of the name's left edge, with the name centred on 0: a name 40
    // wide puts it at -32.
    tag->setPosition(-12 - m_pNickName->getContentSize().width / 2, 0);
    m_pNickName->addChild(tag);
}

void BattleTank::addHeadIcon()
{
    const char* url = m_tankBasePk.base.szHeadIcon;
    // An empty address leaves the sign as it is, including an icon added earlier.
    if (!m_pSignNode || url[0] == 0)
        return;
    zvUrlImage* icon = zvUrlImage::create(ZVBoundedName(m_tankBasePk.base.szHeadIcon));
    if (!icon)
        return;
    icon->SetSize(Size{18, 18});
    icon->setPosition(-30, 30);
    m_pSignNode->removeChildByName("headicon");
    m_pSignNode->addChild(icon, 1, "headicon");
    icon->setVisible(PlayerDataBase::m_settingdata.bShowHeadIcon != 0);
}

void BattleTank::setPosition(const Vec2& position)
{
    Node::setPosition(position);
    // The sign is a sibling, not a child, so each move has to be passed on by hand. The last test
    // is needed because two null parents would compare equal.
    if (m_pSignNode && m_pSignNode->getParent() == getParent() && getParent())
        m_pSignNode->setPosition(position);
}

void BattleTank::setScale(float scale)
{
    Node::setScale(scale);
    if (m_pSignNode && m_pSignNode->getParent() == getParent() && getParent())
        m_pSignNode->setScale(scale);
}

Size BattleTank::getContentSize() const
{
    // The body's size wins, then the weapon's; with neither part the size is the default one.
    if (m_pBody)
        return m_pBody->getContentSize();
    if (m_pWeapon)
        return m_pWeapon->getContentSize();
    return {};
}

void BattleTank::update(float)
{
    if (m_pSignNode && dynamic_cast<zvBody*>(getParent()))
        m_pSignNode->setRotation(360 - getParent()->getRotation());
}

Vec2 BattleTank::cellPoint(int x, int y) const
{
    int w = GetGridWidth(), h = GetGridHeight();
    TileLayer* ground = m_pMap ? m_pMap->GetGroundLayerNode() : nullptr;
    Vec2 p = ground ? ground->getPositionAt(x, y) : Vec2{float(x) * 24, float(-y) * 24};
    // Moves from the cell's corner to the centre of the whole tank, whose top left cell is (x, y).
    // Grid y grows downward and node y upward, hence the step down by h - 1 cells. With no ground
    // layer, cell (2, 3) and a 3 by 3 tank give (48 + 36, -72 + 36 - 48) = (84, -84).
    return {p.x + float(w) * 12, p.y + float(h) * 12 - float(h - 1) * 24};
}

void BattleTank::SetPosition(int x, int y)
{
    SetGridCell(x, y);
    // The move target follows, so the tank is left with no difference between its cell and its
    // target.
    m_nMoveTargetX = x;
    m_nMoveTargetY = y;
    setPosition(cellPoint(x, y));
}

// Adds up the plain offsets of the body and tanks this view hangs on, up to two tanks high.
// Rotation and scale of those parents do not enter. The sum stops at the first parent that is
// neither, so the tile map's own position is left out.
Vec2 BattleTank::getMapPosition() const
{
    Vec2 p = getPosition();
    Node* parent = getParent();
    auto add = [&p](Node* n) { p = {p.x + n->getPosition().x, p.y + n->getPosition().y}; };
    if (dynamic_cast<BattleTank*>(parent)) {
        add(parent);
        if (Node* g = parent->getParent(); dynamic_cast<BattleTank*>(g))
            add(g);
    } else if (dynamic_cast<zvBody*>(parent)) {
        add(parent);
        Node* g = parent->getParent();
        if (dynamic_cast<BattleTank*>(g)) {
            add(g);
            if (Node* gg = g->getParent(); dynamic_cast<BattleTank*>(gg))
                add(gg);
        }
    }
    return p;
}

BattleTank* BattleTank::hostTank() const
{
    Node* parent = getParent();
    if (auto* t = dynamic_cast<BattleTank*>(parent))
        return t;
    // An escort hung on a body finds its tank one level further up.
    return parent ? dynamic_cast<BattleTank*>(parent->getParent()) : nullptr;
}

// Works out an escort's cell from its host's cell and the offset in its record. Only the grid cell
// changes; the node itself is carried along by its parent. A tank directly on the tile map is left
// alone.
void BattleTank::UpdateHenchPostion()
{
    Node* parent = getParent();
    if (!parent || !parent->getParent() || (m_pMap && parent == m_pMap->GetTileMapNode()))
        return;
    BattleTank* host = hostTank();
    if (!host)
        return;
    int dx = m_tankBasePk.base.nHenchOffsetX, dy = m_tankBasePk.base.nHenchOffsetY;
    // For a host that turns, the offsets first go through RotTransOffset with the host's direction
    // and this tank's size.
    if (host->m_pTankData && host->m_pTankData->m_nTurnTime != -1)
        RotTransOffset(host->m_pTankData, dx, dy, bt_direction_type(host->m_tankBasePk.base.nWeaponDirect),
                       GetGridWidth(), GetGridHeight());
    SetGridCell(host->GetGridX() + dx, host->GetGridY() + dy);
}

// Must be called while the grid still holds the old cell, because (x, y) is compared with it to
// find the direction of the step.
void BattleTank::UpdateDirect(int x, int y)
{
    if (!m_pBody || m_pBody->getActionByTag(102))
        return;
    float T = GetMoveSpeedDelay();
    // Without a weapon the body's direction is the tank's direction, so it is also written into
    // the record.
    if (!m_pWeapon) {
        bt_direction_type d = zv_get_direct_by_move(int(GetGridX()), int(GetGridY()), x, y);
        m_tankBasePk.base.nWeaponDirect = d;
        SetBodyDirect(d, T, 101);
        return;
    }
    float r = ZVNormalisedRotation(m_pBody->getRotation());
    // With a weapon the body only has to lie along the axis of the step, whether it goes forward
    // or back. At rotation 180 any step in x turns it to 270, and a step in y leaves it, so to
    // stays at -1 and nothing runs.
    float to = -1;
    if (x != GetGridX()) {
        if (r < 45 || r >= 315)
            to = 90;
        else if (r > 135 && r <= 225)
            to = 270;
    } else if (y != GetGridY()) {
        if (r > 45 && r <= 135)
            to = 180;
        else if (r > 225 && r <= 315)
            to = 0;
    }
    if (to < 0)
        return;
    for (Node* part : {static_cast<Node*>(m_pBody.get()), m_pShadowNode.get()}) {
        if (!part)
            continue;
        // Stopping the running turn keeps two from pulling at the same part. The shadow gets the
        // same turn as the body, so the two stay lined up. T is in milliseconds, the action takes
        // seconds.
        part->stopActionByTag(101);
        Action* turn = RotateAction::to(T / 1000, to);
        turn->setTag(101);
        part->runAction(turn);
    }
}

void BattleTank::SetNickName(const char* text)
{
    if (m_pNickName && text)
        m_pNickName->setString(text);
}

const char* BattleTank::GetNickName()
{
    if (!m_pNickName || !m_pNickName->getText())
        return nullptr;
    return m_pNickName->getText()->getString().c_str();
}

void BattleTank::SetTeamId(int team)
{
    // Without a battle view the team is not even stored, since there is no viewer's team to
    // compare it with.
    if (!m_pMap || !m_pMap->HasBattleView())
        return;
    m_tankBasePk.base.nTeamId = int16_t(team);
    SetTeamNameColor(team == m_pMap->GetViewerTeam() ? 0 : 1);
    if (!m_bPlayerTank && m_pNickName && !m_pNickName->getString().empty())
        placeTeamTag();
}

// Kind 0 is the viewer's side and 1 the other, shown in red. On kind 0 a player's tank is yellow
// and other tanks are green. A kind above 1 changes nothing.
void BattleTank::SetTeamNameColor(int kind)
{
    if (!m_pNickName || kind > 1)
        return;
    m_nTeamNameColor = kind;
    if (kind == 1)
        m_pNickName->setColor(Color3B{255, 0, 0});
    else
        m_pNickName->setColor(m_bPlayerTank ? Color3B{255, 234, 0} : Color3B{70, 255, 70});
}

void BattleTank::SetLevel(int level, bool withEffect)
{
    // The star is made on first use, just right of the tank's half width: 38 for a tank 3 cells
    // wide.
    if (!m_pLevelStar && m_pSignNode) {
        m_pLevelStar = Sprite::create();
        m_pLevelStar->setScale(0.4f);
        m_pLevelStar->setPosition(float(GetGridWidth()) * 24 / 2 + 2, 20);
        m_pSignNode->addChild(m_pLevelStar.get());
    }
    m_tankBasePk.base.nLevel = int16_t(level);
    if (!m_pLevelStar)
        return;
    // The level is stored before this, so a level below 1 hides the star but still counts in the
    // record.
    if (level < 1) {
        m_pLevelStar->setVisible(false);
        return;
    }
    m_pLevelStar->setVisible(true);
    std::string frame = ZVFrameName("lvstar%d.png", level);
    // A level without a picture keeps the star's last one.
    if (FrameCache::Instance()->hasFrame(frame))
        m_pLevelStar->setFrame(frame);
    if (withEffect)
        LevelUpEffect();
}

void BattleTank::LevelUpEffect()
{
    zvCom::playAudio("audio/effect/levelup.mp3", false, PlayerDataBase::GetEffectVolume());
    Sprite* s = Sprite::create();
    s->setPosition(0, 67);
    addChild(s, 10);
    Animation* anim = Animation::createWithNumberedFrames("effect28_%d.png", {1, 2, 3, 4, 5, 6}, 0.075f, 0, 1);
    s->runAction(SequenceAction::create({AnimateAction::create(anim), RemoveSelfAction::create()}));
}

// The distance factor also scales the volume: 0.5 plays at half the effect volume. It is measured
// from the grid cell, so it matters whether a caller changes the cell before or after this call.
void BattleTank::playHeardSound(const char* name)
{
    float factor = ZVGetSoundDistanceFactor(GetGridX(), GetGridY());
    if (factor > kHeardAbove)
        zvCom::playAudio((std::string("audio/effect/") + name + ".mp3").c_str(), false,
                         factor * PlayerDataBase::GetEffectVolume());
}

void BattleTank::SetHide(bool hide, bool atOnce)
{
    if (!m_pMap || !m_pMap->HasBattleView())
        return;
    m_bHide = hide;
    // A hidden tank stays half visible to its own team and vanishes for the others. The sign is
    // hidden for both.
    uint8_t target = !hide ? 255 : GetTeamId() == m_pMap->GetViewerTeam() ? 127 : 0;
    if (m_pSignNode)
        m_pSignNode->setVisible(!hide);
    // A fade still running would go on changing the opacity after the new value is set.
    stopActionByTag(kTagStealth);
    if (atOnce) {
        setOpacity(target);
        return;
    }
    playHeardSound("Stealth");
    // This body changes behind a cloak animation placed on the parent, which therefore does not
    // fade with the tank. When hiding, the frames run backwards and the tank changes at once.
    if (m_pTankData && m_pTankData->m_nBodyId == 58 && getParent()) {
        Sprite* cloak = Sprite::create();
        cloak->setPosition(getPosition());
        getParent()->addChild(cloak, getLocalZOrder());
        std::vector<int> frames = hide ? std::vector<int>{6, 5, 4, 3, 2, 1} : std::vector<int>{1, 2, 3, 4, 5, 6};
        Animation* anim = Animation::createWithNumberedFrames("effect29_%d.png", frames, 0.1f, 0, 1);
        cloak->runAction(SequenceAction::create({AnimateAction::create(anim), RemoveSelfAction::create()}));
        if (hide) {
            setOpacity(target);
        } else {
            setOpacity(0);
            // The six cloak frames of 0.1 s take 0.6 s, after which the tank appears practically
            // at once.
            Action* show = SequenceAction::create({DelayAction::create(0.6), FadeAction::to(0.0001, 255)});
            show->setTag(kTagStealth);
            runAction(show);
        }
        return;
    }
    Action* fade = FadeAction::to(0.5, target);
    fade->setTag(kTagStealth);
    runAction(fade);
}

// The body grows and fades for 1.5 s. At 1.75 s the view, by then invisible, starts moving 800
// ahead, and at 3.25 s SetFlyEnd puts it on the target cell.
void BattleTank::SetFly(int x, int y, int)
{
    if (!m_pBody)
        return;
    Vec2 at = getPosition();
    switch (m_pBody->GetDirectType()) {
    case bt_direction_up: at.y += kFlyDistance; break;
    case bt_direction_right: at.x += kFlyDistance; break;
    case bt_direction_down: at.y -= kFlyDistance; break;
    case bt_direction_left: at.x -= kFlyDistance; break;
    default: break;
    }
    m_pBody->setScale(1);
    m_pBody->runAction(ScaleAction::to(1.5, 1.5f));
    ForFlyParts(m_pBody.get(), [](Node* n) {
        n->setOpacity(255);
        n->runAction(FadeAction::to(1.5, 0));
    });
    ClearHub();
    // A move still running would pull the view towards another place during the flight.
    stopActionByTag(kTagMove);
    runAction(SequenceAction::create(
        {DelayAction::create(1.75), MoveAction::to(1.5, at), CallbackAction::create([this] { SetFlyEnd(); })}));
    // Played before the cell changes, so the distance counts from the place of take-off.
    playHeardSound("plane2");
    SetGridCell(x, y);
    m_nMoveTargetX = x;
    m_nMoveTargetY = y;
}

void BattleTank::SetFlyEnd()
{
    if (m_pBody) {
        m_pBody->setScale(1);
        ForFlyParts(m_pBody.get(), [](Node* n) { n->setOpacity(255); });
    }
    // Reads the cell when the flight ends, so a cell set during the flight is the one that counts.
    setPosition(cellPoint(GetGridX(), GetGridY()));
}

// The landing half of the flight: the view is put on its cell first, then the body shrinks from
// 1.5 to 1 while its parts fade in. The sound comes after SetPosition, so it is heard from the
// landing cell.
void BattleTank::SetFlyBack(int x, int y, int direction)
{
    SetDirectType(bt_direction_type(direction));
    SetPosition(x, y);
    if (!m_pBody)
        return;
    m_pBody->setScale(1.5f);
    m_pBody->runAction(
        SequenceAction::create({ScaleAction::to(1.5, 1), CallbackAction::create([this] { SetFlyBackEnd(); })}));
    ForFlyParts(m_pBody.get(), [](Node* n) {
        n->setOpacity(0);
        n->runAction(FadeAction::to(1.5, 255));
    });
    playHeardSound("plane2");
}

void BattleTank::SetFlyBackEnd()
{
    if (!m_pBody)
        return;
    m_pBody->setScale(1);
    ForFlyParts(m_pBody.get(), [](Node* n) { n->setOpacity(255); });
}

void BattleTank::SetTagGo()
{
    if (!m_pSignNode)
        return;
    Sprite* go = Sprite::createWithFrameName("tag_go.png");
    if (!go)
        go = Sprite::create();
    m_pSignNode->addChild(go, 0, "tag_go");
    go->setPosition(0, 48);
    // Up 5 and down 5 in half a second, so the marker ends each round where it began and does not
    // drift.
    go->runAction(RepeatForeverAction::create(
        SequenceAction::create({MoveAction::by(0.25, {0, 5}), MoveAction::by(0.25, {0, -5})})));
    if (Node* icon = m_pSignNode->getChildByName("headicon"))
        icon->setVisible(false);
    if (m_pNickName)
        m_pNickName->setVisible(false);
}

void BattleTank::EndTagGo()
{
    if (!m_pSignNode)
        return;
    Node* go = m_pSignNode->getChildByName("tag_go");
    // The marker normally runs just its bobbing. A second action means the ending has already
    // begun, so another call must not add one more.
    if (!go || go->getNumberOfRunningActions() >= 2)
        return;
    // The name and icon come back before the marker removes itself, as the removal ends the
    // marker's own actions.
    go->runAction(SequenceAction::create({DelayAction::create(2.5), FadeAction::in(0.25),
                                          CallbackAction::create([this] { ShowHeadIcon(); }),
                                          RemoveSelfAction::create()}));
}

void BattleTank::ShowHeadIcon()
{
    if (!m_pSignNode)
        return;
    if (Node* icon = m_pSignNode->getChildByName("headicon"))
        icon->setVisible(true);
    if (m_pNickName)
        m_pNickName->setVisible(true);
}

bool BattleTank::IsInanity() const
{
    return m_pTankData && m_pTankData->m_nBodyId == 0 && m_pTankData->m_nWeaponPic == 0;
}

void BattleTank::RemoveSignNode()
{
    // The pointer is kept, so the sign and its labels live on off the map, and setPosition no
    // longer moves them while the view has a parent.
    if (m_pSignNode && m_pSignNode->getParent())
        m_pSignNode->removeFromParent();
}

namespace {

bool IsDoor(const ZVBtObject* b)
{
    return b->pBuildingRow && b->pBuildingRow->m_nKind == 3;
}

} // namespace

void BattleTank::AddTriggleObject(ZVBtObject* building)
{
    if (!building)
        return;
    // A building with a row is listed only once, however often the tank touches it.
    for (const auto& b : m_vecTriggleObject)
        if (b->pBuildingRow && b.get() == building)
            return;
    m_vecTriggleObject.emplace_back(building);
}

void BattleTank::RemoveTrriggleObject(ZVBtObject* building)
{
    // Only drops the building from the list; a door gets no animation call here, unlike in
    // RemoveAllTriggleObject.
    std::erase_if(m_vecTriggleObject, [building](const auto& b) { return b.get() == building; });
}

void BattleTank::RemoveAllTriggleObject()
{
    // Doors get the same call as when the tank drives out of them, because after the clear no move
    // would reach them any more.
    for (const auto& b : m_vecTriggleObject)
        if (IsDoor(b.get()))
            b->SetAnimAction(true);
    m_vecTriggleObject.clear();
}

void BattleTank::CheckMoveStartEventForTriggleObject(BattleFeild*)
{
    for (const auto& b : m_vecTriggleObject)
        if (IsDoor(b.get()))
            b->SetAnimAction(false);
}

// Tests each cell of the tank against each listed building and lets go of those it no longer
// touches. A 3 by 3 tank tests nine cells, and one cell inside is enough to keep the building.
// Entries without a row are kept untested.
void BattleTank::CheckMoveEndEventForTriggleObject(BattleFeild*)
{
    if (!m_pTankData || !m_pMap)
        return;
    for (size_t i = 0; i < m_vecTriggleObject.size();) {
        ZVBtObject* b = m_vecTriggleObject[i].get();
        if (!b->pBuildingRow) {
            ++i;
            continue;
        }
        int inside = 0;
        for (int dy = 0; dy < GetGridHeight(); ++dy)
            for (int dx = 0; dx < GetGridWidth(); ++dx)
                if (m_pMap->check_collision_building(ZVPoint{GetGridX() + dx, GetGridY() + dy}, *b))
                    ++inside;
        if (inside > 0) {
            ++i;
            continue;
        }
        // The door is called before the erase, as the list entry may be the last thing keeping the
        // building alive.
        if (IsDoor(b))
            b->SetAnimAction(true);
        // The index stays put, since the next building has moved into this place.
        m_vecTriggleObject.erase(m_vecTriggleObject.begin() + std::ptrdiff_t(i));
    }
}

void BattleTank::Release()
{
    zvTank::Release();
    m_pNickName.reset();
    m_pHpBar.reset();
    m_pAttachHpBar.reset();
    m_vecTriggleObject.clear();
    m_pLevelStar.reset();
    m_pShieldEffect.reset();
    m_pThunderEffect.reset();
    m_pFlameEffect.reset();
    m_pIgniteEffect.reset();
    m_pAxeEffect.reset();
    m_pAnimSprite.reset();
    if (m_pSignNode) {
        // The sign usually hangs on the view's parent and would stay on the map if only the
        // pointer were reset.
        m_pSignNode->removeFromParent();
        m_pSignNode.reset();
    }
    // The movement state is cleared too, so a tank built again in this view does not carry on with
    // old steps or turns.
    m_bRemoteMove = 0;
    m_vecHostTurns.clear();
    m_nLastStepX = m_nLastStepY = 0;
    m_nCatchUpMs = 0;
    m_dStepCarry = 0;
}
