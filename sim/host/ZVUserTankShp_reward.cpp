// Rewards of the player's battle: the rolls of mission and discovery rewards,
// the discoveries picked up, and the hostages paid out at the base.
#include "sim/host/ZVUserTankShp.h"

#include "data/TankDataTableManager.h"
#include "foundation/ZuvaPacket.h"
#include "player/zv_mission_reward.h"
#include "sim/host/ZVBattleFeildShp.h"
#include "sim/host/ZVUserShp.h"
#include "sim/world/ZVBattleMap.h"

#include <cstdint>
#include <iterator>

// Turns what a player tank achieves in battle into rewards. Reward rolls go to the shared rules
// through a small adapter that reads the connected player; discoveries fill a fixed array that is
// resent whole after a pickup; carried hostages become mission progress, statistics and experience
// before their buffs are cleared. The discovery slots and statistics changed here are the same
// members the battle save copies out and restores.
static_assert(ZVUserTankShp::kMaxRewards == zvrules::kMaxRewardList);

namespace {

constexpr int16_t kMsgRetCollectItem = 27;
constexpr int kHostageReport = 343;
// The hostages a tank carries, by kind, and the tank rows that price them.
constexpr tank_buff_type kHostageBuffs[] = {tank_buff_13, tank_buff_14, tank_buff_15};
// Paired by index with kHostageBuffs, so both arrays must keep the same length and order.
constexpr int kHostageRows[] = {532, 533, 534};

// A connected player as the reward rules read one, at the battle's difficulty.
class BattleRewardPlayer final : public zvrules::RewardPlayer {
public:
    BattleRewardPlayer(ZVUserShp& user, bt_map_levelhard levelHard) : m_User(user), m_nLevelHard(levelHard) {}
    bt_map_levelhard LevelHard() const override { return m_nLevelHard; }
    int SumTankStep() const override { return m_User.GetSumTankStep(); }
    int TankStep(int id) const override { return StepOf(m_User.GetTankStep(), id); }
    int AttachmentStep(int id) const override { return StepOf(m_User.GetAttachmentStep(), id); }

private:
    static int StepOf(const uint16_t* steps, int id)
    {
        // Ids start at 1 and the array at 0: id 1 reads steps[0], id kKinds the last element. A
        // null array or an id outside that range counts as step 0.
        return steps && id >= 1 && id <= ZVUserShp::kKinds ? steps[id - 1] : 0;
    }

    ZVUserShp& m_User;
    bt_map_levelhard m_nLevelHard;
};

int HostageExp(int row)
{
    const Table_TankData* data = TankDataTableManager::GetInstance()->GetDataById(row);
    return data ? data->m_nExp : 0;
}

} // namespace

void ZVUserTankShp::DoReward2Item(ZV_RewardBase* list, int& count, int kind, const Table_BtMission* mission,
                                  const Table_MapInfo* mapInfo, int value)
{
    ZVBattleFeildShp* feild = GetBattleFeild();
    // On refusal the list and count stay as the caller passed them. Both ends of the kind range
    // are accepted.
    if (!m_pUser || !feild || kind < reward_suipian || kind > reward_random)
        return;
    const BattleRewardPlayer player(*m_pUser, feild->GetLevelHard());
    zvrules::DoReward2Item(player, list, count, kind, mission, mapInfo, value, false);
}

int ZVUserTankShp::GetMissionRewardPinzRand(const Table_BtMission* mission)
{
    return zvrules::GetMissionRewardPinzRand(mission);
}

// Message 27 {12 x int32 discovery slots}
void ZVUserTankShp::AddDescoverReward(int kind)
{
    // The first zero slot takes the find. When every slot is taken the loop ends without storing
    // or sending anything.
    for (int32_t& slot : m_nDescovers) {
        if (slot != 0)
            continue;
        slot = kind;
        if (m_pUser) {
            ZuvaPacket pk;
            pk.set_msg_type(kMsgRetCollectItem);
            pk.set(m_nDescovers, int(sizeof m_nDescovers));
            m_pUser->SendMsgToClient(&pk);
        }
        return;
    }
}

int ZVUserTankShp::GetDescoverRewardCount() const
{
    // Gives the last used position plus one, not the number of finds: slots 5, 0, 7 followed by
    // zeros give 3.
    int n = 0;
    for (int i = 0; i < kDiscoverySlots; ++i)
        if (m_nDescovers[i] != 0)
            n = i + 1;
    return n;
}

void ZVUserTankShp::DoRenZhiPrize()
{
    int carried = 0;
    int exp = 0;
    for (size_t i = 0; i < std::size(kHostageBuffs); ++i) {
        const int n = m_GameBase.buffs[kHostageBuffs[i]];
        carried += n;
        // Two of tank_buff_13 and one of tank_buff_15 make carried 3 and exp twice row 532's value
        // plus row 534's once. A missing row adds no experience, but its hostages still count.
        exp += n * HostageExp(kHostageRows[i]);
    }
    UpdateMission(bt_mission_hostages, carried, true);
    m_Stats.nHostages += carried;
    m_Stats.nCounters[ZVUserBattleStats::kHostages] = uint16_t(m_Stats.nCounters[ZVUserBattleStats::kHostages] + carried);
    // AddExp pays at least 5; no hostage pays nothing.
    if (exp > 0)
        AddExp(exp, 0);
    // Cleared only after counting, so a second call pays nothing, and before the buff update, so
    // the client is sent the emptied values.
    for (tank_buff_type buff : kHostageBuffs)
        m_GameBase.buffs[buff] = 0;
    UpdateBuffToClient();
    if (carried > 0 && m_pBattleMap)
        m_pBattleMap->SendReport(kHostageReport, 0, "", 0, "", 0, 0);
}
