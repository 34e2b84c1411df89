/*
 * Drives the socket class against a scripted loopback peer and checks frames, counters and close
 * reasons, along with the signing and address helpers. Link joins a listener, the socket under
 * test and the peer: Open() connects them, Receive() feeds bytes in, and Connect() sends the hello
 * and takes the first heartbeat off the wire. A socket that connects out queues nothing until that
 * hello brings a key. Outgoing frames wait in the send buffer until write_buff() is called.
 * Heartbeat tests drive the clock by hand and so do not wait for real time.
 */
#include "foundation/Socket.h"

#include "foundation/zv_clock.h"
#include "foundation/zv_md5.h"
#include "support/zv_loopback_peer.h"
#include "zv_build_settings.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

using zvtest::LoopbackListener;
using zvtest::LoopbackPeer;
using zvtest::MakeFrame;
using zvtest::MakeFrameHeader;
using zvtest::PeerFrame;

constexpr uint64_t kStartMs = 1'000'000'000;

// Drives the game clock for one scope.
struct DrivenClock {
    // The destructor releases the clock, so a test that leaves early on a failed ASSERT does not
    // keep it driven for the next one.
    explicit DrivenClock(uint64_t ms) { ZVClock::Drive(ms); }
    ~DrivenClock() { ZVClock::Release(); }
};

// Holds copies, so a record stays valid after the callback whatever happens to the packet.
struct Received {
    int16_t type;
    std::string body;
    std::string addr;
    int port;
};

// Notes each callback and, apart from Accept(), then calls the base class, so the socket goes on
// to do its normal work.
class RecordingSocket : public Socket {
public:
    void OnConnect() override
    {
        ++connects;
        Socket::OnConnect();
    }
    void OnClose(en_disconnet_ret reason, bool shutdownFirst) override
    {
        closes.push_back(reason);
        Socket::OnClose(reason, shutdownFirst);
    }
    // The descriptor is only noted. The test that accepts a link takes it from here and attaches
    // it to another socket.
    void Accept(int fd, const char* peerAddr) override { accepted.push_back({fd, peerAddr ? peerAddr : ""}); }
    void OnRecvPkMsgProcess(ZuvaPacket* pk) override
    {
        // Copies by pointer and length instead of get(), which leaves the read cursor where the
        // base class expects it and keeps NUL bytes in the body.
        received.push_back({pk->get_msg_type(), std::string(reinterpret_cast<const char*>(pk->data()), pk->get_msg_len()),
                            pk->get_sender_addr(), pk->get_sender_port()});
        Socket::OnRecvPkMsgProcess(pk);
    }

    int connects = 0;
    std::vector<en_disconnet_ret> closes;
    std::vector<Received> received;
    std::vector<std::pair<int, std::string>> accepted;
};

std::string HelloFrame(const std::string& keyBody)
{
    return MakeFrame(ZV_MSG_SOCKET_HELLO, keyBody);
}

std::string KeyBody(const std::string& key)
{
    std::string body = key;
    // Nine bytes are up to eight key characters and a NUL. Shorter keys are filled up with NULs,
    // so an empty key gives nine of them.
    body.resize(9, '\0');
    return body;
}

void SendPacket(Socket& s, int16_t type, const std::string& body)
{
    ZuvaPacket pk;
    pk.set_msg_type(type);
    pk.set(body.data(), int(body.size()));
    s.send_msg(&pk);
}

// The signature a peer expects, with the text built here from the settings.
std::string ExpectedSign(const std::string& code7, uint64_t counter, const std::string& key)
{
    // With code abc1234, counter 0 and an empty key the text is the prefix, then "abc1234,0,,",
    // then the client version; the comma after an empty key stays.
    std::string text = std::string(ZV_SIGN_PREFIX) + code7 + "," + std::to_string(counter) + "," + key + "," +
                       ZV_CLIENT_VERSION;
    // Exactly the 32 digest characters and no NUL are written, so the string is built with an
    // explicit length.
    char out[32];
    EXPECT_TRUE(md5_createSign(text.c_str(), out));
    return std::string(out, 32);
}

// A socket under test connected over loopback to a scripted peer.
struct Link {
    // Members are destroyed in reverse order: the peer first, then the socket, then the listener.
    LoopbackListener listener;
    std::unique_ptr<RecordingSocket> sock = std::make_unique<RecordingSocket>();
    std::unique_ptr<LoopbackPeer> peer;

