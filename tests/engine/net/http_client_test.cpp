/*
 * Sends requests from the HTTP client to a local server and checks what reaches the callback:
 * success, status, body, error text, tag and thread. Transfers run on a worker and their
 * completions wait in the main queue, so a test sends a request and then pumps or drains the queue
 * until its Completion is filled. The callback writes to that Completion by reference, so it must
 * outlive the request. Switches on the server for delay, pace, cut and status bring about the
 * failures.
 */
#include "engine/net/HttpClient.h"
#include "engine/platform/MainQueue.h"
#include "net_test_util.h"
#include "support/zv_http_peer.h"
#include "support/zv_test_support.h"

#include <gtest/gtest.h>

#include <thread>

using zvengine::HttpClient;
using zvengine::HttpRequest;
using zvengine::HttpResponse;
using zvengine::MainQueue;
using zvtest::LocalHttpServer;
using zvtest::PumpUntil;

namespace {

// The status starts at -1 because 0 is a real result, reported when no HTTP answer came.
struct Completion {
    bool called = false;
    bool clientPresent = false;
    std::thread::id thread;
    bool succeeded = false;
    long status = -1;
    std::string data;
    std::string error;
    std::string tag;
    void* userData = nullptr;
    bool outputFailed = false;
};

// Builds a request whose callback copies the response into out, so the checks can run later
// without the response. The client pointer is merely compared with null, as it is null once the
// client is gone.
std::shared_ptr<HttpRequest> Get(const std::string& url, Completion& out, const std::string& tag = "t")
{
    auto req = HttpRequest::Create(url, tag);
    req->setCallback([&out](HttpClient* client, HttpResponse* r) {
        out.called = true;
        out.clientPresent = client != nullptr;
        out.thread = std::this_thread::get_id();
        out.succeeded = r->succeeded();
        out.status = r->statusCode();
        out.data.assign(r->data().begin(), r->data().end());
        out.error = r->errorText();
        out.tag = r->request()->tag();
        out.userData = r->request()->userData();
        out.outputFailed = r->outputFailed();
    });
    return req;
}

// Destruction runs upwards from the client, so the queue is still there when the client ends its
// open requests.
struct HttpFixture : ::testing::Test {
    MainQueue queue;
    LocalHttpServer server;
    HttpClient client{&queue};

    // The Completion must be the one given to Get(), since the wait watches its flag. A wait that
    // runs out is recorded but does not stop the test, so callers check the flag where it matters.
    Completion Fetch(std::shared_ptr<HttpRequest> req, Completion& c)
    {
        client.send(std::move(req));
        EXPECT_TRUE(PumpUntil(queue, [&] { return c.called; }));
        return c;
    }
};

} // namespace

