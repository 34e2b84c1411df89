// The message path of every channel, end to end over loopback TCP:
// build -> xxtea_en -> send_msg (frame) -> write_buff -> read_buff (parse) ->
// OnRecvPkMsgProcess -> xxtea_de -> read fields -> release.
//
// Reports messages/s and bytes/s per body size and the heap allocations per
// message once the payload pool is warm. The pool exists so that this path
// never allocates; the program exits non-zero when it does.
//
// BM_MessagePathInProcess is the same path without the kernel: the frames
// go from the sender's buffer straight into the receiver's parser.
//
// BM_ClearBlock clears one payload block's worth of bytes, the work a packet
// once did when it took a block; at the end the rate of 16-byte messages is
// given as a share of that rate, measured in the same run.
#include "foundation/DataBlockMng.h"
#include "foundation/Socket.h"
#include "foundation/ZuvaPacket.h"

#include "zv_alloc_counter.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <map>
#include <new>
#include <string>
#include <vector>

// ---- The two ends of a link ----------------------------------------------

namespace {

constexpr int16_t kBenchMsgType = 20;
constexpr int kWarmMessages = 32;

// Takes the one connection of the bench from a listening descriptor.
class BenchListener : public Socket {
public:
    void Accept(int fd, const char*) override { m_nAccepted = fd; }
    int m_nAccepted = -1;
};

// The receiving end, as a battle or account handler would be: decrypt, check
// the body is long enough, read the fields back.
class BenchReceiver : public Socket {
public:
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override
    {
        if (pk->get_msg_type() != kBenchMsgType) {
            Socket::OnRecvPkMsgProcess(pk);
            return;
        }
        if (!pk->xxtea_de() || pk->remaining() < 8) {
            ++m_nBad;
            return;
        }
        int32_t seq = pk->get_int();
        int32_t len = pk->get_int();
        if (len < 0 || uint32_t(len) > pk->remaining() || pk->get(m_Body, len) != len || seq != m_nExpectSeq) {
            ++m_nBad;
            return;
        }
        ++m_nExpectSeq;
        ++m_nReceived;
    }

    int32_t m_nExpectSeq = 0;
    uint64_t m_nReceived = 0;
    uint64_t m_nBad = 0;
    uint8_t m_Body[ZUVA_PACKET_MAX_BODY];
};

struct Link {
    std::unique_ptr<Socket> sender = std::make_unique<Socket>();
    std::unique_ptr<BenchReceiver> receiver = std::make_unique<BenchReceiver>();
    bool ok = false;
    std::string error;
};

// Connects a sender to a receiver on 127.0.0.1 through the socket base's own
// open_fd/connect and processAccept.
std::unique_ptr<Link> make_link()
{
    auto link = std::make_unique<Link>();
    int listenFd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t addrLen = sizeof(addr);
    if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(listenFd, 1) != 0 || ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &addrLen) != 0) {
        link->error = "cannot listen on 127.0.0.1";
        if (listenFd >= 0)
            ::close(listenFd);
        return link;
    }
    auto listener = std::make_unique<BenchListener>();
    listener->AttachSocket(listenFd);

    int err = 0;
    if (!link->sender->open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET) ||
        !link->sender->connect("127.0.0.1", ntohs(addr.sin_port), AF_INET, &err)) {
        link->error = "cannot connect to 127.0.0.1: " + std::string(std::strerror(err));
        return link;
    }
    for (int i = 0; i < 1000 && listener->m_nAccepted < 0; ++i) {
        listener->processAccept();
        if (listener->m_nAccepted < 0)
            ::usleep(1000);
    }
    if (listener->m_nAccepted < 0) {
        link->error = "no connection accepted";
        return link;
    }
    link->receiver->AttachSocket(listener->m_nAccepted);
    // These links never see a hello; they count as connected from the start,
    // as the LAN battle links do.
    link->sender->SetLocalConnectKey("bench");
    link->receiver->SetLocalConnectKey("bench");
    link->ok = true;
    return link;
}

