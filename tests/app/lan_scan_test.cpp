// LAN discovery. Scans go to a recording network (nothing leaves the
// process); probes and answers that must travel do so on 127.0.0.1 only,
// the network forwarding the scan port to the test's own UDP peer.
#include "app/LANCScaner.h"
#include "player/PlayerDataBase.h"
#include "screen_fakes.h"
#include "support/zv_loopback_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace apptest;

constexpr int kScanWaitMs = 5000;

struct Sent {
    std::string address;
    uint16_t port;
    std::string bytes;
    std::thread::id thread;
};

class RecordingNetwork final : public ZVLanNetwork {
public:
    bool GetLocalAddress(char* buf, int size) override
    {
        std::memset(buf, 0, size_t(size));
        std::strncpy(buf, local.c_str(), size_t(size - 1));
        return !local.empty();
    }
    bool SendDatagram(const char* address, uint16_t port, const uint8_t* bytes, size_t len) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        sent.push_back({address, port, std::string(reinterpret_cast<const char*>(bytes), len),
                        std::this_thread::get_id()});
        // Datagrams for 127.0.0.1 at the scan port really go, to the peer.
        if (forwardPort && std::string(address) == "127.0.0.1")
            ZVSystemLanNetwork::GetInstance()->SendDatagram(address, forwardPort, bytes, len);
        return true;
    }
    std::vector<Sent> Taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Sent> out;
        out.swap(sent);
        return out;
    }

    std::string local = "127.0.0.9";
    uint16_t forwardPort = 0;
    std::mutex mutex;
    std::vector<Sent> sent;
};

// A datagram as another phone writes it: the frame header with zero
// reserved bytes, then the body.
std::string Datagram(int16_t type, const std::string& body, int32_t declared = -1)
{
    std::string d;
    const uint16_t magic = 0xAA55;
    const int32_t len = declared >= 0 ? declared : int32_t(body.size());
    d.append(reinterpret_cast<const char*>(&magic), 2);
    d.append(reinterpret_cast<const char*>(&type), 2);
    d.append(reinterpret_cast<const char*>(&len), 4);
    d.append(40, '\0');
    return d + body;
}

std::string Field(const std::string& text, size_t width)
{
    std::string f = text.substr(0, width);
    f.resize(width, '\0');
    return f;
}

class LanScanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screens.running = ZVRunningSceneLink::Kind::battle;
        screens.hasBattleScene = true;
        std::memcpy(store->m_player->szNickName, "Commander of the twelfth column!", 32);
        scanner->SetNetwork(&network);
        scanner->SetDataBase(store.get());
        scanner->SetLinks(screens.Links());
        scanner->SetBindAddress("127.0.0.1");
    }
    void TearDown() override { scanner.reset(); }

    void Scan(const char* local, ZuvaPacket* probe)
    {
        scanner->SendLANCScanMsg(local, probe);
        ASSERT_TRUE(scanner->WaitScansSent(kScanWaitMs));
    }
    // Pumps the scanner until the network has sent something or the wait ends.
    std::vector<Sent> PumpForAnswers(int waitMs = 500)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        std::vector<Sent> got;
        while (got.empty() && std::chrono::steady_clock::now() < end) {
            scanner->update(0);
            got = network.Taken();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return got;
    }
    // Loopback keeps the order of datagrams, so once what is sent now has
    // been read, everything sent before it has been read too. A probe is
    // read when its answer leaves (no battle running); a host's answer when
    // it joins the LAN list (the battle scene with the settings box).
    bool ReadUpToAProbe(zvtest::LoopbackUdpPeer& from)
    {
        return from.SendTo(uint16_t(scanner->GetPort()), Datagram(LANCScaner::kProbe, "")) && !PumpForAnswers().empty();
    }
    bool ReadUpToAnAnswer(zvtest::LoopbackUdpPeer& from)
    {
        const std::string line = "settings.addObjectToLANList 127.0.0.1   Marker";
        const int before = screens.Count(line);
        if (!from.SendTo(uint16_t(scanner->GetPort()),
                         Datagram(LANCScaner::kAnswer, Field("127.0.0.1", 65) + Field("Marker", 32))))
            return false;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (screens.Count(line) == before && std::chrono::steady_clock::now() < end) {
            scanner->update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return screens.Count(line) > before;
    }
    void PumpFor(int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            scanner->update(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    RecordingNetwork network; // outlives the scanner's sender thread
    FakeScreens screens;
    std::unique_ptr<PlayerDataBase> store = std::make_unique<PlayerDataBase>();
    std::unique_ptr<LANCScaner> scanner = std::make_unique<LANCScaner>();
};

TEST_F(LanScanTest, AScanProbesEveryOtherHostOfItsNetworkOnceWithTheExactProbe)
{
    ZuvaPacket probe;
    probe.set_msg_type(LANCScaner::kProbe);
    Scan("127.0.0.23", &probe);
    EXPECT_STREQ(scanner->GetAddressPrefix(), "127.0.0.");
    EXPECT_EQ(scanner->GetOwnHostNumber(), 23);

    const std::vector<Sent> sent = network.Taken();
    ASSERT_EQ(sent.size(), 254u);
    const std::string exact = Datagram(LANCScaner::kProbe, "");
    ASSERT_EQ(exact.size(), 48u);
    std::set<std::string> addresses;
    for (const Sent& s : sent) {
        addresses.insert(s.address);
        EXPECT_EQ(s.port, 28100);
        EXPECT_EQ(s.bytes, exact);
    }
    EXPECT_EQ(addresses.size(), 254u) << "each host number once";
    for (int host = 0; host <= 255; ++host)
        EXPECT_EQ(addresses.count("127.0.0." + std::to_string(host)), host == 23 || host == 255 ? 0u : 1u) << host;
}

TEST_F(LanScanTest, AnAddressWithoutItsNetworkKeepsThePreviousOne)
{
    ZuvaPacket probe;
    probe.set_msg_type(LANCScaner::kProbe);
    // Before any network is known nothing is probed.
    Scan("", &probe);
    Scan("127.0", &probe);
    EXPECT_TRUE(network.Taken().empty());
    scanner->SendLANCScanMsg(nullptr, &probe);
    scanner->SendLANCScanMsg("127.0.0.5", nullptr);
    ASSERT_TRUE(scanner->WaitScansSent(kScanWaitMs));
    EXPECT_TRUE(network.Taken().empty());

    Scan("127.0.0.5", &probe);
    EXPECT_EQ(network.Taken().size(), 254u);
    Scan("no dots here", &probe);
    const std::vector<Sent> again = network.Taken();
    ASSERT_EQ(again.size(), 254u);
    for (const Sent& s : again)
        EXPECT_NE(s.address, "127.0.0.5") << "the previous own number is still skipped";
    EXPECT_STREQ(scanner->GetAddressPrefix(), "127.0.0.");
}

TEST_F(LanScanTest, RepeatedScansShareOneSenderAndKeepTheirOwnProbe)
{
    ZuvaPacket probe;
    probe.set_msg_type(LANCScaner::kProbe);
    probe.set("x", 1);
    const std::string first = Datagram(LANCScaner::kProbe, "x");
    for (int i = 0; i < 40; ++i)
        scanner->SendLANCScanMsg("127.0.0.7", &probe);
    // Changing the packet after the scans were asked for changes no datagram.
    probe.set("yz", 2);
    ASSERT_TRUE(scanner->WaitScansSent(kScanWaitMs));
    const std::vector<Sent> sent = network.Taken();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.size() % 254, 0u) << "whole scans only";
    EXPECT_LE(sent.size(), 40u * 254u);
    std::set<std::thread::id> threads;
    for (const Sent& s : sent) {
        threads.insert(s.thread);
        EXPECT_EQ(s.bytes, first);
    }
    EXPECT_EQ(threads.size(), 1u) << "one sender thread, however many scans";
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u) << "the main thread never waits on sends";
}

