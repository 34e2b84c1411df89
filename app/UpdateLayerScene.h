#pragma once

#include "engine/core/Scene.h"
#include "engine/net/AssetManager.h"

#include <functional>
#include <memory>
#include <string>

namespace zvengine {
class HttpClient;
class HttpResponse;
class Node;
class Sprite;
} // namespace zvengine
namespace zvengine {
class Text;
class Widget;
}

// The update scene: shows the client version, asks the update server for the
// library version, then installs a new native library (which needs a
// restart) or brings the resource package up to date, loads every table and
// map and hands over to the login scene.
class UpdateLayerScene : public zvengine::Scene, public zvengine::AssetManagerDelegate {
public:
    enum State : int { kCheckVersion = 0, kLibraryLoading = 1, kLibraryDone = 2, kResLoading = 3, kResDone = 4 };

    static constexpr const char* kClientVersion = "1.0.36";
    static constexpr const char* kVersionFile = "apk_id.md";
    static constexpr const char* kVersionTag = "apk_id";
    static constexpr const char* kResPackage = "main.zip";
    static constexpr const char* kResVersionFile = "res_id.md";
    static constexpr const char* kLibraryPackage = "templibs.zip";
    static constexpr unsigned kConnectTimeout = 3;
    static constexpr int kTickerTag = 1991;
    static constexpr float kTickerSeconds = 0.1f;
    static constexpr int kBarCells = 30;
    static constexpr const char* kLayout = "base/%s/BaseScene.uib";
    // Base texts of the retry dialog of a failed check or download.
    static constexpr int kRetryText = 4;

    // Where the update server is: the version file comes over HTTPS from
    // versionBase + "apk_id.md", the packages over HTTP from packageBase +
    // name. Empty bases: no server, the check goes straight to "no new
    // version".
    static void SetUpdateServer(const std::string& versionBase, const std::string& packageBase);
    static const std::string& VersionBase();
    static const std::string& PackageBase();
    // Runs once the tables are loaded, before the login scene is made (the
    // desktop program points the server list at its account server).
    static void SetLoadedHook(std::function<void()> hook);
    // The HTTP client of the version check (null: the engine's).
    static void SetHttpClient(zvengine::HttpClient* client);

    static UpdateLayerScene* create();
    UpdateLayerScene() = default;
    ~UpdateLayerScene() override;
    bool init() override;
    void onEntryTransitionDone() override;
    const char* kindName() const override { return "UpdateLayerScene"; }

    // The version check (entry transition done).
    void StartVersionCheck();
    static void onHttpRequestCompleted(zvengine::HttpClient* client, zvengine::HttpResponse* response);
    // The version file's text, as the check's callback reads it.
    void OnVersionText(const std::string& text);

    void doCheckDownLoadSo();
    void doCheckDownLoadRes();
    zvengine::AssetManager* initAssetManager(zvengine::AssetManagerDelegate* delegate, const std::string& storagePath,
                                             const std::string& packageUrl, const std::string& versionFileUrl);

    void onError(int code) override;
    void onStartDownLoad() override;
    void onProgress(int percent, double downloadedKiB, double totalKiB) override;
    void onStartUncompress() override;
    void onSuccess() override;

    // Removes a folder and everything below it. The update itself never
    // calls it on the installed folders: the asset manager swaps them.
    static bool deleteDir(const std::string& path);
    void onUncompressTick();
    void do_enterScene(zvengine::EngineObject* sender);
    static bool init_GameInfo();
    void Release();

    int GetUpdateState() const { return m_nUpdateState; }
    int GetNewLibraryVersion() const { return m_nNewSoVersion; }
    zvengine::Text* GetInfoText() const { return m_pInfoText; }
    zvengine::Sprite* GetBar() const { return m_pBar; }

    static inline zvengine::AssetManager* s_assetManager = nullptr;
    // Drops the asset manager (tests, the process end).
    static void ReleaseAssetManager();

private:
    void AddCells(int count, const char* frame, int firstIndex);
    void ShowRetry(bool versionCheck);

    zvengine::Text* m_pInfoText = nullptr;
    zvengine::Text* m_pVersionText = nullptr;
    zvengine::Widget* m_pRoot = nullptr;
    zvengine::Sprite* m_pBar = nullptr;
    std::string m_szStoragePath;
    int m_nUpdateState = kCheckVersion;
    int m_nNewSoVersion = 0;
    // Hex SHA-256 the version file names for the library package, and
    // whether the downloaded package matched it.
    std::string m_szLibraryDigest;
    bool m_bLibraryVerified = false;
};

// The lower-case hex SHA-256 of a file; empty when it cannot be read.
std::string ZVFileSha256Hex(const std::string& path);
