/*
 * Runs a small HTTP server on the loopback address inside the test process, with TLS under a
 * throwaway authority if asked. One thread accepts, and each connection gets its own thread, which
 * answers a single request and closes. The test thread changes files and per-path switches under
 * m_Mutex; a connection copies its switches under the same lock before answering, so a change
 * affects later requests only. stop() raises a flag, wakes the acceptor through a pipe and joins
 * the threads before the descriptors are closed.
 */
#include "support/zv_http_peer.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zvtest {

namespace {

// Limits each single wait for the client, not the request as a whole.
constexpr int kIoWaitMs = 5000;

// The context carries both certificates because "hash" and "keyid" are computed from them.
// X509_add_ext stores a copy, so the extension is freed whether or not adding it worked.
bool AddExt(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Without an issuer the certificate signs itself with its own key. The caller owns the result,
// which is null when an extension or the signature fails.
X509* MakeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, long serial, bool ca)
{
    X509* cert = X509_new();
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Starts an hour in the past, so a slightly slow clock does not make the certificate not yet
    // valid; it ends a day ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    // Has to come before the extensions, since the "hash" key identifier is computed from this
    // public key.
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* signer = issuer ? issuer : cert;
    // For a self-signed certificate this copies its own subject, so the name must already be set.
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    bool ok = true;
    if (ca) {
        ok = AddExt(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExt(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
             AddExt(cert, signer, NID_subject_key_identifier, "hash");
    } else {
        // The address is listed as an IP because clients compare it with the host in url().
        // "keyid" copies the key identifier that the authority received in the branch above.
        ok = AddExt(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExt(cert, signer, NID_subject_alt_name, "IP:127.0.0.1") &&
             AddExt(cert, signer, NID_ext_key_usage, "serverAuth") &&
             AddExt(cert, signer, NID_authority_key_identifier, "keyid");
    }
    // Signing comes last because the signature covers every field and extension set before it.
    if (!ok || X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) == 0) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

std::string Lower(std::string s)
{
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// The server's TLS context with its generated key and certificate.
struct LocalHttpServer::Tls {
    SSL_CTX* ctx = nullptr;
    ~Tls()
    {
        if (ctx)
            SSL_CTX_free(ctx);
    }

    // Creates the authority and a server certificate signed by it. Only the authority's
    // certificate is written to caPath, for clients to trust; its key is dropped when this
    // returns.
    bool Make(const std::string& caPath)
    {
        EVP_PKEY* caKey = EVP_EC_gen("P-256");
        EVP_PKEY* key = EVP_EC_gen("P-256");
        // The serials 1 and 2 differ because both certificates carry the same issuer name, and an
        // issuer's serials must be unique.
        X509* ca = caKey ? MakeCert(caKey, "zuva test authority", nullptr, nullptr, 1, true) : nullptr;
        X509* cert = (ca && key) ? MakeCert(key, "127.0.0.1", ca, caKey, 2, false) : nullptr;
        bool ok = cert != nullptr;
        if (ok) {
            FILE* f = std::fopen(caPath.c_str(), "wb");
            ok = f && PEM_write_X509(f, ca) == 1;
            if (f)
                std::fclose(f);
        }
        if (ok) {
            ctx = SSL_CTX_new(TLS_server_method());
            ok = ctx && SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
        }
        // The context holds its own references to the certificate and key, so these are released
        // on success too. The free functions accept null, so every failure takes this same way
        // out.
        X509_free(cert);
        X509_free(ca);
        EVP_PKEY_free(key);
        EVP_PKEY_free(caKey);
        return ok;
    }
};

LocalHttpServer::LocalHttpServer(bool tls) : m_Dir(std::make_unique<TempDir>())
{
    if (tls) {
        // OpenSSL writes to the socket without MSG_NOSIGNAL; a client that
        // refuses the certificate hangs up mid-handshake.
        std::signal(SIGPIPE, SIG_IGN);
        m_Tls = std::make_unique<Tls>();
        m_CaFile = m_Dir->file("test-ca.pem");
        if (!m_Tls->Make(m_CaFile)) {
            ADD_FAILURE() << "cannot make the test certificates";
            return;
        }
    }
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    // The port stays 0, so the system picks a free one and several servers can run side by side;
    // getsockname then reports which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    // The pipe is made last in the chain, so on failure the socket is the only descriptor left to
    // close.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(fd, 128) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::pipe2(m_WakePipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot listen on 127.0.0.1";
        if (fd >= 0)
            ::close(fd);
        return;
    }
    m_ListenFd = fd;
    m_Port = ntohs(addr.sin_port);
    // Started only after the socket and pipe are in place, since AcceptLoop polls both.
    m_Acceptor = std::thread([this] { AcceptLoop(); });
}

LocalHttpServer::~LocalHttpServer()
{
    stop();
}

std::string LocalHttpServer::url(const std::string& path) const
{
    return std::string(m_Tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

void LocalHttpServer::serveFolder(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Folder = dir;
}

void LocalHttpServer::setFile(const std::string& path, std::string bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A file set here replaces an earlier one and takes precedence over the same path in the
    // served folder.
    m_Files[path] = std::move(bytes);
}

void LocalHttpServer::setMissing(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Creates the path's entry if needed and leaves its other switches alone, so a delay and a
    // missing file can be combined. Give the path without a query, because Serve cuts that off
    // before looking here.
    m_Switches[path].missing = true;
}

void LocalHttpServer::setStatus(const std::string& path, int status)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // 0 means no override.
    m_Switches[path].status = status;
}

void LocalHttpServer::setDelay(const std::string& path, int ms)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Switches[path].delayMs = ms;
}

void LocalHttpServer::setTruncated(const std::string& path, size_t sendBytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A flag of its own is needed because 0 is a valid length: the header goes out and no body
    // follows.
    m_Switches[path].truncated = true;
    m_Switches[path].truncateAt = sendBytes;
}

void LocalHttpServer::setPaced(const std::string& path, size_t chunkBytes, int pauseMs)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Switches[path].chunk = chunkBytes;
    m_Switches[path].pauseMs = pauseMs;
}

void LocalHttpServer::clearSwitches()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Switches.clear();
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Returns a copy, so the caller can walk through it while connections keep adding requests.
    return m_Requests;
}

size_t LocalHttpServer::requestCount(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t n = 0;
    // Compares the target as it was sent, query included: "/a?x=1" does not count for "/a",
    // although both get the same file and switches.
    for (const Request& r : m_Requests)
        n += r.path == path;
    return n;
}

void LocalHttpServer::stop()
{
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (m_ListenFd < 0)
        return;
    m_bStop = true;
    char b = 1;
    // Ends the acceptor's poll at once; otherwise it could take up to a second to notice the flag.
    [[maybe_unused]] ssize_t w = ::write(m_WakePipe[1], &b, 1);
    if (m_Acceptor.joinable())
        m_Acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The threads are taken out under the lock but joined outside it, because Serve locks
        // m_Mutex too and joining while holding it would deadlock. The acceptor is already gone,
        // so no thread can be added afterwards.
        connections.swap(m_Connections);
    }
    for (std::thread& t : connections)
        t.join();
    ::close(m_ListenFd);
    ::close(m_WakePipe[0]);
    ::close(m_WakePipe[1]);
    m_ListenFd = -1;
}

// Waits in steps of 5 ms so that stop() is not held up by a long delay. False means the server is
// stopping; with 0 ms it only checks the flag.
bool LocalHttpServer::Sleep(int ms) const
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (m_bStop)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !m_bStop;
}

