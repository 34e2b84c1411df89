// The world-map tank: its nickname and its walk along the city screen's
// path points, a turn wait before each straight run.
#include "sprites/tank/WorldSceneTank.h"

#include "data/TankDataTableManager.h"
#include "engine/core/Actions.h"
#include "foundation/zv_geometry.h"
#include "sprites/ZVSpriteLinks.h"
#include "sprites/tank/zvBody.h"
#include "sprites/tank/zvWeapon.h"
#include "ui/zvCom.h"
#include "ui/zvShadowLabel.h"

using namespace zvengine;

namespace {

// The turn of SetWeaponDirect runs under this tag on the weapon, or on the
// hull of a tank without one.
constexpr int kTagTurn = 102;
// A world-map cell is 24 points and is crossed in half the battle move time.
constexpr float kCell = 24;
constexpr float kMapPace = 0.5f;

} // namespace

WorldSceneTank* WorldSceneTank::create()
{
    return zvengine::create<WorldSceneTank>();
}

WorldSceneTank::~WorldSceneTank() = default;

void WorldSceneTank::init_data(Table_TankData* row, int generation, bool shadow)
{
    zvTank::init_data(row, generation, shadow);
    if (!m_pNameNode) {
        m_pNameNode = Node::create();
        addChild(m_pNameNode.get(), kNameZ);
    }
    if (!m_pNickName) {
        m_pNickName = zvShadowLabel::create("", "", 14);
        m_pNickName->setPosition(0, 24);
        m_pNameNode->addChild(m_pNickName.get());
    }
}

void WorldSceneTank::SetNickName(const char* text)
{
    if (m_pNickName && text)
        m_pNickName->setString(text);
}

const char* WorldSceneTank::GetNickName()
{
    if (!m_pNickName || !m_pNickName->getText())
        return nullptr;
    return m_pNickName->getText()->getString().c_str();
}

void WorldSceneTank::SetTeamId(int team)
{
    m_tankBasePk.base.nTeamId = int16_t(team);
    SetTeamNameColor(team == 2 ? 1 : 0);
}

void WorldSceneTank::SetTeamNameColor(int kind)
{
    if (!m_pNickName)
        return;
    if (kind == 1)
        m_pNickName->setColor(Color3B{255, 0, 0});
    else if (kind == 0)
        m_pNickName->setColor(Color3B{70, 255, 70});
}

void WorldSceneTank::ClearMovePos()
{
    m_movePosList.clear();
}

void WorldSceneTank::runStep(TimedAction* first)
{
    stopActionByTag(kTagPathStep);
    Action* step = SequenceAction::create({first, CallbackAction::withNode([this](Node* n) { moveTankEnd(n); })});
    step->setTag(kTagPathStep);
    runAction(step);
}

void WorldSceneTank::moveTankEnd(Node*)
{
    ZVWorldMapCityLink* city = ZVGetWorldMapCity();
    if (!city)
        return;
    if (m_movePosList.empty()) {
        SetMoveForAction(false, false);
        if (m_nAudioMoveId > 0)
            zvCom::stop(m_nAudioMoveId);
        m_nAudioMoveId = 0;
        city->moveTankEnterMissionDoor();
        return;
    }
    if (!m_pTankData)
        return;
    const WorldTankPathPos next = m_movePosList.front();
    const float M = float(m_pTankData->m_nMoveTime);
    const float T = m_pTankData->m_nTurnTime == -1 ? M : float(m_pTankData->m_nTurnTime);
    const Vec2 at = getPosition();
    bt_direction_type d = zv_get_direct_by_move(at.x, at.y, next.pos.x, next.pos.y);
    if (d != bt_direction_none && d != GetWeaponDirect()) {
        SetWeaponDirect(d, T, M, 1);
        // A tank that cannot turn (no turn row, no parts) drives on rather
        // than waiting for a turn that never comes.
        Node* turning = m_pWeapon ? static_cast<Node*>(m_pWeapon.get()) : m_pBody.get();
        if (turning && turning->getActionByTag(kTagTurn)) {
            runStep(DelayAction::create(T / 1000));
            return;
        }
    }
    int D = zv_get_distance_from2point(int(at.x), int(at.y), int(next.pos.x), int(next.pos.y));
    city->SetTankPathId(next.pathId);
    UpdateDirect(next.pos, M);
    runStep(MoveAction::to(double(D) / kCell * M / 1000 * kMapPace, next.pos));
    m_movePosList.pop_front();
}

void WorldSceneTank::Release()
{
    zvTank::Release();
    m_pNameNode.reset();
    m_pNickName.reset();
    m_movePosList.clear();
}
