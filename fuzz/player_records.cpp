// Records as received from the account server or read from a save, each
// taken by its copy-in and then read by the rules that use it: the player
// record (stamina, money, experience, scores, bag, tanks, missions, the
// computed blocks and a battle started for it), the battle save (resumed in
// a battle), the mail and friend lists, and ghost profiles (set up as AI
// tanks in a battle).
//
// Input: a byte choosing the record (bit 7: the body as long as it came,
// else cut or filled with zeros to the record's size), then the body.
#include "zv_fuzz.h"

#include "player/PlayerDataBase.h"
#include "player/ZV_DB_ActiveMail.h"
#include "player/ZV_DB_Friend.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr int kSteps = 10;
constexpr unsigned kStepMs = 50;

std::string Sized(std::string_view bytes, size_t size, bool asIs)
{
    std::string body(bytes);
    if (!asIs)
        body.resize(size, '\0');
    return body;
}

void PlayerRules(PlayerDataBase& store, const std::string& body)
{
    if (!store.CopyPlayerFromBody(body.data(), body.size()))
        return;
    ZV_DB_PlayerBasePk& p = *store.m_player;
    p.ComputeTiLi();
    p.AddTiLi(p.GetMaxTiLi());
    p.AddTiLiLimitMax(3);
    p.SubTiLi(1);
    p.AddJunka(p.AddBattleJunka());
    p.GetMaxExp();
    p.AddExp(100);
    p.GetFightScore();
    p.GetTankScore();
    p.GetBagItemCount();
    p.GetBagItemEmptyCount();
    p.GetSumTankStep();
    for (int h = 1; h <= 3; ++h)
        p.GetLastUnlockMap(bt_map_levelhard(h));
    for (int k = 0; k < ZV_DB_PlayerBasePk::kTanks; ++k) {
        p.GetGeneration(k);
        p.GetAttachmentGeneration(k);
        p.GetEquipWeightByTankIdx(k);
        p.GetEquipWeightByAttachMentIdx(k);
    }
    p.GetDearAttachmentId();
    ZV_DB_GhstPlayerBasePk profile {};
    p.ToGhstData(profile);
    store.UpdateAttrByEquipSkill();
    store.GetMyCost();
    store.IsNewUser();
    p.ArrangeItems();
    ZV_RewardBase reward {};
    p.GetRandomTankStepReward(reward);
    int out = 0;
    p.AddReward(reward, &out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zvfuzz::LoadContentOnce();
    zvfuzz::Input in(data, size);
    const uint8_t kind = in.Byte();
    const bool asIs = kind & 0x80;
    const std::string_view bytes = in.Rest();
    zvfuzz::ResetWorld(kind);
    PlayerDataBase& store = *PlayerDataBase::m_pPlayerDataBase;
    int battleMap = 0;
    switch (kind % 5) {
    case 0:
        PlayerRules(store, Sized(bytes, sizeof(ZV_DB_PlayerBasePk), asIs));
        battleMap = 2001;
        break;
    case 1: {
        const std::string body = Sized(bytes, sizeof(ZV_DB_GameSaveTemp), asIs);
        if (!store.CopyGameSaveFromBody(body.data(), body.size()))
            return 0;
        store.IsNewUser();
        battleMap = store.m_game_save->nMapId;
        break;
    }
    case 2: {
        auto mails = std::make_unique<ZV_DB_MailData>();
        const std::string body = Sized(bytes, ZV_DB_MailData::kWireSize, asIs);
        if (!mails->SetFromBody(body.data(), body.size()))
            return 0;
        mails->GetMailCount();
        mails->GetMailByGuid(mails->mails[0].nGuid);
        for (const ZV_DB_ActiveMail& m : mails->mails)
            m.GetRewardNum();
        mails->DeleteMailForOverdue();
        ZV_DB_ActiveMail mail = mails->mails[1];
        mail.AddReward({4, 10});
        mails->AddMail(mail);
        return 0;
    }
    case 3: {
        auto friends = std::make_unique<ZV_DB_FriendData>();
        const std::string body = Sized(bytes, ZV_DB_FriendData::kWireSize, asIs);
        if (!friends->SetFromBody(body.data(), body.size()))
            return 0;
        friends->GetCount();
        friends->GetFriendByGuid(friends->friends[0].nGuid);
        friends->DeleteFriendActForOverdue();
        friends->Add(friends->friends[1]);
        return 0;
    }
    default: {
        // As many profiles as the bytes fill.
        const size_t n = std::max<size_t>(1, (bytes.size() + sizeof(ZV_DB_GhstPlayerBasePk) - 1) /
                                                  sizeof(ZV_DB_GhstPlayerBasePk));
        const std::string body = Sized(bytes, n * sizeof(ZV_DB_GhstPlayerBasePk), false);
        store.m_ghost_players.resize(n);
        std::memcpy(store.m_ghost_players.data(), body.data(), body.size());
        store.m_ghost_count = int32_t(n);
        for (ZV_DB_GhstPlayerBasePk& g : store.m_ghost_players) {
            for (int k = 0; k < ZV_DB_GhstPlayerBasePk::kTanks; ++k) {
                g.GetGeneration(k);
                g.GetAttachmentGeneration(k);
            }
            g.GetMaxTiLi();
            g.GetMaxExp();
            g.GetDearAttachmentId();
        }
        battleMap = 2001;
        break;
    }
    }
    zvfuzz::Battle battle;
    if (battle.Start(battleMap, 1, 2))
        battle.Fight(kSteps, kStepMs);
    return 0;
}

void zvfuzz::ZVFuzzSeeds(Seeds& seeds)
{
    auto add = [&](int kind, const void* p, size_t n) {
        seeds.Add(std::string(1, char(kind)) + std::string(static_cast<const char*>(p), n));
    };
    // A new player as the account server makes one, one that has played,
    // and its profile.
    auto player = std::make_unique<ZV_DB_PlayerBasePk>();
    player->InitData(1);
    add(0, player.get(), sizeof *player);
    player->nLevel = 12;
    player->nExp = 5000;
    player->nTiLi = 3;
    player->nTiLiTime = 1700000000;
    player->AddItem(1, 3);
    add(0, player.get(), sizeof *player);
    auto profile = std::make_unique<ZV_DB_GhstPlayerBasePk>();
    player->ToGhstData(*profile);
    profile->nGuid = 4242;
    add(4, profile.get(), sizeof *profile);
    // Levels at the ends of their range, as a damaged or forged record has
    // them.
    for (int32_t level : {INT32_MAX, INT32_MIN}) {
        player->nLevel = level;
        add(0, player.get(), sizeof *player);
        profile->nLevel = level;
        add(4, profile.get(), sizeof *profile);
    }
    // A battle save of a sample map.
    auto save = std::make_unique<ZV_DB_GameSaveTemp>();
    std::memset(save.get(), 0, sizeof *save);
    save->nMapId = 2001;
    save->nLevelHard = 1;
    save->nBattleJunka = 300;
    add(1, save.get(), sizeof *save);
    // Mail and friend lists with a few entries.
    auto mails = std::make_unique<ZV_DB_MailData>();
    std::memset(mails.get(), 0, sizeof *mails);
    for (int i = 0; i < 3; ++i) {
        mails->mails[i].nGuid = uint64_t(100 + i);
        mails->mails[i].nSendTime = 1700000000 + i;
        std::strcpy(mails->mails[i].szNickName, "sender");
        mails->mails[i].AddReward({4, 50 * (i + 1)});
    }
    add(2, mails.get(), ZV_DB_MailData::kWireSize);
    auto friends = std::make_unique<ZV_DB_FriendData>();
    std::memset(friends.get(), 0, sizeof *friends);
    for (int i = 0; i < 3; ++i) {
        friends->friends[i].nGuid = uint64_t(200 + i);
        friends->friends[i].nLevel = 5 + i;
        std::strcpy(friends->friends[i].szNickName, "friend");
    }
    add(3, friends.get(), ZV_DB_FriendData::kWireSize);
}