// A body of two ints and len bytes, encrypted and framed into the sender's
// buffer; the packet and its block go back to the pool at once.
void send_message(Socket& sender, int32_t seq, const uint8_t* body, int32_t len)
{
    ZuvaPacket pk;
    pk.set_msg_type(kBenchMsgType);
    pk.set_int(seq);
    pk.set_int(len);
    pk.set(body, len);
    pk.xxtea_en();
    sender.send_msg(&pk);
}

// One message through the whole path: a body of two ints and len bytes.
// False when it did not arrive intact.
bool send_one(Link& link, int32_t seq, const uint8_t* body, int32_t len)
{
    send_message(*link.sender, seq, body, len);
    uint64_t want = link.receiver->m_nReceived + 1;
    // Both ends are polled as their owners poll them each frame.
    for (long spins = 0; link.receiver->m_nReceived < want; ++spins) {
        link.sender->processRead();
        link.receiver->processRead();
        if (link.receiver->m_nBad || link.sender->GetSocket() < 0 || link.receiver->GetSocket() < 0 ||
            spins > 100000000L)
            return false;
    }
    return true;
}

// The same two ends without the kernel's part: the sender's framed bytes are
// handed to the receiver's parser as its socket would read them, so only the
// packets, the payload pool, the cipher and the framing are left.
class BufferSender : public Socket {
public:
    void DeliverTo(Socket& receiver)
    {
        receiver.set_recv_buff(m_SendBuff, m_nSendTail);
        m_nSendTail = 0;
    }
};

struct BufferLink {
    BufferSender sender;
    BenchReceiver receiver;
    BufferLink()
    {
        sender.SetLocalConnectKey("bench");
        receiver.SetLocalConnectKey("bench");
    }
};

bool send_one(BufferLink& link, int32_t seq, const uint8_t* body, int32_t len)
{
    send_message(link.sender, seq, body, len);
    const uint64_t want = link.receiver.m_nReceived + 1;
    link.sender.DeliverTo(link.receiver);
    return link.receiver.m_nReceived == want && link.receiver.m_nBad == 0;
}

// Messages of a body size through one kind of link: warm-up first, then the
// timed messages with their heap allocations counted.
template <class LinkT>
void RunMessages(benchmark::State& state, LinkT& link, bool sign, const char* path)
{
    const int32_t bodyLen = int32_t(state.range(0));
    const int32_t payloadLen = bodyLen - 8;
    static uint8_t body[ZUVA_PACKET_MAX_BODY];
    for (int32_t i = 0; i < payloadLen; ++i)
        body[i] = uint8_t(i * 7 + 3);

    int32_t seq = 0;
    for (int i = 0; i < kWarmMessages; ++i) {
        if (!send_one(link, seq++, body, payloadLen)) {
            state.SkipWithError("a warm-up message did not arrive intact");
            return;
        }
    }

    uint64_t news = 0;
    uint64_t mallocs = 0;
    {
        AllocationScope scope;
        for (auto _ : state) {
            if (!send_one(link, seq++, body, payloadLen)) {
                state.SkipWithError("a message did not arrive intact");
                break;
            }
        }
        news = scope.news();
        mallocs = scope.mallocs();
    }

    int64_t messages = int64_t(state.iterations());
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(messages * bodyLen);
    double perMessage = messages ? double(news) / double(messages) : 0.0;
    double mallocPerMessage = messages ? double(mallocs) / double(messages) : 0.0;
    state.counters["allocs_per_msg"] = perMessage;
    state.counters["mallocs_per_msg"] = mallocPerMessage;
    state.counters["pool_blocks"] = double(DataBlockMng::Instance()->GetCreatedCount());
    if (news || mallocs) {
        char line[160];
        std::snprintf(line, sizeof(line), "  %s, %s frames, body %d bytes: %.2f operator new and %.2f malloc per message\n",
                      path, sign ? "signed" : "unsigned", bodyLen, perMessage, mallocPerMessage);
        if (g_allocatingRuns.find(line) == std::string::npos)
            g_allocatingRuns += line;
    }
}

