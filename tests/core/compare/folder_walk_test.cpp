// The walk through hostile trees: webs of links, paths longer than the system's limit, a process short of
// file handles, entries that are neither files nor folders.

#include "tests/support/folder_scan_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The exit status of a child that could not set up what it was to test.
constexpr int kCannotSetUp = 77;

// Runs body in a child process and hands back what it printed; status gets the child's exit status.
std::string RunInChild(const std::function<std::string()>& body, int& status) {
    CloseSettingsStore(); // a connection must not cross fork
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        ::close(ends[0]);
        std::string output = body();
        for (std::size_t at = 0; at < output.size();) {
            ssize_t written = ::write(ends[1], output.data() + at, output.size() - at);
            if (written <= 0)
                std::_Exit(1);
            at += static_cast<std::size_t>(written);
        }
        std::_Exit(0);
    }
    ::close(ends[1]);
    std::string output;
    char buffer[65536];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int raw = 0;
    waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return output;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Removes name inside parent with everything in it, relative to open handles at every depth, so that
// paths longer than the system's limit go too.
void RemoveAllAt(int parent, const char* name) {
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlinkat(parent, name, 0);
        return;
    }
    DIR* folder = ::fdopendir(fd);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(folder))
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
            names.emplace_back(entry->d_name);
    for (const std::string& child : names)
        RemoveAllAt(fd, child.c_str());
    ::closedir(folder);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

void MakeFileAt(int folder, const std::string& name, std::time_t seconds) {
    int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << name;
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::futimens(fd, times);
    ::close(fd);
}

TEST_F(FolderScanTest, LinksEnterEachFolderOnceAndRealFoldersAsBefore) {
    host.recurse = true;
    source.file("outside/o.txt", kNoon);
    source.file("top/t.txt", kNoon);
    source.file("top/a/a.txt", kNoon);
    source.symlink("top/a/back", "..");  // the compared folder itself, on the current path
    source.symlink("top/a/up", "../.."); // the compared folder's parent
    source.symlink("top/web", "../web");
    // A web of three folders, each with links to the two others.
    for (int i = 1; i <= 3; ++i) {
        std::string node = "web/n" + std::to_string(i);
        source.file(node + "/f" + std::to_string(i) + ".txt", kNoon);
        for (int j = 1; j <= 3; ++j)
            if (j != i)
                source.symlink(node + "/to_n" + std::to_string(j), "../n" + std::to_string(j));
    }
    std::vector<std::string> expected;
    for (const auto& [folder, name] : std::vector<std::pair<std::string, std::string>>{
             {"top", "t.txt"},
             {"top/a", "a.txt"},
             {"top/a/up/outside", "o.txt"},
             // The compared folder again, below a link: real folders are entered as they are reached.
             {"top/a/up/top", "t.txt"},
             {"top/a/up/top/a", "a.txt"},
             // The web, entered through top/a/up/top/web: each of its folders once through a link ...
             {"top/a/up/top/web/n1", "f1.txt"},
             {"top/a/up/top/web/n1/to_n2", "f2.txt"},
             {"top/a/up/top/web/n1/to_n2/to_n3", "f3.txt"},
             // ... and each again where it is reached without one.
             {"top/a/up/top/web/n2", "f2.txt"},
             {"top/a/up/top/web/n3", "f3.txt"},
             {"top/a/up/web/n1", "f1.txt"},
             {"top/a/up/web/n2", "f2.txt"},
             {"top/a/up/web/n3", "f3.txt"},
         }) {
        expected.push_back("folder S/" + folder + ": : 1  0");
        expected.push_back("source-only S/" + folder + ":" + name + " : 1  2");
    }
    EXPECT_EQ(ScanFolders(source.path("top"), ""), expected);
}

TEST_F(FolderScanTest, FolderMountedInsideItselfIsNotEnteredAgain) {
    host.recurse = true;
    source.file("f.txt", kNoon);
    source.file("a/g.txt", kNoon);
    source.folder("a/mount");
    int status = 0;
    std::string rows = RunInChild(
        [&] {
            // A mount seen by this process alone, gone when it ends.
            if (unshare(CLONE_NEWNS) != 0 ||
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount(source.root().c_str(), source.path("a/mount").c_str(), nullptr, MS_BIND, nullptr) != 0)
                std::_Exit(kCannotSetUp);
            return Joined(ScanFolders(source.root(), ""));
        },
        status);
    if (status == kCannotSetUp)
        GTEST_SKIP() << "mounting needs privileges this test does not have";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(rows, "folder S: : 1  0\nsource-only S:f.txt : 1  2\n"
                    "folder S/a: : 1  0\nsource-only S/a:g.txt : 1  2\n");
}

// Folders 300 deep, each name 20 bytes long, so the deepest paths run past 6,000 bytes: markers at some
// depths on both sides, the target's folders ending at depth 150, and at two depths a folder "side" that
// comes after the deeper folder and so is reached again from above once the deep walk returns.
class DeepTreeTest : public FolderScanTest {
protected:
    static constexpr int kDepth = 300;
    static constexpr int kTargetDepth = 150;
    static constexpr int kMarkers[] = {1, 60, 129, 200, 300};
    static constexpr int kSides[] = {100, 250};

    static std::string Name(int depth) {
        char name[32];
        std::snprintf(name, sizeof name, "level-%03d-xxxxxxxxxx", depth);
        return name;
    }
    static std::string Numbered(char letter, int depth) {
        char name[16];
        std::snprintf(name, sizeof name, "%c%03d.txt", letter, depth);
        return name;
    }
    static bool IsMarker(int depth) { return std::ranges::count(kMarkers, depth) > 0; }
    static bool IsSide(int depth) { return std::ranges::count(kSides, depth) > 0; }

