#pragma once

class ZuvaPacket;

// What the data store needs of the account-server client `ClientProcessor`:
// the client derives from this as well as from its socket, so its socket's
// send_msg serves both.
class ZVAccountLink {
public:
    virtual ~ZVAccountLink() = default;

    // Queues a request on the account-server connection; the caller keeps
    // the packet.
    virtual void send_msg(ZuvaPacket* pk) = 0;
    // False while the connection is down: an upload sent now waits for the
    // next login instead of reaching the server.
    virtual bool IsLinkUp() const { return true; }
};
