#include "player/PlayerDataBase.h"

#include "foundation/ZuvaPacket.h"

namespace {
constexpr int16_t kMsgSaveBagAndTanks = 15;
} // namespace

bool PlayerDataBase::ArrangeItems()
{
    if (!m_player->ArrangeItems())
        return false;
    UploadBagAndTanks();
    return true;
}

void PlayerDataBase::UploadBagAndTanks()
{
    // Request 15, encrypted with the packet key: bag (100 x 16 bytes),
    // tank blocks (50 x 148), attachment blocks (50 x 148).
    if (ZVAccountLink* account = m_links.account) {
        const ZV_DB_PlayerBasePk& player = *m_player;
        ZuvaPacket pk;
        pk.set_msg_type(kMsgSaveBagAndTanks);
        pk.set(player.bag, int(sizeof player.bag));
        pk.set(player.tanks, int(sizeof player.tanks));
        pk.set(player.attachments, int(sizeof player.attachments));
        pk.xxtea_en();
        account->send_msg(&pk);
    }
    if (m_links.scene && m_links.scene->IsLocalHost() && m_links.host)
        m_links.host->UpdateGameBase();
}
