#include "core/settings/registry_key.h"
#include "core/settings/settings_database.h"
#include "core/settings/settings_layout.h"
#include "core/settings/settings_location.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <optional>
#include <regex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

constexpr std::string_view kOptions = SettingsKeys::Options;
constexpr uid_t kNobody = 65534;
constexpr int kCannotDropPrivileges = 77;

// Sets an environment variable (or unsets it, for nullptr) and puts the old state back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A connection of its own to the store file: another running copy of the program, or a look at what is
// committed.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~OtherConnection() { sqlite3_close(m_db); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    int Exec(const std::string& sql) { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }
    // The first column of the first row, or -1 without one.
    std::int64_t Number(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::int64_t result = -1;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return result;
    }
    std::string Text(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result.assign(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                          sqlite3_column_bytes(statement, 0));
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

// Runs body in a child process, which exits with body's result. With unprivileged, a root caller's child
// first becomes "nobody", since permission bits do not stop root.
int RunInChild(const std::function<int()>& body, bool unprivileged) {
    CloseSettingsStore(); // a connection must not cross fork
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            std::_Exit(kCannotDropPrivileges);
        std::_Exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The number of the first check that failed, 0 when all held.
int FirstFailure(std::initializer_list<bool> checks) {
    int number = 1;
    for (bool check : checks) {
        if (!check)
            return number;
        ++number;
    }
    return 0;
}

std::uint32_t ReadNumber(std::string_view key, std::string_view name) {
    return CRegistryKey(key).ReadDword(name);
}

std::string ReadText(std::string_view key, std::string_view name) {
    std::string text = "stale";
    CRegistryKey(key).ReadString(name, text);
    return text;
}

template <typename Function> double Seconds(Function&& function) {
    auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each test has a configuration folder of its own, and the process's connection is opened afresh for it.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_config.emplace("XDG_CONFIG_HOME", (m_root + "/config").c_str());
        CloseSettingsStore();
    }

    void TearDown() override {
        CloseSettingsStore();
        m_config.reset();
    }

    std::string Folder() const { return m_root + "/config/Brenvik/Quendril"; }
    std::string Store() const { return Folder() + "/settings.sqlite"; }

    // The damaged stores moved aside, without their -wal and -shm files.
    std::vector<std::string> MovedAside() const {
        static const std::regex name(R"(settings\.sqlite\.corrupt-\d{8}-\d{6}(-\d+)?)");
        std::vector<std::string> found;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(Folder(), ignored))
            if (std::regex_match(entry.path().filename().string(), name))
                found.push_back(entry.path().string());
        return found;
    }

    // Lets "nobody" reach the store's folder; the folder itself gets folderMode.
    void OpenUpFolders(mode_t folderMode) {
        for (const std::string& folder : {m_root, m_root + "/config", m_root + "/config/Brenvik"})
            chmod(folder.c_str(), 0755);
        chmod(Folder().c_str(), folderMode);
    }

    TemporaryFolder m_folder{"quendril-settings"};
    const std::string m_root = m_folder.Path();
    std::optional<ScopedEnv> m_config;
};

TEST(SettingsLocationTest, FollowsXdgConfigHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/cfg", "/cfg/Brenvik/Quendril/settings.sqlite"},
        {"/cfg//", "/cfg/Brenvik/Quendril/settings.sqlite"},
        {"", "/home/someone/.config/Brenvik/Quendril/settings.sqlite"},
        {"relative/cfg", "/home/someone/.config/Brenvik/Quendril/settings.sqlite"},
        {nullptr, "/home/someone/.config/Brenvik/Quendril/settings.sqlite"},
    };
    ScopedEnv home("HOME", "/home/someone");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        EXPECT_EQ(SettingsStorePath(), c.expected);
    }
}