    void Open()
    {
        // An ASSERT leaves only the function it stands in. A failure in Open(), Receive() or
        // Connect() is recorded, but the calling test goes on.
        ASSERT_GE(listener.fd(), 0);
        ASSERT_TRUE(sock->open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET));
        int err = 0;
        ASSERT_TRUE(sock->connect("127.0.0.1", listener.port(), AF_INET, &err)) << err;
        // The system completes the handshake in the listen queue, so connect() returns before
        // anyone accepts, and one thread can play both sides.
        peer = std::make_unique<LoopbackPeer>(listener.AcceptFd());
        ASSERT_GE(peer->fd(), 0);
    }

    // The peer sends; the socket receives once every byte is queued on its side.
    void Receive(const std::string& bytes)
    {
        ASSERT_TRUE(peer->Send(bytes));
        // Waiting for the full size lets read_buff() find all the bytes at once. Otherwise it
        // could catch a part of them, and tests that count frames and buffered bytes after each
        // chunk would vary from run to run.
        ASSERT_TRUE(zvtest::WaitBytesQueued(sock->GetSocket(), bytes.size()));
        sock->read_buff();
    }

    // Hello, then the first heartbeat is written and read off by the peer.
    void Connect(const std::string& key = "k1")
    {
        // The hello queues a heartbeat. Writing it out and reading it at the peer leaves the send
        // buffer empty, so tests can count from a tail of 0.
        Receive(HelloFrame(KeyBody(key)));
        ASSERT_TRUE(sock->isConnect());
        ASSERT_TRUE(sock->write_buff());
        std::vector<PeerFrame> frames = peer->ReadFrames(1);
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(frames[0].type, ZV_MSG_SOCKET_HEARTBEAT);
    }
};

class SocketLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed gives the same sequence from rand() in each run.
        std::srand(20240601);
        link.Open();
    }

    // Declared before link, so the clock is already driven when the socket is created and is
    // released after the socket is gone.
    DrivenClock clock{kStartMs};
    Link link;
};

TEST_F(SocketLoopback, SendsNothingBeforeHelloThenHeartbeatAndPong)
{
    RecordingSocket& s = *link.sock;
    s.SetSign(true);
    // This packet is dropped, not held for later: the peer sees only the heartbeat and the pong
    // below. The send counter stays at 0, so the first frame that does go out starts the count.
    SendPacket(s, 10, "abcd");
    EXPECT_EQ(s.GetSendTail(), 0);
    EXPECT_EQ(s.GetSendCount(), 0u);

    link.Receive(MakeFrame(ZV_MSG_SOCKET_PING, ""));
    // The ping itself is still delivered; only the answer is missing.
    ASSERT_EQ(s.received.size(), 1u);
    EXPECT_EQ(s.GetSendTail(), 0) << "a ping before the hello is not answered";

    link.Receive(HelloFrame(KeyBody("k1")));
    EXPECT_TRUE(s.isConnect());
    EXPECT_STREQ(s.GetConnectKey(), "k1");
    EXPECT_EQ(s.connects, 1);
    EXPECT_EQ(s.GetSendTail(), ZV_FRAME_HEADER_LEN) << "exactly one empty frame queued";
    EXPECT_EQ(s.GetHeartBeatTime(), kStartMs + ZV_HEARTBEAT_TIMEOUT_MS);
    EXPECT_TRUE(s.IsWaitHeartBeat());
    ASSERT_TRUE(s.write_buff());

    link.Receive(MakeFrame(ZV_MSG_SOCKET_PING, ""));
    ASSERT_TRUE(s.write_buff());
    std::vector<PeerFrame> frames = link.peer->ReadFrames(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].type, ZV_MSG_SOCKET_HEARTBEAT);
    EXPECT_EQ(frames[0].bodyLen, 0u);
    EXPECT_EQ(frames[1].type, ZV_MSG_SOCKET_PONG);
    EXPECT_EQ(frames[1].bodyLen, 0u);
    EXPECT_EQ(link.peer->pending(), 0u);
}

