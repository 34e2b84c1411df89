/*
 * Lays out the looks of lightning strikes, lasers and storms. A strike is drawn once, between
 * objects found through ids in the record. A laser starts with both beam ends at the bullet, and a
 * repeating action then pulls the far end after the flying bullet, adding explosions when the head
 * enters another cell. A storm throws one random bolt every half second. Bolts and beams are
 * children of the tile map and don't travel with the bullet, so pBeamNode keeps hold of the
 * laser's pieces for later removal.
 */
#include "sprites/bullet/zvBullet.h"

#include "data/WeaponTableManager.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/InstantActions.h"
#include "foundation/zv_random.h"
#include "player/PlayerDataBase.h"
#include "sprites/ZVLatticeLink.h"
#include "sprites/building/ZVBtObject.h"
#include "sprites/bullet/ZVBulletFieldLink.h"
#include "sprites/bullet/zvExplode.h"
#include "sprites/bullet/zvLightning.h"
#include "sprites/tank/BattleTank.h"
#include "ui/zvBattleEffects.h"
#include "ui/zvCom.h"

#include <algorithm>

// Lightning strikes, laser beams and storms: the bolts and beams a bullet
// view lays on the map, driven by the view's own repeating actions so that
// they stop when it leaves.

using namespace zvengine;

namespace {

constexpr float kHeard = 0.2f;
constexpr float kBeamStep = 0.01f, kStormStep = 0.5f;

void Play(const char* file, float volume)
{
    if (volume > kHeard)
        zvCom::playAudio(file, false, volume * PlayerDataBase::GetEffectVolume());
}

bool Vertical(bt_direction_type d)
{
    return d == bt_direction_up || d == bt_direction_down;
}

bool Horizontal(bt_direction_type d)
{
    return d == bt_direction_right || d == bt_direction_left;
}

// A bolt on the map that leaves it after `life` seconds.
zvLightning* Bolt(Node* map, Vec2 from, Vec2 to, float delay, bool endFixed, float width, float refresh, float life)
{
    zvLightning* bolt = zvLightning::create();
    if (!bolt)
        return nullptr;
    bolt->init_data(from, to, delay, endFixed, width, refresh);
    map->addChild(bolt, zvBullet::kEffectZ);
    // With a life of 0 or less no timer is set and the bolt stays until something else removes it.
    // The callback can use the bare pointer because the action runs on the bolt itself.
    if (life > 0)
        bolt->runAction(
            SequenceAction::create({DelayAction::create(life), CallbackAction::create([bolt] { bolt->remove_this(); })}));
    return bolt;
}

void Blast(Node* map, Vec2 at, int kind, float frameDelay, float startDelay, float scale)
{
    if (zvExplode* e = zvExplode::create()) {
        map->addChild(e, zvBullet::kEffectZ);
        e->init_data(kind, at, frameDelay, startDelay, scale, false, 1);
    }
}

// Hands out the beam's own counter by reference so that BeamHeadMoved can compare and update it in
// place. Any other node gets a shared dummy, reset to 0 on each call so that nothing written to it
// lasts.
int& CellCountOf(Node* beam)
{
    static int none = 0;
    if (auto* laser = dynamic_cast<zvLightningLaser*>(beam))
        return laser->m_nCellCount;
    if (auto* laser2 = dynamic_cast<zvLightningLaser2*>(beam))
        return laser2->m_nCellCount;
    none = 0;
    return none;
}

void SetBeamEnd(Node* beam, Vec2 end)
{
    if (auto* laser = dynamic_cast<zvLightningLaser*>(beam))
        laser->SetEndPos(end);
    else if (auto* laser2 = dynamic_cast<zvLightningLaser2*>(beam))
        laser2->SetEndPos(end);
}

} // namespace

