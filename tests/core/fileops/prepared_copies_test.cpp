#include "core/fileops/file_command_session.h"
#include "core/fileops/hidden_temporary.h"
#include "tests/support/file_operation_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr std::time_t kOld = 1'600'000'000;
constexpr std::time_t kNew = 1'700'000'000;
constexpr std::uint32_t kFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

ino_t Inode(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
}

std::size_t HiddenTemporaries(const std::string& folder) {
    std::size_t count = 0;
    for (const std::string& name : Names(folder))
        count += IsHiddenTemporaryName(name);
    return count;
}

// Two requests of one command: the first replaces s1/a, the second replaces t2/b and makes t2/c.
struct TwoRequests {
    TestTree tree;
    FileOperationRequest first;
    FileOperationRequest second;
    TwoRequests() {
        tree.file("s1/a", kNew, 0, "new a");
        tree.file("t1/a", kOld, 0, "old a");
        tree.file("s2/b", kNew, 0, "new b");
        tree.file("s2/c", kNew, 0, "new c");
        tree.file("t2/b", kOld, 0, "old b");
        first = CopyRequest({{tree.path("s1/a"), tree.path("t1/a")}}, kFlags);
        second = CopyRequest({{tree.path("s2/b"), tree.path("t2/b")}, {tree.path("s2/c"), tree.path("t2/c")}},
                             kFlags);
    }
    // Runs request, the command's requests from it on being upcoming.
    FileOperationResult Run(const FileOperationRequest& request, FileCommandSession& session,
                            std::vector<const FileOperationRequest*> upcoming) {
        session.SetUpcoming(std::move(upcoming));
        ScriptedPrompts prompts;
        return RunFileOperation(request, prompts, &session);
    }
};

TEST(PreparedCopies, TheNextRequestsFilesAreCopiedAheadButTakeTheirNamesOnlyWhenItRuns) {
    TwoRequests requests;
    TestTree& tree = requests.tree;
    FileCommandSession session;
    EXPECT_EQ(requests.Run(requests.first, session, {&requests.first, &requests.second}).done, 1u);
    EXPECT_EQ(ReadFile(tree.path("t1/a")), "new a");
    // Copied ahead under hidden names; the destination is as it was.
    std::vector<ino_t> madeAhead;
    for (const std::string& name : Names(tree.path("t2")))
        if (IsHiddenTemporaryName(name))
            madeAhead.push_back(Inode(tree.path("t2/" + name)));
    EXPECT_EQ(madeAhead.size(), 2u);
    EXPECT_EQ(ReadFile(tree.path("t2/b")), "old b");
    EXPECT_EQ(ReadFile(tree.path("t2/c")), "<missing>");

    const FileOperationResult second = requests.Run(requests.second, session, {&requests.second});
    EXPECT_EQ(second.done, 2u);
    EXPECT_FALSE(second.aborted);
    EXPECT_EQ(ReadFile(tree.path("t2/b")), "new b");
    EXPECT_EQ(ReadFile(tree.path("t2/c")), "new c");
    EXPECT_EQ(Names(tree.path("t2")), (std::vector<std::string>{"b", "c"}));
    // The copies made ahead are the files that took the names.
    std::vector<ino_t> named = {Inode(tree.path("t2/b")), Inode(tree.path("t2/c"))};
    std::ranges::sort(madeAhead);
    std::ranges::sort(named);
    EXPECT_EQ(named, madeAhead);
}

TEST(PreparedCopies, ACommandEndingBeforeTheNextRequestRunsLeavesItsDestinationAsItWas) {
    TwoRequests requests;
    {
        FileCommandSession session;
        requests.Run(requests.first, session, {&requests.first, &requests.second});
        ASSERT_EQ(HiddenTemporaries(requests.tree.path("t2")), 2u);
    }
    EXPECT_EQ(Names(requests.tree.path("t2")), std::vector<std::string>{"b"});
    EXPECT_EQ(ReadFile(requests.tree.path("t2/b")), "old b");
}

TEST(PreparedCopies, ASourceChangedOrADestinationMadeNewerMeanwhileIsDecidedAfresh) {
    TwoRequests requests;
    TestTree& tree = requests.tree;
    FileCommandSession session;
    requests.Run(requests.first, session, {&requests.first, &requests.second});
    ASSERT_EQ(HiddenTemporaries(tree.path("t2")), 2u);
    // After the copies were made ahead: b's source is saved again, and a newer c appears at the target.
    tree.file("s2/b", kNew + 10, 0, "newer b");
    tree.file("t2/c", kNew + 10, 0, "target's c");

    const FileOperationResult second = requests.Run(requests.second, session, {&requests.second});
    EXPECT_EQ(second.done, 1u);
    EXPECT_EQ(second.keptNewer, 1u);
    EXPECT_EQ(ReadFile(tree.path("t2/b")), "newer b");
    EXPECT_EQ(ReadFile(tree.path("t2/c")), "target's c");
    EXPECT_EQ(Names(tree.path("t2")), (std::vector<std::string>{"b", "c"}));
}

} // namespace
