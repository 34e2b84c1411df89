#pragma once

class ZuvaPacket;

// Where the local player's link delivers the host's messages: the battle
// client's dispatcher (GameProcessor::OnRecvPkMsgProcess), which lives above
// the simulation. The app binds it at start-up; without one the messages are
// dropped. The packet is the host's own object and is valid only during the
// call.
class ZVLocalClientSink {
public:
    virtual ~ZVLocalClientSink() = default;
    virtual void OnRecvPkMsgProcess(ZuvaPacket* pk) = 0;
};

// A player's fatal message (ZVUserShp::Exit). Battle input never ends the
// process: the app shows the message box and decides what follows.
class ZVHostExitHook {
public:
    virtual ~ZVHostExitHook() = default;
    virtual void OnUserExit(const char* title, const char* text) = 0;
};
