/*
 * Runs HTTP transfers on one worker thread with libcurl's multi interface and hands the results to
 * the main queue. send stores the request with a copy of the current settings in m_Incoming under
 * m_Mutex and wakes the worker; Run takes the batch, starts each transfer, drives them all and
 * finishes those that are done. The list of transfers belongs to the worker alone and needs no
 * lock. Each request that send takes ends in one Deliver, whether it succeeded, failed or was
 * cancelled.
 */
#include "engine/net/HttpClient.h"

#include "engine/platform/MainQueue.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <list>
#include <mutex>

namespace zvengine {

namespace {

// libcurl's global setup must come before any handle is made and is shared by all clients in the
// process.
std::once_flag g_CurlInit;

// Rounds to the nearest millisecond, so 0.25 gives 250. Zero and negative values give 0, which as
// a total timeout means no limit to libcurl; the cap keeps the result within a 32-bit long.
long Millis(double seconds)
{
    if (seconds <= 0)
        return 0;
    double ms = seconds * 1000.0;
    return ms > 2e9 ? 2000000000L : long(ms + 0.5);
}

// The latest progress of a transfer, handed to the main thread without a
// task per callback: the worker posts only when no earlier post is waiting.
struct ProgressShare {
    std::atomic<int64_t> received{0};
    std::atomic<int64_t> total{0};
    std::atomic<bool> posted{false};
};

} // namespace

// State of one transfer, used on the worker thread. libcurl keeps pointers to the object and its
// error buffer, so it must not move while the handle lives.
struct HttpClient::Transfer {
    HttpClient* client = nullptr;
    std::shared_ptr<HttpResponse> response;
    CURL* easy = nullptr;
    FILE* out = nullptr;
    size_t maxBody = 0;
    bool tooLarge = false;
    std::shared_ptr<ProgressShare> progress;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer()
    {
        // The handle must already be out of the multi handle when this runs.
        if (easy)
            curl_easy_cleanup(easy);
        if (out)
            std::fclose(out);
    }

    // Returning anything but n makes libcurl abort the transfer. The flag set beforehand tells
    // finish the real cause.
    static size_t Write(char* data, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        t->response->m_Received += int64_t(n);
        if (t->out) {
            if (std::fwrite(data, 1, n, t->out) != n) {
                t->response->m_bOutputFailed = true;
                return 0;
            }
            return n;
        }
        std::vector<uint8_t>& buf = t->response->m_Data;
        // The limit itself is allowed: with maxBody 1000 and 900 bytes held, a chunk of 100 fits
        // and one of 200 is refused. It applies to bodies kept in memory, not to those written to
        // a file.
        if (buf.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;
        }
        buf.insert(buf.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
        return n;
    }

    static int Progress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        auto* t = static_cast<Transfer*>(user);
        if (!t->progress)
            return 0;
        // Only the body of a successful answer counts, not an error page.
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299)
            return 0;
        std::shared_ptr<ProgressShare> share = t->progress;
        // libcurl also calls this when nothing has moved, so unchanged numbers are dropped.
        // exchange stores the new count and returns the old one for the comparison.
        if (share->received.exchange(dlnow) == dlnow && share->total.load() == dltotal)
            return 0;
        share->total = dltotal;
        if (!share->posted.exchange(true)) {
            std::shared_ptr<HttpRequest> req = t->response->m_Request;
            // The task holds the share and the request by shared_ptr, since the transfer may be
            // gone when it runs.
            t->client->m_pQueue->post([share, req] {
                // Cleared before the values are read, so an update arriving in between posts a new
                // task; clearing it afterwards could lose the last one.
                share->posted = false;
                if (req->progressCallback())
                    req->progressCallback()(share->received.load(), share->total.load());
            });
        }
        return 0;
    }
};

std::shared_ptr<HttpRequest> HttpRequest::Create(const std::string& url, const std::string& tag)
{
    auto req = std::make_shared<HttpRequest>();
    req->setUrl(url);
    req->setTag(tag);
    return req;
}