TEST_F(SettingsStoreTest, FirstUseMakesPrivateFoldersAndFile) {
    mode_t oldMask = umask(022);
    EXPECT_TRUE(CRegistryKey(kOptions).IsOpen());
    umask(oldMask);
    EXPECT_EQ(SettingsStorePath(), Store());
    for (const std::string& folder : {m_root + "/config", m_root + "/config/Brenvik", Folder()}) {
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
    }
    struct stat info {};
    ASSERT_EQ(stat(Store().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(SettingsStoreTest, NumbersAndTextsRoundTrip) {
    const std::uint32_t numbers[] = {0,          1,          0x7fffffff,
                                     0x80000000, 0xffffffff, static_cast<std::uint32_t>(-5)};
    struct TextCase {
        std::string written;
        std::string read;
    };
    const TextCase texts[] = {
        {"", ""},
        {"plain", "plain"},
        {"Grüße – 日本語 😀", "Grüße – 日本語 😀"},
        {"ab\0cd"s, "ab"},
        {std::string(100000, 'x'), std::string(100000, 'x')},
    };
    {
        CRegistryKey key(kOptions);
        for (std::size_t i = 0; i < std::size(numbers); ++i)
            key.WriteDword("Number " + std::to_string(i), numbers[i]);
        for (std::size_t i = 0; i < std::size(texts); ++i)
            key.WriteString("Text " + std::to_string(i), texts[i].written);
    }
    CloseSettingsStore();
    CRegistryKey key(kOptions);
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        EXPECT_EQ(key.ReadDword("Number " + std::to_string(i)), numbers[i]) << i;
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        std::string text = "stale";
        key.ReadString("Text " + std::to_string(i), text);
        EXPECT_EQ(text, texts[i].read) << i;
    }
}

// Every connection opened while this lives takes SQLite's longest text or blob down to kLength bytes, so
// that a value too big for SQLite need not be a gigabyte.
class ShortLengthLimit {
public:
    static constexpr int kLength = 100000;
    ShortLengthLimit() {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Apply));
        CloseSettingsStore();
    }
    ~ShortLengthLimit() {
        CloseSettingsStore();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&Apply));
    }
    ShortLengthLimit(const ShortLengthLimit&) = delete;
    ShortLengthLimit& operator=(const ShortLengthLimit&) = delete;

private:
    static int Apply(sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kLength);
        return SQLITE_OK;
    }
};

TEST_F(SettingsStoreTest, ValueTooBigForSqliteLeavesTheStoredOneInPlace) {
    ShortLengthLimit limit;
    const std::string stored(60000, 's');
    const struct {
        const char* what;
        std::size_t size;
    } cases[] = {
        {"refused when bound", ShortLengthLimit::kLength + 1},
        {"refused as a row", ShortLengthLimit::kLength - 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CRegistryKey key(kOptions);
            key.WriteString("Kept", stored);
            key.WriteDword("Before", 1);
        }
        {
            CRegistryKey key(kOptions);
            key.WriteString("Kept", std::string(c.size, 'n'));
            key.WriteString("New", std::string(c.size, 'n'));
            key.WriteDword("After", 2); // the key object's other writes still land
        }
        CloseSettingsStore();
        EXPECT_TRUE(ReadText(kOptions, "Kept") == stored) << "the stored value was changed";
        EXPECT_EQ(ReadText(kOptions, "New"), "");
        EXPECT_EQ(ReadNumber(kOptions, "After"), 2u);
        OtherConnection other(Store());
        EXPECT_EQ(
            other.Number("SELECT count(*) FROM key_values WHERE name = 'New' OR type = 2 AND data IS NULL"),
            0);
        CRegistryKey(kOptions).WriteDword("After", 0);
    }
}

TEST_F(SettingsStoreTest, AbsentValuesReadAsZeroAndEmpty) {
    CRegistryKey(kOptions).WriteDword("Present", 5);
    EXPECT_EQ(ReadNumber(kOptions, "Absent"), 0u);
    EXPECT_EQ(ReadText(kOptions, "Absent"), "");
    EXPECT_EQ(ReadNumber("Never\\Written", "Present"), 0u);
    EXPECT_EQ(ReadText("Never\\Written", "Present"), "");
}

TEST_F(SettingsStoreTest, NumberAndTextReadEachOthersData) {
    struct TextAsNumber {
        std::string text;
        std::uint32_t number;
    };
    // A text's data has its terminating NUL; more than four bytes cannot be read as a number.
    const TextAsNumber textsAsNumbers[] = {
        {"", 0}, {"a", 0x61}, {"abc", 0x00636261}, {"a\0b"s, 0x00620061}, {"abcd", 0}, {"12345", 0},
    };
    struct NumberAsText {
        std::uint32_t number;
        std::string text;
    };
    const NumberAsText numbersAsTexts[] = {
        {0, ""}, {0x41, "A"}, {0x00636261, "abc"}, {0x64636261, "abcd"}, {0x41004100, ""}, {0x00410041, "A"},
    };
    CRegistryKey key(kOptions);
    for (const TextAsNumber& c : textsAsNumbers) {
        key.WriteString("Mixed", c.text);
        EXPECT_EQ(key.ReadDword("Mixed"), c.number) << c.text;
    }
    for (const NumberAsText& c : numbersAsTexts) {
        key.WriteDword("Mixed", c.number);
        std::string text;
        key.ReadString("Mixed", text);
        EXPECT_EQ(text, c.text) << std::hex << c.number;
    }
}

