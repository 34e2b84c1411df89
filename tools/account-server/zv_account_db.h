#pragma once

// The local account server's storage: one SQLite file holding each player's
// record and battle save, mails, friendships and likes. Every change is one
// transaction and every statement binds its values (texts from the network
// never become SQL), so a killed server leaves either the old or the new
// record, never part of one. Records are taken only at their exact size.

#include "player/ZV_DB_ActiveMail.h"
#include "player/ZV_DB_GameSaveTemp.h"
#include "player/ZV_DB_PlayerBasePk.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace zvaccount {

struct PlayerRow {
    uint64_t guid = 0;
    int32_t loginType = 0;
    std::string account;
};

struct FriendLink {
    uint64_t other = 0;
    bool accepted = false; // false: other asked to be friends with the owner
};

class AccountDb {
public:
    static constexpr uint64_t kFirstGuid = 10001;

    AccountDb() = default;
    ~AccountDb();
    AccountDb(const AccountDb&) = delete;
    AccountDb& operator=(const AccountDb&) = delete;

    // Opens (creating when missing) the file and its tables; false with the
    // reason in LastError when it cannot.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_pDb != nullptr; }
    const std::string& LastError() const { return m_sError; }

    // The player of a login, made with a fresh record on the first login:
    // `make` fills the new record for its guid.
    bool FindOrCreatePlayer(int32_t loginType, const std::string& account,
                            const std::function<void(ZV_DB_PlayerBasePk&)>& make, uint64_t& guid);
    bool LoadRecord(uint64_t guid, ZV_DB_PlayerBasePk& record);
    bool LoadSave(uint64_t guid, ZV_DB_GameSaveTemp& save);
    // Reads, changes and writes a record in one transaction; `change`
    // returning false leaves the stored record as it was.
    bool UpdateRecord(uint64_t guid, const std::function<bool(ZV_DB_PlayerBasePk&)>& change);
    bool StoreSave(uint64_t guid, const ZV_DB_GameSaveTemp& save);
    // Every player id, ascending.
    std::vector<uint64_t> Players();

    // Mails of a receiver, oldest first, at most `limit`.
    std::vector<ZV_DB_ActiveMail> Mails(uint64_t receiver, int limit);
    bool HasUnreadMail(uint64_t receiver);
    // Stores a mail; its guid is assigned here.
    bool AddMail(uint64_t receiver, ZV_DB_ActiveMail mail);
    bool DeleteMail(uint64_t receiver, uint64_t mailGuid);
    bool MarkMailRead(uint64_t receiver, uint64_t mailGuid);

    std::vector<FriendLink> Friends(uint64_t owner);
    bool HasFriendRequest(uint64_t owner);
    // `from` asks `to`; nothing when they are friends already.
    bool RequestFriend(uint64_t from, uint64_t to);
    // `owner` accepts the request of `other`.
    bool AcceptFriend(uint64_t owner, uint64_t other);
    // Drops a request or a friendship in both directions.
    bool RemoveFriend(uint64_t owner, uint64_t other);

    bool HasLiked(uint64_t liker, uint64_t liked);
    // Records the like once and raises the liked player's like count; false
    // when the like was there already.
    bool AddLike(uint64_t liker, uint64_t liked);

private:
    bool Exec(const char* sql);
    bool Begin();
    bool Commit();
    void Rollback();
    bool Fail(const char* what);

    sqlite3* m_pDb = nullptr;
    std::string m_sError;
};

} // namespace zvaccount
