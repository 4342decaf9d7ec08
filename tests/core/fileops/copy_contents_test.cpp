#include "core/fileops/file_copy.h"
#include "core/fileops/file_operation.h"
#include "core/system/unique_fd.h"
#include "tests/support/file_operation_fixture.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

// What a copy holds besides the plain bytes of an ordinary file: holes, extended attributes, the access
// control list, and the content of files that report no size.

namespace {

constexpr std::time_t kOld = 1'600'000'000;
constexpr std::uint32_t kQuiet = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

// Writes content at offset into the file, which is created when missing.
void WriteAt(const std::string& path, std::uint64_t offset, const std::string& content) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    ASSERT_TRUE(fd.IsOpen()) << path;
    ASSERT_EQ(::pwrite(fd.Get(), content.data(), content.size(), static_cast<off_t>(offset)),
              static_cast<ssize_t>(content.size()));
}

// A file of size bytes that holds data only in the given ranges (offset, length), with the given time.
void SparseFile(const std::string& path, std::uint64_t size,
                const std::vector<std::pair<std::uint64_t, std::size_t>>& data) {
    WriteAt(path, 0, "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
    for (auto [offset, length] : data) {
        std::string content(length, '\0');
        for (std::size_t i = 0; i < length; ++i)
            content[i] = static_cast<char>('a' + (offset + i) % 23);
        WriteAt(path, offset, content);
    }
    const timespec times[2] = {{kOld, 0}, {kOld, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Whether the two files hold the same bytes, read a piece at a time.
bool SameBytes(const std::string& a, const std::string& b) {
    UniqueFd fa(::open(a.c_str(), O_RDONLY | O_CLOEXEC)), fb(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fa.IsOpen() || !fb.IsOpen())
        return false;
    std::string pa(1u << 20, '\0'), pb(1u << 20, '\0');
    for (;;) {
        ssize_t ga = ::read(fa.Get(), pa.data(), pa.size()), gb = ::read(fb.Get(), pb.data(), pb.size());
        if (ga != gb || ga < 0)
            return false;
        if (ga == 0)
            return true;
        if (pa.compare(0, ga, pb, 0, gb) != 0)
            return false;
    }
}

TEST(CopyContents, HolesStayHolesAndTheBytesAndSizeAreKept) {
    constexpr std::uint64_t kMiB = 1u << 20;
    constexpr std::uint64_t kSize = 64 * kMiB + 123; // not a whole number of blocks
    const struct {
        const char* label;
        std::vector<std::pair<std::uint64_t, std::size_t>> data;
    } cases[] = {
        {"data at both ends", {{0, 4096}, {kSize - 5000, 5000}}},
        {"holes at both ends", {{8 * kMiB - 100, 200}, {20 * kMiB, 4096}}},
        {"no data at all", {}},
    };
    for (bool fromTmpfs : {false, true}) {
        // From a tmpfs the data goes by read and write, from the same disk in-kernel.
        SCOPED_TRACE(fromTmpfs ? "from a tmpfs" : "on one disk");
        TestTree tree;
        tree.folder("s");
        tree.folder("t");
        std::optional<ScopedTmpfs> memory;
        if (fromTmpfs && !memory.emplace(tree.path("s"), "size=8m").Mounted())
            GTEST_SKIP() << "cannot mount a tmpfs here";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label);
            const std::string source = tree.path("s/sparse"), copy = tree.path("t/sparse");
            std::filesystem::remove(source);
            std::filesystem::remove(copy);
            SparseFile(source, kSize, c.data);
            const struct stat original = StatOf(source);
            ASSERT_LT(original.st_blocks * 512, 1 * kMiB) << "the test's own file is not sparse";
            ScriptedPrompts prompts;

            EXPECT_FALSE(RunFileOperation(CopyRequest({{source, copy}}, kQuiet), prompts).aborted);

            EXPECT_TRUE(prompts.questions.empty());
            const struct stat copied = StatOf(copy);
            EXPECT_EQ(copied.st_size, static_cast<off_t>(kSize));
            EXPECT_EQ(copied.st_mtim.tv_sec, kOld);
            // The data's blocks and perhaps one of the file system's own; a copy that filled the holes
            // would take 64 MiB.
            EXPECT_LE(copied.st_blocks, original.st_blocks + 64)
                << "blocks of the original " << original.st_blocks;
            EXPECT_TRUE(SameBytes(source, copy));
        }
    }
}

// Some files report size 0 whatever they hold (those in /proc); an empty file is still copied empty.
TEST(CopyContents, AFileThatReportsSizeZeroIsCopiedToItsEnd) {
    TestTree tree;
    tree.symlink("s/version", "/proc/version");
    tree.symlink("s/status", "/proc/self/status");
    tree.file("s/empty", kOld, 0, "");
    tree.folder("t");
    ASSERT_EQ(StatOf(tree.path("s/version")).st_size, 0) << "/proc/version reports a size here";
    ScriptedPrompts prompts;

    EXPECT_FALSE(RunFileOperation(CopyRequest({{tree.path("s/version"), tree.path("t/version")},
                                               {tree.path("s/status"), tree.path("t/status")},
                                               {tree.path("s/empty"), tree.path("t/empty")}},
                                              kQuiet),
                                  prompts)
                     .aborted);

    EXPECT_TRUE(prompts.questions.empty());
    const std::string version = ReadFile("/proc/version");
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(ReadFile(tree.path("t/version")), version);
    const std::string status = ReadFile(tree.path("t/status"));
    EXPECT_TRUE(status.starts_with("Name:")) << status;
    EXPECT_NE(status.find("\nPid:"), std::string::npos) << status;
    EXPECT_EQ(StatOf(tree.path("t/status")).st_size, static_cast<off_t>(status.size()));
    EXPECT_EQ(ReadFile(tree.path("t/empty")), "");
}

// /proc/self/pagemap reports size 0 but reads on for far more than any disk holds: the copy stops at
// kUnsizedFileLimit, reports the file, and leaves nothing behind. The destination has room for twice the
// limit, so a copy that read on would fill it.
TEST(CopyContents, AFileThatReportsSizeZeroIsReadNoFurtherThanTheLimit) {
    TestTree tree;
    tree.symlink("s/pagemap", "/proc/self/pagemap");
    tree.folder("t");
    char probe[8];
    UniqueFd pagemap(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC));
    if (!pagemap.IsOpen() || ::read(pagemap.Get(), probe, sizeof probe) != sizeof probe)
        GTEST_SKIP() << "/proc/self/pagemap cannot be read here";
    ASSERT_EQ(StatOf(tree.path("s/pagemap")).st_size, 0) << "/proc/self/pagemap reports a size here";
    ScopedTmpfs disk(tree.path("t"), ("size=" + std::to_string(2 * kUnsizedFileLimit)).c_str());
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    WorkerCountScope alone(0); // progress comes during the file's copy
    ScriptedPrompts prompts;
    prompts.errorAnswers = {ErrorAnswer::Skip, ErrorAnswer::Skip};
    std::uint64_t mostUsed = 0;
    prompts.onProgress = [&](const FileOperationProgress& progress) {
        struct statvfs space {};
        if (::statvfs(tree.path("t").c_str(), &space) == 0)
            mostUsed = std::max<std::uint64_t>(mostUsed, (space.f_blocks - space.f_bfree) * space.f_frsize);
        return progress.bytesDone <= 2 * kUnsizedFileLimit; // stops a copy that reads on
    };

    EXPECT_TRUE(
        RunFileOperation(CopyRequest({{tree.path("s/pagemap"), tree.path("t/pagemap")}}, kQuiet), prompts)
            .aborted);

    EXPECT_EQ(prompts.questions,
              (std::vector<std::string>{"error " + tree.path("s/pagemap") +
                                        ": The file reports no size but reads on past " +
                                        std::to_string(kUnsizedFileLimit >> 20) + " MiB"}));
    EXPECT_TRUE(Names(tree.path("t")).empty());
    EXPECT_LE(mostUsed, kUnsizedFileLimit + kCopyChunkBytes);
}

// A change of size or permissions while the data is copied: a copy made private meanwhile must not land
// with the permissions it had before.
TEST(CopyContents, AFileThatChangesSizeOrModeDuringTheCopyIsNotCopied) {
    const struct {
        const char* label;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"grows", [](const std::string& path) { WriteAt(path, 3 * kCopyChunkBytes, "more"); }},
        {"shrinks", [](const std::string& path) { ::truncate(path.c_str(), kCopyChunkBytes + 10); }},
        {"made private", [](const std::string& path) { ::chmod(path.c_str(), 0600); }},
    };
    WorkerCountScope alone(0); // progress, and so the change, comes in the middle of the file
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TestTree tree;
        tree.file("s/big", kOld, 0, std::string(kCopyChunkBytes * 2 + 12345, 'b'));
        ::chmod(tree.path("s/big").c_str(), 0644);
        tree.folder("t");
        ScriptedPrompts prompts;
        prompts.errorAnswers = {ErrorAnswer::Skip};
        bool changed = false;
        prompts.onProgress = [&](const FileOperationProgress& progress) {
            if (progress.bytesDone > 0 && !changed) {
                c.change(tree.path("s/big"));
                changed = true;
            }
            return true;
        };

        EXPECT_TRUE(RunFileOperation(CopyRequest({{tree.path("s/big"), tree.path("t/big")}}, kQuiet), prompts)
                        .aborted);

        EXPECT_TRUE(changed);
        EXPECT_EQ(prompts.questions,
                  (std::vector<std::string>{"error " + tree.path("s/big") +
                                            ": The file changed while it was being copied"}));
        EXPECT_TRUE(Names(tree.path("t")).empty());
    }
}