TEST_F(SettingsStoreTest, KeyAndValueNamesIgnoreCase) {
    struct Case {
        std::string writeKey, writeName, readKey, readName;
        bool same;
    };
    const Case cases[] = {
        {"software\\Brenvik\\Quendril\\Options", "Recurse", "SOFTWARE\\brenvik\\QUENDRIL\\options", "rECURSE",
         true},
        {"Länder\\Ä", "Größe", "LÄNDER\\ä", "GRÖßE", true},
        {"Greek", "ΣΑΣ", "greek", "σας", true},
        {"Plain", "A", "Plain", "Ä", false},
        {"Plain", "a", "Plain", "a ", false},
        {"Plain", "Straße", "Plain", "STRASSE", false},
        {"a\\b", "v", "a\\\\b", "v", false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.readKey + " " + c.readName);
        const std::string prefix = "Case" + std::to_string(i) + "\\";
        CRegistryKey(prefix + c.writeKey).WriteDword(c.writeName, 100 + i);
        EXPECT_EQ(ReadNumber(prefix + c.readKey, c.readName), c.same ? 100 + i : 0);
    }

    // The first writer's spelling is the one kept.
    CRegistryKey("Spelling\\Options").WriteDword("Recurse", 6);
    CRegistryKey("SPELLING\\OPTIONS").WriteDword("RECURSE", 7);
    CloseSettingsStore();
    OtherConnection other(Store());
    EXPECT_EQ(other.Text("SELECT group_concat(p.name || '\\' || k.name || ':' || v.name || '=' || v.number) "
                         "FROM keys p JOIN keys k ON k.parent = p.id JOIN key_values v ON v.key = k.id "
                         "WHERE p.folded = CAST('spelling' AS BLOB)"),
              "Spelling\\Options:Recurse=7");
}

TEST_F(SettingsStoreTest, OpeningMakesTheKeyAndItsParents) {
    EXPECT_FALSE(SettingsKeyExists("a"));
    EXPECT_TRUE(CRegistryKey("a\\b\\c").IsOpen());
    EXPECT_TRUE(CRegistryKey("x\\\\y").IsOpen());
    CloseSettingsStore();
    for (std::string_view key : {"a", "a\\b", "a\\b\\c", "A\\B\\C", "x", "x\\", "x\\\\y"})
        EXPECT_TRUE(SettingsKeyExists(key)) << key;
    for (std::string_view key : {"a\\b\\c\\d", "b", "x\\y"})
        EXPECT_FALSE(SettingsKeyExists(key)) << key;
    EXPECT_FALSE(SettingsKeyExists("a\\b\\c\\d")); // looking did not make it
}

TEST_F(SettingsStoreTest, OpeningAndRewritingTheSameValueLeaveTheFileAlone) {
    {
        CRegistryKey key(kOptions);
        key.WriteDword("Recurse", 1);
        key.WriteString("Name", "same");
    }
    OtherConnection other(Store());
    const std::int64_t version = other.Number("PRAGMA data_version");
    auto fileState = [](const std::string& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return std::to_string(info.st_size) + "@" + std::to_string(info.st_mtim.tv_sec) + "." +
               std::to_string(info.st_mtim.tv_nsec);
    };
    const std::string store = fileState(Store()), wal = fileState(Store() + "-wal");
    for (int i = 0; i < 20; ++i) {
        CRegistryKey key(kOptions);
        EXPECT_EQ(key.ReadDword("Recurse"), 1u);
        key.WriteDword("recurse", 1);
        key.WriteString("NAME", "same");
    }
    EXPECT_EQ(other.Number("PRAGMA data_version"), version);
    EXPECT_EQ(fileState(Store()), store);
    EXPECT_EQ(fileState(Store() + "-wal"), wal);

    CRegistryKey(kOptions).WriteDword("Recurse", 2);
    EXPECT_NE(other.Number("PRAGMA data_version"), version);
}