bool zvBullet::InitLightningStrike(const ZVBulletBasePk& rec, float volume)
{
    ZVBulletFieldLink* field = ZVGetBulletField();
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    if (!field || !map)
        return false;
    const int type = pWeapon->m_nKind;
    const float cellW = ZVGetBattleCellSize().width, cellH = ZVGetBattleCellSize().height;
    Vec2 s = getPosition();
    // An infantry shot starts half a cell in from the cell's point on both axes, instead of at the
    // bullet's own position.
    if (BattleTank* shooter = field->find_tank(rec.nOwnerId); shooter && shooter->isInfantry()) {
        const Vec2 p = CellPoint(rec.x, rec.y);
        s = {p.x + cellW / 2, p.y + cellH / 2};
    }
    // In a strike record nObjId is looked up as the struck object. A building found under that id
    // takes precedence over a tank.
    ZVBtObject* building = field->find_bt_object(rec.nObjId);
    BattleTank* tank = field->find_tank(rec.nObjId);
    if (!building && !tank)
        return false;
    const Vec2 e = building ? building->getPosition() : tank->getMapPosition();
    const bool single = type == 26 || type == 63;
    const float life = type == 26 ? 0.5f : type == 63 ? 0.3f : 1.0f;
    Bolt(map, s, e, 0, true, type == 63 ? 0.75f : 1.0f, 3, life);
    // The tank is read only when there is no building, and the return above guarantees that one of
    // the two exists.
    const bool infantryTarget = !building && tank->isInfantry();
    if (!infantryTarget) {
        Blast(map, e, 1, 0.1f, 0, 0.5f);
        if (!single)
            Blast(map, e, 1, 0.1f, 0.5f, 0.5f);
    }
    Play(type == 63 ? "audio/effect/light3.mp3" : "audio/effect/light.mp3", volume);

    // Struck buildings never pass the bolt on. Kinds 26 and 63 jump once, and only from infantry;
    // kind 29 jumps on from any tank; the remaining kinds jump on from infantry only.
    const bool chain = !building && (single ? tank->isInfantry() : (type == 29 || tank->isInfantry()));
    if (!chain)
        return true;
    BattleTank* previous = tank;
    const int links = single ? 1 : 2;
    // For a chained strike these two record fields hold the ids of the next tanks, not cell
    // counts.
    const int ids[2] = {rec.nCellsLeft, rec.nCellsTotal};
    for (int i = 0; i < links; ++i) {
        BattleTank* next = field->find_tank(ids[i]);
        // A missing tank ends the construction, but bolts already laid stay on the map until their
        // own timers remove them.
        if (!next)
            return false;
        const Vec2 at = next->getMapPosition();
        // Each link starts where the last one ended, and its delay grows from 0.25 to 0.5 so the
        // links follow one another.
        Bolt(map, previous->getMapPosition(), at, 0.25f * float(i + 1), true, 1.0f, 3, 1.0f);
        if (!single && !next->isInfantry())
            Blast(map, at, 1, 0.1f, 0, 0.5f);
        previous = next;
    }
    return true;
}

void zvBullet::InitLaser(const ZVBulletBasePk& rec, float volume)
{
    initPicture(11);
    // Beams hang on the map, so building the look again would leave the old ones there unless they
    // are removed first.
    for (auto& beam : pBeamNode) {
        if (beam)
            beam->removeFromParent();
        beam.reset();
    }
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    if (!map)
        return;
    const int type = pWeapon->m_nKind;
    Play(type == 60 ? "audio/effect/laser2.mp3" : "audio/effect/laser.mp3", volume);
    const int w = pWeapon->m_nBulletSize[0];
    const bt_direction_type d = bt_direction_type(rec.nDirect);
    const Vec2 s = getPosition();
    if (type == 61) {
        if (zvLightningLaser2* beam = zvLightningLaser2::create()) {
            // The division is done in whole numbers, so a width of 12 gives 1. The other beam type
            // below scales as a fraction: a width of 4 gives 5.
            beam->init_data(s, s, d, float(w / 8), 0.5f);
            map->addChild(beam, kEffectZ);
            pBeamNode[0] = beam;
        }
    } else if (zvLightningLaser* beam = zvLightningLaser::create()) {
        beam->init_data(s, s, d, float(w) * 10 * 0.125f, 0.5f);
        if (type == 60) {
            beam->m_innerColor = {1, 1, 0.65f, 1};
            beam->m_middleColor = {1, 0.25f, 0.1f, 1};
            beam->m_outerColor = {1, 0.15f, 0, 1};
        }
        map->addChild(beam, kEffectZ);
        pBeamNode[0] = beam;
    }
    if (type == 52 || type == 61) {
        if (zvLightning* bolt = zvLightning::create()) {
            bolt->init_data(s, s, 0, false, 0.5f, 1);
            map->addChild(bolt, kEffectZ);
            pBeamNode[1] = bolt;
        }
    }
    // The repeating action captures this bare pointer, which stays valid because pBeamNode[0]
    // holds a reference. init_data stops all actions before a look is built again, so no old
    // action meets a dropped beam.
    Node* beam = pBeamNode[0].get();
    if (!beam)
        return;
    // The start and direction are captured by value: the beam's near end stays where the bullet
    // began while its position moves on.
    runAction(RepeatForeverAction::create(SequenceAction::create(
        {DelayAction::create(kBeamStep), CallbackAction::create([this, beam, s, d, type] {
             if (type == 60)
                 updateLaserBeam(beam, s, d);
             else if (type == 52)
                 updateLightningLaser(beam, s, d);
             else
                 updateLightningLaser2(beam, s, d);
         })})));
}

