#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace zvengine {

class FileUtils;
class HttpClient;
class HttpResponse;
class MainQueue;
class UserDefaults;

// What the asset manager tells its user, always on the main thread and in
// this order: onStartDownLoad, onProgress (percent rising), onStartUncompress,
// onSuccess; or onError at the step that failed.
class AssetManagerDelegate {
public:
    enum ErrorCode : int { kCreateFile = 0, kNetwork = 1, kNoNewVersion = 2, kUncompress = 3 };

    virtual ~AssetManagerDelegate() = default;
    virtual void onError(int code) = 0;
    virtual void onStartDownLoad() = 0;
    virtual void onProgress(int percent, double downloadedKiB, double totalKiB) = 0;
    virtual void onStartUncompress() = 0;
    virtual void onSuccess() = 0;
};

// Downloads a zip package into a storage folder and unpacks it there.
// Downloaded packages are untrusted: every entry must stay inside the
// storage folder, and the package is unpacked into a temporary folder whose
// top-level entries replace the old ones only when the whole package
// unpacked; a failure leaves the old files as they were. The installed
// version is kept in the user defaults under keyOfVersion().
class AssetManager {
public:
    // The services it works through; null members take the process-wide ones.
    struct Services {
        HttpClient* http = nullptr;
        MainQueue* queue = nullptr;
        FileUtils* files = nullptr;
        UserDefaults* defaults = nullptr;
    };

    // versionFileUrl may be empty (no version check).
    AssetManager(const std::string& packageUrl, const std::string& versionFileUrl, const std::string& storagePath);
    AssetManager(const std::string& packageUrl, const std::string& versionFileUrl, const std::string& storagePath,
                 Services services);
    // Waits for an unpack under way; completions still queued are dropped.
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    void setDelegate(AssetManagerDelegate* delegate) { m_pDelegate = delegate; }
    // Seconds to wait for a connection (the transfer itself may take longer;
    // it fails when no byte arrives for kStallSeconds).
    void setConnectionTimeout(unsigned seconds) { m_ConnectTimeout = seconds; }
    // The most bytes a package may unpack to; 0 (the default) takes
    // DefaultUnpackLimit of the storage folder when the unpack starts.
    void setUnpackLimit(uint64_t bytes) { m_UnpackLimit = bytes; }
    uint64_t unpackLimit() const { return m_UnpackLimit; }

    // Fetches the version file. False when there is none or an update is
    // under way. The same version as stored reports onError(2) (and puts the
    // storage folder first in the search paths); another version is
    // downloaded and unpacked as doUpdate does, and stored on success.
    bool checkUpdate();
    // Downloads and unpacks the package without comparing versions.
    void doUpdate();

    // The installed version (empty when none) and its user-default key.
    std::string getVersion() const;
    std::string keyOfVersion() const;

    // Unpack progress 0..100, readable from any thread.
    int unpackPercent() const { return m_UnpackPercent.load(); }
    bool busy() const { return m_bBusy; }

    const std::string& storagePath() const { return m_StoragePath; }
    const std::string& packageUrl() const { return m_PackageUrl; }
    // Where the package is downloaded to. It is there from onStartUncompress
    // until the unpack ends; a package removed in onStartUncompress (one
    // that failed a check of its own) fails the unpack with onError(3).
    std::string downloadPath() const;

    static constexpr double kStallSeconds = 30.0;

private:
    struct Alive {};

    void OnVersionFile(HttpResponse* response);
    void StartDownload();
    void OnDownloaded(HttpResponse* response);
    void OnUnpacked(bool ok);
    void PutStorageFirst();
    void ReportError(int code);
    std::string PackageFile() const;

    std::string m_PackageUrl;
    std::string m_VersionFileUrl;
    std::string m_StoragePath;
    Services m_Services;
    AssetManagerDelegate* m_pDelegate = nullptr;
    unsigned m_ConnectTimeout = 0;
    uint64_t m_UnpackLimit = 0;
    bool m_bBusy = false;
    std::string m_NewVersion;
    bool m_bHasNewVersion = false;
    std::atomic<int> m_UnpackPercent{0};
    std::thread m_Unpacker;
    std::shared_ptr<Alive> m_Alive = std::make_shared<Alive>();
};

// The most a package may unpack to, and the free space left beside it.
constexpr uint64_t kUnpackMaxBytes = uint64_t(1) << 30;
constexpr uint64_t kUnpackFreeMargin = uint64_t(64) << 20;

// The free space of folder (or of its nearest existing parent) less
// kUnpackFreeMargin, at most kUnpackMaxBytes (which it is when the free
// space cannot be told).
uint64_t DefaultUnpackLimit(const std::string& folder);

// Unpacks the zip file at zipPath into storage, all or nothing: entries go to
// a temporary folder inside storage first (a name that leaves the folder, an
// absolute name or a damaged archive refuses the whole package), then each
// top-level entry replaces the one of the same name. percent goes 0..100.
// The declared sizes of all entries together must stay within limit bytes
// (0 takes DefaultUnpackLimit(storage)) before anything is written, and an
// entry is cut off, failing the package, at the first byte past its declared
// size. Staging folders left by an unpack that was killed are removed first.
// Returns false, with the installed entries unchanged, on any failure.
bool UnpackPackage(const std::string& zipPath, const std::string& storage, std::atomic<int>* percent,
                   std::string* error = nullptr, uint64_t limit = 0);

// True when an entry name stays below the folder it is unpacked into.
bool IsSafeEntryName(const std::string& name);

} // namespace zvengine