TEST_F(LanScanTest, ADatagramLongerThanSixtyFourKibibytesIsNotSent)
{
    struct Case {
        size_t body;
        size_t sent;
    };
    const Case cases[] = {{65535 - 48, 254}, {65535 - 47, 0}};
    for (const Case& c : cases) {
        ZuvaPacket probe;
        probe.set_msg_type(LANCScaner::kProbe);
        const std::string body(c.body, '\7');
        probe.set(body.data(), int(body.size()));
        Scan("127.0.0.7", &probe);
        const std::vector<Sent> sent = network.Taken();
        EXPECT_EQ(sent.size(), c.sent) << c.body;
        if (!sent.empty()) {
            EXPECT_EQ(sent[0].bytes.size(), 65535u);
        }
    }
}

TEST_F(LanScanTest, AProbeIsAnsweredAtTheScanPortOnlyWhileAGuestCanJoin)
{
    ASSERT_TRUE(scanner->Init(0));
    ASSERT_NE(scanner->GetPort(), 0);
    zvtest::LoopbackUdpPeer asker;
    network.forwardPort = asker.port();

    ASSERT_TRUE(asker.SendTo(uint16_t(scanner->GetPort()), Datagram(LANCScaner::kProbe, "")));
    const std::vector<Sent> answers = PumpForAnswers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].address, "127.0.0.1") << "back to the asker";
    EXPECT_EQ(answers[0].port, 28100) << "at the scan port, not the probe's source port";
    const std::string expected =
        Datagram(LANCScaner::kAnswer, Field("127.0.0.9", 65) + "Commander of the twelfth column!");
    ASSERT_EQ(expected.size(), 145u);
    EXPECT_EQ(answers[0].bytes, expected);
    EXPECT_EQ(asker.Receive(), expected) << "the answer travelled on loopback";

    // A phone whose host could not take the guest (its player is in no
    // battle it hosts) stays silent; other types are ignored.
    screens.canTakeLanGuest = false;
    ASSERT_TRUE(asker.SendTo(uint16_t(scanner->GetPort()), Datagram(LANCScaner::kProbe, "")));
    ASSERT_TRUE(ReadUpToAnAnswer(asker));
    EXPECT_TRUE(network.Taken().empty()) << "no answer without a battle to join";
    screens.canTakeLanGuest = true;
    ASSERT_TRUE(asker.SendTo(uint16_t(scanner->GetPort()), Datagram(3, "")));
    ASSERT_TRUE(asker.SendTo(uint16_t(scanner->GetPort()), Datagram(82, "lan")));
    ASSERT_TRUE(ReadUpToAnAnswer(asker));
    EXPECT_TRUE(network.Taken().empty());
    EXPECT_FALSE(scanner->isConnect());

    // A datagram cut short of its body does not swallow the next one.
    ASSERT_TRUE(asker.SendTo(uint16_t(scanner->GetPort()), Datagram(LANCScaner::kProbe, "", 100)));
    PumpFor(50);
    ASSERT_TRUE(asker.SendTo(uint16_t(scanner->GetPort()), Datagram(LANCScaner::kProbe, "")));
    EXPECT_EQ(PumpForAnswers().size(), 1u);
}