TEST(SocketHello, KeyCases)
{
    // The hello bodies go out one after another on one connection, and key and connects describe
    // the state after the last one. The socket counts as connected exactly when its key is not
    // empty.
    struct Case {
        const char* name;
        std::vector<std::string> helloBodies;
        const char* key;
        int connects;
    };
    const Case cases[] = {
        {"empty key is ignored", {KeyBody("")}, "", 0},
        {"empty body is ignored", {""}, "", 0},
        {"short body is padded with zeros", {"ab"}, "ab", 1},
        {"key is read as at most 8 characters", {"abcdefghijk"}, "abcdefgh", 1},
        {"second hello on a connected socket is ignored", {KeyBody("first"), KeyBody("second")}, "first", 1},
        {"a real key after an empty one connects", {KeyBody(""), KeyBody("k2")}, "k2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Link link;
        link.Open();
        for (const std::string& body : c.helloBodies)
            link.Receive(HelloFrame(body));
        EXPECT_STREQ(link.sock->GetConnectKey(), c.key);
        EXPECT_EQ(link.sock->isConnect(), c.key[0] != 0);
        EXPECT_EQ(link.sock->connects, c.connects);
        // An accepted hello queues one heartbeat, a bare header, so the tail also shows that an
        // ignored hello queued nothing.
        EXPECT_EQ(link.sock->GetSendTail(), c.connects * ZV_FRAME_HEADER_LEN);
    }
}

TEST(SocketFraming, StreamCases)
{
    // Twelve body bytes behind a 48-byte header make 60, so the cuts at 20 and 50 fall inside the
    // header and two bytes into the body.
    const std::string f1 = MakeFrame(11, "hello, frame");
    // The two middle vectors run parallel to chunks: frames delivered so far, and bytes still
    // buffered. For the split frame they read 0, 0, 1 and 20, 50, 0.
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::vector<size_t> deliveredAfterChunk;
        std::vector<int> bufferedAfterChunk;
        std::vector<std::pair<int16_t, std::string>> frames;
    };
    const Case cases[] = {
        {"leading garbage is dropped", {"xyz\x01\xAA" + MakeFrame(10, "abc")}, {1}, {0}, {{10, "abc"}}},
        {"a buffer without magic is emptied", {"abcdef", MakeFrame(14, "z")}, {0, 1}, {0, 0}, {{14, "z"}}},
        {"a trailing 0x55 is kept for the next magic",
         {"garbage\x55", f1.substr(1)},
         {0, 1},
         {1, 0},
         {{11, "hello, frame"}}},
        {"a split frame is delivered once, when complete",
         {f1.substr(0, 20), f1.substr(20, 30), f1.substr(50)},
         {0, 0, 1},
         {20, 50, 0},
         {{11, "hello, frame"}}},
        {"two frames in one receive arrive in order",
         {MakeFrame(12, "a") + MakeFrame(13, "bb")},
         {2},
         {0},
         {{12, "a"}, {13, "bb"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Link link;
        link.Open();
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            link.Receive(c.chunks[i]);
            EXPECT_EQ(link.sock->received.size(), c.deliveredAfterChunk[i]) << "after chunk " << i;
            EXPECT_EQ(link.sock->GetRecvLen(), c.bufferedAfterChunk[i]) << "after chunk " << i;
        }
        ASSERT_EQ(link.sock->received.size(), c.frames.size());
        for (size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_EQ(link.sock->received[i].type, c.frames[i].first);
            EXPECT_EQ(link.sock->received[i].body, c.frames[i].second);
            // Frames from a stream carry no sender address, unlike those from a datagram.
            EXPECT_EQ(link.sock->received[i].addr, "");
        }
        EXPECT_TRUE(link.sock->closes.empty());
    }
}

TEST(SocketFraming, BodyLengthLimit)
{
    struct Case {
        uint32_t bodyLen;
        bool dispatched;
    };
    // 65534 is the largest body a packet takes. As signed 32-bit numbers 0xffffffff is -1, and
    // 0x7fffffff overflows once a header length is added, so these two catch a limit check made in
    // signed arithmetic.
    const Case cases[] = {{65534, true}, {65535, false}, {0x7fffffff, false}, {0xffffffff, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bodyLen);
        Link link;
        link.Open();
        RecordingSocket& s = *link.sock;
        std::string body;
        if (c.dispatched) {
            // Neighbouring bytes differ and the pattern repeats after 256 bytes, so a body shifted
            // by less than that fails the comparison.
            body.resize(c.bodyLen);
            for (size_t i = 0; i < body.size(); ++i)
                body[i] = char(i * 7);
        }
        // For a refused length the header goes out alone: the socket has to close on the length
        // field without waiting for a body.
        ASSERT_TRUE(link.peer->Send(MakeFrameHeader(21, c.bodyLen) + body));
        // The frame of 65582 bytes may arrive in several parts, so reading goes on until a frame
        // or a close is seen. The 200 rounds keep a failing run from looping forever.
        for (int round = 0; round < 200 && s.received.empty() && s.closes.empty(); ++round) {
            ASSERT_TRUE(zvtest::WaitReadable(s.GetSocket()));
            s.read_buff();
        }
        if (c.dispatched) {
            ASSERT_EQ(s.received.size(), 1u);
            EXPECT_EQ(s.received[0].body, body);
            EXPECT_TRUE(s.closes.empty());
        } else {
            EXPECT_TRUE(s.received.empty());
            EXPECT_EQ(s.closes, std::vector<en_disconnet_ret>{en_disconnet_recv_overflow});
            EXPECT_EQ(s.GetSocket(), -1);
            EXPECT_EQ(s.GetRecvLen(), 0);
        }
    }
}

TEST_F(SocketLoopback, PeerCloseClosesWithSocketError)
{
    link.Connect();
    link.peer->Close();
    // A closed peer makes the descriptor readable with no data behind it, and processRead() has to
    // take that as the end of the link.
    ASSERT_TRUE(zvtest::WaitReadable(link.sock->GetSocket()));
    link.sock->processRead();
    EXPECT_EQ(link.sock->closes, std::vector<en_disconnet_ret>{en_disconnet_socket_error});
    EXPECT_EQ(link.sock->GetSocket(), -1);
    EXPECT_FALSE(link.sock->isConnect());
}

TEST_F(SocketLoopback, BrokenPipeNeverRaisesSigpipe)
{
    link.Connect();
    link.peer->Close();
    // The first send reaches a closed peer and draws its reset; later sends
    // fail. With SIGPIPE at its default this process would die here.
    bool failed = false;
    // How many sends succeed before the reset arrives depends on timing, hence the pause and the
    // retries up to the first failed write.
    for (int i = 0; i < 200 && !failed; ++i) {
        SendPacket(*link.sock, 9, std::string(100, 'p'));
        failed = !link.sock->write_buff();
        if (!failed)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(failed);
}

TEST_F(SocketLoopback, SignedFramesCarryTheirCounter)
{
    RecordingSocket& s = *link.sock;
    // Set before the hello, so the heartbeat is signed too and takes counter 0. The packet takes
    // counter 1, and the count ends at 2.
    s.SetSign(true);
    link.Receive(HelloFrame(KeyBody("k1")));
    SendPacket(s, 20, "body");
    EXPECT_EQ(s.GetSendCount(), 2u);
    ASSERT_TRUE(s.write_buff());

    std::vector<PeerFrame> frames = link.peer->ReadFrames(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].type, ZV_MSG_SOCKET_HEARTBEAT);
    EXPECT_EQ(frames[1].type, 20);
    EXPECT_EQ(frames[1].body, "body");
    // i is both the place of the frame and the counter signed into it.
    for (uint64_t i = 0; i < frames.size(); ++i) {
        const PeerFrame& f = frames[i];
        SCOPED_TRACE(i);
        // The code field is seven characters and a NUL, and only the seven characters enter the
        // signed text.
        ASSERT_EQ(f.code.size(), 8u);
        EXPECT_EQ(f.code[7], '\0');
        std::string code7 = f.code.substr(0, 7);
        EXPECT_EQ(code7.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos) << code7;
        EXPECT_EQ(f.sign.find_first_not_of("0123456789abcdef"), std::string::npos) << f.sign;
        EXPECT_EQ(f.sign, ExpectedSign(code7, i, "k1"));
    }
}

TEST(SocketSign, Md5OfTheFirst32Characters)
{
    struct Case {
        const char* text;
        const char* md5;
    };
    // RFC 1321 test suite; the longer texts sign only their first 32
    // characters (digests of those prefixes from Python's hashlib).
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012", "767179c7a2bff19651ce97d294c30cfb"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "767179c7a2bff19651ce97d294c30cfb"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "bc4ef011bf8fd545fc598cd2e4e4e90d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One byte more than the digest needs, filled with a mark, so that a NUL written behind it
        // would be seen.
        char out[33];
        std::memset(out, '#', sizeof(out));
        ASSERT_TRUE(md5_createSign(c.text, out));
        EXPECT_EQ(std::string(out, 32), c.md5);
        EXPECT_EQ(out[32], '#') << "no NUL is written";
    }
}

TEST_F(SocketLoopback, VerifyingSocketClosesOnABadSignature)
{
    RecordingSocket& s = *link.sock;
    // Switched on before the hello, so the hello already counts. The key arrives in the hello
    // itself and cannot be part of its signature; the next frame is signed with k1 and counter 1.
    s.SetVerify(true);
    // The hello itself is verified: counter 0, key still empty.
    link.Receive(MakeFrame(ZV_MSG_SOCKET_HELLO, KeyBody("k1"), ExpectedSign("abc1234", 0, ""), "abc1234"));
    ASSERT_TRUE(s.isConnect());
    link.Receive(MakeFrame(30, "ok", ExpectedSign("zz00zz0", 1, "k1"), "zz00zz0"));
    ASSERT_EQ(s.received.size(), 2u);
    EXPECT_EQ(s.GetRecvCount(), 2u);

    // Two frames have been taken, so counter 2 is due and a signature made for counter 1 no longer
    // matches. The frame is not delivered and the socket closes.
    link.Receive(MakeFrame(31, "forged", ExpectedSign("zz00zz0", 1, "k1"), "zz00zz0"));
    EXPECT_EQ(s.received.size(), 2u);
    EXPECT_EQ(s.closes, std::vector<en_disconnet_ret>{en_disconnet_bad_sign});
    EXPECT_EQ(s.GetSocket(), -1);
}

TEST_F(SocketLoopback, SendBufferOverflowClosesWithItsLine)
{
    RecordingSocket& s = *link.sock;
    // Leaves the tail at 0, which the sums below depend on.
    link.Connect();
    SendPacket(s, 40, std::string(60000, 'a'));
    // The first frame takes 60000 + 48 = 60048 bytes and this one the rest, header included. Its
    // body must also stay within a packet's 65534 bytes, so a send buffer of more than 125630
    // bytes would need a third frame here.
    SendPacket(s, 41, std::string(SEND_BUFFER_SIZE - 60048 - ZV_FRAME_HEADER_LEN, 'b'));
    EXPECT_EQ(s.GetSendTail(), SEND_BUFFER_SIZE) << "a frame that fits exactly is kept";
    EXPECT_TRUE(s.closes.empty());

    testing::internal::CaptureStdout();
    // Even an empty frame needs its 48-byte header, and the buffer is full. The close comes from
    // within send_msg() and empties the send buffer.
    SendPacket(s, 42, "");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "m_nSendTail + nPkTotalLen > SEND_BUFFER_SIZE\n");
    EXPECT_EQ(s.closes, std::vector<en_disconnet_ret>{en_disconnet_send_overflow});
    EXPECT_EQ(s.GetSocket(), -1);
    EXPECT_FALSE(s.isConnect());
    EXPECT_EQ(s.GetSendTail(), 0);
}