TEST_F(SettingsStoreTest, WritesOfOneKeyObjectCommitTogether) {
    CRegistryKey{kOptions};
    OtherConnection other(Store());
    auto committedValues = [&] { return other.Number("SELECT count(*) FROM key_values"); };
    {
        CRegistryKey outer(kOptions);
        outer.WriteDword("First", 1);
        outer.WriteString("Second", "two");
        EXPECT_EQ(committedValues(), 0);
        {
            // A second object at the same time shares the unit of work of the first.
            CRegistryKey inner("software\\Brenvik\\Quendril\\New Key");
            inner.WriteDword("Third", 3);
        }
        EXPECT_EQ(committedValues(), 0);
        EXPECT_EQ(other.Number("SELECT count(*) FROM keys WHERE name = 'New Key'"), 0);
        EXPECT_EQ(outer.ReadDword("First"), 1u);
    }
    EXPECT_EQ(committedValues(), 3);
    EXPECT_EQ(other.Number("SELECT count(*) FROM keys WHERE name = 'New Key'"), 1);
}

TEST_F(SettingsStoreTest, KeyObjectReadsOneStateAndTheNextOneSeesAnotherCopysWrites) {
    {
        CRegistryKey key(kOptions);
        key.WriteDword("Recurse", 1);
        key.WriteString("Name", "old");
    }
    OtherConnection other(Store());
    {
        CRegistryKey key(kOptions);
        EXPECT_EQ(key.ReadDword("Recurse"), 1u);
        ASSERT_EQ(other.Exec("UPDATE key_values SET number = 2 WHERE name = 'Recurse'"), SQLITE_OK);
        ASSERT_EQ(other.Exec("UPDATE key_values SET data = CAST('new' AS BLOB) WHERE name = 'Name'"),
                  SQLITE_OK);
        EXPECT_EQ(key.ReadDword("Recurse"), 1u);
        std::string text;
        key.ReadString("Name", text);
        EXPECT_EQ(text, "old");
        EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 1u); // an object alive with it shares its reads
    }
    EXPECT_EQ(ReadSetting(OptionsSettings::Recurse), 2u);
    EXPECT_EQ(ReadText(kOptions, "Name"), "new");
    ASSERT_EQ(other.Exec("DELETE FROM key_values WHERE name = 'Recurse'"), SQLITE_OK);
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 0u);
}

// Another copy writes after our key object has read: it commits first, or holds the write lock while our
// first change starts and commits within our timeout.
TEST_F(SettingsStoreTest, ChangeAfterAnotherCopysWriteStillLands) {
    CRegistryKey(kOptions).WriteDword("Recurse", 1);
    OtherConnection other(Store());
    const std::string theirs = "INSERT INTO key_values(key, name, folded, type, number) "
                               "SELECT key, 'Theirs', CAST('theirs' AS BLOB), 1, 4 FROM key_values "
                               "WHERE name = 'Recurse'";
    for (bool holdsTheLock : {false, true}) {
        SCOPED_TRACE(holdsTheLock ? "holds the write lock" : "has committed");
        ASSERT_EQ(other.Exec("UPDATE key_values SET number = 1 WHERE name = 'Recurse'; "
                             "DELETE FROM key_values WHERE name IN ('Theirs', 'Mine')"),
                  SQLITE_OK);
        {
            CRegistryKey key(kOptions);
            EXPECT_EQ(key.ReadDword("Recurse"), 1u);
            std::thread release;
            if (holdsTheLock) {
                ASSERT_EQ(other.Exec("BEGIN IMMEDIATE; " + theirs), SQLITE_OK);
                release = std::thread([&other] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    other.Exec("COMMIT");
                });
            } else {
                ASSERT_EQ(other.Exec(theirs), SQLITE_OK);
            }
            key.WriteDword("Recurse", 2);
            if (release.joinable())
                release.join();
            key.WriteDword("Mine", 3);
            EXPECT_EQ(key.ReadDword("Theirs"), 4u); // reads go on from where the change started
        }
        EXPECT_EQ(other.Number("SELECT number FROM key_values WHERE name = 'Recurse'"), 2);
        EXPECT_EQ(other.Number("SELECT number FROM key_values WHERE name = 'Mine'"), 3);
        EXPECT_EQ(other.Number("SELECT number FROM key_values WHERE name = 'Theirs'"), 4);
    }
}

