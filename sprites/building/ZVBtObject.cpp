// The building view: building it from the host's record (picture, life
// stages, animated part, sign node, item looks, special rows, name), its
// team look, id change, life stage and life bar.
#include "sprites/building/ZVBtObject.h"

#include "data/BuildingTableManager.h"
#include "data/TankAttachmentTableManager.h"
#include "data/TankDataTableManager.h"
#include "data/UserAttachmentTableManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Animation.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "player/PlayerDataBase.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "sim/world/ZVMapRecords.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/tank/zvTank.h"
#include "sprites/tank/zvTankParts.h"
#include "ui/zvDrawHudBar.h"
#include "ui/zvShadowLabel.h"
#include "ui/zvUVSprite.h"

#include <string>

using namespace zvengine;

namespace {

constexpr int kKindItem = 2;
constexpr int kKindScroll = 6;
constexpr int kItemTankLook = 200;

Sprite* FrameSprite(const std::string& name)
{
    Sprite* s = Sprite::createWithFrameName(name);
    return s ? s : Sprite::create();
}

// A sprite running frames "<stem>1.png".."<stem><count>.png" forever.
Sprite* LoopSprite(const std::string& stem, int count, float delay)
{
    Sprite* s = Sprite::create();
    std::vector<int> numbers;
    for (int i = 1; i <= count; ++i)
        numbers.push_back(i);
    Animation* anim = Animation::createWithNumberedFrames(stem + "%d.png", numbers, delay, 0, 1);
    if (anim && anim->getFrameCount() > 0) {
        s->setFrame(anim->getFrames().front().get());
        s->runAction(RepeatForeverAction::create(AnimateAction::create(anim)));
    }
    return s;
}

bool IsBase(int id)
{
    return id == 53 || id == 410 || id == 428 || id == 413;
}

} // namespace

ZVBtObject* ZVBtObject::create()
{
    return zvengine::create<ZVBtObject>();
}

ZVBtObject::~ZVBtObject()
{
    // The sign node and the conveyer stand on the tile map; the life bar's
    // timer would call back into this view.
    ZVDetachFromLiveParent(pSignNode.get());
    ZVDetachFromLiveParent(pConveyer.get());
}

int ZVBtObject::GetGridWidth() const
{
    return pBuildingRow ? pBuildingRow->m_nWidth : 0;
}

int ZVBtObject::GetGridHeight() const
{
    return pBuildingRow ? pBuildingRow->m_nHeight : 0;
}

namespace {

int CentreOf(int at, int size)
{
    return size % 2 ? at + size / 2 : at + size / 2 - 1;
}

} // namespace

int ZVBtObject::GetCenterX() const
{
    return pBuildingRow ? CentreOf(nCellX, pBuildingRow->m_nWidth) : nCellX;
}

int ZVBtObject::GetCenterY() const
{
    return pBuildingRow ? CentreOf(nCellY, pBuildingRow->m_nHeight) : nCellY;
}

Vec2 ZVBtObject::CentrePoint() const
{
    TileLayer* ground = pLatticeMap ? pLatticeMap->GetGroundLayerNode() : nullptr;
    Vec2 p = ground ? ground->getPositionAt(nCellX, nCellY) : Vec2{float(nCellX) * 24, float(-nCellY) * 24};
    float w = float(GetGridWidth()), h = float(GetGridHeight());
    return {p.x + w * 12, p.y + 24 - h * 12};
}

void ZVBtObject::makeAnimPart()
{
    const Table_Building* row = pBuildingRow;
    std::string part = ZVBoundedName(row->m_szAnim);
    if (part.empty() || part[0] == '?' || part[0] == '*')
        return;
    Sprite* anim = LoopSprite("bd_" + part + "_", row->m_nFrameCount, 0.25f);
    addChild(anim, 0, "AnimObj");
}

