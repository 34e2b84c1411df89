#pragma once

#include <cstddef>
#include <cstdint>

// The network as the LAN scanner sees it: this phone's own address (from
// which a scan takes the /24 range it probes) and the sending of one
// datagram. The game uses the system's; tests install one that stays on
// loopback or only records.
class ZVLanNetwork {
public:
    virtual ~ZVLanNetwork() = default;

    // This phone's IPv4 address as dotted text, zero-filled to size bytes;
    // false (empty text) when there is none.
    virtual bool GetLocalAddress(char* buf, int size) = 0;
    // Sends one datagram to a dotted IPv4 address. Called from the scan's
    // sender thread as well as from the main thread.
    virtual bool SendDatagram(const char* address, uint16_t port, const uint8_t* bytes, size_t len) = 0;
    // A scan probes this phone's own address only, instead of every other
    // host of its /24 network.
    virtual bool ScansOwnAddressOnly() const { return false; }
};

// The system's: the first interface address that is up (Socket::get_local_ip),
// and every datagram from a new UDP socket closed right after the send.
// Addresses are never looked up by name.
class ZVSystemLanNetwork final : public ZVLanNetwork {
public:
    static ZVSystemLanNetwork* GetInstance();

    bool GetLocalAddress(char* buf, int size) override;
    bool SendDatagram(const char* address, uint16_t port, const uint8_t* bytes, size_t len) override;
};

// Two games on one machine: the own address is 127.0.0.1, a scan probes only
// that address (the other game listens there on a scan port of its own) and
// every datagram to any other address is refused unsent.
class ZVLoopbackLanNetwork final : public ZVLanNetwork {
public:
    static constexpr const char* kAddress = "127.0.0.1";

    bool GetLocalAddress(char* buf, int size) override;
    bool SendDatagram(const char* address, uint16_t port, const uint8_t* bytes, size_t len) override;
    bool ScansOwnAddressOnly() const override { return true; }
};
