/*
 * Sends the battle scene's frame step to one replaceable object, by default a set of calls on the
 * process-wide singletons. Each singleton is fetched inside its own pump, so none is created
 * before that pump first runs.
 */
#include "battle/scene/ZVBattlePumps.h"

#include "app/ClientProcessor.h"
#include "app/GameProcessor.h"
#include "app/LANCScaner.h"
#include "sim/host/GhostServer.h"

namespace {

class SingletonPumps final : public ZVBattlePumps {
public:
    void PumpAccountClient(float dt) override { ClientProcessor::GetInstance()->update(dt); }
    void PumpHost(float dt) override { GhostServer::GetInstance()->update(dt); }
    void HostHeartBeat(unsigned ms) override { GhostServer::GetInstance()->HeartBeat(ms); }
    void PumpLanScanner(float dt) override { LANCScaner::GetInstance()->update(dt); }
    void PumpBattleClient(float dt) override { GameProcessor::GetInstance()->update(dt); }
};

SingletonPumps s_singletons;
// Null means the default. An installed object is only borrowed, so it must stay alive until it is
// replaced.
ZVBattlePumps* s_pumps = nullptr;

} // namespace

void ZVSetBattlePumps(ZVBattlePumps* pumps)
{
    s_pumps = pumps;
}

ZVBattlePumps& ZVGetBattlePumps()
{
    return s_pumps ? *s_pumps : s_singletons;
}