// An access control list as the kernel keeps it: a version word, then (tag, permissions, id) entries in
// tag order, little-endian.
std::string AclValue(std::initializer_list<std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>> entries) {
    auto put = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>(value >> (8 * i) & 0xff);
    };
    std::string value;
    put(value, 2, 4);
    for (auto [tag, permissions, id] : entries) {
        put(value, tag, 2);
        put(value, permissions, 2);
        put(value, id, 4);
    }
    return value;
}

constexpr std::uint32_t kNoId = 0xffffffff;
// User 4321 may read and write; the owning group may only read, though the mask allows writing.
const std::string kAcl =
    AclValue({{0x01, 6, kNoId}, {0x02, 6, 4321}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}});
const std::string kBinary("\0\x01\xff value", 9);

int SetAttribute(const std::string& path, const char* name, const std::string& value) {
    return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0 ? 0 : errno;
}

std::string AttributeOf(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
    return got < 0 ? "<none>" : value.substr(0, static_cast<std::size_t>(got));
}

// s/plain without attributes, s/tagged with two user attributes, s/shared with an access control list;
// false when the test's file system keeps no such attributes.
bool FilesWithAttributes(TestTree& tree) {
    tree.file("s/plain", kOld, 0, "plain");
    tree.file("s/tagged", kOld, 0, "tagged");
    tree.file("s/shared", kOld, 0, "shared");
    ::chmod(tree.path("s/shared").c_str(), 0640);
    return SetAttribute(tree.path("s/tagged"), "user.colour", "blue") == 0 &&
           SetAttribute(tree.path("s/tagged"), "user.binary", kBinary) == 0 &&
           SetAttribute(tree.path("s/shared"), "system.posix_acl_access", kAcl) == 0;
}

