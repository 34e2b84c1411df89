/*
 * Sends local changes of the player record to the account server as encrypted requests whose
 * bodies are copied straight from the record's memory. A bag sort leads to an upload only when
 * something moved. That upload also makes a battle hosted on this device take over the change.
 */
#include "player/PlayerDataBase.h"

#include "foundation/ZuvaPacket.h"

#include <cstddef>

namespace {
constexpr int16_t kMsgSaveBagAndTanks = 15;
constexpr int16_t kMsgSaveAchieve = 28;
constexpr int16_t kMsgSaveWeekGift = 79;
// Counters 1..15 of the week-gift block; counter 0, the week's points, is
// the server's.
constexpr int kWeekGiftCounters = 15;
static_assert(sizeof(ZV_DB_AchieveData) == 180);
// Counter 1 lies 2 bytes into the block, so 15 counters from there give the 30-byte body; a
// shifted record layout stops the build instead of sending wrong bytes.
static_assert(offsetof(ZV_DB_PlayerBasePk, weekGift) + 2 == 17928);

void SendEncrypted(ZVAccountLink* account, int16_t type, const void* body, int len)
{
    if (!account)
        return;
    ZuvaPacket pk;
    pk.set_msg_type(type);
    pk.set(body, len);
    // Encryption comes after the last set, so that it covers the whole body.
    pk.xxtea_en();
    account->send_msg(&pk);
}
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
    // Kept outside the account check, so a hosted battle is refreshed even without an account
    // link.
    if (m_links.scene && m_links.scene->IsLocalHost() && m_links.host)
        m_links.host->UpdateGameBase();
}

void PlayerDataBase::UploadAchievements()
{
    SendEncrypted(m_links.account, kMsgSaveAchieve, &m_player->achieve, int(sizeof m_player->achieve));
}

void PlayerDataBase::UploadWeekGiftCounters()
{
    SendEncrypted(m_links.account, kMsgSaveWeekGift, &m_player->weekGift.data[1],
                  int(kWeekGiftCounters * sizeof m_player->weekGift.data[1]));
}