void BM_MessagePath(benchmark::State& state, bool sign)
{
    auto link = make_link();
    if (!link->ok) {
        state.SkipWithError(link->error.c_str());
        return;
    }
    link->sender->SetSign(sign);
    RunMessages(state, *link, sign, "loopback");
}

void BM_MessagePathInProcess(benchmark::State& state, bool sign)
{
    auto link = std::make_unique<BufferLink>();
    link->sender.SetSign(sign);
    RunMessages(state, *link, sign, "in process");
}

// Body sizes before encryption. The largest is the largest body whose
// encrypted frame still fits the 64 KiB send buffer.
constexpr int64_t kLargestFramedBody = SEND_BUFFER_SIZE - ZV_FRAME_HEADER_LEN - 4;

void body_sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t size : {int64_t(16), int64_t(256), int64_t(4096), int64_t(16384), kLargestFramedBody})
        b->Arg(size);
}

// The battle channel and LAN links send unsigned frames; the account-server
// client signs every frame.
BENCHMARK_CAPTURE(BM_MessagePath, unsigned, false)->Apply(body_sizes);
BENCHMARK_CAPTURE(BM_MessagePath, signed, true)->Apply(body_sizes);
BENCHMARK_CAPTURE(BM_MessagePathInProcess, unsigned, false)->Apply(body_sizes);
BENCHMARK_CAPTURE(BM_MessagePathInProcess, signed, true)->Apply(body_sizes);

void BM_ClearBlock(benchmark::State& state)
{
    static uint8_t block[DATA_BLOCK_LEN];
    for (auto _ : state) {
        std::memset(block, 0, sizeof block);
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sizeof block));
}
BENCHMARK(BM_ClearBlock);

// The console report, and the median seconds per iteration (real and CPU)
// of every run, for the share printed at the end.
class ShareReporter : public benchmark::ConsoleReporter {
public:
    ShareReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const double real = run.real_accumulated_time / double(run.iterations);
            const double cpu = run.cpu_accumulated_time / double(run.iterations);
            if (run.run_type == Run::RT_Iteration) {
                Times& t = m_Times[run.run_name.str()];
                t.real.push_back(real);
                t.cpu.push_back(cpu);
            } else if (run.aggregate_name == "median") {
                m_Medians[run.run_name.str()] = {{real}, {cpu}};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Rate of `part` as a share of the rate of `whole`; false without both.
    bool Share(const std::string& part, const std::string& whole, double& real, double& cpu) const
    {
        const Times* p = Find(part);
        const Times* w = Find(whole);
        if (!p || !w)
            return false;
        real = Median(w->real) / Median(p->real);
        cpu = Median(w->cpu) / Median(p->cpu);
        return true;
    }

private:
    struct Times {
        std::vector<double> real;
        std::vector<double> cpu;
    };
    // The aggregate median of repetitions when reported, else the runs'.
    const Times* Find(const std::string& name) const
    {
        if (auto it = m_Medians.find(name); it != m_Medians.end())
            return &it->second;
        auto it = m_Times.find(name);
        return it == m_Times.end() ? nullptr : &it->second;
    }
    static double Median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    std::map<std::string, Times> m_Times;
    std::map<std::string, Times> m_Medians;
};

} // namespace

int main(int argc, char** argv)
{
    DataBlockMng::Instance();
    ShareReporter reporter;
    const int rc = RunAllocationFreeBenchmarks(argc, argv, "bench_message_path",
                                               "the message path allocates on a warm pool", &reporter);
    for (const char* path : {"BM_MessagePath", "BM_MessagePathInProcess"}) {
        for (const char* kind : {"unsigned", "signed"}) {
            const std::string name = std::string(path) + "/" + kind + "/16";
            double real = 0;
            double cpu = 0;
            if (reporter.Share(name, "BM_ClearBlock", real, cpu))
                std::printf("%s: %.2f (real time), %.2f (CPU time) of the rate of clearing one %u-byte block\n",
                            name.c_str(), real, cpu, unsigned(DATA_BLOCK_LEN));
        }
    }
    return rc;
}