TEST_F(LanScanTest, AnswersJoinTheHostListAtTheAddressTheyCameFrom)
{
    ASSERT_TRUE(scanner->Init(0));
    zvtest::LoopbackUdpPeer host;
    const uint16_t port = uint16_t(scanner->GetPort());
    // The named address is not the one joined; a full-width nickname ends at 32.
    const std::string answer = Field("127.9.9.9", 65) + std::string(32, 'N');
    ASSERT_TRUE(host.SendTo(port, Datagram(LANCScaner::kAnswer, answer + "trailing")));
    PumpFor(100);
    EXPECT_EQ(screens.log, std::vector<std::string>{"settings.addObjectToLANList 127.0.0.1   " + std::string(32, 'N')});

    struct Case {
        const char* what;
        ZVRunningSceneLink::Kind running;
        bool settingBox;
        std::string body;
    };
    const Case dropped[] = {
        {"cut short", ZVRunningSceneLink::Kind::battle, true, answer.substr(0, 96)},
        {"on the login scene", ZVRunningSceneLink::Kind::login, true, answer},
        {"without the settings box", ZVRunningSceneLink::Kind::battle, false, answer},
    };
    for (const Case& c : dropped) {
        screens.log.clear();
        screens.running = c.running;
        screens.hasSettingBox = c.settingBox;
        ASSERT_TRUE(host.SendTo(port, Datagram(LANCScaner::kAnswer, c.body)));
        ASSERT_TRUE(ReadUpToAProbe(host)) << c.what;
        EXPECT_TRUE(screens.log.empty()) << c.what;
    }
}

TEST_F(LanScanTest, InitFailsOnAPortInUseAndKeepsTheLastGoodPort)
{
    ASSERT_TRUE(scanner->Init(0));
    const int good = scanner->GetPort();
    zvtest::LoopbackUdpPeer taken;
    EXPECT_FALSE(scanner->Init(taken.port()));
    EXPECT_LT(scanner->GetSocket(), 0);
    EXPECT_EQ(scanner->GetPort(), good);
    // Closed, it neither receives nor answers; scans still go out.
    ZuvaPacket probe;
    probe.set_msg_type(LANCScaner::kProbe);
    Scan("127.0.0.7", &probe);
    EXPECT_EQ(network.Taken().size(), 254u);
    EXPECT_TRUE(scanner->Init(0));
}

} // namespace

namespace {

// Two games on one machine: the loopback network's own address is
// 127.0.0.1 and a scan probes only that address, at the other game's scan
// port; its answer comes back to this scanner's own port, and the network
// sends nothing to any other address.
TEST_F(LanScanTest, OnLoopbackTwoScannersOnTheirOwnPortsFindEachOther)
{
    ZVLoopbackLanNetwork loopback;
    char local[LANCScaner::kAddressLen];
    ASSERT_TRUE(loopback.GetLocalAddress(local, int(sizeof local)));
    EXPECT_STREQ(local, "127.0.0.1");
    const std::string probe = Datagram(LANCScaner::kProbe, "");
    for (const char* elsewhere : {"127.0.0.2", "127.0.0.0", "192.168.1.1", "localhost", ""})
        EXPECT_FALSE(loopback.SendDatagram(elsewhere, 9, reinterpret_cast<const uint8_t*>(probe.data()),
                                           probe.size()))
            << elsewhere;

    // The other game: a scanner of its own that can take a guest.
    auto other = std::make_unique<LANCScaner>();
    FakeScreens otherScreens;
    otherScreens.running = ZVRunningSceneLink::Kind::battle;
    otherScreens.hasBattleScene = true;
    other->SetNetwork(&loopback);
    other->SetDataBase(store.get());
    other->SetLinks(otherScreens.Links());
    other->SetBindAddress("127.0.0.1");
    ASSERT_TRUE(other->Init(0));
    scanner->SetNetwork(&loopback);
    ASSERT_TRUE(scanner->Init(0));
    scanner->SetPorts(scanner->GetPort(), other->GetPort());
    other->SetPorts(other->GetPort(), scanner->GetPort());

    ZuvaPacket pk;
    pk.set_msg_type(LANCScaner::kProbe);
    Scan(local, &pk);
    EXPECT_EQ(scanner->GetOwnHostNumber(), 1);
    const std::string line = "settings.addObjectToLANList 127.0.0.1   Commander of the twelfth column!";
    for (int i = 0; i < 500 && screens.Count(line) == 0; ++i) {
        other->update(0);
        scanner->update(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(screens.Count(line), 1) << "one probe, one answer";
    EXPECT_EQ(otherScreens.Count(line), 0);
}

} // namespace