bool ZVBtObject::init_data(ZVLatticeLink* map, const Table_Building* row, const ZVBuildingPk& rec)
{
    // A record without a row joins nothing: no later look-up may meet a
    // row-less view.
    if (!map || !row)
        return false;
    pLatticeMap = map;
    Node* tiles = map->GetTileMapNode();
    bool item = row->m_nKind == kKindItem;
    if (tiles && !getParent())
        tiles->addChild(this, item ? kItemZ : row->m_nZOrder);
    pBuildingRow = row;
    nObjectId = rec.nClientObjId;
    nTeam = rec.nTeam;
    nAllianceId = rec.nTeamCode;
    nLife = rec.nState;
    int width = map->GetLatticeWidth();
    if (width > 0 && rec.nCellIndex >= 0) {
        nCellX = rec.nCellIndex % width;
        nCellY = rec.nCellIndex / width;
    }
    map->add_building(this);
    nOtherData = rec.nOtherData;
    vecFrames.clear();
    bMoving = 0;
    bAnimState = true;

    if (pMainSprite)
        pMainSprite->removeFromParent();
    if (row->m_nKind == kKindScroll) {
        zvUVSprite* uv = zvUVSprite::create("map/build/build_26_1.png");
        if (uv) {
            uv->setUvStretch(false);
            uv->setUvVelocity(Vec2{0, 0.03f});
            uv->setUvAlphaFilter(true);
            pMainSprite = uv;
        } else {
            pMainSprite = Sprite::create();
        }
    } else {
        pMainSprite = FrameSprite(ZVFrameName("build_%d_1.png", row->m_nPicture));
    }
    addChild(pMainSprite.get());
    if (!item && row->m_nKind != kKindScroll) {
        for (int i = 1; i <= kMaxLifeStages; ++i) {
            SpriteFrame* f = FrameCache::Instance()->getFrame(ZVFrameName("build_%d_%d.png", row->m_nPicture, i));
            if (!f)
                break;
            vecFrames.emplace_back(f);
        }
    }
    if (!item) {
        makeAnimPart();
        if (pSignNode)
            pSignNode->removeFromParent();
        pSignNode = Node::create();
        if (tiles)
            tiles->addChild(pSignNode.get(), kSignZ);
        pHudBar = zvDrawHudBar::create();
        Size size = pMainSprite->getContentSize();
        pHudBar->init_data(size.width, 4, 1);
        pHudBar->setVisible(false);
        pHudBar->setPosition(0, size.height * 0.5f + 2);
        pSignNode->addChild(pHudBar.get());
    } else {
        if (row->m_nPicture == kItemTankLook && rec.nData1 >= 1) {
            if (Table_TankData* tank = TankDataTableManager::GetInstance()->GetDataById(rec.nData1)) {
                zvTank* view = zvTank::create();
                view->init_data(tank, rec.nData3, false);
                addChild(view);
                nObjData1 = rec.nData1;
            }
        }
        if (rec.nData2 >= 1) {
            Table_TankAttachment* att = TankAttachmentTableManager::GetInstance()->GetDataById(rec.nData2);
            if (att && att->m_nPicture >= 0) {
                pItemSprite = FrameSprite(ZVFrameName("attach%d_%d.png", att->m_nPicture, rec.nData4 + 1));
                addChild(pItemSprite.get());
                if (nObjData1 > 0)
                    pItemSprite->setPosition(att->m_fOffsetX - 0.5f, att->m_fOffsetY);
            }
            nObjData2 = rec.nData2;
        }
        runAction(RepeatForeverAction::create(SequenceAction::create(
            {ScaleAction::by(0.5, 0.8f), ScaleAction::by(0.5, 1.0f / 0.8f)})));
    }
    set_life_state(nLife);
    SetId(row->m_nId);
    SetTeam(nTeam);

    Vec2 centre = CentrePoint();
    setPosition(centre);
    if (pSignNode)
        pSignNode->setPosition(centre);
    if (pConveyer) {
        pConveyer->removeFromParent();
        pConveyer.reset();
    }
    switch (row->m_nId) {
    case 401:
    case 403:
    case 402:
    case 404:
        if (TileLayer* ground = map->GetGroundLayerNode()) {
            bool across = row->m_nId == 401 || row->m_nId == 403;
            pConveyer = LoopSprite(across ? "conveyer_hl_" : "conveyer_vl_", 2, 0.25f);
            ground->addChild(pConveyer.get(), -1);
            pConveyer->setPosition(centre);
        }
        break;
    case 406: pMainSprite->setRotation(90); break;
    case 407: pMainSprite->setRotation(180); break;
    case 408: pMainSprite->setRotation(-90); break;
    case 430:
        if (tiles) {
            Sprite* crystal = LoopSprite("bd_sj_", 8, 0.15f);
            crystal->setScale(1.0f);
            crystal->setPosition(centre.x, centre.y + 20);
            tiles->addChild(crystal, 6);
        }
        break;
    default: break;
    }
    std::string name = ZVBoundedName(rec.szName);
    if (pSignNode && !name.empty() && nTeam >= 1) {
        zvShadowLabel* label = zvShadowLabel::create(name, "", 12);
        int w = row->m_nWidth, h = row->m_nHeight;
        float lw = label->getContentSize().width;
        float x = float((w % 2 == 0 ? w / 2 : w / 2 + 1) * 24) - lw;
        float y = float(h % 2 == 0 ? (h / 2) * 24 : (h / 2) * 24 + 12) + 2;
        label->setPosition(x, y);
        label->setColor(Color3B{70, 255, 70});
        label->setName("name");
        pSignNode->addChild(label);
    }
    if (row->m_nId == 418)
        SetDoorTag();
    UpdateBaseView();
    return true;
}

