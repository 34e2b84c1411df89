/*
 * Brings the game up to date and then enters it. The text of the version file picks one of two
 * downloads, library or resources, and both run through one shared AssetManager that reports back
 * through the delegate methods. m_nUpdateState records which download is under way and must be set
 * before it starts, because the progress, unpack and success callbacks choose their action by it.
 * A ticker started at unpacking polls that state and, once the resources are done, calls
 * do_enterScene. A start without a server, or with nothing newer, gets there through
 * onError(kNoNewVersion).
 */
#include "app/UpdateLayerScene.h"

#include "app/LoginMainScene.h"
#include "app/ZVDeviceSDKCom.h"
#include "app/ZVGameInfo.h"
#include "app/ZVShellLinks.h"
#include "app/zv_node_ref.h"
#include "app/zv_texts.h"
#include "engine/core/ActionKinds.h"
#include "engine/core/ComposedActions.h"
#include "engine/core/Director.h"
#include "engine/core/InstantActions.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "engine/render/Sprite.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "foundation/zv_screen.h"
#include "player/PlayerDataBase.h"

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

using namespace zvengine;

namespace {

// These belong to no single scene, so the program can set them before one is created. The client
// and the hook are optional: a null s_http selects the engine's client and an empty s_loaded is
// skipped.
std::string s_versionBase;
std::string s_packageBase;
HttpClient* s_http = nullptr;
std::function<void()> s_loaded;

// The arguments go to snprintf as they are, so strings must be passed as c_str() and types must
// match the format. Results longer than 255 characters are cut.
std::string Format(const char* fmt, auto... args)
{
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

} // namespace

// Hashes in blocks of 64 KiB, so a large package is not held in memory whole. A failed open or
// digest step gives an empty string, which callers must test for before comparing.
std::string ZVFileSha256Hex(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) {
        // EVP_MD_CTX_free accepts null, so this one branch serves both a failed allocation and a
        // failed init.
        EVP_MD_CTX_free(ctx);
        return {};
    }
    std::vector<char> buf(64 * 1024);
    bool ok = true;
    while (in) {
        in.read(buf.data(), std::streamsize(buf.size()));
        // The final read usually comes up short and sets the stream's fail state, yet its bytes
        // are valid. gcount, not the stream state, therefore decides what is hashed.
        if (in.gcount() > 0 && EVP_DigestUpdate(ctx, buf.data(), size_t(in.gcount())) != 1)
            ok = false;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    if (EVP_DigestFinal_ex(ctx, digest, &len) != 1)
        ok = false;
    EVP_MD_CTX_free(ctx);
    if (!ok)
        return {};
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < len; ++i) {
        // High half first: the byte 0xA7 becomes "a7". A SHA-256 digest of 32 bytes gives 64
        // characters.
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

void UpdateLayerScene::SetUpdateServer(const std::string& versionBase, const std::string& packageBase)
{
    s_versionBase = versionBase;
    s_packageBase = packageBase;
}

const std::string& UpdateLayerScene::VersionBase()
{
    return s_versionBase;
}

const std::string& UpdateLayerScene::PackageBase()
{
    return s_packageBase;
}

void UpdateLayerScene::SetLoadedHook(std::function<void()> hook)
{
    s_loaded = std::move(hook);
}

void UpdateLayerScene::SetHttpClient(HttpClient* client)
{
    s_http = client;
}

void UpdateLayerScene::ReleaseAssetManager()
{
    delete s_assetManager;
    s_assetManager = nullptr;
}

UpdateLayerScene* UpdateLayerScene::create()
{
    return zvengine::create<UpdateLayerScene>();
}

UpdateLayerScene::~UpdateLayerScene()
{
    // The manager is static and can outlive this scene, so it must not keep a delegate pointer to
    // a destroyed object.
    if (s_assetManager)
        s_assetManager->setDelegate(nullptr);
    Release();
}

bool UpdateLayerScene::init()
{
    m_nUpdateState = kCheckVersion;
    if (!Scene::init()) {
        Director::Instance()->end();
        return false;
    }
    Director* director = Director::Instance();
    director->setClearColor({0, 0, 0, 0});
    Size visible = director->getVisibleSize();
    std::string file = LayoutPathForScreen(kLayout, visible);
    Widget* root = LoadLayout(file);
    if (!root)
        return false;
    root->setPosition(zv_screen_offset(visible.width, visible.height), 0);
    addChild(root);
    m_pRoot = root;
    // The scene holds its own reference to the root and, below, to the three nodes it updates.
    // Release() gives these references back.
    m_pRoot->retain();

    m_pVersionText = FindByPathAs<Text>(root, "//Txf_Version");
    m_pBar = FindByPathAs<Sprite>(root, "//loadding_bar1");
    m_pInfoText = FindByPathAs<Text>(root, "//Txf_UpdateInfo");
    // Later callbacks use the bar and the info text without null checks, so a layout lacking one
    // of them has to be refused here.
    if (!m_pVersionText || !m_pBar || !m_pInfoText) {
        std::fprintf(stderr, "error! %s lacks Txf_Version, loadding_bar1 or Txf_UpdateInfo\n", file.c_str());
        return false;
    }
    m_pVersionText->retain();
    m_pBar->retain();
    m_pInfoText->retain();
    m_pVersionText->setString(kClientVersion);
    m_pBar->setVisible(false);
    m_pInfoText->setString(ZVBaseText(1));
    return true;
}

void UpdateLayerScene::onEntryTransitionDone()
{
    Scene::onEntryTransitionDone();
    StartVersionCheck();
}

void UpdateLayerScene::StartVersionCheck()
{
    if (s_versionBase.empty()) {
        // No update server: the resources that came with the game are the
        // current ones.
        m_nUpdateState = kResLoading;
        m_szStoragePath = FileUtils::Instance()->getWritablePath();
        onError(kNoNewVersion);
        return;
    }
    auto request = HttpRequest::Create(s_versionBase + kVersionFile, kVersionTag);
    request->setCallback(&UpdateLayerScene::onHttpRequestCompleted);
    (s_http ? s_http : HttpClient::Instance())->send(std::move(request));
}

void UpdateLayerScene::onHttpRequestCompleted(HttpClient*, HttpResponse* response)
{
    // The request carries no scene pointer. The scene is looked up when the reply arrives, and the
    // cast gives null if another kind of scene is running by then.
    auto* scene = dynamic_cast<UpdateLayerScene*>(Director::Instance()->getRunningScene());
    if (!response || !response->request() || response->request()->tag() != kVersionTag)
        return;
    if (!response->succeeded()) {
        std::fprintf(stderr, "update: the version check failed (HTTP %ld): %s\n", response->statusCode(),
                     response->errorText().c_str());
        if (scene)
            scene->ShowRetry(true);
        return;
    }
    std::string text(response->data().begin(), response->data().end());
    std::printf("HTTP Code: %ld, response = %s\n", response->statusCode(), text.c_str());
    if (scene)
        scene->OnVersionText(text);
}

void UpdateLayerScene::OnVersionText(const std::string& text)
{
    std::vector<std::string> lines;
    LoadFormatStr(lines, text, "\r\n");
    if (lines.size() < 4)
        return;
    std::printf("%s\n", lines[0].c_str());
    const int server = GetVersionInt(lines[0]);
    const int client = GetVersionInt(kClientVersion);
    PlayerDataBase* store = PlayerDataBase::CreateSingleInstance();
    // Stored before the check on the running scene, so the result is recorded even when this scene
    // is no longer the one on show.
    store->m_version_checked = 1;
    store->m_bank_mode = 0;
    if (Director::Instance()->getRunningScene() != this)
        return;
    if (client < server) {
        m_nNewSoVersion = server;
        m_szLibraryDigest = lines[1];
        doCheckDownLoadSo();
    } else {
        doCheckDownLoadRes();
    }
}

// Only one manager exists at a time: the previous one is deleted before the new one is made. The
// returned pointer stays owned by s_assetManager, so callers must not delete it or keep it across
// another call.
AssetManager* UpdateLayerScene::initAssetManager(AssetManagerDelegate* delegate, const std::string& storagePath,
                                                 const std::string& packageUrl, const std::string& versionFileUrl)
{
    ReleaseAssetManager();
    s_assetManager = new AssetManager(packageUrl, versionFileUrl, storagePath);
    s_assetManager->setDelegate(delegate);
    s_assetManager->setConnectionTimeout(kConnectTimeout);
    return s_assetManager;
}

void UpdateLayerScene::doCheckDownLoadSo()
{
    m_nUpdateState = kLibraryLoading;
    m_bLibraryVerified = false;
    m_szStoragePath = FileUtils::Instance()->getWritablePath();
    // Goes straight to doUpdate() without checkUpdate(), because OnVersionText has already
    // compared the versions.
    initAssetManager(this, m_szStoragePath, s_packageBase + kLibraryPackage, "")->doUpdate();
}

// Takes one of two ways. Without a usable version file in the writable folder the manager asks the
// server. With one, its version is stored under the manager's key, the file is removed and the
// game is entered without asking, so the same file cannot skip the check at the next start.
void UpdateLayerScene::doCheckDownLoadRes()
{
    m_nUpdateState = kResLoading;
    m_szStoragePath = FileUtils::Instance()->getWritablePath();
    AssetManager* assets =
        initAssetManager(this, m_szStoragePath, s_packageBase + kResPackage, s_packageBase + kResVersionFile);
    // Only the copy that an earlier update left in the writable folder
    // counts; one in the app's own files would skip every later check.
    const std::string local = m_szStoragePath + kResVersionFile;
    std::vector<uint8_t> bytes;
    if (!std::filesystem::is_regular_file(local) || !FileUtils::Instance()->getContents(local, bytes) ||
        bytes.empty()) {
        assets->checkUpdate();
        return;
    }
    const int v = GetVersionInt(std::string(bytes.begin(), bytes.end()));
    // Splits the number into two-digit groups: 10036 gives 10036 / 10000 = 1, 100 % 100 = 0 and
    // 36, stored as "1.0.36".
    UserDefaults::Instance()->setStringForKey(assets->keyOfVersion(),
                                              Format("%d.%d.%d", v / 10000, (v / 100) % 100, v % 100));
    std::remove(local.c_str());
    onError(kNoNewVersion);
}

void UpdateLayerScene::onStartDownLoad()
{
    m_pBar->setVisible(true);
    // The number of children is the only record of how far the bar is filled, so a new download
    // has to start with none.
    m_pBar->removeAllChildren();
}

// Slots are 24 apart from x = 36, so slot 0 sits at 36 and slot 29 at 732. When the picture cannot
// be loaded an empty sprite takes its place, which keeps the child count in step with the
// progress.
void UpdateLayerScene::AddCells(int count, const char* frame, int firstIndex)
{
    for (int k = 0; k < count; ++k) {
        Sprite* cell = Sprite::create(frame);
        if (!cell)
            cell = Sprite::create();
        cell->setPosition(36.0f + 24.0f * float(firstIndex + k), 36.0f);
        m_pBar->addChild(cell);
    }
}

void UpdateLayerScene::onProgress(int percent, double downloadedKiB, double totalKiB)
{
    const char* frame = nullptr;
    if (m_nUpdateState == kResLoading) {
        m_pInfoText->setString(Format("%s %d%% (%.2fmb/%.2fmb)", ZVBaseText(2).c_str(), percent,
                                      downloadedKiB / 1024, totalKiB / 1024));
        frame = "loadding_grid1.png";
    } else if (m_nUpdateState == kLibraryLoading) {
        m_pInfoText->setString(Format("%s %d%% (%.2fmb/%.2fmb)", ZVBaseText(7).c_str(), percent,
                                      downloadedKiB / 1024, totalKiB / 1024));
        frame = "loadding_grid3.png";
    } else {
        m_pInfoText->setString("");
    }
    const int have = int(m_pBar->getChildrenCount());
    // Adds only the cells still lacking: at 50 percent the target is 15 of 30, so a bar holding 12
    // gets 3 more. A repeated or lower percentage adds nothing.
    const int add = percent * kBarCells / 100 - have;
    if (frame && add > 0)
        AddCells(add, frame, have);
}

void UpdateLayerScene::onStartUncompress()
{
    if (m_nUpdateState == kLibraryLoading && s_assetManager) {
        // The library runs as code on the phone: only the package the
        // version file names may reach the platform. Removing it here makes
        // the unpack fail, which reports code 3.
        const std::string package = s_assetManager->downloadPath();
        const std::string digest = ZVFileSha256Hex(package);
        // An empty digest means the package could not be hashed. Without the first test it would
        // match an empty m_szLibraryDigest. The comparison is exact, so the version file must give
        // the digest in lower-case hex.
        m_bLibraryVerified = !digest.empty() && digest == m_szLibraryDigest;
        if (!m_bLibraryVerified) {
            std::fprintf(stderr, "update: %s does not match the digest of %s; it is not installed\n",
                         kLibraryPackage, kVersionFile);
            std::remove(package.c_str());
        }
    }
    // The installed "main" (or "templibs") stays until the asset manager has
    // every entry of the new package in its staging folder and swaps it in;
    // a cut or damaged package leaves the game its old files.
    stopActionByTag(kTickerTag);
    Action* ticker = RepeatForeverAction::create(
        SequenceAction::create({DelayAction::create(kTickerSeconds), CallbackAction::create([this] {
                                    onUncompressTick();
                                })}));
    // The tag is how later code finds the ticker to stop it; the action repeats until then.
    ticker->setTag(kTickerTag);
    runAction(ticker);
}

// Only moves the state on. The ticker sees the change on its next tick and does the follow-up work
// there.
void UpdateLayerScene::onSuccess()
{
    std::fprintf(stderr, "download success.\n");
    if (m_nUpdateState == kResLoading)
        m_nUpdateState = kResDone;
    else if (m_nUpdateState == kLibraryLoading)
        m_nUpdateState = kLibraryDone;
}

// Besides the manager's reports this receives kNoNewVersion from the scene itself, which is no
// failure but the way into the game. ShowRetry(false) repeats the download that the current state
// names, not the version check.
void UpdateLayerScene::onError(int code)
{
    std::fprintf(stderr, "+++++++++++eeeeeeeeeeeeeeee--->%d\n", code);
    switch (code) {
    case kCreateFile:
        std::fprintf(stderr, "+++++++++++error : create file failure\n");
        ShowRetry(false);
        break;
    case kNetwork:
        std::fprintf(stderr, "+++++++++++error : no network\n");
        ShowRetry(false);
        break;
    case kUncompress:
        std::fprintf(stderr, "+++++++++++error : uncompress file error\n");
        stopActionByTag(kTickerTag);
        break;
    case kNoNewVersion:
        std::fprintf(stderr, "+++++++++++error : no new version\n");
        do_enterScene(this);
        break;
    default:
        break;
    }
}

void UpdateLayerScene::ShowRetry(bool versionCheck)
{
    ZVDialogBoxLink* dialog = ZVShell().clients.dialog;
    if (!dialog)
        return;
    // The dialog is a child of this scene, so it cannot outlive it; holding
    // a reference here would keep both alive for good.
    UpdateLayerScene* self = this;
    dialog->init_data_cpp11(
        ZVBaseText(kRetryText).c_str(),
        [self, versionCheck](void*) {
            // self is only compared until it proves to be the running scene; nothing is read
            // through it before that. The state is read when the button is pressed, not when the
            // dialog opens.
            if (Director::Instance()->getRunningScene() != self)
                return;
            if (versionCheck)
                self->StartVersionCheck();
            else if (self->m_nUpdateState == kLibraryLoading)
                self->doCheckDownLoadSo();
            else
                self->doCheckDownLoadRes();
        },
        1, 24, nullptr);
}

bool UpdateLayerScene::deleteDir(const std::string& path)
{
    std::error_code ec;
    // The error_code overload reports failure without throwing. A path that does not exist is no
    // error, so the result is then true.
    std::filesystem::remove_all(path, ec);
    return !ec;
}

void UpdateLayerScene::onUncompressTick()
{
    const int p = s_assetManager ? s_assetManager->unpackPercent() : 0;
    m_pInfoText->setString(Format("%s %d%%", ZVBaseText(3).c_str(), p));
    const int have = int(m_pBar->getChildrenCount());
    // Unpacking lays a second row of cells over the 30 from the download. At 50 percent the target
    // is 15 + 30 = 45 children; with 30 present, 15 are added, and have - kBarCells starts them
    // again at slot 0.
    const int add = p * kBarCells / 100 + kBarCells - have;
    if (add > 0)
        AddCells(add, "loadding_grid2.png", have - kBarCells);
    if (m_nUpdateState == kResDone) {
        // Stopped before do_enterScene, which releases the text and bar that each tick uses.
        stopActionByTag(kTickerTag);
        do_enterScene(this);
    } else if (m_nUpdateState == kLibraryDone) {
        m_pInfoText->setString("");
        m_pBar->setVisible(false);
        m_pBar->removeAllChildren();
        stopActionByTag(kTickerTag);
        // This path does not enter the game, since a new library needs a restart. With the ticker
        // stopped, the version is saved once.
        ZVDeviceSDKCom::saveApplicationSOVersion(m_nNewSoVersion);
    }
}

bool UpdateLayerScene::init_GameInfo()
{
    return ZVInitGameInfo();
}

void UpdateLayerScene::do_enterScene(EngineObject*)
{
    if (!init_GameInfo()) {
        std::fprintf(stderr, "+++++++++++do_enterScene if (!init_GameInfo())\n");
        ZVEndStartUpOnBadContent(ZVGameInfoFailure());
        return;
    }
    // Loading can return true and still leave a failure text, so the text is checked separately.
    if (!ZVGameInfoFailure().empty()) {
        ZVEndStartUpOnBadContent(ZVGameInfoFailure());
        return;
    }
    // The hook needs the loaded tables and has to run before the login scene is created, so it
    // belongs between the two.
    if (s_loaded)
        s_loaded();
    Release();
    std::fprintf(stderr, "+++++++++++do_enterScene replaceScene(LoginMainScene::create())\n");
    Director* director = Director::Instance();
    director->purgeCachedData();
    if (LoginMainScene* login = LoginMainScene::create())
        director->replaceScene(login);
    else
        ZVEndStartUpOnBadContent(LoginMainScene::LayoutPath());
}

// Runs in do_enterScene and again in the destructor, so it relies on ZVReleaseNode coping with
// members that were already released.
void UpdateLayerScene::Release()
{
    ZVReleaseNode(m_pInfoText);
    ZVReleaseNode(m_pVersionText);
    ZVReleaseNode(m_pRoot);
    ZVReleaseNode(m_pBar);
}