TEST(SocketHeartbeat, DeadlineCases)
{
    // advanceMs counts from the hello, which set the deadline one time-out ahead. A millisecond
    // earlier nothing may happen; at the deadline itself the socket closes if the heartbeat is
    // unanswered, and sends the next one if it was answered.
    struct Case {
        const char* name;
        bool answered;
        uint64_t advanceMs;
        bool closes;
        bool nextHeartbeat;
    };
    const Case cases[] = {
        {"unanswered, before the deadline", false, ZV_HEARTBEAT_TIMEOUT_MS - 1, false, false},
        {"unanswered at the deadline closes", false, ZV_HEARTBEAT_TIMEOUT_MS, true, false},
        {"answered, before the deadline", true, ZV_HEARTBEAT_TIMEOUT_MS - 1, false, false},
        {"answered at the deadline sends the next", true, ZV_HEARTBEAT_TIMEOUT_MS, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so one case's advance does not reach the next, and made before
        // the link, which connects at kStartMs.
        DrivenClock clock(kStartMs);
        Link link;
        link.Open();
        link.Connect();
        RecordingSocket& s = *link.sock;
        if (c.answered) {
            // The answer ends the waiting but leaves the deadline, which then decides when the
            // next heartbeat goes out.
            link.Receive(MakeFrame(ZV_MSG_SOCKET_HEARTBEAT_ANSWER, ""));
            EXPECT_FALSE(s.IsWaitHeartBeat());
        }
        ZVClock::Advance(c.advanceMs);
        // The peer has nothing queued at this point, so the outcome depends on the clock alone.
        EXPECT_EQ(s.processRead(), !c.closes);
        if (c.closes) {
            EXPECT_EQ(s.closes, std::vector<en_disconnet_ret>{en_disconnet_heartbeat_timeout});
            EXPECT_EQ(s.GetSocket(), -1);
            continue;
        }
        EXPECT_TRUE(s.closes.empty());
        EXPECT_EQ(s.GetSendTail(), c.nextHeartbeat ? ZV_FRAME_HEADER_LEN : 0);
        if (c.nextHeartbeat) {
            // The first deadline was one time-out after the start, and sending the next heartbeat
            // at that moment sets a new one a further time-out ahead.
            EXPECT_EQ(s.GetHeartBeatTime(), kStartMs + 2 * ZV_HEARTBEAT_TIMEOUT_MS);
            ASSERT_TRUE(s.write_buff());
            std::vector<PeerFrame> frames = link.peer->ReadFrames(1);
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].type, ZV_MSG_SOCKET_HEARTBEAT);
        }
    }
}

