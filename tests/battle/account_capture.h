#pragma once

// The account-server client connected to a loopback peer that captures the
// frames it sends (no hello: the client is marked connected directly).

#include "app/ClientProcessor.h"
#include "foundation/ZuvaPacket.h"
#include "tests/support/zv_loopback_peer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <vector>

namespace battletest {

class AccountCapture {
public:
    AccountCapture()
    {
        ClientProcessor* client = ClientProcessor::GetInstance();
        int error = 0;
        EXPECT_TRUE(client->open_fd(SOCK_STREAM, 0, AF_INET));
        EXPECT_TRUE(client->connect("127.0.0.1", m_Listener.port(), AF_INET, &error));
        m_pPeer = std::make_unique<zvtest::LoopbackPeer>(m_Listener.AcceptFd());
        client->SetLocalConnectKey("k3y9zq1a");
    }
    // The frames sent since the last call (waits up to waitMs for count).
    std::vector<zvtest::PeerFrame> Frames(size_t count = 1, int waitMs = 200)
    {
        ClientProcessor::GetInstance()->write_buff();
        return m_pPeer->ReadFrames(count, waitMs);
    }
    // The types of the frames sent since the last call.
    std::vector<int> Types(size_t count = 1, int waitMs = 200)
    {
        std::vector<int> out;
        for (const auto& f : Frames(count, waitMs))
            out.push_back(f.type);
        return out;
    }
    static int32_t DecryptedInt(const zvtest::PeerFrame& f)
    {
        ZuvaPacket pk;
        pk.set(f.body.data(), int(f.body.size()));
        int32_t v = -1;
        if (pk.xxtea_de() && pk.get_msg_len() >= 4)
            std::memcpy(&v, pk.data(), 4);
        return v;
    }

private:
    zvtest::LoopbackListener m_Listener;
    std::unique_ptr<zvtest::LoopbackPeer> m_pPeer;
};

} // namespace battletest
