/*
 * Fetches a package over HTTP, unpacks it on a worker thread and puts the storage folder first in
 * the search paths. checkUpdate reads the version file and goes on only when its text differs from
 * the stored version, while doUpdate skips that step; both meet in StartDownload, from where
 * callbacks lead through OnDownloaded to OnUnpacked. m_bBusy is set at the start and cleared at
 * every end, so one update runs at a time. Callbacks hold a weak reference to m_Alive and leave
 * the manager alone once it is gone.
 */
#include "engine/net/AssetManager.h"

#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainQueue.h"
#include "engine/platform/UserDefaults.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>

namespace zvengine {

namespace {

// File names are appended directly to the result. An empty path stays empty, since a slash would
// turn it into the root folder.
std::string WithSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path;
}

// Cuts white space at both ends only: " 1.2\r\n" has b = 1 and e = 3, which gives the three
// characters "1.2". Bytes that are all white space give an empty string.
std::string Trim(const std::vector<uint8_t>& bytes)
{
    std::string text(bytes.begin(), bytes.end());
    const char* ws = " \t\r\n";
    size_t b = text.find_first_not_of(ws);
    if (b == std::string::npos)
        return {};
    size_t e = text.find_last_not_of(ws);
    return text.substr(b, e - b + 1);
}

} // namespace

AssetManager::AssetManager(const std::string& packageUrl, const std::string& versionFileUrl,
                           const std::string& storagePath)
    : AssetManager(packageUrl, versionFileUrl, storagePath, Services{nullptr, nullptr, nullptr, nullptr})
{
}

AssetManager::AssetManager(const std::string& packageUrl, const std::string& versionFileUrl,
                           const std::string& storagePath, Services services)
    : m_PackageUrl(packageUrl), m_VersionFileUrl(versionFileUrl), m_StoragePath(WithSlash(storagePath)),
      m_Services(services)
{
    if (!m_Services.http)
        m_Services.http = HttpClient::Instance();
    if (!m_Services.queue)
        m_Services.queue = MainQueue::Instance();
    if (!m_Services.files)
        m_Services.files = FileUtils::Instance();
    if (!m_Services.defaults)
        m_Services.defaults = UserDefaults::Instance();
}

AssetManager::~AssetManager()
{
    // The reset comes before the join, so a completion the worker posts meanwhile finds the
    // manager expired. The join is needed because the worker writes m_UnpackPercent, a member.
    m_Alive.reset();
    if (m_Unpacker.joinable())
        m_Unpacker.join();
}

std::string AssetManager::downloadPath() const
{
    return m_StoragePath + ".zvdownload-" + PackageFile();
}

// Drops the query and fragment, then keeps what follows the last slash: "a/pkg.zip?v=2" gives
// "pkg.zip", and "a/" gives "package". The name is part of the version key, so a change here would
// lose track of versions already stored.
std::string AssetManager::PackageFile() const
{
    std::string path = m_PackageUrl.substr(0, m_PackageUrl.find_first_of("?#"));
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? "package" : name;
}

std::string AssetManager::keyOfVersion() const
{
    return "zv.assets.version." + PackageFile();
}

std::string AssetManager::getVersion() const
{
    return m_Services.defaults->getStringForKey(keyOfVersion());
}

bool AssetManager::checkUpdate()
{
    if (m_VersionFileUrl.empty() || m_bBusy)
        return false;
    m_bBusy = true;
    auto req = HttpRequest::Create(m_VersionFileUrl, "assets.version");
    req->setConnectTimeout(m_ConnectTimeout);
    req->setStallTimeout(kStallSeconds);
    std::weak_ptr<Alive> alive = m_Alive;
    req->setCallback([this, alive](HttpClient*, HttpResponse* response) {
        if (!alive.expired())
            OnVersionFile(response);
    });
    m_Services.http->send(std::move(req));
    return true;
}

void AssetManager::OnVersionFile(HttpResponse* response)
{
    if (!response || !response->succeeded()) {
        // The flag is cleared before the delegate is told, so onError may start another update at
        // once.
        m_bBusy = false;
        ReportError(AssetManagerDelegate::kNetwork);
        return;
    }
    // Version files are written by hand; a line break after the text is
    // not a new version.
    std::string version = Trim(response->data());
    // An empty version file equals the empty version of a manager with nothing installed, so that
    // case also ends as no new version.
    if (version == getVersion()) {
        m_bBusy = false;
        PutStorageFirst();
        ReportError(AssetManagerDelegate::kNoNewVersion);
        return;
    }
    // Only remembered for now; OnUnpacked stores it once the files are in place, so a failed
    // update is tried again at the next check.
    m_NewVersion = version;
    m_bHasNewVersion = true;
    StartDownload();
}