TEST_F(SocketLoopback, SavedRequestsReplaceInPlaceAndAreResentInOrder)
{
    RecordingSocket& s = *link.sock;
    link.Connect();

    // The packet is destroyed when the lambda returns, yet its body is sent later, so the saved
    // list must hold its own copy.
    auto save = [&](int16_t type, const std::string& body) {
        ZuvaPacket pk;
        pk.set_msg_type(type);
        pk.set(body.data(), int(body.size()));
        s.SaveTempData(&pk);
    };
    save(5, "first");
    save(6, "B");
    // Type 5 is already saved, so the new body takes its place at the front: the list stays at 2,
    // and 5 is still sent before 6.
    save(5, "C3");
    EXPECT_EQ(s.GetTempDataListSize(), 2);

    s.SendTempData();
    ASSERT_TRUE(s.write_buff());
    std::vector<PeerFrame> frames = link.peer->ReadFrames(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].type, 5);
    EXPECT_EQ(frames[0].body, "C3");
    EXPECT_EQ(frames[1].type, 6);
    EXPECT_EQ(frames[1].body, "B");
    EXPECT_EQ(s.GetTempDataListSize(), 2) << "sent requests stay saved";

    s.RemoveTempDataByMsgType(5);
    EXPECT_EQ(s.GetTempDataListSize(), 1);

    // A lost connection keeps them for the next one.
    s.OnClose(en_disconnet_socket_error, true);
    EXPECT_EQ(s.GetTempDataListSize(), 1);
    ASSERT_TRUE(s.open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET));
    ASSERT_TRUE(s.connect("127.0.0.1", link.listener.port(), AF_INET, nullptr));
    link.peer = std::make_unique<LoopbackPeer>(link.listener.AcceptFd());
    // The hello in here has to be accepted for the heartbeat to appear. A connected socket ignores
    // a second hello, so the close must have dropped the old key.
    link.Connect();
    s.SendTempData();
    ASSERT_TRUE(s.write_buff());
    frames = link.peer->ReadFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, 6);
    EXPECT_EQ(frames[0].body, "B");
}

