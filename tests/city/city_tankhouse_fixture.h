/*
 * Stands a recording account client in for the real one, so that city screen cases can check what
 * the garage would upload. SetUp redirects both the static client pointer and the store's link to
 * it, then resets the player's tanks and attachments to a known start. Each packet sent through it
 * is decoded into a log shared by the whole process, which the cases read by type or in sending
 * order. The remaining helpers search the node tree for what the screen shows.
 */
#pragma once

// The city screen with the garage's uploads captured where they leave: the
// account server's requests at the account client's send (decrypted again
// when the channel encrypts them), and the battle requests on the view's
// test route unless a case lets them reach the in-process host.

#include "app/ClientProcessor.h"
#include "app/ZVAccountChannel.h"
#include "battle/basepanel/BattleStore.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "foundation/ZuvaPacket.h"
#include "player/ZV_DB_PlayerBasePk.h"
#include "tests/battle/scene_requests.h"
#include "tests/city/city_screen_fixture.h"
#include "ui/zvDialogBox.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace citytest {

struct TankHouseUpload {
    int type = 0;
    std::vector<uint8_t> body; // plain
    // Reads four bytes in the machine's own order. With an 8-byte body, offset 4 still reads and
    // offset 5 gives 0, so check the body's size where 0 is a valid value.
    int32_t i32(size_t at) const
    {
        int32_t v = 0;
        if (at + 4 <= body.size())
            std::memcpy(&v, body.data() + at, 4);
        return v;
    }
};

inline std::vector<TankHouseUpload>& UploadLog()
{
    static std::vector<TankHouseUpload> log;
    return log;
}

class TankHouseAccount : public ClientProcessor {
public:
    void send_msg(ZuvaPacket* pk) override
    {
        ZuvaPacket copy;
        // Decryption works on a clone, so the caller's packet keeps its bytes.
        copy.clone_set(pk);
        TankHouseUpload u;
        u.type = pk->get_msg_type();
        const ZVAccountMsgInfo* info = ZVAccountMsg(u.type);
        // A failed decryption logs type 17 as -17, so LastUpload(17) skips it while UploadTypes
        // still lists it.
        if (info && info->encrypted && !copy.xxtea_de())
            u.type = -u.type; // not decryptable: a fault the cases see
        u.body.assign(copy.data(), copy.data() + copy.get_msg_len());
        UploadLog().push_back(std::move(u));
    }
};

class HouseGarageTest : public CityScreenTest {
protected:
    // The store offer view the new-tank form shows: (code, generation), or
    // (-1, -1) without one.
    static std::pair<int, int> NewTankShown(CitySceneUI* city)
    {
        // Depth-first walk with its own stack; the last child is visited first and the first card
        // met wins.
        std::vector<zvengine::Node*> todo{city->m_pLevelUpBox.get()};
        while (!todo.empty()) {
            zvengine::Node* n = todo.back();
            todo.pop_back();
            if (!n)
                continue;
            if (auto* view = dynamic_cast<BattleStoreObject*>(n))
                return {view->GetCode(), view->GetGeneration()};
            for (zvengine::Node* c : n->getChildren())
                todo.push_back(c);
        }
        return {-1, -1};
    }
    void SetUp() override
    {
        CityScreenTest::SetUp();
        // The log is a function-local static and outlives a case, so entries from the case before
        // are dropped here.
        UploadLog().clear();
        m_pRealAccount = ClientProcessor::m_pClientProcessor;
        ClientProcessor::m_pClientProcessor = &m_Account;
        m_Account.SetDataBase(store);
        ZVPlayerLinks links = store->GetLinks();
        links.account = &m_Account;
        store->SetLinks(links);
        ZV_DB_PlayerBasePk& r = *store->m_player;
        std::memset(r.tanks, 0, sizeof r.tanks);
        std::memset(r.attachments, 0, sizeof r.attachments);
        // Must follow the memset, which would wipe it.
        r.tanks[0].nStep = 10; // tank 1 owned, as every player's first
        r.nDearTank = 1;
        r.nDearAttachment = 0;
        PlayerDataBase::m_btend_rewardcache_data = {};
    }
    void TearDown() override
    {
        // m_Account dies with the fixture, so the static pointer must let go of it first.
        ClientProcessor::m_pClientProcessor = m_pRealAccount;
        CityScreenTest::TearDown();
    }

    static std::vector<int> UploadTypes()
    {
        std::vector<int> out;
        for (const TankHouseUpload& u : UploadLog())
            out.push_back(u.type);
        return out;
    }
    // The pointer aims into the log's vector: a later upload or a clear can leave it dangling.
    static const TankHouseUpload* LastUpload(int type)
    {
        const TankHouseUpload* found = nullptr;
        for (const TankHouseUpload& u : UploadLog())
            if (u.type == type)
                found = &u;
        return found;
    }
    static std::string FrameOf(zvengine::Node* node)
    {
        // A null node or one that is no sprite fails the cast and gives an empty name.
        auto* sprite = dynamic_cast<zvengine::Sprite*>(node);
        return sprite && sprite->getFrame() ? zvengine::FrameCache::Instance()->getName(sprite->getFrame()) : "";
    }
    static zvengine::Label* LabelIn(zvengine::Node* node)
    {
        // Looks at direct children only, and the node must not be null.
        for (zvengine::Node* c : node->getChildren())
            if (auto* l = dynamic_cast<zvengine::Label*>(c))
                return l;
        return nullptr;
    }

    TankHouseAccount m_Account;
    ClientProcessor* m_pRealAccount = nullptr;
};

} // namespace citytest
