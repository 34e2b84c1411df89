#include "player/ZV_DB_PlayerBasePk.h"

#include "player/zv_mission_reward.h"

namespace {

constexpr int kPackUnit = 1000;
constexpr int kAttachmentUnit = 1000000;

} // namespace

bool ZV_DB_PlayerBasePk::AddReward(const ZV_RewardBase& reward, int* out)
{
    const int value = reward.value;
    switch (reward.type) {
    case reward_none:
        return false;
    case reward_suipian: {
        const int id = value / kPackUnit;
        if (id == 0)
            return true;
        const int risen = id >= kPackUnit ? AddAttachmentStep(value / kAttachmentUnit, value % kPackUnit)
                                          : AddTankStep(id, value % kPackUnit);
        if (risen && out)
            *out = risen;
        return true;
    }
    case reward_equip:
        return AddEquip(value / kPackUnit, value % kPackUnit) != nullptr;
    case reward_item:
        return value < kPackUnit ? AddItem(value, 1) : AddItem(value / kPackUnit, value % kPackUnit);
    case reward_junka:
        AddJunka(value);
        return true;
    case reward_cooza:
        AddCooza(value);
        return true;
    default:
        return true;
    }
}

void ZV_DB_PlayerBasePk::GetRandomTankStepReward(ZV_RewardBase& reward) const
{
    zvrules::RollFragmentReward(*this, reward);
}
