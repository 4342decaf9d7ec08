#include "core/settings/settings_database.h"

#include "core/settings/settings_location.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kSchemaVersion = 1;
// A read, or the opening of the store, that another copy of the program holds up longer than this costs us
// that read, not a stall. Writes wait kSettingsWriteWait.
constexpr std::chrono::milliseconds kBusyTimeout{250};
// How often a wait for another connection's lock looks again.
constexpr std::chrono::milliseconds kBusyPoll{10};
constexpr std::int64_t kRootKey = 0;

constexpr const char* kCreateSchema = R"sql(
CREATE TABLE IF NOT EXISTS keys(
    id INTEGER PRIMARY KEY,
    parent INTEGER NOT NULL,
    name TEXT NOT NULL,
    folded BLOB NOT NULL,
    UNIQUE(parent, folded));
CREATE TABLE IF NOT EXISTS key_values(
    key INTEGER NOT NULL,
    name TEXT NOT NULL,
    folded BLOB NOT NULL,
    type INTEGER NOT NULL,
    number INTEGER,
    data BLOB,
    PRIMARY KEY(key, folded)) WITHOUT ROWID;
PRAGMA user_version = 1;
)sql";

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// One use of a kept statement; resetting it at the end releases its read of the file, unless a transaction
// holds that. A binding that SQLite refuses (a value too big for it, no memory) leaves that parameter NULL:
// the statement then does not run, and Step answers the binding's result.
class StatementUse {
public:
    explicit StatementUse(const Statement& statement) : m_statement(statement.get()) {}
    ~StatementUse() { sqlite3_reset(m_statement); }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

    void Bind(int index, std::int64_t value) { Checked(sqlite3_bind_int64(m_statement, index, value)); }
    void BindText(int index, std::string_view text) {
        Checked(sqlite3_bind_text(m_statement, index, text.empty() ? "" : text.data(),
                                  static_cast<int>(text.size()), SQLITE_STATIC));
    }
    // Never binds NULL, not even for an empty text.
    void BindBlob(int index, std::string_view bytes) {
        Checked(sqlite3_bind_blob(m_statement, index, bytes.empty() ? "" : bytes.data(),
                                  static_cast<int>(bytes.size()), SQLITE_STATIC));
    }
    void BindNull(int index) { Checked(sqlite3_bind_null(m_statement, index)); }
    int Step() { return m_bindResult != SQLITE_OK ? m_bindResult : sqlite3_step(m_statement); }
    std::int64_t Integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    std::string_view Blob(int column) const {
        const void* bytes = sqlite3_column_blob(m_statement, column);
        int size = sqlite3_column_bytes(m_statement, column);
        return bytes ? std::string_view(static_cast<const char*>(bytes), size) : std::string_view();
    }

private:
    void Checked(int rc) {
        if (m_bindResult == SQLITE_OK)
            m_bindResult = rc;
    }

    sqlite3_stmt* m_statement;
    int m_bindResult = SQLITE_OK;
};

bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsReadOnlyFailure(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN;
}

std::string UriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 15]);
        }
    }
    return uri;
}

// Both the file and its folder, where SQLite keeps the store's -wal and -shm files.
bool MayWriteStore(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return access(path.c_str(), W_OK) == 0 &&
           (slash == std::string::npos || access(path.substr(0, slash).c_str(), W_OK) == 0);
}

bool FitsSqlite(std::string_view bytes) {
    return bytes.size() < 0x7fffffff;
}

std::vector<std::string_view> SplitKeyPath(std::string_view path) {
    std::vector<std::string_view> names;
    for (;;) {
        std::size_t slash = path.find('\\');
        names.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            return names;
        path.remove_prefix(slash + 1);
    }
}

int Execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

int PrepareStatement(sqlite3* db, const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    return rc;
}

// Runs a statement that answers one row and hands the row to read; SQLITE_OK or the failing result code.
template <typename Read> int QueryOneRow(sqlite3* db, const char* sql, Read read) {
    Statement statement;
    int rc = PrepareStatement(db, sql, statement);
    if (rc != SQLITE_OK)
        return rc;
    StatementUse use(statement);
    rc = use.Step();
    if (rc != SQLITE_ROW)
        return rc;
    return read(use);
}

int ReadUserVersion(sqlite3* db, int& version) {
    return QueryOneRow(db, "PRAGMA user_version", [&](StatementUse& use) {
        version = static_cast<int>(use.Integer(0));
        return SQLITE_OK;
    });
}