TEST_F(HttpFixture, AMebibyteArrivesWholeOnTheMainThreadDuringAFrame)
{
    const std::string body = zvtest::PatternBytes(1 << 20);
    server.setFile("/pkg/big.bin", body);
    Completion c;
    int marker = 0;
    auto req = Get(server.url("/pkg/big.bin"), c, "apk_id");
    req->setUserData(&marker);
    client.send(req);

    // The transfer ends on the worker; nothing is delivered until a frame drains the queue.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Sleeps instead of pumping, so that the finished transfer stays undelivered and the next
    // checks can see it waiting. The deadline keeps a stuck transfer from hanging the test.
    while (client.inFlight() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(client.inFlight(), 0u);
    EXPECT_FALSE(c.called);
    // The completion has to be queued before the in-flight count drops to zero, or a caller
    // watching both could take the work as done too early.
    EXPECT_GE(queue.pending(), 1u);
    queue.drain();

    ASSERT_TRUE(c.called);
    EXPECT_EQ(c.thread, std::this_thread::get_id());
    EXPECT_TRUE(c.clientPresent);
    EXPECT_TRUE(c.succeeded) << c.error;
    EXPECT_EQ(c.status, 200);
    EXPECT_EQ(c.data.size(), body.size());
    EXPECT_TRUE(c.data == body);
    EXPECT_EQ(c.tag, "apk_id");
    EXPECT_EQ(c.userData, &marker);
}

TEST_F(HttpFixture, FailuresReportNoSuccessWithTheirStatusAndAReason)
{
    server.setFile("/here.txt", "present");
    server.setFile("/slow.txt", "late");
    server.setFile("/cut.bin", std::string(4096, 'c'));
    // The status switch overrides the file that is there, so an existing body still counts as a
    // failure and is not handed over.
    server.setStatus("/here.txt", 404);
    server.setDelay("/slow.txt", 3000);
    server.setTruncated("/cut.bin", 1000);
    LocalHttpServer closed;
    const std::string closedUrl = closed.url("/x");
    closed.stop();

    // The status tells how far the exchange got: 404 was answered by the server, a cut body still
    // has its 200 from the header, and 0 means that no answer was received.
    struct Case {
        const char* name;
        std::string url;
        long status;
        const char* reason;
    } cases[] = {
        {"404 on a present file", server.url("/here.txt"), 404, "404"},
        {"missing file", server.url("/nothing.txt"), 404, "404"},
        {"truncated body", server.url("/cut.bin"), 200, "remaining"},
        {"slow answer past the time-out", server.url("/slow.txt"), 0, "timed out"},
        {"nobody listening", closedUrl, 0, "connect"},
        {"not an HTTP URL", "file:///etc/hostname", 0, "file"},
    };
    for (const Case& k : cases) {
        Completion c;
        auto req = Get(k.url, c);
        // Half a second against the server's delay of three: finishing in under two shows that the
        // time-out ended the wait and not the late answer.
        req->setTimeout(0.5);
        auto start = std::chrono::steady_clock::now();
        Fetch(req, c);
        auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(c.called) << k.name;
        EXPECT_FALSE(c.succeeded) << k.name;
        EXPECT_EQ(c.status, k.status) << k.name;
        EXPECT_FALSE(c.error.empty()) << k.name;
        // A fragment is enough here, so the rest of the message may change.
        EXPECT_NE(c.error.find(k.reason), std::string::npos) << k.name << ": " << c.error;
        // For the cut body this means that the 1000 bytes received are dropped and not passed on
        // as a partial result.
        EXPECT_TRUE(c.data.empty()) << k.name;
        EXPECT_LT(took, std::chrono::seconds(2)) << k.name;
    }
}

TEST_F(HttpFixture, ARequestsOwnBodyLimitRefusesLongerBodiesAndNeverRaisesTheClients)
{
    server.setFile("/kib.bin", zvtest::PatternBytes(1024));
    client.setMaxBodyBytes(4096);
    // The body has 1024 bytes: a limit of 1024 lets it through, 1023 refuses it, and 0 means that
    // the request sets no limit of its own. In the last case the client's 4096 still leaves room.
    struct Case {
        size_t limit;
        bool succeeds;
    } cases[] = {{1024, true}, {1023, false}, {0, true}, {1 << 20, true}};
    for (const Case& k : cases) {
        Completion c;
        auto req = Get(server.url("/kib.bin"), c);
        req->setMaxBodyBytes(k.limit);
        Fetch(req, c);
        EXPECT_EQ(c.succeeded, k.succeeds) << k.limit;
        EXPECT_EQ(c.data.size(), k.succeeds ? 1024u : 0u) << k.limit;
        if (!k.succeeds) {
            EXPECT_NE(c.error.find("too large"), std::string::npos) << c.error;
        }
    }
    // The client's own limit still holds under a larger request limit.
    client.setMaxBodyBytes(1000);
    Completion c;
    auto req = Get(server.url("/kib.bin"), c);
    // The lower limit wins: 1024 bytes fit the request's 1048576 but not the client's 1000.
    req->setMaxBodyBytes(1 << 20);
    Fetch(req, c);
    EXPECT_FALSE(c.succeeded);
}

TEST_F(HttpFixture, AHundredConcurrentRequestsAllCompleteWithTheirOwnBytes)
{
    constexpr int kCount = 100;
    // Length and seed both depend on the index, from 1000 bytes for file 0 to 1000 + 99 * 37 =
    // 4663 for file 99, so a body delivered to the wrong request is noticed.
    for (int i = 0; i < kCount; ++i)
        server.setFile("/f" + std::to_string(i), zvtest::PatternBytes(size_t(1000 + i * 37), uint32_t(i + 1)));
    // Sized in full before sending: the callbacks hold references to the elements, and growing the
    // vector would leave them dangling.
    std::vector<Completion> done(kCount);
    for (int i = 0; i < kCount; ++i)
        client.send(Get(server.url("/f" + std::to_string(i)), done[size_t(i)], "r" + std::to_string(i)));
    ASSERT_TRUE(PumpUntil(queue, [&] {
        for (const Completion& c : done)
            if (!c.called)
                return false;
        return true;
    }, 30000));
    for (int i = 0; i < kCount; ++i) {
        const Completion& c = done[size_t(i)];
        EXPECT_TRUE(c.succeeded) << i << " " << c.error;
        EXPECT_EQ(c.tag, "r" + std::to_string(i));
        EXPECT_TRUE(c.data == zvtest::PatternBytes(size_t(1000 + i * 37), uint32_t(i + 1))) << i;
    }
    // One request per file, so nothing was sent twice.
    EXPECT_EQ(server.requests().size(), size_t(kCount));
}

TEST_F(HttpFixture, TheBodyGoesOutWithTheGet)
{
    server.setFile("/echo", "ok");
    Completion c;
    auto req = Get(server.url("/echo"), c);
    // The length is passed separately; name=zuva has 9 characters.
    req->setBody("name=zuva", 9);
    Fetch(req, c);
    EXPECT_TRUE(c.succeeded) << c.error;
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    // Adding a body must not turn the request into a POST.
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].body, "name=zuva");
}