TEST(SocketDatagram, FramesCarryTheSenderAddressAndPort)
{
    auto udpSocket = std::make_unique<RecordingSocket>();
    RecordingSocket& udp = *udpSocket;
    ASSERT_TRUE(udp.open_fd(SOCK_DGRAM, IPPROTO_UDP, AF_INET));
    uint16_t port = zvtest::BindLoopback(udp.GetSocket());
    ASSERT_NE(port, 0);
    zvtest::LoopbackUdpPeer peer;
    ASSERT_NE(peer.port(), 0);

    // Both frames travel in one datagram, which arrives as a whole, so it is enough to wait until
    // the socket is readable. No hello is needed to receive them.
    ASSERT_TRUE(peer.SendTo(port, MakeFrame(2, "answer") + MakeFrame(3, "more")));
    ASSERT_TRUE(zvtest::WaitReadable(udp.GetSocket()));
    udp.processUdpRecvFrom();
    ASSERT_EQ(udp.received.size(), 2u);
    for (const Received& r : udp.received) {
        EXPECT_EQ(r.addr, "127.0.0.1");
        EXPECT_EQ(r.port, peer.port());
    }
    EXPECT_EQ(udp.received[0].type, 2);
    EXPECT_EQ(udp.received[0].body, "answer");
    EXPECT_EQ(udp.received[1].type, 3);
    EXPECT_EQ(udp.received[1].body, "more");
}