void HttpRequest::setBody(const void* data, size_t len)
{
    const auto* p = static_cast<const uint8_t*>(data);
    // A null pointer gives an empty body whatever len says.
    m_Body.assign(p, p + (p ? len : 0));
}

HttpClient* HttpClient::Instance()
{
    // Never deleted, so its worker is not joined while static objects are being destroyed.
    static HttpClient* s_pClient = new HttpClient();
    return s_pClient;
}

HttpClient::HttpClient(MainQueue* queue) : m_pQueue(queue ? queue : MainQueue::Instance())
{
    std::call_once(g_CurlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_pMulti = curl_multi_init();
    // Without a multi handle no worker starts, and send fails each request instead of queuing it.
    if (m_pMulti)
        m_Worker = std::thread([this] { Run(); });
}

HttpClient::~HttpClient()
{
    {
        // The lock ends with this block; holding it through the join would deadlock, as the worker
        // takes it to read m_bStop.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bStop = true;
    }
    if (m_pMulti) {
        // Ends the worker's poll early. The multi handle is freed only after the join, because the
        // worker uses it to the end.
        curl_multi_wakeup(static_cast<CURLM*>(m_pMulti));
        if (m_Worker.joinable())
            m_Worker.join();
        curl_multi_cleanup(static_cast<CURLM*>(m_pMulti));
    }
}

void HttpClient::setDefaultConnectTimeout(double seconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Settings.connectTimeout = seconds;
}

void HttpClient::setDefaultTimeout(double seconds)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Settings.timeout = seconds;
}

void HttpClient::setMaxBodyBytes(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Settings.maxBody = bytes;
}

void HttpClient::setCaFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Settings.caFile = path;
}

void HttpClient::send(std::shared_ptr<HttpRequest> request)
{
    if (!request)
        return;
    // Counted before the request is queued, since the worker may deliver it, and count it down,
    // before send returns.
    ++m_InFlight;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_bStop && m_pMulti) {
            m_Incoming.push_back(Pending{std::move(request), m_Settings});
            // Marks the request as taken; whatever is still set after the lock goes to Fail.
            request = nullptr;
        }
    }
    if (request) {
        Fail(std::move(request), "the HTTP client is not running");
        return;
    }
    curl_multi_wakeup(static_cast<CURLM*>(m_pMulti));
}

// The callback runs later from the queue, which keeps the response alive until then. It gets a
// null client if this one has been destroyed meanwhile. m_InFlight drops when the task is posted,
// not when the callback has run.
void HttpClient::Deliver(std::shared_ptr<HttpResponse> response)
{
    std::weak_ptr<int> alive = m_Alive;
    HttpClient* self = this;
    m_pQueue->post([alive, self, response] {
        const HttpCallback& cb = response->request()->callback();
        if (cb)
            cb(alive.expired() ? nullptr : self, response.get());
    });
    --m_InFlight;
}

void HttpClient::Fail(std::shared_ptr<HttpRequest> request, const std::string& error)
{
    auto response = std::make_shared<HttpResponse>(std::move(request));
    response->m_Error = error;
    Deliver(std::move(response));
}