TEST_F(HttpFixture, ABodyStreamedToAFileReportsRisingProgress)
{
    zvtest::TempDir dir;
    const std::string body = zvtest::PatternBytes(300000, 7);
    server.setFile("/main.zip", body);
    // The pace spreads the body out, so that progress is reported more than once.
    server.setPaced("/main.zip", 50000, 20);
    Completion c;
    auto req = Get(server.url("/main.zip"), c);
    // With an output file the body goes to disk and the response's data stays empty.
    req->setOutputFile(dir.file("main.zip.part"));
    std::vector<std::pair<int64_t, int64_t>> progress;
    const auto mainThread = std::this_thread::get_id();
    req->setProgressCallback([&](int64_t got, int64_t total) {
        // Progress is delivered through the queue like the completion, so the callback may touch
        // the test's variables without a lock.
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        progress.push_back({got, total});
    });
    Fetch(req, c);
    EXPECT_TRUE(c.succeeded) << c.error;
    EXPECT_TRUE(c.data.empty());
    EXPECT_TRUE(zvtest::ReadWhole(dir.file("main.zip.part")) == body);
    ASSERT_GE(progress.size(), 2u);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i].first, progress[i - 1].first);
    EXPECT_EQ(progress.back().second, int64_t(body.size()));

    // The folder for this file does not exist. The separate flag lets a caller tell a local file
    // error from a network failure; the asset manager's error codes make the same kind of
    // distinction.
    Completion bad;
    auto unwritable = Get(server.url("/main.zip"), bad);
    unwritable->setOutputFile(dir.file("no/such/folder/main.zip"));
    Fetch(unwritable, bad);
    EXPECT_FALSE(bad.succeeded);
    EXPECT_TRUE(bad.outputFailed);
}

TEST(HttpsClient, VerifiesThePeerAgainstTheGivenAuthority)
{
    MainQueue queue;
    LocalHttpServer server(true);
    ASSERT_TRUE(server.running());
    server.setFile("/apk_id.md", "1.0.37\r\n\r\nx\r\ny\r\n");

    HttpClient trusting(&queue);
    // The server's certificate is checked against this authority, so the file has to be set before
    // the request is sent.
    trusting.setCaFile(server.caFile());
    Completion ok;
    trusting.send(Get(server.url("/apk_id.md"), ok, "apk_id"));
    ASSERT_TRUE(PumpUntil(queue, [&] { return ok.called; }));
    EXPECT_TRUE(ok.succeeded) << ok.error;
    EXPECT_EQ(ok.data, "1.0.37\r\n\r\nx\r\ny\r\n");

    // Without the test authority the same server is not trusted.
    HttpClient plain(&queue);
    zvtest::TempDir dir;
    // An empty file holds no certificates, so nothing can vouch for the server.
    zvtest::WritePlainFile(dir.file("other-ca.pem"), "");
    plain.setCaFile(dir.file("other-ca.pem"));
    Completion refused;
    plain.send(Get(server.url("/apk_id.md"), refused));
    ASSERT_TRUE(PumpUntil(queue, [&] { return refused.called; }));
    EXPECT_FALSE(refused.succeeded);
    EXPECT_TRUE(refused.data.empty());
    // The connection is refused during the TLS handshake, before any HTTP status exists.
    EXPECT_EQ(refused.status, 0);
}

TEST(HttpClientLife, RequestsUnderWayWhenTheClientGoesStillCompleteAsFailures)
{
    MainQueue queue;
    LocalHttpServer server;
    server.setFile("/slow", "late");
    server.setDelay("/slow", 2000);
    Completion c;
    {
        HttpClient client(&queue);
        client.send(Get(server.url("/slow"), c));
        // Waits until the request has reached the server, so that the client is destroyed in the
        // middle of a transfer and not before it began.
        ASSERT_TRUE(PumpUntil(queue, [&] { return server.requestCount("/slow") == 1; }));
    }
    // The client leaves the completion in the queue when it is destroyed. It runs here, after the
    // client is gone, which is why the callback gets a null client and the error "cancelled".
    queue.drain();
    ASSERT_TRUE(c.called);
    EXPECT_FALSE(c.clientPresent);
    EXPECT_FALSE(c.succeeded);
    EXPECT_EQ(c.error, "cancelled");
}
