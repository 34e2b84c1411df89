#pragma once

// The battle requests the scene and its HUD send, recorded on the view's
// test route instead of reaching a host, and the report lines of the chat
// list read back by their text.

#include "battle/scene/BattleFeildScene.h"
#include "battle/view/BattleFeild.h"
#include "engine/ui/ListView.h"
#include "foundation/ZuvaPacket.h"
#include "ui/zvReportText.h"

#include <cstring>
#include <string>
#include <vector>

namespace battletest {

struct Request {
    int type = 0;
    std::vector<uint8_t> body;
    int32_t i32(size_t at) const
    {
        int32_t v = 0;
        if (at + 4 <= body.size())
            std::memcpy(&v, body.data() + at, 4);
        return v;
    }
};

inline std::vector<Request>& RequestLog()
{
    static std::vector<Request> log;
    return log;
}

inline void RecordRequest(ZuvaPacket* pk)
{
    Request r;
    r.type = pk->get_msg_type();
    r.body.assign(pk->data(), pk->data() + pk->get_msg_len());
    RequestLog().push_back(std::move(r));
}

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
