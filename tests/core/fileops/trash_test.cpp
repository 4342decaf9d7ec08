#include "core/fileops/file_command_session.h"
#include "core/fileops/file_operation.h"
#include "core/fileops/file_operation_service.h"
#include "core/fileops/trash.h"
#include "core/fileops/trash_leftovers.h"
#include "tests/support/file_operation_fixture.h"
#include "tests/support/test_env.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// Which Trash a replaced or deleted file goes to, what a killed run leaves there, and when no Trash can
// take a file: a btrfs subvolume, info files without their file, a disk that went read-only.

namespace {

constexpr std::time_t kOld = 1'600'000'000;
constexpr std::time_t kNew = 1'700'000'000;
constexpr std::uint32_t kQuiet = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

const std::string kUid = std::to_string(::getuid());

bool KernelHas(const std::string& fileSystem) {
    std::ifstream list("/proc/filesystems");
    std::string line;
    while (std::getline(list, line))
        if (line.ends_with("\t" + fileSystem))
            return true;
    return false;
}

int RunQuietly(const std::string& command) {
    return std::system(("PATH=\"$PATH:/usr/sbin:/sbin\" " + command + " >/dev/null 2>&1").c_str());
}

// A btrfs file system made in an image file and loop-mounted on a folder for the life of the object.
class ScopedBtrfs {
public:
    ScopedBtrfs(const std::string& image, const std::string& folder) : m_folder(folder) {
        if (!KernelHas("btrfs") && (RunQuietly("modprobe btrfs") != 0 || !KernelHas("btrfs"))) {
            m_skipReason = "the kernel has no btrfs";
            return;
        }
        if (RunQuietly("losetup -f") != 0) {
            m_skipReason = "no loop device can be made here";
            return;
        }
        if (RunQuietly("truncate -s 200M '" + image + "'") != 0 ||
            RunQuietly("mkfs.btrfs -q '" + image + "'") != 0) {
            m_failure = "cannot make a btrfs image (mkfs.btrfs comes with btrfs-progs)";
            return;
        }
        std::filesystem::create_directories(folder);
        if (RunQuietly("mount -o loop '" + image + "' '" + folder + "'") != 0)
            m_failure = "cannot loop-mount the btrfs image";
        else
            m_bMounted = true;
    }
    ~ScopedBtrfs() {
        if (m_bMounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    ScopedBtrfs(const ScopedBtrfs&) = delete;
    ScopedBtrfs& operator=(const ScopedBtrfs&) = delete;

    const std::string& SkipReason() const { return m_skipReason; }
    const std::string& Failure() const { return m_failure; }

private:
    std::string m_folder;
    std::string m_skipReason;
    std::string m_failure;
    bool m_bMounted = false;
};

// The home Trash on a btrfs top and the files in a subvolume below it: the subvolume is a device of its
// own that the home Trash cannot link from, so its files go to the subvolume's own Trash, unasked; a file
// on the top itself still goes to the home Trash.
TEST(Trash, FilesInABtrfsSubvolumeGoToTheSubvolumesOwnTrash) {
    TestTree tree;
    const std::string top = tree.path("btrfs");
    ScopedBtrfs disk(tree.path("btrfs.img"), top);
    if (!disk.SkipReason().empty())
        GTEST_SKIP() << disk.SkipReason();
    ASSERT_EQ(disk.Failure(), "");
    ASSERT_EQ(RunQuietly("btrfs subvolume create '" + top + "/sub'"), 0);
    ScopedEnv data("XDG_DATA_HOME", (top + "/data").c_str());
    tree.file("s/a.txt", kNew, 0, "new");
    tree.file("btrfs/sub/t/a.txt", kOld, 0, "old");
    tree.file("btrfs/sub/t/b.txt", kOld, 0, "deleted");
    tree.file("btrfs/c.txt", kOld, 0, "on the top");

    ScriptedPrompts prompts;
    EXPECT_FALSE(
        RunFileOperation(CopyRequest({{tree.path("s/a.txt"), top + "/sub/t/a.txt"}}, kQuiet | FOF_ALLOWUNDO),
                         prompts)
            .aborted);
    EXPECT_FALSE(RunFileOperation(
                     DeleteRequest({top + "/sub/t/b.txt", top + "/c.txt"}, kQuiet | FOF_ALLOWUNDO), prompts)
                     .aborted);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{});
    EXPECT_EQ(ReadFile(top + "/sub/t/a.txt"), "new");
    EXPECT_EQ(Names(top + "/sub/t"), std::vector<std::string>{"a.txt"});
    const std::string trash = top + "/sub/.Trash-" + kUid;
    EXPECT_EQ(ReadFile(trash + "/files/a.txt"), "old");
    EXPECT_EQ(ReadFile(trash + "/files/b.txt"), "deleted");
    EXPECT_NE(ReadFile(trash + "/info/b.txt.trashinfo").find("\nPath=t/b.txt\n"), std::string::npos);
    EXPECT_EQ(Names(top + "/data/Trash/files"), std::vector<std::string>{"c.txt"});
    EXPECT_EQ(ReadFile(top + "/data/Trash/files/c.txt"), "on the top");
}

// A fresh home without ~/.local: the home Trash's missing folders are made, private to the user, below the
// home folder and never through a link that leads elsewhere; without a home folder nothing is made and
// deleting for good is asked.
TEST(Trash, TheHomeTrashsMissingFoldersAreMadeBelowTheHomeFolderOnly) {
    enum class Layout { Fresh, OwnLink, ForeignLink, DanglingLink, NoHome };
    const std::vector<std::string> fresh = {"home/.local", "home/.local/share", "home/.local/share/Trash"};
    const std::vector<std::string> ownLink = {"mine/share", "mine/share/Trash"};
    const struct {
        const char* what;
        Layout layout;
        bool dataSet;
        std::vector<std::string> made; // the folders made, the Trash last; none: no Trash
    } cases[] = {
        {"data folder in a home without .local", Layout::Fresh, true, fresh},
        {"no data folder set, a home without .local", Layout::Fresh, false, fresh},
        {".local a link to a folder of the user's", Layout::OwnLink, true, ownLink},
        {".local a link to another user's folder", Layout::ForeignLink, true, {}},
        {".local a link to nothing", Layout::DanglingLink, true, {}},
        {"no home folder", Layout::NoHome, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestTree tree;
        tree.file("t/gone.txt", kOld, 0, "deleted");
        if (c.layout != Layout::NoHome)
            tree.folder("home");
        if (c.layout == Layout::OwnLink) {
            tree.folder("mine");
            tree.symlink("home/.local", tree.path("mine"));
        } else if (c.layout == Layout::ForeignLink) {
            tree.folder("foreign");
            if (::chown(tree.path("foreign").c_str(), 65534, 65534) != 0 || ::getuid() == 65534)
                continue; // only an administrator gives a folder away
            tree.symlink("home/.local", tree.path("foreign"));
        } else if (c.layout == Layout::DanglingLink) {
            tree.symlink("home/.local", tree.path("nowhere/local"));
        }
        ScopedEnv home("HOME", tree.path("home").c_str());
        ScopedEnv data("XDG_DATA_HOME", c.dataSet ? tree.path("home/.local/share").c_str() : "");

        ScriptedPrompts prompts;
        prompts.confirmAnswers = {ConfirmAnswer::No};
        const bool aborted =
            RunFileOperation(DeleteRequest({tree.path("t/gone.txt")}, kQuiet | FOF_ALLOWUNDO), prompts)
                .aborted;
        if (!c.made.empty()) {
            const std::string trash = c.made.back();
            EXPECT_FALSE(aborted);
            EXPECT_EQ(prompts.questions, std::vector<std::string>{});
            EXPECT_EQ(ReadFile(tree.path(trash) + "/files/gone.txt"), "deleted");
            std::vector<std::string> made = c.made;
            made.insert(made.end(), {trash + "/files", trash + "/info"});
            for (const std::string& folder : made) {
                struct stat info {};
                EXPECT_EQ(::lstat(tree.path(folder).c_str(), &info), 0) << folder;
                EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
                EXPECT_EQ(info.st_mode & 07777, 0700u) << folder << " is not private";
            }
        } else {
            EXPECT_TRUE(aborted);
            EXPECT_EQ(prompts.questions, std::vector<std::string>{"permanent " + tree.path("t/gone.txt")});
            EXPECT_EQ(ReadFile(tree.path("t/gone.txt")), "deleted");
        }
        EXPECT_EQ(std::filesystem::exists(tree.path("home")), c.layout != Layout::NoHome)
            << "a missing home folder is never made";
        EXPECT_FALSE(std::filesystem::exists(tree.path("nowhere")));
        if (c.layout == Layout::ForeignLink)
            EXPECT_EQ(Names(tree.path("foreign")), std::vector<std::string>{});
    }
}

// The pipes through which a child stopped at the Trash's entry step says it is there and is told to go on.
int g_ready[2];
int g_go[2];

void KillHere() {
    ::raise(SIGKILL);
}

void WaitHere() {
    char byte = 1;
    if (::write(g_ready[1], &byte, 1) == 1)
        (void)::read(g_go[0], &byte, 1);
}

// Deletes path with undo in a child process that meets hook once the entry's info file is written.
pid_t DeleteInChild(const std::string& path, void (*hook)()) {
    const pid_t child = ::fork();
    if (child == 0) {
        SetTrashEntryStepHook(hook);
        ScriptedPrompts prompts;
        RunFileOperation(DeleteRequest({path}, kQuiet | FOF_ALLOWUNDO), prompts);
        ::_exit(0);
    }
    return child;
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A tree with a home Trash of its own inside it.
class TrashLeftovers : public ::testing::Test {
protected:
    TestTree m_tree;
    ScopedEnv m_data{"XDG_DATA_HOME", m_tree.path("data").c_str()};
    const std::string m_trash = m_tree.path("data/Trash");
};

// Killed between writing an entry's info file and moving the file in: the next run into that Trash
// removes the info file it left, so the next entry of the name takes the plain name. Info files without
// their file that are another program's, or this program's on another machine, stay, and so does one
// whose file is there.
TEST_F(TrashLeftovers, InfoFilesLeftByAKillAreRemovedOnTheNextRun) {
    m_tree.file("t/kept.txt", kOld, 0, "kept");
    m_tree.file("t/x.txt", kOld, 0, "x");
    ScriptedPrompts prompts;
    ASSERT_FALSE(RunFileOperation(DeleteRequest({m_tree.path("t/kept.txt")}, kQuiet | FOF_ALLOWUNDO), prompts)
                     .aborted);
    const pid_t child = DeleteInChild(m_tree.path("t/x.txt"), KillHere);
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the delete never reached its entry step";
    ASSERT_EQ(Names(m_trash + "/info"), (std::vector<std::string>{"kept.txt.trashinfo", "x.txt.trashinfo"}));
    ASSERT_EQ(Names(m_trash + "/files"), std::vector<std::string>{"kept.txt"});
    const std::string left = ReadFile(m_trash + "/info/x.txt.trashinfo");
    WriteFile(m_trash + "/info/foreign.txt.trashinfo",
              "[Trash Info]\nPath=/elsewhere/foreign.txt\nDeletionDate=2026-01-01T00:00:00\n");
    WriteFile(m_trash + "/info/elsewhere.txt.trashinfo", left.substr(0, left.size() - 1) + "-elsewhere\n");

    ASSERT_FALSE(
        RunFileOperation(DeleteRequest({m_tree.path("t/x.txt")}, kQuiet | FOF_ALLOWUNDO), prompts).aborted);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{});
    EXPECT_EQ(Names(m_trash + "/files"), (std::vector<std::string>{"kept.txt", "x.txt"}));
    EXPECT_EQ(ReadFile(m_trash + "/files/x.txt"), "x");
    EXPECT_EQ(Names(m_trash + "/info"),
              (std::vector<std::string>{"elsewhere.txt.trashinfo", "foreign.txt.trashinfo",
                                        "kept.txt.trashinfo", "x.txt.trashinfo"}));
    EXPECT_NE(ReadFile(m_trash + "/info/x.txt.trashinfo").find("\nPath=" + m_tree.path("t/x.txt") + "\n"),
              std::string::npos);
}

// Another run stopped between writing an info file and moving its file in is filling it: a run into the
// same Trash meanwhile leaves it alone and takes the next name.
TEST_F(TrashLeftovers, AnInfoFileAnotherRunIsFillingIsLeftAlone) {
    m_tree.file("t/one/x.txt", kOld, 0, "first");
    m_tree.file("t/two/x.txt", kOld, 0, "second");
    ASSERT_EQ(::pipe(g_ready), 0);
    ASSERT_EQ(::pipe(g_go), 0);
    const pid_t child = DeleteInChild(m_tree.path("t/one/x.txt"), WaitHere);
    ASSERT_GE(child, 0);
    ::close(g_ready[1]);
    ::close(g_go[0]);
    char byte = 0;
    const bool stopped = ::read(g_ready[0], &byte, 1) == 1;
    ScriptedPrompts prompts;
    const bool aborted =
        !stopped ||
        RunFileOperation(DeleteRequest({m_tree.path("t/two/x.txt")}, kQuiet | FOF_ALLOWUNDO), prompts)
            .aborted;
    const bool told = ::write(g_go[1], &byte, 1) == 1;
    ::close(g_go[1]);
    ::close(g_ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(stopped && told) << "the first delete never reached its entry step";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(aborted);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{});
    EXPECT_EQ(Names(m_trash + "/files"), (std::vector<std::string>{"x.txt", "x.txt.2"}));
    EXPECT_EQ(ReadFile(m_trash + "/files/x.txt"), "first");
    EXPECT_EQ(ReadFile(m_trash + "/files/x.txt.2"), "second");
    EXPECT_EQ(Names(m_trash + "/info"), (std::vector<std::string>{"x.txt.2.trashinfo", "x.txt.trashinfo"}));
}

// The requests of one command share their Trash: each replaced or deleted file is in it with its info
// file naming where it was, whichever request put it there; an info file left without its file is
// removed when a command first opens the Trash, so one left during a command goes with the next.
TEST_F(TrashLeftovers, TheRequestsOfOneCommandShareTheirTrash) {
    m_tree.file("s/a/x.txt", kNew, 0, "new a");
    m_tree.file("t/a/x.txt", kOld, 0, "old a");
    m_tree.file("s/b/x.txt", kNew, 0, "new b");
    m_tree.file("t/b/x.txt", kOld, 0, "old b");
    m_tree.file("t/c/gone.txt", kOld, 0, "gone");
    ScriptedPrompts prompts;
    {
        FileCommandSession session;
        for (const char* folder : {"a", "b"}) {
            const std::string name = std::string(folder) + "/x.txt";
            ASSERT_FALSE(RunFileOperation(CopyRequest({{m_tree.path("s/" + name), m_tree.path("t/" + name)}},
                                                      kQuiet | FOF_ALLOWUNDO),
                                          prompts, &session)
                             .aborted);
            if (folder == std::string("a"))
                WriteFile(m_trash + "/info/left.txt.trashinfo",
                          "[Trash Info]\nPath=/left.txt\n" + OwnTrashInfoMark());
        }
        ASSERT_FALSE(RunFileOperation(DeleteRequest({m_tree.path("t/c/gone.txt")}, kQuiet | FOF_ALLOWUNDO),
                                      prompts, &session)
                         .aborted);
        EXPECT_TRUE(std::filesystem::exists(m_trash + "/info/left.txt.trashinfo"));
    }
    EXPECT_EQ(prompts.questions, std::vector<std::string>{});
    EXPECT_EQ(ReadFile(m_tree.path("t/a/x.txt")), "new a");
    EXPECT_EQ(ReadFile(m_tree.path("t/b/x.txt")), "new b");
    EXPECT_EQ(Names(m_trash + "/files"), (std::vector<std::string>{"gone.txt", "x.txt", "x.txt.2"}));
    EXPECT_EQ(ReadFile(m_trash + "/files/x.txt"), "old a");
    EXPECT_EQ(ReadFile(m_trash + "/files/x.txt.2"), "old b");
    EXPECT_NE(ReadFile(m_trash + "/info/x.txt.2.trashinfo").find("\nPath=" + m_tree.path("t/b/x.txt") + "\n"),
              std::string::npos);
    EXPECT_NE(
        ReadFile(m_trash + "/info/gone.txt.trashinfo").find("\nPath=" + m_tree.path("t/c/gone.txt") + "\n"),
        std::string::npos);

    m_tree.file("t/c/more.txt", kOld, 0, "more");
    ASSERT_FALSE(
        RunFileOperation(DeleteRequest({m_tree.path("t/c/more.txt")}, kQuiet | FOF_ALLOWUNDO), prompts)
            .aborted);
    EXPECT_FALSE(std::filesystem::exists(m_trash + "/info/left.txt.trashinfo"));
}

// A disk that went read-only: no Trash question comes first, whether the disk has no Trash, a Trash of
// its own or the home Trash; the read-only error is told at once, with Skip All, and nothing changes.
TEST(Trash, OnADiskThatWentReadOnlyTheErrorComesWithoutAskingToDeletePermanently) {
    enum class Disk { Tmpfs, BindMountWithItsTrash, HomeTrashsDisk };
    for (Disk kind : {Disk::Tmpfs, Disk::BindMountWithItsTrash, Disk::HomeTrashsDisk}) {
        for (bool replace : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + (replace ? " replace" : " delete"));
            TestTree tree;
            tree.folder("disk");
            tree.folder("mnt");
            std::optional<ScopedTmpfs> tmpfs;
            const std::string homeData = tree.path(kind == Disk::HomeTrashsDisk ? "mnt/data" : "data");
            ScopedEnv data("XDG_DATA_HOME", homeData.c_str());
            if (kind == Disk::BindMountWithItsTrash) {
                tree.folder("disk/.Trash-" + kUid + "/files");
                tree.folder("disk/.Trash-" + kUid + "/info");
                if (::mount(tree.path("disk").c_str(), tree.path("mnt").c_str(), nullptr, MS_BIND, nullptr) !=
                    0)
                    GTEST_SKIP() << "cannot bind-mount here";
            } else {
                tmpfs.emplace(tree.path("mnt"), "size=1m");
                if (!tmpfs->Mounted())
                    GTEST_SKIP() << "cannot mount a tmpfs here";
                if (kind == Disk::HomeTrashsDisk) {
                    tree.folder("mnt/data/Trash/files");
                    tree.folder("mnt/data/Trash/info");
                }
            }
            tree.file("s/a", kNew, 0, "new");
            tree.file("mnt/t/a", kOld, 0, "old a");
            tree.file("mnt/t/b", kOld, 0, "old b");
            const bool readOnly =
                ::mount(nullptr, tree.path("mnt").c_str(), nullptr,
                        MS_REMOUNT | MS_RDONLY | (kind == Disk::BindMountWithItsTrash ? MS_BIND : 0),
                        nullptr) == 0;
            ScriptedPrompts prompts;
            prompts.errorAnswers = {ErrorAnswer::SkipAll};
            FileOperationRequest request =
                replace ? CopyRequest({{tree.path("s/a"), tree.path("mnt/t/a")}}, kQuiet | FOF_ALLOWUNDO)
                        : DeleteRequest({tree.path("mnt/t/a"), tree.path("mnt/t/b")}, kQuiet | FOF_ALLOWUNDO);
            const bool aborted = readOnly && RunFileOperation(request, prompts).aborted;
            const std::vector<std::string> left = Names(tree.path("mnt/t"));
            const std::string leftContent = ReadFile(tree.path("mnt/t/a"));
            const std::vector<std::string> trashEntries = Names(tree.path("mnt/.Trash-" + kUid + "/info"));
            const std::vector<std::string> homeTrashEntries = Names(homeData + "/Trash/info");
            ::umount2(tree.path("mnt").c_str(), MNT_DETACH);
            tmpfs.reset();
            ASSERT_TRUE(readOnly) << "cannot remount read-only here";
            EXPECT_TRUE(aborted);
            EXPECT_EQ(prompts.questions, std::vector<std::string>{"error " + tree.path("mnt/t/a") +
                                                                  ": Read-only file system, or skip all"});
            EXPECT_EQ(left, (std::vector<std::string>{"a", "b"}));
            EXPECT_EQ(leftContent, "old a");
            EXPECT_EQ(trashEntries, std::vector<std::string>{});
            EXPECT_EQ(homeTrashEntries, std::vector<std::string>{});
        }
    }
}

} // namespace