bool zvBullet::BeamHeadMoved(Node* beam, Vec2 start, bt_direction_type d, Vec2& head)
{
    head = getPosition();
    // The beam end follows on every tick; the cell test below only decides whether explosions are
    // due.
    SetBeamEnd(beam, head);
    const float w = ZVGetBattleCellSize().width;
    int k;
    if (Vertical(d))
        k = int((start.y - head.y) / w);
    else if (Horizontal(d))
        k = int((start.x - head.x) / -w);
    else
        return false;
    int& count = CellCountOf(beam);
    if (k == count)
        return false;
    count = k;
    return true;
}

void zvBullet::SmallExplosion(Vec2 at)
{
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    if (!map)
        return;
    Blast(map, at, GetRandom(0, 1) == 0 ? 1 : 9, 0.02f, 0, 0.5f);
}

namespace {

// W explosions across the head, one per cell of the beam's width.
void ExplosionRow(zvBullet& bullet, Vec2 head, bt_direction_type d, int width, void (zvBullet::*blast)(Vec2))
{
    const float w = ZVGetBattleCellSize().width;
    for (int i = 0; i < width; ++i) {
        // Offsets from the head in cell widths: a width of 4 gives -1.5, -0.5, 0.5 and 1.5. An odd
        // width leans to the positive side: 3 gives -0.5, 0.5 and 1.5.
        const float across = float(1 - width / 2 + i) * w - w / 2;
        (bullet.*blast)(Vertical(d) ? Vec2{head.x + across, head.y} : Vec2{head.x, head.y + across});
    }
}

} // namespace

void zvBullet::updateLaserBeam(Node* beam, Vec2 start, bt_direction_type d)
{
    Vec2 head;
    if (!pWeapon || !BeamHeadMoved(beam, start, d, head))
        return;
    ExplosionRow(*this, head, d, pWeapon->m_nBulletSize[0], &zvBullet::SmallExplosion);
}

void zvBullet::updateLightningLaser(Node* beam, Vec2 start, bt_direction_type d)
{
    Vec2 head;
    if (!pWeapon || !BeamHeadMoved(beam, start, d, head))
        return;
    const int width = pWeapon->m_nBulletSize[0];
    if (auto* bolt = dynamic_cast<zvLightning*>(pBeamNode[1].get())) {
        // A random whole-cell offset across the beam, from -1 to 2 for a width of 4. Showing the
        // bolt only half the time makes it flicker as the head advances.
        const float r = float(GetRandom(1 - width / 2, width / 2)) * ZVGetBattleCellSize().width;
        bolt->SetEndPos(Vertical(d) ? Vec2{head.x + r, head.y} : Vec2{head.x, head.y + r});
        bolt->setVisible(GetRandom(0, 1) != 0);
    }
    ExplosionRow(*this, head, d, width, &zvBullet::SmallExplosion);
}