TEST_F(SettingsStoreTest, ChangeUnderAnotherObjectsOutOfDateReadsIsDropped) {
    CRegistryKey(kOptions).WriteDword("Recurse", 1);
    OtherConnection other(Store());
    {
        CRegistryKey outer(kOptions);
        EXPECT_EQ(outer.ReadDword("Recurse"), 1u);
        ASSERT_EQ(other.Exec("UPDATE key_values SET number = 5 WHERE name = 'Recurse'"), SQLITE_OK);
        {
            CRegistryKey inner(kOptions);
            inner.WriteDword("Recurse", 2);
            EXPECT_EQ(inner.ReadDword("Recurse"), 1u);
            EXPECT_FALSE(CRegistryKey("software\\Brenvik\\Quendril\\New").IsOpen());
        }
        EXPECT_EQ(outer.ReadDword("Recurse"), 1u);
    }
    EXPECT_EQ(other.Number("SELECT number FROM key_values WHERE name = 'Recurse'"), 5);
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 5u);
    CRegistryKey(kOptions).WriteDword("Recurse", 2);
    EXPECT_EQ(other.Number("SELECT number FROM key_values WHERE name = 'Recurse'"), 2);
}

TEST_F(SettingsStoreTest, ThreadsShareTheStore) {
    constexpr int kThreads = 4, kRounds = 100;
    std::vector<std::thread> threads;
    std::vector<int> mismatches(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &mismatches] {
            const std::string key = "Threads\\T" + std::to_string(t);
            for (int round = 1; round <= kRounds; ++round) {
                CRegistryKey(key).WriteDword("Round", round);
                if (ReadNumber(key, "Round") != static_cast<std::uint32_t>(round))
                    ++mismatches[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    CloseSettingsStore();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mismatches[t], 0) << t;
        EXPECT_EQ(ReadNumber("Threads\\T" + std::to_string(t), "Round"), static_cast<std::uint32_t>(kRounds));
    }
}

TEST_F(SettingsStoreTest, KeyObjectOutlivingTheConnectionDoesNothing) {
    CRegistryKey key(kOptions);
    key.WriteDword("Recurse", 1);
    CloseSettingsStore(); // commits what was written
    key.WriteDword("Recurse", 2);
    EXPECT_EQ(key.ReadDword("Recurse"), 0u);
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 1u);
}

// The bytes of a sound store holding many values.
std::string SoundStoreBytes(const std::string& path) {
    {
        CRegistryKey key(kOptions);
        key.WriteDword("Recurse", 1);
        for (int i = 0; i < 300; ++i)
            key.WriteString("Entry " + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
    }
    CloseSettingsStore(); // the last connection checkpoints and removes -wal and -shm
    return ReadBytes(path);
}

TEST_F(SettingsStoreTest, DamagedStoreIsMovedAsideAndReplaced) {
    const std::string sound = SoundStoreBytes(Store());
    ASSERT_GT(sound.size(), 8u * 4096);
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string noisy = sound;
    for (std::size_t i = 4096; i < 3 * 4096; ++i)
        noisy[i] = static_cast<char>(i * 7919 % 251);
    const Case cases[] = {
        {"not a database", std::string(5000, 'Q')},
        {"cut inside the header", sound.substr(0, 60)},
        {"cut to half its pages", sound.substr(0, sound.size() / 4096 / 2 * 4096)},
        {"pages overwritten with noise", noisy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseSettingsStore();
        for (const std::string& moved : MovedAside())
            fs::remove(moved);
        fs::remove(Store() + "-wal");
        fs::remove(Store() + "-shm");
        WriteBytes(Store(), c.bytes);

        {
            CRegistryKey key(kOptions);
            EXPECT_TRUE(key.IsOpen());
            EXPECT_EQ(key.ReadDword("Recurse"), 0u);
            key.WriteDword("Recurse", 7);
        }
        CloseSettingsStore();
        EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 7u);
        const std::vector<std::string> moved = MovedAside();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(ReadBytes(moved[0]), c.bytes);
    }
}

TEST_F(SettingsStoreTest, DamageFoundLaterMovesTheStoreAsideAsItWas) {
    const std::string sound = SoundStoreBytes(Store());
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 1u);
    std::string damaged = sound;
    for (std::size_t i = 4096; i < damaged.size(); ++i)
        damaged[i] = static_cast<char>(i * 7919 % 251);
    WriteBytes(Store(), damaged);
    {
        // A write by another copy makes our connection drop what it had read.
        OtherConnection other(Store());
        ASSERT_EQ(other.Exec("PRAGMA user_version = 2"), SQLITE_OK);
    }
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 0u);

    const std::vector<std::string> moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0]), damaged); // not checkpointed into
    EXPECT_TRUE(fs::exists(moved[0] + "-wal"));
    CRegistryKey(kOptions).WriteDword("Recurse", 7);
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 7u);
}

