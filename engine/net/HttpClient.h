#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zvengine {

class HttpClient;
class HttpResponse;
class MainQueue;

// The completion of a request. It always runs on the main thread, from the
// frame loop's drain of MainQueue; client is null when the client that sent
// the request is gone (its in-flight requests end as failures).
using HttpCallback = std::function<void(HttpClient* client, HttpResponse* response)>;
// Bytes of a successful (2xx) answer's body received so far and the
// announced total (0 while unknown); main thread, coalesced: a slow frame
// sees only the latest values.
using HttpProgressFn = std::function<void(int64_t received, int64_t total)>;

// One GET: URL, tag and user data for the completion, an optional body,
// time-outs, and where the body goes (memory, or a file for packages).
class HttpRequest {
public:
    static std::shared_ptr<HttpRequest> Create(const std::string& url = {}, const std::string& tag = {});

    void setUrl(const std::string& url) { m_Url = url; }
    const std::string& url() const { return m_Url; }
    void setTag(const std::string& tag) { m_Tag = tag; }
    const std::string& tag() const { return m_Tag; }
    // Not owned; the completion gets it back unchanged.
    void setUserData(void* data) { m_pUserData = data; }
    void* userData() const { return m_pUserData; }
    void setBody(const void* data, size_t len);
    const std::vector<uint8_t>& body() const { return m_Body; }
    void setCallback(HttpCallback cb) { m_Callback = std::move(cb); }
    const HttpCallback& callback() const { return m_Callback; }
    void setProgressCallback(HttpProgressFn fn) { m_Progress = std::move(fn); }
    const HttpProgressFn& progressCallback() const { return m_Progress; }

    // Seconds; 0 takes the client's default. A negative total time-out (or a
    // client default of 0) means none.
    void setConnectTimeout(double seconds) { m_ConnectTimeout = seconds; }
    double connectTimeout() const { return m_ConnectTimeout; }
    void setTimeout(double seconds) { m_Timeout = seconds; }
    double timeout() const { return m_Timeout; }
    // Fails the transfer when no byte arrives for this long (0: no check).
    // For long downloads, which a total time-out would cut off.
    void setStallTimeout(double seconds) { m_StallTimeout = seconds; }
    double stallTimeout() const { return m_StallTimeout; }

    // A body kept in memory longer than this fails the request ("response
    // body too large"); 0 takes the client's limit, and a larger value never
    // raises it.
    void setMaxBodyBytes(size_t bytes) { m_MaxBody = bytes; }
    size_t maxBodyBytes() const { return m_MaxBody; }

    // Streams the body into this file (created or truncated) instead of
    // memory; the response's data stays empty.
    void setOutputFile(const std::string& path) { m_OutputFile = path; }
    const std::string& outputFile() const { return m_OutputFile; }

private:
    std::string m_Url;
    std::string m_Tag;
    void* m_pUserData = nullptr;
    std::vector<uint8_t> m_Body;
    HttpCallback m_Callback;
    HttpProgressFn m_Progress;
    double m_ConnectTimeout = 0;
    double m_Timeout = 0;
    double m_StallTimeout = 0;
    size_t m_MaxBody = 0;
    std::string m_OutputFile;
};

class HttpResponse {
public:
    explicit HttpResponse(std::shared_ptr<HttpRequest> request) : m_Request(std::move(request)) {}

    HttpRequest* request() const { return m_Request.get(); }
    // The transfer completed with a 2xx status (and its file was written).
    bool succeeded() const { return m_bSucceeded; }
    // The HTTP status, 0 when no answer came.
    long statusCode() const { return m_Status; }
    const std::vector<uint8_t>& data() const { return m_Data; }
    const std::string& errorText() const { return m_Error; }
    // The output file could not be created or written.
    bool outputFailed() const { return m_bOutputFailed; }
    int64_t bytesReceived() const { return m_Received; }

private:
    friend class HttpClient;
    std::shared_ptr<HttpRequest> m_Request;
    bool m_bSucceeded = false;
    long m_Status = 0;
    std::vector<uint8_t> m_Data;
    std::string m_Error;
    bool m_bOutputFailed = false;
    int64_t m_Received = 0;
};

// HTTP and HTTPS GET on libcurl. Transfers run together on one worker
// thread; completions and progress go through MainQueue, the only hand-off
// back to the main thread. Only http and https URLs are fetched (also after
// a redirect), TLS peers are verified, and a body kept in memory is bounded.
class HttpClient {
public:
    static constexpr double kDefaultConnectTimeout = 10.0;
    static constexpr double kDefaultTimeout = 60.0;
    static constexpr size_t kDefaultMaxBodyBytes = size_t(64) << 20;

    static HttpClient* Instance();

    explicit HttpClient(MainQueue* queue = nullptr);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues the request; the completion runs in a later frame.
    void send(std::shared_ptr<HttpRequest> request);

    // These apply to requests sent afterwards.
    void setDefaultConnectTimeout(double seconds);
    void setDefaultTimeout(double seconds);
    void setMaxBodyBytes(size_t bytes);
    // PEM file of the authorities TLS peers are checked against; empty uses
    // the system's.
    void setCaFile(const std::string& path);

    // Requests sent and not yet completed on the worker.
    size_t inFlight() const { return m_InFlight.load(); }

private:
    struct Settings {
        double connectTimeout = kDefaultConnectTimeout;
        double timeout = kDefaultTimeout;
        size_t maxBody = kDefaultMaxBodyBytes;
        std::string caFile;
    };
    struct Pending {
        std::shared_ptr<HttpRequest> request;
        Settings settings;
    };
    struct Transfer;

    void Run();
    void Deliver(std::shared_ptr<HttpResponse> response);
    void Fail(std::shared_ptr<HttpRequest> request, const std::string& error);

    MainQueue* m_pQueue;
    std::shared_ptr<int> m_Alive = std::make_shared<int>(0);

    mutable std::mutex m_Mutex;
    Settings m_Settings;
    std::vector<Pending> m_Incoming;
    bool m_bStop = false;
    std::atomic<size_t> m_InFlight{0};
    void* m_pMulti = nullptr;
    std::thread m_Worker;
};

} // namespace zvengine