void ZVBtObject::SetTeam(int team)
{
    if (!pBuildingRow)
        return;
    nTeam = team;
    if (pTeamOverlay) {
        pTeamOverlay->removeFromParent();
        pTeamOverlay.reset();
    }
    int id = pBuildingRow->m_nId;
    FrameCache* frames = FrameCache::Instance();
    if (IsBase(id)) {
        Vec2 at{0, 0};
        if (pBuildingRow->m_nPicture == 30)
            at = {0, 10};
        else if (pBuildingRow->m_nPicture == 42)
            at = {-3, 20};
        std::string flag = ZVFrameName("alliance_%d.png", nAllianceId);
        if (frames->hasFrame(flag)) {
            removeChildByName("sp_Alliance");
            Sprite* s = Sprite::createWithFrameName(flag);
            s->setPosition(at);
            addChild(s, 0, "sp_Alliance");
        }
        std::string over = ZVFrameName("alliance_%d_c.png", nAllianceId);
        if (frames->hasFrame(over)) {
            pTeamOverlay = Sprite::createWithFrameName(over);
            pTeamOverlay->setPosition(at);
            addChild(pTeamOverlay.get());
        }
    } else if (id != 420) {
        std::string over = ZVFrameName("build_%d_c.png", pBuildingRow->m_nPicture);
        if (frames->hasFrame(over)) {
            pTeamOverlay = Sprite::createWithFrameName(over);
            addChild(pTeamOverlay.get());
        }
    }
    if (pTeamOverlay)
        pTeamOverlay->setColor(team == 1 ? Color3B{0, 0, 255} : team == 2 ? Color3B{255, 0, 0} : Color3B{255, 255, 255});
}

void ZVBtObject::set_life_state(int life)
{
    if (!pBuildingRow || pBuildingRow->m_nMaxHp < 1)
        return;
    nLife = life;
    float max = float(pBuildingRow->m_nMaxHp);
    int stage = int((max - float(life)) / max * float(vecFrames.size()) + 1);
    std::string frame = ZVFrameName("build_%d_%d.png", pBuildingRow->m_nPicture, stage);
    if (pMainSprite && FrameCache::Instance()->hasFrame(frame))
        pMainSprite->setFrame(frame);
    // One wounded chain at a time: a hit while one runs only lets the chain
    // see the new life at its next check; a recovery stops it at once.
    bool chainRuns = pMainSprite && pMainSprite->getActionByTag(kTagWounded);
    if (!chainRuns || float(life) >= 0.75f * max)
        UpdateWoundedState();
}