TEST_F(SettingsStoreTest, DamagedAgainKeepsEveryCopy) {
    CRegistryKey{kOptions};
    for (const std::string& garbage : {"first garbage"s, "second garbage"s}) {
        CloseSettingsStore();
        WriteBytes(Store(), garbage + std::string(1000, '#'));
        EXPECT_TRUE(CRegistryKey(kOptions).IsOpen());
    }
    std::vector<std::string> moved = MovedAside();
    ASSERT_EQ(moved.size(), 2u);
    std::sort(moved.begin(), moved.end()); // a taken name gets "-1" added, which sorts after it
    EXPECT_EQ(ReadBytes(moved[0]).substr(0, 13), "first garbage");
    EXPECT_EQ(ReadBytes(moved[1]).substr(0, 14), "second garbage");
}

TEST_F(SettingsStoreTest, StoreReplacedWhileOpenIsNoticed) {
    CRegistryKey(kOptions).WriteDword("Recurse", 3);
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 3u);
    // Another copy of the program moves the store aside and puts another file in its place while our
    // connection is open.
    const std::string elsewhere = m_root + "/elsewhere.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"})
        ASSERT_EQ(std::rename((Store() + suffix).c_str(), (elsewhere + suffix).c_str()), 0) << suffix;
    const std::string garbage(5000, 'G');
    WriteBytes(Store(), garbage);

    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 0u);
    CRegistryKey(kOptions).WriteDword("Recurse", 4);
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 4u);
    const std::vector<std::string> moved = MovedAside();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(ReadBytes(moved[0]), garbage);
    // Letting go of the old connection left the moved store whole.
    OtherConnection other(elsewhere);
    EXPECT_EQ(other.Number("SELECT number FROM key_values WHERE name = 'Recurse'"), 3);
}

TEST_F(SettingsStoreTest, StoreReplacedByAnotherCopyIsFollowed) {
    CRegistryKey(kOptions).WriteDword("Recurse", 8);
    CloseSettingsStore();
    const std::string replacement = ReadBytes(Store());
    CRegistryKey(kOptions).WriteDword("Recurse", 3);
    // Another copy moves the store aside, puts a fresh one in its place and writes to it; what it wrote is
    // still only in the new store's -wal file.
    for (const char* suffix : {"", "-wal", "-shm"})
        ASSERT_EQ(std::rename((Store() + suffix).c_str(), (m_root + "/old" + suffix).c_str()), 0) << suffix;
    WriteBytes(Store(), replacement);
    OtherConnection other(Store());
    ASSERT_EQ(other.Exec("UPDATE key_values SET number = 9 WHERE name = 'Recurse'"), SQLITE_OK);

    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 9u);
    EXPECT_TRUE(fs::exists(Store() + "-wal"));
}

