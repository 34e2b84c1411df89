#pragma once

// A local HTTP or HTTPS server on 127.0.0.1 with an ephemeral port, started
// and stopped by the test that owns it. It serves files from a folder or
// from memory, with switches per path for the failures a client must handle:
// a missing file, any status (404), a slow answer, a truncated body, and a
// paced body (so a download reports progress in several steps). HTTPS uses a
// certificate for 127.0.0.1 signed by a throw-away test authority made at
// start; caFile() is that authority for the client.

#include "support/zv_test_support.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zvtest {

class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string body;
    };

    explicit LocalHttpServer(bool tls = false);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool running() const { return m_ListenFd >= 0; }
    uint16_t port() const { return m_Port; }
    // "http://127.0.0.1:<port>" + path (https when tls).
    std::string url(const std::string& path) const;
    const std::string& caFile() const { return m_CaFile; }

    // Files under dir answer paths relative to it; files set in memory win.
    void serveFolder(const std::string& dir);
    void setFile(const std::string& path, std::string bytes);

    // Switches by request path ("/main.zip").
    void setMissing(const std::string& path);
    void setStatus(const std::string& path, int status);
    void setDelay(const std::string& path, int ms);
    // Announces the whole length but sends only sendBytes, then closes.
    void setTruncated(const std::string& path, size_t sendBytes);
    // Sends the body in chunks of chunkBytes with pauseMs between them.
    void setPaced(const std::string& path, size_t chunkBytes, int pauseMs);
    void clearSwitches();

    std::vector<Request> requests() const;
    size_t requestCount(const std::string& path) const;

    // Stops accepting, ends answers under way and waits for them.
    void stop();

private:
    struct Switches {
        bool missing = false;
        int status = 0;
        int delayMs = 0;
        bool truncated = false;
        size_t truncateAt = 0;
        size_t chunk = 0;
        int pauseMs = 0;
    };
    struct Tls;

    void AcceptLoop();
    void Serve(int fd);
    bool Lookup(const std::string& path, std::string& body) const;
    bool Sleep(int ms) const;

    std::unique_ptr<TempDir> m_Dir;
    std::unique_ptr<Tls> m_Tls;
    std::string m_CaFile;
    int m_ListenFd = -1;
    int m_WakePipe[2] = {-1, -1};
    uint16_t m_Port = 0;
    std::atomic<bool> m_bStop{false};

    mutable std::mutex m_Mutex;
    std::string m_Folder;
    std::map<std::string, std::string> m_Files;
    std::map<std::string, Switches> m_Switches;
    std::vector<Request> m_Requests;
    std::vector<std::thread> m_Connections;
    std::thread m_Acceptor;
};

} // namespace zvtest