TEST(SocketListener, AcceptedLinkSendsOnceMarkedConnectedLocally)
{
    auto listenSocket = std::make_unique<RecordingSocket>();
    RecordingSocket& listener = *listenSocket;
    ASSERT_TRUE(listener.open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET));
    uint16_t port = zvtest::BindLoopback(listener.GetSocket());
    ASSERT_NE(port, 0);
    ASSERT_EQ(::listen(listener.GetSocket(), 4), 0);

    LoopbackPeer guest(LoopbackPeer::ConnectTo(port));
    ASSERT_GE(guest.fd(), 0);
    ASSERT_TRUE(zvtest::WaitReadable(listener.GetSocket()));
    listener.processAccept();
    ASSERT_EQ(listener.accepted.size(), 1u);
    EXPECT_GE(listener.accepted[0].first, 0);
    EXPECT_EQ(listener.accepted[0].second, "127.0.0.1");

    auto link = std::make_unique<RecordingSocket>();
    // The accepted descriptor moves to a socket of its own, while the listening one keeps its own
    // descriptor.
    link->AttachSocket(listener.accepted[0].first);
    // Null and empty keys are ignored. A real key is cut to eight characters, lan-link-key to
    // lan-link, and marks the socket connected without a hello, so OnConnect() does not run.
    link->SetLocalConnectKey(nullptr);
    link->SetLocalConnectKey("");
    EXPECT_FALSE(link->isConnect());
    link->SetLocalConnectKey("lan-link-key");
    EXPECT_TRUE(link->isConnect());
    EXPECT_STREQ(link->GetConnectKey(), "lan-link");
    EXPECT_EQ(link->connects, 0);
    EXPECT_EQ(link->GetSendTail(), 0) << "no heartbeat is started";

    SendPacket(*link, 29, "reply");
    ASSERT_TRUE(link->write_buff());
    std::vector<PeerFrame> frames = guest.ReadFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].type, 29);
    EXPECT_EQ(frames[0].body, "reply");

    ASSERT_TRUE(guest.Send(MakeFrame(7, "cmd")));
    // 51 bytes are the 48 of the header and the three of "cmd".
    ASSERT_TRUE(zvtest::WaitBytesQueued(link->GetSocket(), 51));
    link->processRead();
    ASSERT_EQ(link->received.size(), 1u);
    EXPECT_EQ(link->received[0].type, 7);
}

TEST(SocketConnect, Outcomes)
{
    LoopbackListener listener;
    ASSERT_GE(listener.fd(), 0);

    auto sock = std::make_unique<RecordingSocket>();
    RecordingSocket& s = *sock;
    EXPECT_FALSE(s.connect("127.0.0.1", listener.port(), AF_INET, nullptr)) << "no descriptor";
    ASSERT_TRUE(s.open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET));
    EXPECT_FALSE(s.connect(nullptr, listener.port(), AF_INET, nullptr));

    int err = 0;
    ASSERT_TRUE(s.connect("127.0.0.1", listener.port(), AF_INET, &err));
    // The socket's own flag and the descriptor's real mode are both checked, as one could be right
    // without the other.
    EXPECT_TRUE(s.IsBlock());
    EXPECT_EQ(fcntl(s.GetSocket(), F_GETFL, 0) & O_NONBLOCK, 0);

    // A bound port nobody listens on refuses; the descriptor stays open.
    int quiet = ::socket(AF_INET, SOCK_STREAM, 0);
    // This socket is bound but does not listen, so the system refuses connections to it. Keeping
    // it open holds the port, so that no other program starts listening there.
    uint16_t quietPort = zvtest::BindLoopback(quiet);
    ASSERT_NE(quietPort, 0);
    auto refusedSocket = std::make_unique<RecordingSocket>();
    RecordingSocket& refused = *refusedSocket;
    ASSERT_TRUE(refused.open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET));
    err = 0;
    EXPECT_FALSE(refused.connect("127.0.0.1", quietPort, AF_INET, &err));
    EXPECT_EQ(err, ECONNREFUSED);
    EXPECT_GE(refused.GetSocket(), 0);
    EXPECT_TRUE(refused.IsBlock());
    EXPECT_EQ(fcntl(refused.GetSocket(), F_GETFL, 0) & O_NONBLOCK, 0);
    ::close(quiet);
}