// SQLITE_CORRUPT unless the quick check finds nothing wrong.
int QuickCheck(sqlite3* db) {
    return QueryOneRow(db, "PRAGMA quick_check",
                       [](StatementUse& use) { return use.Blob(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT; });
}

// Gives an empty store its tables; version tells the schema found or made.
int CreateSchema(sqlite3* db, int& version) {
    int rc = ReadUserVersion(db, version);
    if (rc != SQLITE_OK || version != 0)
        return rc;
    rc = Execute(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return rc;
    rc = ReadUserVersion(db, version);
    if (rc == SQLITE_OK && version == 0 && (rc = Execute(db, kCreateSchema)) == SQLITE_OK)
        version = kSchemaVersion;
    if (rc == SQLITE_OK)
        rc = Execute(db, "COMMIT");
    if (rc != SQLITE_OK)
        Execute(db, "ROLLBACK");
    return rc;
}

// The process's one connection. Every member is used under m_mutex.
class SettingsStore {
public:
    std::mutex m_mutex;

    // The id of the open connection, 0 when there is none.
    std::uint64_t Current() const { return m_db ? m_connection : 0; }

    // The id of the open connection, opening the store when needed; 0 when it could not be opened.
    std::uint64_t Ensure() {
        if (m_db && !StillSameFile())
            Close(true);
        if (!m_db && !m_unusable)
            OpenOrRecover();
        return m_db ? m_connection : 0;
    }

    // A store that was replaced behind our back, or is damaged, is let go as it is: its open work is rolled
    // back and SQLite neither checkpoints it nor removes its -wal and -shm files, which it does by name and
    // would hit the files of the store that now has that name.
    void Close(bool abandon = false) {
        if (m_db && abandon) {
            sqlite3_db_config(m_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            m_transactionLost = true;
        }
        if (m_db && !sqlite3_get_autocommit(m_db.get()))
            FinishTransaction();
        DropStatements();
        m_db.reset();
        m_knownKeys.clear();
        m_shares = 0;
        m_writing = false;
        m_writers.clear();
        m_transactionLost = false;
        m_damaged = false; // what this connection reported is dealt with by whoever closed it
        ++m_connection;
    }

    // Forgets a store that could not be moved aside, so that the next use tries again.
    void Reset() {
        Close();
        m_unusable = false;
    }

    // Called with every result code that comes back. Damage is dealt with by Settle, once no statement is in
    // use any more.
    int Check(int rc) {
        if (IsCorruption(rc))
            m_damaged = true;
        return rc;
    }

    // Ends each operation: a store found damaged is closed and moved aside, and the next use makes a fresh
    // one.
    void Settle() {
        if (!m_damaged)
            return;
        m_damaged = false;
        if (m_db) {
            // Read without locks, a store that another user changes can look damaged while it is not; and
            // it is not ours to move.
            const bool immutable = m_immutable;
            Close(true);
            m_unusable = immutable || !MoveSettingsStoreAside(m_path);
        }
    }

    void StartReport() {
        m_reporting = true;
        m_reportDeadline = std::chrono::steady_clock::now() + kSettingsWriteWait;
        m_lostKeys.clear();
    }

    void EndReport() {
        m_reporting = false;
        m_lostKeys.clear();
    }

    const std::vector<std::string>& LostKeys() const { return m_lostKeys; }
    bool Reporting() const { return m_reporting; }

    // A write that the open connection could not store. Writes to a store that is not open or opened
    // read-only are dropped without a word, as every write to it would be.
    void NoteLost(std::uint64_t connection, std::string_view keyPath) {
        if (!m_reporting || !m_db || m_immutable || sqlite3_db_readonly(m_db.get(), "main") == 1 ||
            connection != m_connection)
            return;
        if (std::find(m_lostKeys.begin(), m_lostKeys.end(), keyPath) == m_lostKeys.end())
            m_lostKeys.emplace_back(keyPath);
    }

    // A key made for a write waits for the write lock as a write does; one made on opening a key to read it
    // waits no longer than a read.
    std::int64_t FindKey(std::string_view path, bool create, bool forWriting, bool& inTransaction) {
        // Keys are never removed, so a key found in this file keeps its id for as long as the file is open
        // (or until a write transaction that may have made it is rolled back).
        std::string foldedPath = FoldSettingsName(path);
        if (auto known = m_knownKeys.find(foldedPath); known != m_knownKeys.end())
            return known->second;
        const std::vector<std::string_view> names = SplitKeyPath(path);
        for (std::string_view name : names)
            if (!FitsSqlite(name))
                return 0;
        std::int64_t id = kRootKey;
        std::size_t level = 0;
        Share(inTransaction);
        for (; level < names.size(); ++level) {
            std::int64_t child = FindChild(id, FoldSettingsName(names[level]));
            if (child == 0)
                break;
            id = child;
        }
        if (level == names.size()) {
            m_knownKeys.emplace(std::move(foldedPath), id);
            return id;
        }
        if (!create || !Write(inTransaction, forWriting))
            return 0;
        for (; level < names.size(); ++level) {
            const std::string folded = FoldSettingsName(names[level]);
            // Another copy of the program may have made it before the write transaction began, when taking
            // the write lock had to start again from the newest state.
            std::int64_t child = FindChild(id, folded);
            if (child == 0)
                child = InsertChild(id, names[level], folded);
            if (child <= 0)
                return 0;
            id = child;
        }
        return id;
    }

    bool ReadValue(std::int64_t key, std::string_view folded, SettingsValue& value, bool& inTransaction) {
        Share(inTransaction);
        StatementUse use(m_selectValue);
        use.Bind(1, key);
        use.BindBlob(2, folded);
        if (Check(use.Step()) != SQLITE_ROW)
            return false;
        // A type this program does not know is handed on as it is; its data reads like a text's.
        value.type = static_cast<SettingsValueType>(use.Integer(0));
        value.number = static_cast<std::uint32_t>(use.Integer(1));
        value.data.assign(use.Blob(2));
        return true;
    }

    bool WriteValue(std::int64_t key, std::string_view keyPath, std::string_view name, SettingsValueType type,
                    std::uint32_t number, std::string_view data, bool& inTransaction) {
        const std::string folded = FoldSettingsName(name);
        SettingsValue stored;
        // Compared with what this key object reads. Should another copy of the program have changed the value
        // since, that change came after this unit of work, and so it stays.
        if (ReadValue(key, folded, stored, inTransaction) && stored.type == type &&
            (type == SettingsValueType::Number ? stored.number == number : stored.data == data))
            return true;
        if (!Write(inTransaction, true)) {
            NoteLost(m_connection, keyPath);
            return false;
        }
        if (std::find(m_writers.begin(), m_writers.end(), keyPath) == m_writers.end())
            m_writers.emplace_back(keyPath);
        StatementUse use(m_upsertValue);
        use.Bind(1, key);
        use.BindText(2, name);
        use.BindBlob(3, folded);
        use.Bind(4, static_cast<int>(type));
        if (type == SettingsValueType::Number) {
            use.Bind(5, number);
            use.BindNull(6);
        } else {
            use.BindNull(5);
            use.BindBlob(6, data);
        }
        if (Check(use.Step()) != SQLITE_DONE && sqlite3_get_autocommit(m_db.get()))
            m_transactionLost = true; // SQLite rolled the whole transaction back (disk full and the like)
        return true;
    }

    void Leave(std::uint64_t connection, bool& inTransaction) {
        if (!inTransaction)
            return;
        inTransaction = false;
        if (connection != m_connection || !m_db || --m_shares > 0)
            return;
        FinishTransaction();
    }

private:
    Database m_db;
    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    std::uint64_t m_connection = 1;
    int m_shares = 0;               // key objects that hold a share of the open transaction
    bool m_writing = false;         // the open transaction is a write transaction
    bool m_transactionLost = false; // the open transaction's work is gone; it ends in a rollback
    bool m_unusable = false;        // damaged and could not be moved aside
    bool m_damaged = false;         // SQLite reported damage during the current operation
    bool m_immutable = false;       // opened read-only without locks
    bool m_waitingToWrite = false;  // the busy wait under way is a patient write's
    std::chrono::steady_clock::time_point m_busySince; // when the current busy wait began
    bool m_reporting = false;                          // a SettingsSaveReport is alive
    std::chrono::steady_clock::time_point m_reportDeadline;
    std::vector<std::string> m_lostKeys; // for the report
    std::vector<std::string> m_writers;  // the key paths written in the open transaction
    std::unordered_map<std::string, std::int64_t> m_knownKeys; // folded key path to id, in this file
    Statement m_selectKey, m_insertKey, m_selectValue, m_upsertValue, m_takeWriteLock, m_begin, m_beginRead,
        m_commit, m_rollback;

    void DropStatements() {
        for (Statement* statement : {&m_selectKey, &m_insertKey, &m_selectValue, &m_upsertValue,
                                     &m_takeWriteLock, &m_begin, &m_beginRead, &m_commit, &m_rollback})
            statement->reset();
    }

    // SQLite's busy handler: sleeps while another connection holds the lock, until the wait's deadline.
    static int WaitWhileBusy(void* context, int attempt) {
        auto& store = *static_cast<SettingsStore*>(context);
        const auto now = std::chrono::steady_clock::now();
        if (attempt == 0)
            store.m_busySince = now;
        auto deadline =
            store.m_busySince +
            (store.m_waitingToWrite
                 ? std::chrono::duration_cast<std::chrono::steady_clock::duration>(kSettingsWriteWait)
                 : kBusyTimeout);
        if (store.m_waitingToWrite && store.m_reporting)
            deadline = std::min(deadline, store.m_reportDeadline);
        if (now >= deadline)
            return 0;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(deadline - now, kBusyPoll));
        return 1;
    }

    // Runs a step; a patient one waits for another connection's lock as long as a write does.
    int StepWaiting(StatementUse& use, bool patient) {
        m_waitingToWrite = patient;
        const int rc = Check(use.Step());
        m_waitingToWrite = false;
        return rc;
    }

    // Another copy of the program may have moved a damaged store aside, or the user removed it.
    bool StillSameFile() const {
        struct stat info {};
        return stat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode;
    }

    void OpenOrRecover() {
        std::string path = SettingsStorePath();
        for (int attempt = 0; attempt < 2 && !path.empty(); ++attempt) {
            if (!PrepareSettingsStoreFile(path))
                return;
            int rc = Open(path, false);
            if (IsReadOnlyFailure(rc) && !MayWriteStore(path))
                rc = Open(path, true);
            if (rc == SQLITE_OK || !IsCorruption(rc))
                return;
            if (!MoveSettingsStoreAside(path)) {
                m_unusable = true;
                return;
            }
        }
    }

    // A store that we may not write, or in a folder where SQLite cannot make its shared-memory file, can only
    // be read as immutable: then it is read without locks, as it is on disk.
    int Open(const std::string& path, bool immutable) {
        sqlite3* raw = nullptr;
        int rc =
            immutable
                ? sqlite3_open_v2(("file:" + UriPath(path) + "?immutable=1").c_str(), &raw,
                                  SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                : sqlite3_open_v2(path.c_str(), &raw,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        Database db(raw);
        if (rc != SQLITE_OK)
            return rc;
        // Until the store has proved sound, closing it must leave its files exactly as they are.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_busy_handler(db.get(), &SettingsStore::WaitWhileBusy, this);
        // A read-only store cannot change its journal mode; it is still read.
        rc = Execute(db.get(), "PRAGMA journal_mode=WAL");
        if (IsCorruption(rc) || (rc & 0xff) == SQLITE_BUSY)
            return rc;
        Execute(db.get(), "PRAGMA synchronous=NORMAL");
        int version = 0;
        if ((rc = QuickCheck(db.get())) != SQLITE_OK || (rc = CreateSchema(db.get(), version)) != SQLITE_OK)
            return rc;
        if (version < kSchemaVersion)
            return SQLITE_ERROR; // an empty store that could not be given its tables: read-only
        const std::pair<Statement*, const char*> statements[] = {
            {&m_selectKey, "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2"},
            {&m_insertKey, "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)"},
            {&m_selectValue, "SELECT type, number, data FROM key_values WHERE key = ?1 AND folded = ?2"},
            {&m_upsertValue, "INSERT INTO key_values(key, name, folded, type, number, data) "
                             "VALUES(?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(key, folded) DO UPDATE SET "
                             "type = excluded.type, number = excluded.number, data = excluded.data "
                             "WHERE type IS NOT excluded.type OR number IS NOT excluded.number "
                             "OR data IS NOT excluded.data"},
            // Writes nothing, but takes the write lock like any write.
            {&m_takeWriteLock, "UPDATE keys SET name = name WHERE 0"},
            {&m_begin, "BEGIN IMMEDIATE"},
            {&m_beginRead, "BEGIN"},
            {&m_commit, "COMMIT"},
            {&m_rollback, "ROLLBACK"},
        };
        for (const auto& [statement, sql] : statements) {
            if ((rc = PrepareStatement(db.get(), sql, *statement)) != SQLITE_OK) {
                DropStatements();
                return rc;
            }
        }
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) {
            DropStatements();
            return SQLITE_CANTOPEN;
        }
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        m_device = info.st_dev;
        m_inode = info.st_ino;
        m_path = path;
        m_immutable = immutable;
        m_db = std::move(db);
        return SQLITE_OK;
    }

    // Takes a share of the open transaction, beginning a read transaction when no key object holds one: all
    // reads of a key object, and of the objects alive with it, see one state of the file, and take its locks
    // once. Without a share, reads still work, each on its own.
    void Share(bool& inTransaction) {
        if (inTransaction)
            return;
        if (m_shares == 0) {
            StatementUse begin(m_beginRead);
            if (Check(begin.Step()) != SQLITE_DONE)
                return;
            m_writing = false;
        }
        ++m_shares;
        inTransaction = true;
    }

    // Takes a share of a write transaction before the first change; false when writing cannot start (store
    // busy, read-only, gone). A read transaction becomes a write transaction where it stands. That fails at
    // once, without waiting, when another connection holds the write lock (SQLITE_BUSY) or has committed
    // since our reads began (SQLITE_BUSY_SNAPSHOT). A key object alone in the transaction then starts again
    // from the newest state, waiting for the lock (a patient write up to kSettingsWriteWait, a key made for a
    // read up to kBusyTimeout), and its later reads see that state.
    // Where other key objects share those reads the write is dropped: it cannot move their reads along. The
    // program does not nest a key object that writes inside one that reads; key objects of two threads that
    // happen to overlap share their reads as well.
    bool Write(bool& inTransaction, bool patient) {
        if (!inTransaction && m_shares == 0)
            return BeginWriting(inTransaction, patient);
        if (!inTransaction) {
            ++m_shares;
            inTransaction = true;
        }
        if (m_writing)
            return !m_transactionLost;
        // A transaction that read nothing yet, because the store was locked, cannot have become out of date,
        // but taking the lock waits here as long as in BEGIN IMMEDIATE.
        if (m_shares > 1 || sqlite3_txn_state(m_db.get(), "main") != SQLITE_TXN_NONE) {
            StatementUse take(m_takeWriteLock);
            const int rc = StepWaiting(take, patient);
            if (rc == SQLITE_DONE) {
                m_writing = true;
                return true;
            }
            if ((rc & 0xff) != SQLITE_BUSY || m_shares > 1)
                return false;
        }
        FinishTransaction();
        m_shares = 0;
        inTransaction = false;
        return BeginWriting(inTransaction, patient);
    }

    bool BeginWriting(bool& inTransaction, bool patient) {
        StatementUse begin(m_begin);
        if (StepWaiting(begin, patient) != SQLITE_DONE)
            return false;
        m_shares = 1;
        m_writing = true;
        inTransaction = true;
        return true;
    }

    void FinishTransaction() {
        const bool writing = m_writing;
        m_writing = false;
        std::vector<std::string> writers = std::move(m_writers);
        m_writers.clear();
        if (!m_transactionLost) {
            StatementUse commit(m_commit);
            if (StepWaiting(commit, writing) == SQLITE_DONE)
                return;
        }
        for (const std::string& keyPath : writers)
            NoteLost(m_connection, keyPath);
        m_transactionLost = false;
        if (!sqlite3_get_autocommit(m_db.get())) {
            StatementUse rollback(m_rollback);
            rollback.Step();
        }
        // Rolled back: keys found inside the transaction may have been made by it.
        if (writing)
            m_knownKeys.clear();
    }

    std::int64_t FindChild(std::int64_t parent, std::string_view folded) {
        StatementUse use(m_selectKey);
        use.Bind(1, parent);
        use.BindBlob(2, folded);
        return Check(use.Step()) == SQLITE_ROW ? use.Integer(0) : 0;
    }

    std::int64_t InsertChild(std::int64_t parent, std::string_view name, std::string_view folded) {
        StatementUse use(m_insertKey);
        use.Bind(1, parent);
        use.BindText(2, name);
        use.BindBlob(3, folded);
        if (Check(use.Step()) != SQLITE_DONE)
            return 0;
        return sqlite3_last_insert_rowid(m_db.get());
    }
};

// Never destroyed: other objects' destructors may still read and write settings while the process ends.
SettingsStore& Store() {
    union Holder {
        SettingsStore store;
        Holder() : store() {}
        ~Holder() {}
    };
    static Holder holder;
    return holder.store;
}

// Holds the store for one call; damage found during the call is dealt with before the store is let go.
class StoreOperation {
public:
    StoreOperation() : m_store(Store()), m_lock(m_store.m_mutex) {}
    ~StoreOperation() {
        try {
            m_store.Settle();
        } catch (...) {
        }
    }
    StoreOperation(const StoreOperation&) = delete;
    StoreOperation& operator=(const StoreOperation&) = delete;
    SettingsStore* operator->() { return &m_store; }

private:
    SettingsStore& m_store;
    std::lock_guard<std::mutex> m_lock;
};

void AppendUtf8(std::string& text, UChar32 c) {
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    text.append(bytes, length);
}

} // namespace

std::string FoldSettingsName(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(std::min<std::size_t>(name.size(), INT32_MAX));
    for (int32_t i = 0; i < length;) {
        if (bytes[i] < 0x80) {
            char c = static_cast<char>(bytes[i++]);
            folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            continue;
        }
        int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            folded.append(name.data() + start, i - start);
        else
            AppendUtf8(folded, u_foldCase(c, U_FOLD_CASE_DEFAULT));
    }
    return folded;
}

void CloseSettingsStore() noexcept {
    try {
        StoreOperation store;
        store->Reset();
    } catch (...) {
    }
}

bool SettingsKeyExists(std::string_view keyPath) noexcept {
    try {
        StoreOperation store;
        const std::uint64_t connection = store->Ensure();
        if (connection == 0)
            return false;
        bool inTransaction = false;
        const bool exists = store->FindKey(keyPath, false, false, inTransaction) != 0;
        store->Leave(connection, inTransaction);
        return exists;
    } catch (...) {
        return false;
    }
}

SettingsKeyRef OpenSettingsKey(std::string_view keyPath, bool& inTransaction, bool forWriting) noexcept {
    try {
        StoreOperation store;
        SettingsKeyRef key;
        key.connection = store->Ensure();
        if (key.connection != 0)
            key.id = store->FindKey(keyPath, true, forWriting, inTransaction);
        return key;
    } catch (...) {
        return {};
    }
}

bool ReadSettingsValue(SettingsKeyRef key, std::string_view name, SettingsValue& value,
                       bool& inTransaction) noexcept {
    try {
        if (key.id == 0 || !FitsSqlite(name))
            return false;
        StoreOperation store;
        return store->Current() == key.connection &&
               store->ReadValue(key.id, FoldSettingsName(name), value, inTransaction);
    } catch (...) {
        return false;
    }
}

bool WriteSettingsValue(SettingsKeyRef key, std::string_view keyPath, std::string_view name,
                        SettingsValueType type, std::uint32_t number, std::string_view data,
                        bool& inTransaction) noexcept {
    try {
        if (key.id == 0 || !FitsSqlite(name) || !FitsSqlite(data))
            return false;
        StoreOperation store;
        return store->Current() == key.connection &&
               store->WriteValue(key.id, keyPath, name, type, number, data, inTransaction);
    } catch (...) {
        return false;
    }
}

void NoteLostSettingsWrite(std::uint64_t connection, std::string_view keyPath) noexcept {
    try {
        StoreOperation store;
        store->NoteLost(connection, keyPath);
    } catch (...) {
    }
}

SettingsSaveReport::SettingsSaveReport() noexcept {
    try {
        StoreOperation store;
        if (store->Reporting())
            return;
        store->StartReport();
        m_active = true;
    } catch (...) {
    }
}

SettingsSaveReport::~SettingsSaveReport() {
    if (!m_active)
        return;
    try {
        StoreOperation store;
        store->EndReport();
    } catch (...) {
    }
}

std::vector<std::string> SettingsSaveReport::LostKeys() const {
    if (!m_active)
        return {};
    try {
        StoreOperation store;
        return store->LostKeys();
    } catch (...) {
        return {};
    }
}

void EndSettingsWork(std::uint64_t connection, bool& inTransaction) noexcept {
    if (!inTransaction)
        return;
    try {
        StoreOperation store;
        store->Leave(connection, inTransaction);
    } catch (...) {
    }
}
