/*
 * Builds, links and deletes the process-wide singletons, and switches the file lookup to a content
 * folder and back. WireServices gets each singleton through its own accessor, then hands the
 * store, the host and the client links round; DeleteServices has to run before it when fresh
 * objects are wanted. ContentPaths remembers the lookup from its first Point until Restore.
 */
#include "tools/service-wiring/zv_service_wiring.h"

#include "app/ClientProcessor.h"
#include "app/GameProcessor.h"
#include "app/LANCScaner.h"
#include "engine/platform/FileUtils.h"
#include "player/PlayerDataBase.h"
#include "sim/host/GhostProcessor.h"
#include "sim/host/GhostServer.h"

namespace zvwiring {

// Deleting null does nothing, so services that were not made are skipped. Each pointer is nulled,
// or the next call would delete it again. The clients go before the host and the store they were
// linked to.
void DeleteServices()
{
    delete ClientProcessor::m_pClientProcessor;
    ClientProcessor::m_pClientProcessor = nullptr;
    delete GameProcessor::m_pGameProcessor;
    GameProcessor::m_pGameProcessor = nullptr;
    delete LANCScaner::m_pLANCScaner;
    LANCScaner::m_pLANCScaner = nullptr;
    delete GhostServer::m_pGhostServer;
    GhostServer::m_pGhostServer = nullptr;
    delete PlayerDataBase::m_pPlayerDataBase;
    PlayerDataBase::m_pPlayerDataBase = nullptr;
}

void ContentPaths::Point(const std::string& root, const std::string& writable)
{
    auto* files = zvengine::FileUtils::Instance();
    // Only the first Point saves; a second one before Restore would otherwise record the first
    // one's folder as the original.
    if (!m_bSaved) {
        m_SavedPaths = files->getSearchPaths();
        m_SavedRoot = files->getResourceRoot();
        m_SavedWritable = files->getWritablePath();
        m_bSaved = true;
    }
    files->setResourceRoot(root);
    files->setSearchPaths({"", "base", "main", "main/ui", "res"});
    if (!writable.empty())
        files->setWritablePath(writable);
    zvengine::InstallFileUtilsAsFileReader();
}

void ContentPaths::Restore()
{
    if (!m_bSaved)
        return;
    auto* files = zvengine::FileUtils::Instance();
    files->setSearchPaths(m_SavedPaths);
    files->setResourceRoot(m_SavedRoot);
    files->setWritablePath(m_SavedWritable);
    // Lets a later Point save afresh.
    m_bSaved = false;
}

Services WireServices(const ZVClientLinks& clients, ZVBattleSceneLink* scene, ZVLocalClientSink* sink)
{
    Services made;
    made.store = PlayerDataBase::CreateSingleInstance();
    made.host = GhostServer::GetInstance();
    made.host->SetListenAddress("127.0.0.1");
    made.store->m_battle_port = 0; // any free loopback port
    GhostProcessor::GetInstance();
    ZVPlayerLinks links;
    links.host = made.host;
    links.scene = scene;
    links.battleClient = GameProcessor::GetInstance();
    made.store->SetLinks(links);
    ClientProcessor::GetInstance()->SetDataBase(made.store);
    GameProcessor::GetInstance()->SetDataBase(made.store);
    LANCScaner::GetInstance()->SetDataBase(made.store);
    ClientProcessor::GetInstance()->SetLinks(clients);
    GameProcessor::GetInstance()->SetLinks(clients);
    LANCScaner::GetInstance()->SetLinks(clients);
    made.host->SetLocalClientSink(sink ? sink : GameProcessor::GetInstance());
    return made;
}

} // namespace zvwiring