TEST(SocketConnect, GivesUpAfterItsTimeOut)
{
    // A listener whose accept queue is full drops new handshakes, so a
    // connect there can only end by its time-out.
    LoopbackListener listener(0);
    ASSERT_GE(listener.fd(), 0);
    // The descriptors stay open until the connect under test has ended; closing them earlier could
    // free a place in the queue.
    std::vector<int> fillers;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(listener.port());
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 3; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Some of these connects are not expected to complete, and a blocking one would hold up
        // the test.
        fcntl(fd, F_SETFL, O_NONBLOCK);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        fillers.push_back(fd);
    }

    auto sock = std::make_unique<RecordingSocket>();
    RecordingSocket& s = *sock;
    EXPECT_EQ(s.GetConnectTimeout(), ZV_SOCKET_CONNECT_TIMEOUT_MS);
    // The default has just been checked; 300 ms keeps the test short.
    s.SetConnectTimeout(300);
    ASSERT_TRUE(s.open_fd(SOCK_STREAM, IPPROTO_TCP, AF_INET));
    int err = 0;
    EXPECT_FALSE(s.connect("127.0.0.1", listener.port(), AF_INET, &err));
    EXPECT_EQ(err, ETIMEDOUT);
    EXPECT_TRUE(s.IsBlock());
    // As after a refusal, the descriptor is left open for the caller to deal with.
    EXPECT_GE(s.GetSocket(), 0);
    for (int fd : fillers)
        ::close(fd);
}

TEST(SocketAddress, IsDotDecIp)
{
    // Accepted are four parts of one to three digits, each from 0 to 255, with leading zeros
    // allowed. The refused texts break one rule or another: 256 is out of range, 1..23.45 has
    // three dots but an empty part, and 2555 has a fourth digit.
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"1.2.3.4", true},
        {"127.0.0.1", true},
        {"0.0.0.0", true},
        {"255.255.255.255", true},
        {"001.002.003.004", true},
        {"127.0.0.01", true},
        {"256.1.1.1", false},
        {"1.1.1.999", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {".1.2.3.4", false},
        {"1.2.3.4.", false},
        {"1..23.45", false},
        {"1.2.3.a", false},
        {"1.2.3.4 ", false},
        {" 1.2.3.4", false},
        {"-1.2.3.4", false},
        {"1234567", false},
        {"1.1.1.1234567890", false},
        {"255.255.255.2555", false},
        {"host.name", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(Socket::is_dot_dec_ip(c.text), c.ok);
    }
}

TEST(SocketAddress, LocalIpIsNeverLoopbackOrGarbage)
{
    char buf[64];
    // Filled with a mark, so strlen() finds a NUL only if the call wrote one.
    std::memset(buf, 'x', sizeof(buf));
    bool found = Socket::get_local_ip(buf, int(sizeof(buf)));
    ASSERT_LT(std::strlen(buf), sizeof(buf));
    // A machine without a network besides loopback may have no address to give, and then the
    // result has to be an empty string.
    if (found) {
        EXPECT_TRUE(Socket::is_dot_dec_ip(buf)) << buf;
        in_addr a{};
        EXPECT_EQ(inet_pton(AF_INET, buf, &a), 1) << buf;
        // rfind with a start of 0 compares at the front only, so this tests for a prefix.
        EXPECT_NE(std::string(buf).rfind("127.", 0), 0u) << buf;
        EXPECT_STRNE(buf, "0.0.0.0");
    } else {
        EXPECT_STREQ(buf, "");
    }

    // Too small for any address: stays within its size and comes back empty.
    std::memset(buf, 'x', sizeof(buf));
    EXPECT_FALSE(Socket::get_local_ip(buf, 4));
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(std::string(buf + 1, 3), "xxx");
    EXPECT_EQ(buf[4], 'x');
}

} // namespace