// Another copy of the program holds the write lock for a while and then commits.
class LockHolder {
public:
    LockHolder(const std::string& store, std::chrono::milliseconds hold, std::string change = "")
        : m_other(store) {
        EXPECT_EQ(m_other.Exec("BEGIN IMMEDIATE; " + change), SQLITE_OK);
        m_release = std::thread([this, hold] {
            std::this_thread::sleep_for(hold);
            m_other.Exec("COMMIT");
        });
    }
    ~LockHolder() { m_release.join(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    OtherConnection m_other;
    std::thread m_release;
};

TEST_F(SettingsStoreTest, WriteWaitsForALockHeldBrieflyAndLands) {
    CRegistryKey(kOptions).WriteDword("Recurse", 1);
    const struct {
        const char* what;
        std::string key;
        bool readsFirst;    // the key object's read transaction must become a write transaction
        std::string theirs; // what the other copy commits while it holds the lock
    } cases[] = {
        {"an existing key", std::string(kOptions), false, ""},
        {"a key that must be made", std::string(SettingsKeys::Window), false, ""},
        {"after reads that the other copy's commit puts out of date", std::string(kOptions), true,
         "UPDATE key_values SET number = 7 WHERE name = 'Recurse'"},
    };
    std::uint32_t value = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++value;
        SettingsSaveReport report;
        const double seconds = Seconds([&] {
            LockHolder holder(Store(), std::chrono::milliseconds(1500), c.theirs);
            CRegistryKey key(c.key);
            if (c.readsFirst) {
                EXPECT_EQ(key.ReadDword("Recurse"), 1u);
            }
            key.WriteDword("Mine", value);
        });
        EXPECT_GT(seconds, 1.4);
        EXPECT_LT(seconds, 4.0);
        EXPECT_EQ(ReadNumber(c.key, "Mine"), value);
        EXPECT_TRUE(report.LostKeys().empty());
    }
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 7u);
}

TEST_F(SettingsStoreTest, WriterHoldingTheStorePastTheWaitCostsOneWaitAndTheLostKeysAreReported) {
    CRegistryKey(kOptions).WriteDword("Recurse", 1);
    OtherConnection other(Store());
    ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE; UPDATE key_values SET number = 9"), SQLITE_OK);

    std::vector<std::string> lost;
    const double seconds = Seconds([&] {
        SettingsSaveReport report;
        {
            CRegistryKey key(kOptions);
            EXPECT_EQ(key.ReadDword("Recurse"), 1u); // readers still see what is committed
            key.WriteDword("Recurse", 2);
            key.WriteDword("Other", 2);
        }
        // A key that must be made, after the wait has run out: it does not wait again.
        CRegistryKey(SettingsKeys::Window).WriteDword("top", 5);
        // Rewriting what is stored takes no lock, and is no loss.
        CRegistryKey(kOptions).WriteDword("Recurse", 1);
        lost = report.LostKeys();
    });
    const double wait = std::chrono::duration<double>(kSettingsWriteWait).count();
    EXPECT_GT(seconds, wait - 0.1);
    EXPECT_LT(seconds, wait + 1.5);
    EXPECT_EQ(lost, (std::vector<std::string>{std::string(kOptions), std::string(SettingsKeys::Window)}));

    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 1u);
    EXPECT_EQ(ReadNumber(kOptions, "Other"), 0u);
    EXPECT_EQ(ReadNumber(SettingsKeys::Window, "top"), 0u);
    CRegistryKey(kOptions).WriteDword("Recurse", 3);
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 3u);
}

TEST_F(SettingsStoreTest, StoreLockedForReadingGivesDefaults) {
    CRegistryKey(kOptions).WriteDword("Recurse", 1);
    CloseSettingsStore();
    {
        OtherConnection other(Store());
        ASSERT_EQ(
            other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE key_values SET number = 9"),
            SQLITE_OK);
        double seconds = Seconds([] {
            CRegistryKey key(kOptions);
            EXPECT_EQ(key.ReadDword("Recurse"), 0u);
            key.WriteDword("Recurse", 2);
            EXPECT_EQ(ReadText(kOptions, "Recurse"), "");
        });
        EXPECT_LT(seconds, 3.0);
        ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);
    }
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 1u);
    CRegistryKey(kOptions).WriteDword("Recurse", 2);
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 2u);
}

TEST_F(SettingsStoreTest, FileWhereTheFolderMustBe) {
    fs::create_directories(m_root + "/config");
    WriteBytes(m_root + "/config/Brenvik", "mine");
    {
        CRegistryKey key(kOptions);
        EXPECT_FALSE(key.IsOpen());
        key.WriteDword("Recurse", 1);
        key.WriteString("Name", "text");
        EXPECT_EQ(key.ReadDword("Recurse"), 0u);
    }
    EXPECT_EQ(ReadText(kOptions, "Name"), "");
    EXPECT_FALSE(SettingsKeyExists(kOptions));
    EXPECT_EQ(ReadBytes(m_root + "/config/Brenvik"), "mine");
}