void ZVBtObject::SetId(int id)
{
    if (!pBuildingRow || id == pBuildingRow->m_nId)
        return;
    const Table_Building* row = BuildingTableManager::GetInstance()->GetDataById(id);
    if (!row)
        return;
    pBuildingRow = row;
    if (!pMainSprite)
        return;
    std::string frame = ZVFrameName("build_%d_1.png", row->m_nPicture);
    if (FrameCache::Instance()->hasFrame(frame))
        pMainSprite->setFrame(frame);
    removeChildByName("AnimObj");
    if (row->m_nKind != kKindItem) {
        makeAnimPart();
        return;
    }
    // An item's attachment picture shows the player's generation of it.
    const Table_TankAttachment* att = TankAttachmentTableManager::GetInstance()->GetDataById(row->m_nData2);
    if (!att || !att->m_pUserAttachment || !pItemSprite)
        return;
    PlayerDataBase* store = PlayerDataBase::m_pPlayerDataBase;
    int g = store && store->m_player ? store->m_player->GetAttachmentGeneration(att->m_pUserAttachment->m_nId - 1) : -1;
    std::string item = ZVFrameName("attach%d_%d.png", att->m_nPicture, g < 0 ? 1 : g + 1);
    if (FrameCache::Instance()->hasFrame(item))
        pItemSprite->setFrame(item);
}

void ZVBtObject::SetHud(int life)
{
    if (!pHudBar || !pBuildingRow)
        return;
    pHudBar->stopAllActions();
    pHudBar->setVisible(true);
    float max = float(pBuildingRow->m_nMaxHp);
    pHudBar->set_bar(max > 0 ? float(life) / max : 0.0f, 1);
    if (life < 1) {
        pHudBar->stopAllActions();
        pHudBar->setVisible(false);
        return;
    }
    zvDrawHudBar* bar = pHudBar.get();
    pHudBar->runAction(
        SequenceAction::create({DelayAction::create(5.0), CallbackAction::create([this, bar] { HudEnd(bar); })}));
}

void ZVBtObject::HudEnd(Node* bar)
{
    if (bar)
        bar->setVisible(false);
}

void ZVBtObject::SetShield()
{
    StopShield();
    int w = GetGridWidth();
    Sprite* shield = LoopSprite(w <= 2 ? "effect8_" : "effect26_", 9, 0.1f);
    if (w > 3)
        shield->setScale(float(w) / 3.0f);
    addChild(shield, 0, kShieldTag);
}

void ZVBtObject::StopShield()
{
    if (Node* shield = getChildByTag(kShieldTag))
        shield->removeFromParent();
}

bool ZVBtObject::IsHaveShield() const
{
    return getChildByTag(kShieldTag) != nullptr;
}

Node* ZVBtObject::GetNameTxf() const
{
    return pSignNode ? pSignNode->getChildByName("name") : nullptr;
}

void ZVBtObject::RemoveSignNode()
{
    if (pSignNode && getParent())
        pSignNode->removeFromParent();
}

Size ZVBtObject::getContentSize() const
{
    return pMainSprite ? pMainSprite->getContentSize() : Node::getContentSize();
}

void ZVBtObject::Release()
{
    pMainSprite.reset();
    vecFrames.clear();
    pItemSprite.reset();
    pHudBar.reset();
    if (pSignNode) {
        pSignNode->removeFromParent();
        pSignNode.reset();
    }
    if (pConveyer) {
        pConveyer->removeFromParent();
        pConveyer.reset();
    }
    pTeamOverlay.reset();
    StopShield();
}