void LocalHttpServer::AcceptLoop()
{
    while (!m_bStop) {
        pollfd fds[2] = {{m_ListenFd, POLLIN, 0}, {m_WakePipe[0], POLLIN, 0}};
        if (::poll(fds, 2, 1000) <= 0)
            continue;
        if (fds[1].revents)
            break;
        int fd = ::accept4(m_ListenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Finished threads stay in the list until stop() joins them.
        m_Connections.emplace_back([this, fd] { Serve(fd); });
    }
}

bool LocalHttpServer::Lookup(const std::string& path, std::string& body) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto it = m_Files.find(path);
    if (it != m_Files.end()) {
        body = it->second;
        return true;
    }
    // Two dots anywhere in the path count as not found, even inside a name such as "/a..b".
    if (m_Folder.empty() || path.empty() || path[0] != '/' || path.find("..") != std::string::npos)
        return false;
    std::ifstream in(m_Folder + path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    body = ss.str();
    return true;
}

void LocalHttpServer::Serve(int fd)
{
    SSL* ssl = nullptr;
    auto waitFor = [&](short events) {
        pollfd p{fd, events, 0};
        return ::poll(&p, 1, kIoWaitMs) > 0;
    };
    // Returns the number of bytes read, or -1 on end, error or time-out. Under TLS it reads before
    // it polls, because OpenSSL may already hold decrypted bytes that a poll of the socket would
    // not show.
    auto readSome = [&](char* buf, int len) -> int {
        for (;;) {
            if (!ssl) {
                if (!waitFor(POLLIN))
                    return -1;
                ssize_t n = ::recv(fd, buf, size_t(len), 0);
                return n > 0 ? int(n) : -1;
            }
            int n = SSL_read(ssl, buf, len);
            if (n > 0)
                return n;
            int err = SSL_get_error(ssl, n);
            if (err != SSL_ERROR_WANT_READ || !waitFor(POLLIN))
                return -1;
        }
    };
    auto writeAll = [&](const char* data, size_t len) {
        // A send may take only part of the data, so this advances by what was accepted. Pieces of
        // at most 65536 bytes keep the length within int.
        while (len > 0) {
            int chunk = int(std::min<size_t>(len, 1 << 16));
            int n;
            if (ssl)
                n = SSL_write(ssl, data, chunk);
            else
                n = int(::send(fd, data, size_t(chunk), MSG_NOSIGNAL));
            if (n <= 0)
                return false;
            data += n;
            len -= size_t(n);
        }
        return true;
    };

    if (m_Tls) {
        ssl = SSL_new(m_Tls->ctx);
        SSL_set_fd(ssl, fd);
        // Blocking handshake, bounded by a receive time-out on the socket.
        timeval tv{kIoWaitMs / 1000, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
        if (SSL_accept(ssl) != 1) {
            SSL_free(ssl);
            ::close(fd);
            return;
        }
    }

    std::string in;
    char buf[4096];
    size_t headerEnd;
    while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
        int n = readSome(buf, sizeof(buf));
        // The size is checked before appending, so the buffer can pass 65536 by at most one read.
        if (n <= 0 || in.size() > 65536) {
            if (ssl)
                SSL_free(ssl);
            ::close(fd);
            return;
        }
        in.append(buf, size_t(n));
    }
    Request req;
    std::istringstream head(in.substr(0, headerEnd));
    std::string line;
    std::getline(head, line);
    std::istringstream first(line);
    // "GET /a?x=1 HTTP/1.1" gives the method "GET" and the path "/a?x=1".
    first >> req.method >> req.path;
    size_t contentLength = 0;
    while (std::getline(head, line)) {
        std::string l = Lower(line);
        // Header names ignore case, hence the lowered copy. 15 is the length of "content-length:",
        // and strtoull skips the space after it and stops at the carriage return.
        if (l.rfind("content-length:", 0) == 0)
            contentLength = size_t(std::strtoull(l.c_str() + 15, nullptr, 10));
    }
    // The reads above may have run past the blank line, so the body starts with whatever they
    // already picked up.
    req.body = in.substr(headerEnd + 4);
    while (req.body.size() < contentLength) {
        int n = readSome(buf, sizeof(buf));
        if (n <= 0)
            break;
        req.body.append(buf, size_t(n));
    }
    std::string path = req.path.substr(0, req.path.find('?'));

    Switches sw;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Recorded before the delay, so a test can see a request that is still waiting for its
        // answer.
        m_Requests.push_back(req);
        auto it = m_Switches.find(path);
        if (it != m_Switches.end())
            sw = it->second;
    }

    // When the server stops during the delay, the connection closes without any answer.
    if (Sleep(sw.delayMs)) {
        std::string body;
        int status = 200;
        if (sw.missing || !Lookup(path, body))
            status = 404;
        // An explicit status beats both the file and the missing switch. Setting 200 on a path
        // that has no file gives a 200 with an empty body.
        if (sw.status)
            status = sw.status;
        if (status != 200)
            body = std::to_string(status) + " " + Reason(status) + "\n";
        std::string header = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                             "\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        // The header still announces the full size: a body of 1000 bytes truncated at 300 says
        // 1000 and sends 300, so the client sees the transfer break off.
        size_t send = sw.truncated ? std::min(sw.truncateAt, body.size()) : body.size();
        bool ok = writeAll(header.data(), header.size());
        size_t chunk = sw.chunk ? sw.chunk : send;
        // Ten bytes in chunks of 4 go out as 4, 4 and 2 with two pauses, none after the last. When
        // send is 0 the loop never starts, so a step of 0 cannot make it spin.
        for (size_t at = 0; ok && at < send; at += chunk) {
            ok = writeAll(body.data() + at, std::min(chunk, send - at));
            if (ok && sw.pauseMs && at + chunk < send)
                ok = Sleep(sw.pauseMs);
        }
    }
    if (ssl) {
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::close(fd);
}

} // namespace zvtest