void HttpClient::Run()
{
    CURLM* multi = static_cast<CURLM*>(m_pMulti);
    // A list keeps the address of each element when others come and go, which the pointers given
    // to libcurl rely on.
    std::list<Transfer> transfers;

    auto start = [&](Pending& p) {
        Transfer& t = transfers.emplace_back();
        t.client = this;
        t.response = std::make_shared<HttpResponse>(p.request);
        const HttpRequest& req = *p.request;
        // A request can lower the client's limit but not raise it: with a client limit of 10, a
        // request for 5 gets 5, one for 20 gets 10 and one for 0 gets 10.
        t.maxBody = req.maxBodyBytes() > 0 ? std::min(req.maxBodyBytes(), p.settings.maxBody) : p.settings.maxBody;
        if (!req.outputFile().empty()) {
            t.out = std::fopen(req.outputFile().c_str(), "wb");
            if (!t.out) {
                t.response->m_bOutputFailed = true;
                t.response->m_Error = "cannot create " + req.outputFile();
                Deliver(t.response);
                transfers.pop_back();
                return;
            }
        }
        if (req.progressCallback())
            t.progress = std::make_shared<ProgressShare>();
        t.easy = curl_easy_init();
        if (!t.easy) {
            t.response->m_Error = "cannot start a transfer";
            Deliver(t.response);
            transfers.pop_back();
            return;
        }
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, req.url().c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        // Keeps libcurl from using signals for its timeouts, which does not work in a program with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
        double connect = req.connectTimeout() > 0 ? req.connectTimeout() : p.settings.connectTimeout;
        // Here any nonzero value overrides the default, so a negative one turns the limit off; the
        // connect timeout above takes only positive ones.
        double total = req.timeout() != 0 ? req.timeout() : p.settings.timeout;
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Millis(connect));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Millis(total));
        if (req.stallTimeout() > 0) {
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
            // Rounds up to whole seconds, so 2.5 gives 3 and 30.0 stays 30. The transfer fails
            // when it runs below one byte a second for that long.
            long secs = long(req.stallTimeout() + 0.999);
            curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, secs < 1 ? 1L : secs);
        }
        if (!p.settings.caFile.empty())
            curl_easy_setopt(e, CURLOPT_CAINFO, p.settings.caFile.c_str());
        if (!req.body().empty()) {
            // The size must be set before the copy, or libcurl would take the body as text ending
            // at the first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body().size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, reinterpret_cast<const char*>(req.body().data()));
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "GET");
        }
        if (t.progress) {
            curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress);
            curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
            // libcurl leaves the progress function uncalled unless this is turned off.
            curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        }
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            t.response->m_Error = "cannot start a transfer";
            Deliver(t.response);
            transfers.pop_back();
        }
    };

    auto finish = [&](Transfer* t, CURLcode code) {
        HttpResponse& r = *t->response;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        r.m_Status = status;
        if (t->out) {
            // Closing writes out what is still buffered, so a full disk may show only here. It
            // also comes before Deliver, so the callback finds a complete file.
            if (std::fclose(t->out) != 0)
                r.m_bOutputFailed = true;
            t->out = nullptr;
        }
        // The most specific cause is tested first: a refused write also sets code, and libcurl's
        // general message would hide the reason.
        if (r.m_bOutputFailed)
            r.m_Error = "cannot write " + r.m_Request->outputFile();
        else if (t->tooLarge)
            r.m_Error = "response body too large";
        else if (code != CURLE_OK)
            r.m_Error = t->error[0] ? t->error : curl_easy_strerror(code);
        else if (status < 200 || status > 299)
            r.m_Error = "HTTP status " + std::to_string(status);
        r.m_bSucceeded = r.m_Error.empty();
        // The body of an error page or a broken transfer is not passed on.
        if (!r.m_bSucceeded)
            r.m_Data.clear();
        curl_multi_remove_handle(multi, t->easy);
        Deliver(t->response);
    };

    for (;;) {
        std::vector<Pending> incoming;
        bool stop;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Takes the whole batch at once, so the lock is not held while transfers start.
            incoming.swap(m_Incoming);
            stop = m_bStop;
        }
        if (stop) {
            for (Pending& p : incoming)
                Fail(std::move(p.request), "cancelled");
            break;
        }
        for (Pending& p : incoming)
            start(p);

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            // Read before finish, because removing the handle there makes msg invalid.
            CURLcode code = msg->data.result;
            finish(t, code);
            transfers.remove_if([t](const Transfer& x) { return &x == t; });
        }
        // Waits for network activity, a wakeup or one second. A wakeup sent before the wait begins
        // still ends it, so a request queued just now is not held up.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Transfers still running at the stop are delivered as cancelled, so their callbacks are
    // called too.
    for (Transfer& t : transfers) {
        curl_multi_remove_handle(multi, t.easy);
        t.response->m_Data.clear();
        t.response->m_Error = "cancelled";
        Deliver(t.response);
    }
    // Frees the easy handles here, before the destructor cleans up the multi handle.
    transfers.clear();
}

} // namespace zvengine