void AssetManager::doUpdate()
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    // Forgets a version left by an earlier check that failed, which OnUnpacked would otherwise
    // store for this package.
    m_bHasNewVersion = false;
    m_NewVersion.clear();
    StartDownload();
}

void AssetManager::StartDownload()
{
    std::error_code ec;
    std::filesystem::create_directories(m_StoragePath, ec);
    std::string file = downloadPath();
    // Creating the file here finds a folder that cannot be written before onStartDownLoad is
    // called. The HTTP client opens the same path again for the transfer.
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        m_bBusy = false;
        ReportError(AssetManagerDelegate::kCreateFile);
        return;
    }
    std::fclose(f);
    if (m_pDelegate)
        m_pDelegate->onStartDownLoad();

    auto req = HttpRequest::Create(m_PackageUrl, "assets.package");
    req->setOutputFile(file);
    req->setConnectTimeout(m_ConnectTimeout);
    // A negative value overrides the client's default and means no limit on the whole transfer, so
    // a large package may take its time; the stall timeout ends a dead one.
    req->setTimeout(-1);
    req->setStallTimeout(kStallSeconds);
    std::weak_ptr<Alive> alive = m_Alive;
    req->setProgressCallback([this, alive](int64_t received, int64_t total) {
        // The total is 0 while the length is unknown, and the division below needs it positive.
        // With 512 of 2048 bytes the delegate gets 25 percent, 0.5 and 2 KiB.
        if (alive.expired() || !m_pDelegate || total <= 0)
            return;
        int percent = int(std::clamp<int64_t>(received * 100 / total, 0, 100));
        m_pDelegate->onProgress(percent, double(received) / 1024.0, double(total) / 1024.0);
    });
    req->setCallback([this, alive](HttpClient*, HttpResponse* response) {
        if (!alive.expired())
            OnDownloaded(response);
        else
            std::remove(response->request()->outputFile().c_str());
    });
    m_Services.http->send(std::move(req));
}

void AssetManager::OnDownloaded(HttpResponse* response)
{
    const std::string file = response->request()->outputFile();
    if (!response->succeeded()) {
        std::remove(file.c_str());
        m_bBusy = false;
        ReportError(response->outputFailed() ? AssetManagerDelegate::kCreateFile : AssetManagerDelegate::kNetwork);
        return;
    }
    if (m_pDelegate) {
        // The last coalesced progress may have been short of the end.
        double kib = double(response->bytesReceived()) / 1024.0;
        m_pDelegate->onProgress(100, kib, kib);
        m_pDelegate->onStartUncompress();
    }
    // Assigning to a std::thread that is still joinable ends the program.
    if (m_Unpacker.joinable())
        m_Unpacker.join();
    m_UnpackPercent = 0;
    std::weak_ptr<Alive> alive = m_Alive;
    MainQueue* queue = m_Services.queue;
    std::string storage = m_StoragePath;
    const uint64_t limit = m_UnpackLimit;
    // Everything but the atomic percentage is captured by value, so the worker reads no member
    // that the main thread may change.
    m_Unpacker = std::thread([this, alive, queue, file, storage, limit] {
        std::string error;
        bool ok = UnpackPackage(file, storage, &m_UnpackPercent, &error, limit);
        // Removed before the result is posted, so the package is gone by the time the delegate
        // hears of success or failure.
        std::remove(file.c_str());
        if (!ok)
            std::fprintf(stderr, "assets: cannot unpack %s: %s\n", file.c_str(), error.c_str());
        queue->post([this, alive, ok] {
            if (!alive.expired())
                OnUnpacked(ok);
        });
    });
}

void AssetManager::OnUnpacked(bool ok)
{
    // The worker posts this call as its last step, so the wait is short.
    if (m_Unpacker.joinable())
        m_Unpacker.join();
    m_bBusy = false;
    if (!ok) {
        ReportError(AssetManagerDelegate::kUncompress);
        return;
    }
    if (m_bHasNewVersion)
        m_Services.defaults->setStringForKey(keyOfVersion(), m_NewVersion);
    PutStorageFirst();
    if (m_pDelegate)
        m_pDelegate->onSuccess();
}

void AssetManager::PutStorageFirst()
{
    std::vector<std::string> paths = m_Services.files->getSearchPaths();
    // The folder may be listed with or without its slash, as "data/" or "data"; both are removed
    // so that it appears once, at the front.
    std::string bare = m_StoragePath.substr(0, m_StoragePath.size() - 1);
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [&](const std::string& p) { return p == m_StoragePath || p == bare; }),
                paths.end());
    paths.insert(paths.begin(), m_StoragePath);
    m_Services.files->setSearchPaths(paths);
}

void AssetManager::ReportError(int code)
{
    if (m_pDelegate)
        m_pDelegate->onError(code);
}

} // namespace zvengine
