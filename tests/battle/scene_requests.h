#pragma once

// The battle requests the scene and its HUD send, recorded on the view's
// test route instead of reaching a host, an account client that records
// its requests, and the report lines of the chat list read back by their
// text.

#include "app/ClientProcessor.h"
#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "engine/ui/ListView.h"
#include "foundation/ZuvaPacket.h"
#include "tests/support/zv_sent_packet.h"
#include "ui/zvReportText.h"

#include <string>
#include <vector>

namespace battletest {

using Request = zvtest::SentPacket;

inline std::vector<Request>& RequestLog()
{
    static std::vector<Request> log;
    return log;
}

inline void RecordRequest(ZuvaPacket* pk) { RequestLog().push_back(Request::Of(pk)); }

// Installs the recorder for its lifetime.
struct RecordRequests {
    RecordRequests()
    {
        RequestLog().clear();
        BattleFeild::pSendRoute = RecordRequest;
    }
    ~RecordRequests() { BattleFeild::pSendRoute = nullptr; }
    RecordRequests(const RecordRequests&) = delete;
    RecordRequests& operator=(const RecordRequests&) = delete;

    static std::vector<Request> OfType(int type)
    {
        std::vector<Request> out;
        for (const Request& r : RequestLog())
            if (r.type == type)
                out.push_back(r);
        return out;
    }
};

// The account client with every request recorded instead of sent.
class RecordingAccount final : public ClientProcessor {
public:
    void send_msg(ZuvaPacket* pk) override { sent.push_back(Request::Of(pk)); }
    std::vector<int> Types() const
    {
        std::vector<int> t;
        for (const Request& r : sent)
            t.push_back(r.type);
        return t;
    }
    std::vector<Request> sent;
};

// The report lines of the chat list with that full text.
inline int ChatLines(const BattleFeildScene* scene, const std::string& text)
{
    int n = 0;
    if (zvengine::ListView* list = scene->GetChatList())
        for (const auto& item : list->getItems())
            if (auto* line = dynamic_cast<zvReportText*>(item.get()))
                n += line->getFullText() == text;
    return n;
}

} // namespace battletest
