/*
 * Keeps players, mails, friendships and likes in SQLite tables through one connection, m_pDb,
 * which Open sets up and Close gives back. A call prepares a Stmt, binds its values, steps it and
 * lets the destructor finalise it. Calls that read before they write, or that change two rows, run
 * between Begin and Commit and use Rollback on their failing paths; single statements rely on
 * SQLite's implicit transaction. Structs are stored as raw blobs, so their memory layout is the
 * stored format. Open has to succeed first: without a connection the calls return false or an
 * empty list.
 */
#include "tools/account-server/zv_account_db.h"

#include <sqlite3.h>

#include <cstring>
#include <memory>

namespace zvaccount {

namespace {

// Run at each Open, so every statement has to be harmless on a file that already has its tables.
// The CHECKs make SQLite refuse a blob of another length. AUTOINCREMENT keeps the guid of a
// deleted mail from being given to a later one. A friends row is one direction: owner sees other.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS players("
    " guid INTEGER PRIMARY KEY,"
    " login_type INTEGER NOT NULL,"
    " account TEXT NOT NULL,"
    " record BLOB NOT NULL CHECK(length(record) = 17960),"
    " save BLOB NOT NULL CHECK(length(save) = 1536),"
    " UNIQUE(login_type, account));"
    "CREATE TABLE IF NOT EXISTS mails("
    " guid INTEGER PRIMARY KEY AUTOINCREMENT,"
    " receiver INTEGER NOT NULL,"
    " mail BLOB NOT NULL CHECK(length(mail) = 664));"
    "CREATE TABLE IF NOT EXISTS friends("
    " owner INTEGER NOT NULL, other INTEGER NOT NULL, accepted INTEGER NOT NULL,"
    " PRIMARY KEY(owner, other));"
    "CREATE TABLE IF NOT EXISTS likes("
    " liker INTEGER NOT NULL, liked INTEGER NOT NULL, PRIMARY KEY(liker, liked));";

// IF NOT EXISTS leaves the CHECK of an existing table as it was, so a new struct size needs a
// migration of old files as well as new numbers here.
static_assert(sizeof(ZV_DB_PlayerBasePk) == 17960 && sizeof(ZV_DB_GameSaveTemp) == 1536 &&
              sizeof(ZV_DB_ActiveMail) == 664, "the schema checks these lengths");

// One prepared statement, finalised with the object.
class Stmt {
public:
    // A failed prepare leaves the pointer null. The binders then do nothing and Step reports
    // SQLITE_MISUSE, so a caller can chain its bindings and test the final step alone.
    Stmt(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_pStmt, nullptr) != SQLITE_OK)
            m_pStmt = nullptr;
    }
    // Finalising null is a no-op in SQLite. A statement must be gone before the connection closes,
    // or sqlite3_close refuses with SQLITE_BUSY.
    ~Stmt() { sqlite3_finalize(m_pStmt); }
    // A copy would finalise the same statement twice.
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    bool ok() const { return m_pStmt != nullptr; }
    // Parameter indexes start at 1, while the column indexes of ColInt and ColBlob start at 0.
    Stmt& Int(int i, int64_t v)
    {
        if (m_pStmt)
            sqlite3_bind_int64(m_pStmt, i, v);
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so v may be a temporary. The
    // explicit length means no terminator is looked for.
    Stmt& Text(int i, const std::string& v)
    {
        if (m_pStmt)
            sqlite3_bind_text(m_pStmt, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Blob(int i, const void* data, size_t n)
    {
        if (m_pStmt)
            sqlite3_bind_blob(m_pStmt, i, data, int(n), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return m_pStmt ? sqlite3_step(m_pStmt) : SQLITE_MISUSE; }
    // For statements that yield no rows: a returned row counts as failure here.
    bool Done() { return Step() == SQLITE_DONE; }
    // Valid only after Step returned SQLITE_ROW. A NULL column reads as 0.
    int64_t ColInt(int c) { return sqlite3_column_int64(m_pStmt, c); }
    // Copies a blob column only when it has exactly n bytes.
    bool ColBlob(int c, void* out, size_t n)
    {
        // The pointer is fetched before the length, the order SQLite advises, since fetching may
        // convert the value. SQLite gives null for an empty blob too, so that also ends in false
        // with out untouched.
        const void* p = sqlite3_column_blob(m_pStmt, c);
        if (!p || size_t(sqlite3_column_bytes(m_pStmt, c)) != n)
            return false;
        std::memcpy(out, p, n);
        return true;
    }

private:
    sqlite3_stmt* m_pStmt = nullptr;
};

} // namespace

AccountDb::~AccountDb()
{
    Close();
}

bool AccountDb::Open(const std::string& path)
{
    // Lets Open be called again on an object that already holds a database.
    Close();
    // SQLite usually hands back a connection even when opening fails. Fail reads its message from
    // it, so Close has to come after Fail.
    if (sqlite3_open_v2(path.c_str(), &m_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Fail("open");
        Close();
        return false;
    }
    // Waits up to 2000 ms for a lock held by another connection before a statement gives up as
    // busy.
    sqlite3_busy_timeout(m_pDb, 2000);
    // The write-ahead log with full syncs: a kill (or a power cut) at any
    // moment leaves the last committed state.
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=FULL;") || !Exec(kSchema)) {
        // Exec has already put the reason in m_sError, and Close leaves it there.
        Close();
        return false;
    }
    return true;
}

void AccountDb::Close()
{
    if (m_pDb)
        sqlite3_close(m_pDb);
    m_pDb = nullptr;
}

// Returns false so a caller can report and return in one statement. The text is that of the latest
// SQLite call, so call this before Rollback, which would replace it.
bool AccountDb::Fail(const char* what)
{
    m_sError = std::string(what) + ": " + (m_pDb ? sqlite3_errmsg(m_pDb) : "no database");
    return false;
}

bool AccountDb::Exec(const char* sql)
{
    if (!m_pDb)
        return Fail("exec");
    char* message = nullptr;
    if (sqlite3_exec(m_pDb, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        m_sError = message ? message : "exec failed";
        // The message is allocated by SQLite and must go back through sqlite3_free, which accepts
        // null.
        sqlite3_free(message);
        return false;
    }
    return true;
}

// IMMEDIATE takes the write lock at the start, so what a transaction reads cannot be changed by
// another connection before it writes. Transactions do not nest: a second BEGIN fails.
bool AccountDb::Begin()
{
    return Exec("BEGIN IMMEDIATE;");
}

bool AccountDb::Commit()
{
    if (Exec("COMMIT;"))
        return true;
    // A commit that fails as busy leaves the transaction open, and the next Begin would then fail.
    Rollback();
    return false;
}

void AccountDb::Rollback()
{
    // Some errors make SQLite roll back by itself; autocommit is then on again and a ROLLBACK
    // would be an error. The direct call keeps m_sError as the caller set it.
    if (m_pDb && !sqlite3_get_autocommit(m_pDb))
        sqlite3_exec(m_pDb, "ROLLBACK;", nullptr, nullptr, nullptr);
}

// Lookup and insert share one write lock, so two connections cannot both create the same login. On
// a known login `make` is not called. Rely on guid only when true comes back, as it is set before
// the commit.
bool AccountDb::FindOrCreatePlayer(int32_t loginType, const std::string& account,
                                   const std::function<void(ZV_DB_PlayerBasePk&)>& make, uint64_t& guid)
{
    if (!m_pDb || !Begin())
        return Fail("begin");
    {
        Stmt find(m_pDb, "SELECT guid FROM players WHERE login_type = ?1 AND account = ?2;");
        find.Int(1, loginType).Text(2, account);
        if (find.Step() == SQLITE_ROW) {
            guid = uint64_t(find.ColInt(0));
            return Commit();
        }
    }
    // One above the highest guid. With an empty table MAX is NULL, read as 0, and the first player
    // gets 10001; with 10001 on top the next is 10002.
    uint64_t next = kFirstGuid;
    {
        Stmt top(m_pDb, "SELECT MAX(guid) FROM players;");
        if (top.Step() == SQLITE_ROW && top.ColInt(0) >= int64_t(kFirstGuid))
            next = uint64_t(top.ColInt(0)) + 1;
    }
    auto record = std::make_unique<ZV_DB_PlayerBasePk>();
    std::memset(record.get(), 0, sizeof *record);
    // Set before `make`, which may read it, and again after, so that the blob agrees with the
    // row's key whatever `make` wrote.
    record->nGuid = next;
    make(*record);
    record->nGuid = next;
    ZV_DB_GameSaveTemp save{};
    Stmt insert(m_pDb, "INSERT INTO players(guid, login_type, account, record, save) VALUES(?1, ?2, ?3, ?4, ?5);");
    insert.Int(1, int64_t(next)).Int(2, loginType).Text(3, account);
    insert.Blob(4, record.get(), sizeof *record).Blob(5, &save, sizeof save);
    if (!insert.Done()) {
        Fail("insert player");
        Rollback();
        return false;
    }
    guid = next;
    return Commit();
}

// Opens no transaction, so UpdateRecord and AddLike can call it inside theirs. On false the
// caller's record is unchanged.
bool AccountDb::LoadRecord(uint64_t guid, ZV_DB_PlayerBasePk& record)
{
    if (!m_pDb)
        return false;
    Stmt get(m_pDb, "SELECT record FROM players WHERE guid = ?1;");
    get.Int(1, int64_t(guid));
    return get.Step() == SQLITE_ROW && get.ColBlob(0, &record, sizeof record);
}

bool AccountDb::LoadSave(uint64_t guid, ZV_DB_GameSaveTemp& save)
{
    if (!m_pDb)
        return false;
    Stmt get(m_pDb, "SELECT save FROM players WHERE guid = ?1;");
    get.Int(1, int64_t(guid));
    return get.Step() == SQLITE_ROW && get.ColBlob(0, &save, sizeof save);
}

bool AccountDb::UpdateRecord(uint64_t guid, const std::function<bool(ZV_DB_PlayerBasePk&)>& change)
{
    if (!m_pDb || !Begin())
        return Fail("begin");
    auto record = std::make_unique<ZV_DB_PlayerBasePk>();
    // `change` runs with the write lock held and must not start a transaction of its own. An
    // unknown guid ends here too.
    if (!LoadRecord(guid, *record) || !change(*record)) {
        Rollback();
        return false;
    }
    Stmt put(m_pDb, "UPDATE players SET record = ?1 WHERE guid = ?2;");
    put.Blob(1, record.get(), sizeof *record).Int(2, int64_t(guid));
    if (!put.Done()) {
        Fail("update record");
        Rollback();
        return false;
    }
    return Commit();
}

bool AccountDb::StoreSave(uint64_t guid, const ZV_DB_GameSaveTemp& save)
{
    if (!m_pDb)
        return false;
    Stmt put(m_pDb, "UPDATE players SET save = ?1 WHERE guid = ?2;");
    put.Blob(1, &save, sizeof save).Int(2, int64_t(guid));
    // An UPDATE that matches no row still finishes with SQLITE_DONE; the change count is what
    // reveals an unknown guid.
    return put.Done() && sqlite3_changes(m_pDb) == 1;
}

std::vector<uint64_t> AccountDb::Players()
{
    std::vector<uint64_t> out;
    if (!m_pDb)
        return out;
    Stmt all(m_pDb, "SELECT guid FROM players ORDER BY guid;");
    while (all.Step() == SQLITE_ROW)
        out.push_back(uint64_t(all.ColInt(0)));
    return out;
}

std::vector<ZV_DB_ActiveMail> AccountDb::Mails(uint64_t receiver, int limit)
{
    std::vector<ZV_DB_ActiveMail> out;
    if (!m_pDb)
        return out;
    Stmt list(m_pDb, "SELECT guid, mail FROM mails WHERE receiver = ?1 ORDER BY guid LIMIT ?2;");
    list.Int(1, int64_t(receiver)).Int(2, limit);
    while (list.Step() == SQLITE_ROW) {
        ZV_DB_ActiveMail mail;
        if (!list.ColBlob(1, &mail, sizeof mail))
            continue;
        // The stored blob carries guid 0 because AddMail clears it before the row id exists, so
        // the real one is filled in from the row.
        mail.nGuid = uint64_t(list.ColInt(0));
        out.push_back(mail);
    }
    return out;
}

// Looks at the same first kMails mails that OnGetMails sends, so a later unread mail does not
// count until it moves into that window.
bool AccountDb::HasUnreadMail(uint64_t receiver)
{
    for (const ZV_DB_ActiveMail& mail : Mails(receiver, ZV_DB_MailData::kMails))
        if (mail.nState == 0)
            return true;
    return false;
}

bool AccountDb::AddMail(uint64_t receiver, ZV_DB_ActiveMail mail)
{
    if (!m_pDb)
        return false;
    mail.nGuid = 0;
    Stmt add(m_pDb, "INSERT INTO mails(receiver, mail) VALUES(?1, ?2);");
    add.Int(1, int64_t(receiver)).Blob(2, &mail, sizeof mail);
    return add.Done();
}

bool AccountDb::DeleteMail(uint64_t receiver, uint64_t mailGuid)
{
    if (!m_pDb)
        return false;
    Stmt del(m_pDb, "DELETE FROM mails WHERE guid = ?1 AND receiver = ?2;");
    del.Int(1, int64_t(mailGuid)).Int(2, int64_t(receiver));
    return del.Done() && sqlite3_changes(m_pDb) == 1;
}

// The state lies inside the blob, so the mail is read, changed and written back whole. The UPDATE
// can go by guid alone because the SELECT has checked the receiver. Marking a read mail again
// succeeds.
bool AccountDb::MarkMailRead(uint64_t receiver, uint64_t mailGuid)
{
    if (!m_pDb || !Begin())
        return false;
    ZV_DB_ActiveMail mail;
    {
        Stmt get(m_pDb, "SELECT mail FROM mails WHERE guid = ?1 AND receiver = ?2;");
        get.Int(1, int64_t(mailGuid)).Int(2, int64_t(receiver));
        if (get.Step() != SQLITE_ROW || !get.ColBlob(0, &mail, sizeof mail)) {
            Rollback();
            return false;
        }
    }
    mail.nState = 1;
    Stmt put(m_pDb, "UPDATE mails SET mail = ?1 WHERE guid = ?2;");
    put.Blob(1, &mail, sizeof mail).Int(2, int64_t(mailGuid));
    if (!put.Done()) {
        Rollback();
        return false;
    }
    return Commit();
}

std::vector<FriendLink> AccountDb::Friends(uint64_t owner)
{
    std::vector<FriendLink> out;
    if (!m_pDb)
        return out;
    Stmt list(m_pDb, "SELECT other, accepted FROM friends WHERE owner = ?1 ORDER BY other;");
    list.Int(1, int64_t(owner));
    while (list.Step() == SQLITE_ROW)
        out.push_back({uint64_t(list.ColInt(0)), list.ColInt(1) != 0});
    return out;
}

bool AccountDb::HasFriendRequest(uint64_t owner)
{
    for (const FriendLink& link : Friends(owner))
        if (!link.accepted)
            return true;
    return false;
}

bool AccountDb::RequestFriend(uint64_t from, uint64_t to)
{
    if (!m_pDb || from == to)
        return false;
    // The request is kept on the asked player's side.
    Stmt ask(m_pDb, "INSERT OR IGNORE INTO friends(owner, other, accepted) VALUES(?1, ?2, 0);");
    ask.Int(1, int64_t(to)).Int(2, int64_t(from));
    return ask.Done() && sqlite3_changes(m_pDb) == 1;
}

bool AccountDb::AcceptFriend(uint64_t owner, uint64_t other)
{
    if (!m_pDb || !Begin())
        return false;
    Stmt mine(m_pDb, "UPDATE friends SET accepted = 1 WHERE owner = ?1 AND other = ?2;");
    mine.Int(1, int64_t(owner)).Int(2, int64_t(other));
    // Without a row from the other player there is nothing to accept, and no friendship may arise
    // from one side.
    if (!mine.Done() || sqlite3_changes(m_pDb) != 1) {
        Rollback();
        return false;
    }
    // Writes the mirrored row. REPLACE also turns a crossing request, waiting on the other side,
    // into an accepted one.
    Stmt theirs(m_pDb, "INSERT OR REPLACE INTO friends(owner, other, accepted) VALUES(?1, ?2, 1);");
    theirs.Int(1, int64_t(other)).Int(2, int64_t(owner));
    if (!theirs.Done()) {
        Rollback();
        return false;
    }
    return Commit();
}

// True means the statement ran, even when there was nothing to delete.
bool AccountDb::RemoveFriend(uint64_t owner, uint64_t other)
{
    if (!m_pDb)
        return false;
    Stmt del(m_pDb, "DELETE FROM friends WHERE (owner = ?1 AND other = ?2) OR (owner = ?2 AND other = ?1);");
    del.Int(1, int64_t(owner)).Int(2, int64_t(other));
    return del.Done();
}

bool AccountDb::HasLiked(uint64_t liker, uint64_t liked)
{
    if (!m_pDb)
        return false;
    Stmt get(m_pDb, "SELECT 1 FROM likes WHERE liker = ?1 AND liked = ?2;");
    get.Int(1, int64_t(liker)).Int(2, int64_t(liked));
    return get.Step() == SQLITE_ROW;
}

bool AccountDb::AddLike(uint64_t liker, uint64_t liked)
{
    if (!m_pDb || !Begin())
        return false;
    Stmt add(m_pDb, "INSERT OR IGNORE INTO likes(liker, liked) VALUES(?1, ?2);");
    add.Int(1, int64_t(liker)).Int(2, int64_t(liked));
    // The primary key lets a pair in once. A repeated like changes no row and stops here, before
    // the count is touched.
    if (!add.Done() || sqlite3_changes(m_pDb) != 1) {
        Rollback();
        return false;
    }
    auto record = std::make_unique<ZV_DB_PlayerBasePk>();
    // Read inside the transaction, so no other connection can slip in a count in between. If the
    // liked player does not exist, the rollback below takes the like row back as well.
    bool counted = LoadRecord(liked, *record);
    if (counted) {
        ++record->nDianZhan;
        Stmt put(m_pDb, "UPDATE players SET record = ?1 WHERE guid = ?2;");
        put.Blob(1, record.get(), sizeof *record).Int(2, int64_t(liked));
        counted = put.Done();
    }
    if (!counted) {
        Rollback();
        return false;
    }
    return Commit();
}

} // namespace zvaccount