TEST_F(SettingsStoreTest, ReadOnlyFolderWithoutStore) {
    fs::create_directories(Folder());
    OpenUpFolders(0555);
    int failure = RunInChild(
        [] {
            CRegistryKey key(kOptions);
            key.WriteDword("Recurse", 1);
            return FirstFailure(
                {!key.IsOpen(), key.ReadDword("Recurse") == 0, ReadText(kOptions, "x").empty()});
        },
        true);
    if (failure == kCannotDropPrivileges)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(failure, 0);
    EXPECT_FALSE(fs::exists(Store()));
}

TEST_F(SettingsStoreTest, StoreWeMayNotWriteIsReadAndKeepsItsValues) {
    struct Case {
        const char* name;
        bool fileWritable, folderWritable;
    };
    const Case cases[] = {
        {"read-only file in a writable folder", false, true},
        {"read-only file in a read-only folder", false, false},
        {"writable file in a read-only folder", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloseSettingsStore();
        fs::remove_all(m_root + "/config");
        {
            CRegistryKey key(kOptions);
            key.WriteDword("Recurse", 5);
            key.WriteString("Name", "kept");
        }
        CloseSettingsStore();
        ASSERT_FALSE(fs::exists(Store() + "-wal"));
        chmod(Store().c_str(), c.fileWritable ? 0666 : 0444);
        OpenUpFolders(c.folderWritable ? 0777 : 0555);
        int failure = RunInChild(
            [] {
                // A store that can never be written is no news worth telling at every save.
                SettingsSaveReport report;
                {
                    CRegistryKey key(kOptions);
                    key.WriteDword("Recurse", 6);
                    key.WriteString("Name", "changed");
                }
                CRegistryKey("software\\Brenvik\\Quendril\\New").WriteDword("x", 1);
                return FirstFailure({report.LostKeys().empty(), ReadNumber(kOptions, "Recurse") == 5,
                                     ReadText(kOptions, "Name") == "kept",
                                     !SettingsKeyExists("software\\Brenvik\\Quendril\\New")});
            },
            true);
        if (failure == kCannotDropPrivileges)
            GTEST_SKIP() << "cannot run as an unprivileged user here";
        EXPECT_EQ(failure, 0);
        chmod(Store().c_str(), 0600);
        chmod(Folder().c_str(), 0700);
        EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 5u);
        EXPECT_TRUE(MovedAside().empty());
    }
}

TEST_F(SettingsStoreTest, DiskFullLosesTheWritesOnly) {
    CRegistryKey(kOptions).WriteDword("Recurse", 5);
    static constexpr std::string_view kMade = "software\\Brenvik\\Quendril\\Made";
    int failure = RunInChild(
        [] {
            const bool readBefore = ReadNumber(kOptions, "Recurse") == 5;
            // Writing past this size fails as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit unlimited = limit;
            limit.rlim_cur = 1;
            setrlimit(RLIMIT_FSIZE, &limit);
            {
                CRegistryKey key(kOptions);
                key.WriteDword("Recurse", 6);
                CRegistryKey made(kMade);
                CRegistryKey again(kMade); // finds the key that the lost work made
                for (int i = 0; i < 50; ++i)
                    key.WriteString("Big " + std::to_string(i), std::string(4000, 'b'));
            }
            const bool lost = ReadNumber(kOptions, "Recurse") == 5 && !SettingsKeyExists(kMade);
            setrlimit(RLIMIT_FSIZE, &unlimited);
            CRegistryKey("software\\Brenvik\\Quendril\\Other").WriteDword("Theirs", 1);
            CRegistryKey(kMade).WriteDword("Mine", 2);
            return FirstFailure({readBefore, lost});
        },
        false);
    EXPECT_EQ(failure, 0);
    EXPECT_EQ(ReadNumber(kOptions, "Recurse"), 5u);
    EXPECT_TRUE(MovedAside().empty());
    // Once there is room again, each value is stored under its own key.
    CloseSettingsStore();
    OtherConnection other(Store());
    EXPECT_EQ(other.Text("SELECT group_concat(pair, ' ') FROM (SELECT k.name || ':' || v.name AS pair "
                         "FROM key_values v JOIN keys k ON k.id = v.key "
                         "WHERE v.name IN ('Mine', 'Theirs') ORDER BY v.name)"),
              "Made:Mine Other:Theirs");
}

} // namespace