void zvBullet::updateLightningLaser2(Node* beam, Vec2 start, bt_direction_type d)
{
    Vec2 head;
    if (!pWeapon || !BeamHeadMoved(beam, start, d, head))
        return;
    // The limit of 10 keeps the points within their array: the head plus two arms of 10 makes 21.
    // A width of 8 gives arms of 3; below 4 there are no arms and nothing explodes.
    const int k = std::min(pWeapon->m_nBulletSize[0] / 2 - 1, 10);
    if (k < 1)
        return;
    const float w = ZVGetBattleCellSize().width;
    Vec2 points[21];
    int count = 0;
    points[count++] = head;
    for (int j = 1; j <= k; ++j) {
        const float o = float(j) * w;
        // One arm runs back along the flight, the other out to the right of it: flying up, those
        // are -y and +x. The default branch serves left.
        switch (d) {
        case bt_direction_up: points[count++] = {head.x + o, head.y}, points[count++] = {head.x, head.y - o}; break;
        case bt_direction_right: points[count++] = {head.x - o, head.y}, points[count++] = {head.x, head.y - o}; break;
        case bt_direction_down: points[count++] = {head.x - o, head.y}, points[count++] = {head.x, head.y + o}; break;
        default: points[count++] = {head.x + o, head.y}, points[count++] = {head.x, head.y + o}; break;
        }
    }
    if (auto* bolt = dynamic_cast<zvLightning*>(pBeamNode[1].get())) {
        // Index 0 is the head, so the bolt always ends on one of the arms.
        bolt->SetEndPos(points[GetRandom(1, count - 1)]);
        bolt->setVisible(GetRandom(0, 1) != 0);
    }
    for (int i = 0; i < count; ++i)
        SmallExplosion(points[i]);
}

void zvBullet::InitStorm(float volume)
{
    if (zvExplode* core = zvExplode::create()) {
        // A child of the bullet, unlike the bolts, so the core travels with it.
        addChild(core, kEffectZ);
        core->init_data(5, Vec2{0, 0}, 0.05f, 0, 1.0f, false, 9999);
    }
    // The id is the only handle on the looping sound. Starting another without stopping this one
    // would leave the old loop playing with nothing to end it.
    if (nLoopSoundId != 0)
        zvCom::stop(nLoopSoundId);
    nLoopSoundId = 0;
    if (volume > kHeard)
        nLoopSoundId = zvCom::playAudio("audio/effect/light4.mp3", true, volume * PlayerDataBase::GetEffectVolume());
    runAction(RepeatForeverAction::create(SequenceAction::create(
        {DelayAction::create(kStormStep), CallbackAction::create([this, volume] { spawnRandomLightning(volume); })})));
}

ZVPoint zvBullet::StormOffset(int index)
{
    // Four sides of 16 each, i from 8 down to -7: so (8, 8) comes twice and
    // (-8, -8) never, as the storm has always drawn them.
    const int i = 8 - index % 16;
    // Index 17 gives i = 7 on the second side, so (7, -8); index 63 gives (-8, -7).
    switch ((index / 16) % 4) {
    case 0: return {i, 8};
    case 1: return {i, -8};
    case 2: return {8, i};
    default: return {-8, i};
    }
}

void zvBullet::spawnRandomLightning(float volume)
{
    Node* map = pLatticeMap ? pLatticeMap->GetTileMapNode() : nullptr;
    if (!map)
        return;
    const Vec2 p = getPosition();
    const ZVPoint off = StormOffset(GetRandom(0, 63));
    // One offset cell is 24 points, so (8, -3) strikes 192 points to the right and 72 below.
    const Vec2 q{p.x + 24.0f * float(off.x), p.y + 24.0f * float(off.y)};
    // A life of 0.25 s is shorter than the 0.5 s between strikes, so a storm's bolts don't pile
    // up.
    Bolt(map, Vec2{p.x - 12, p.y - 12}, q, 0, true, 0.75f, 3, 0.25f);
    SmallExplosion(q);
    Play("audio/effect/light3.mp3", volume);
}