    void SetUp() override {
        FolderScanTest::SetUp();
        host.recurse = true;
        Build(source.root(), kDepth, true);
        Build(target.root(), kTargetDepth, false);
    }
    void TearDown() override {
        for (const TestTree* tree : {&source, &target}) {
            int root = ::open(tree->root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            RemoveAllAt(root, Name(1).c_str());
            ::close(root);
        }
    }

    // Made with mkdirat and openat, relative to the folder above, since the paths are too long to name.
    static void Build(const std::string& root, int depth, bool sides) {
        int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 1; level <= depth; ++level) {
            ASSERT_EQ(::mkdirat(folder, Name(level).c_str(), 0755), 0) << level;
            int next = ::openat(folder, Name(level).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(folder);
            folder = next;
            ASSERT_GE(folder, 0) << level;
            if (IsMarker(level))
                MakeFileAt(folder, Numbered('m', level), kNoon);
            if (sides && IsSide(level)) {
                ASSERT_EQ(::mkdirat(folder, "side", 0755), 0);
                int side = ::openat(folder, "side", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                MakeFileAt(side, Numbered('s', level), kNoon);
                ::close(side);
            }
        }
        ::close(folder);
    }

    // The rows of the whole tree, in walk order.
    static std::vector<std::string> Expected() {
        std::vector<std::string> rows;
        std::vector<std::string> folders = {""};
        for (int level = 1; level <= kDepth; ++level)
            folders.push_back(folders.back() + "/" + Name(level));
        for (int level = 1; level <= kDepth; ++level) {
            if (!IsMarker(level))
                continue;
            const std::string& folder = folders[level];
            rows.push_back("folder S" + folder + ": T" + folder + ": 1  0");
            const std::string name = Numbered('m', level);
            rows.push_back(level <= kTargetDepth
                               ? "pair S" + folder + ":" + name + " T" + folder + ":" + name + " 0 = 0"
                               : "source-only S" + folder + ":" + name + " T" + folder + ": 1  2");
        }
        for (int level : {kSides[1], kSides[0]}) {
            const std::string folder = folders[level] + "/side";
            rows.push_back("folder S" + folder + ": T" + folder + ": 1  0");
            rows.push_back("source-only S" + folder + ":" + Numbered('s', level) + " T" + folder + ": 1  2");
        }
        return rows;
    }
};

TEST_F(DeepTreeTest, DepthAndPathLengthNeverChangeWhatIsListed) {
    ASSERT_EQ(Scan(), Expected());
    const CFileItem& deepest = *host.rows.GetItemData(9); // the marker at the deepest level
    EXPECT_EQ(deepest.m_strSourceName.view(), Numbered('m', kDepth));
    EXPECT_GT(deepest.m_strSourceFolder.str().size(), 6000u) << "the row keeps the full folder path";
}

TEST_F(DeepTreeTest, FewFileHandlesNeverChangeWhatIsListed) {
    for (int spare : {3, 8, 40}) {
        int status = 0;
        std::string rows = RunInChild(
            [&] {
                ReadSetting(OptionsSettings::FilterSetting); // the settings store keeps its files open
                int open = 0;
                if (DIR* handles = ::opendir("/proc/self/fd")) {
                    while (::readdir(handles))
                        ++open;
                    ::closedir(handles);
                    open -= 3; // ".", ".." and the listing's own handle
                }
                const rlim_t limit = static_cast<rlim_t>(open + spare);
                rlimit low{limit, limit};
                if (open <= 0 || setrlimit(RLIMIT_NOFILE, &low) != 0)
                    std::_Exit(kCannotSetUp);
                return Joined(Scan());
            },
            status);
        ASSERT_EQ(status, 0) << spare << " spare handles";
        EXPECT_EQ(rows, Joined(Expected())) << spare << " spare handles";
    }
}

TEST_F(FolderScanTest, FolderThatCanBePassedButNotReadStillLeadsToItsSubFolders) {
    host.recurse = true;
    for (TestTree* tree : {&source, &target}) {
        tree->file("locked/inner/x.txt", kNoon);
        chmod(tree->root().c_str(), 0755);
    }
    chmod(source.path("locked").c_str(), 0111);
    int status = 0;
    std::string rows = RunInChild(
        [&] {
            // Permission bits do not stop root.
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                std::_Exit(kCannotSetUp);
            return Joined(Scan());
        },
        status);
    if (status == kCannotSetUp)
        GTEST_SKIP() << "cannot become another user";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(rows, "folder S/locked/inner: T/locked/inner: 1  0\n"
                    "pair S/locked/inner:x.txt T/locked/inner:x.txt 0 = 0\n");
}

TEST_F(FolderScanTest, OnlyFilesAndFoldersAreListed) {
    source.file("file.txt", kNoon);
    source.symlink("link.txt", "file.txt");
    source.symlink("null.txt", "/dev/null"); // a link to a device
    ASSERT_EQ(mkfifo(source.path("fifo.txt").c_str(), 0644), 0);
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = source.path("socket.txt");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(listener);
    // A device node needs privileges; without them the link to one stands in.
    if (mknod(source.path("device.txt").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
        EXPECT_EQ(errno, EPERM);
    }
    target.file("fifo.txt", kNoon);
    EXPECT_EQ(Scan("*.txt"), (std::vector<std::string>{
                                 "target-only S: T:fifo.txt 99  2",
                                 "source-only S:file.txt T: 1  2",
                                 "source-only S:link.txt T: 1  2",
                             }));
}

} // namespace