std::vector<FileOperationItem> AttributeItems(const TestTree& tree) {
    std::vector<FileOperationItem> items;
    for (const char* name : {"plain", "tagged", "shared"})
        items.push_back({tree.path(std::string("s/") + name), tree.path(std::string("t/") + name)});
    return items;
}

TEST(CopyContents, ExtendedAttributesAndTheAccessControlListAreKept) {
    TestTree tree;
    if (!FilesWithAttributes(tree))
        GTEST_SKIP() << "the test folder's file system keeps no user attributes or access control lists";
    tree.folder("t");
    const mode_t sharedMode = StatOf(tree.path("s/shared")).st_mode & 0777; // the list's mask: 0660
    ScriptedPrompts prompts;

    EXPECT_FALSE(RunFileOperation(CopyRequest(AttributeItems(tree), kQuiet), prompts).aborted);

    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(AttributeOf(tree.path("t/tagged"), "user.colour"), "blue");
    EXPECT_EQ(AttributeOf(tree.path("t/tagged"), "user.binary"), kBinary);
    EXPECT_EQ(AttributeOf(tree.path("t/shared"), "system.posix_acl_access"), kAcl);
    EXPECT_EQ(StatOf(tree.path("t/shared")).st_mode & 0777, sharedMode);
    EXPECT_EQ(::listxattr(tree.path("t/plain").c_str(), nullptr, 0), 0);
    EXPECT_EQ(ReadFile(tree.path("t/shared")), "shared");
    EXPECT_EQ(StatOf(tree.path("t/shared")).st_mtim.tv_sec, kOld);
}

// A ramfs keeps no extended attributes at all.
TEST(CopyContents, ADestinationWithoutExtendedAttributesGetsTheCopiesAndOneReport) {
    TestTree tree;
    if (!FilesWithAttributes(tree))
        GTEST_SKIP() << "the test folder's file system keeps no user attributes or access control lists";
    tree.folder("t");
    ScopedMount ramfs(tree.path("t"), "ramfs", "mode=0755");
    if (!ramfs.Mounted())
        GTEST_SKIP() << "cannot mount a ramfs here";
    tree.file("t/probe", kOld);
    if (SetAttribute(tree.path("t/probe"), "user.probe", "x") != ENOTSUP)
        GTEST_SKIP() << "this kernel's ramfs keeps user attributes";
    std::filesystem::remove(tree.path("t/probe"));
    ScriptedPrompts prompts;

    EXPECT_FALSE(RunFileOperation(CopyRequest(AttributeItems(tree), kQuiet), prompts).aborted);

    EXPECT_EQ(prompts.questions, (std::vector<std::string>{"lost attributes " + tree.path("t/tagged") + ", " +
                                                           tree.path("t/shared")}));
    EXPECT_EQ(Names(tree.path("t")), (std::vector<std::string>{"plain", "shared", "tagged"}));
    EXPECT_EQ(ReadFile(tree.path("t/tagged")), "tagged");
    EXPECT_EQ(StatOf(tree.path("t/tagged")).st_mtim.tv_sec, kOld);
    // Without its list the owning group may only read, as the list allowed it, not write as the mask did.
    EXPECT_EQ(StatOf(tree.path("t/shared")).st_mode & 0777, 0640u);
}

} // namespace
