#include "core/fileops/trash.h"
#include "core/fileops/trash_info.h"
#include "tests/support/file_operation_fixture.h"

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// What the Trash's info files say about where a file was, and the names its entries get: the folder's
// true path whatever the folder is called and however deep it lies, and names cut between characters.

namespace {

constexpr std::time_t kOld = 1'600'000'000;
constexpr std::time_t kNew = 1'700'000'000;
constexpr std::uint32_t kQuiet = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;

// The whole Path= line of the info file of a file that was at path.
std::string PathLine(const std::string& path) {
    const std::string text = TrashInfoText(path, 0);
    const std::size_t start = text.find("Path=");
    return text.substr(start, text.find('\n', start) + 1 - start);
}

void WriteAt(int folderFd, const char* name, const std::string& content, std::time_t time) {
    UniqueFd file(::openat(folderFd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_TRUE(file.IsOpen()) << name;
    ASSERT_EQ(::write(file.Get(), content.data(), content.size()), static_cast<ssize_t>(content.size()));
    timespec times[2] = {{time, 0}, {time, 0}};
    ::futimens(file.Get(), times);
}

std::string ReadAt(int folderFd, const char* name) {
    UniqueFd file(::openat(folderFd, name, O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen())
        return "<missing>";
    std::string content(64, '\0');
    ssize_t length = ::read(file.Get(), content.data(), content.size());
    content.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return content;
}

// A chain of folders below parent whose path is longer than PATH_MAX, made and removed level by level
// (a path that long cannot be handed to the system whole).
class DeepFolder {
public:
    explicit DeepFolder(const std::string& parent) : m_path(parent) {
        m_levels.emplace_back(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        while (m_path.size() <= PATH_MAX + 200) {
            const std::string name = kLevelName + std::to_string(m_levels.size());
            if (::mkdirat(m_levels.back().Get(), name.c_str(), 0700) != 0)
                break;
            m_levels.emplace_back(::openat(m_levels.back().Get(), name.c_str(), O_RDONLY | O_DIRECTORY));
            if (!m_levels.back().IsOpen())
                break;
            m_names.push_back(name);
            m_path += "/" + name;
        }
    }
    ~DeepFolder() {
        if (DIR* dir = ::fdopendir(::dup(m_levels.back().Get()))) {
            while (const dirent* entry = ::readdir(dir))
                if (entry->d_type != DT_DIR)
                    ::unlinkat(m_levels.back().Get(), entry->d_name, 0);
            ::closedir(dir);
        }
        for (std::size_t level = m_names.size(); level > 0; --level)
            ::unlinkat(m_levels[level - 1].Get(), m_names[level - 1].c_str(), AT_REMOVEDIR);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool Made() const { return m_path.size() > PATH_MAX && m_levels.back().IsOpen(); }
    const std::string& Path() const { return m_path; }
    int Fd() const { return m_levels.back().Get(); }

private:
    inline static const std::string kLevelName = std::string(200, 'd');
    std::string m_path;
    std::vector<UniqueFd> m_levels;
    std::vector<std::string> m_names;
};

// A real folder may end in the text the system adds to the name of a removed one.
TEST(TrashPath, AFolderNamedLikeARemovedOneKeepsItsWholeName) {
    TestTree tree;
    tree.file("s/named-replaced.txt", kNew, 0, "new");
    tree.file("t/x (deleted)/named-replaced.txt", kOld, 0, "old");
    tree.file("t/x (deleted)/named-deleted.txt", kOld, 0, "gone");
    ScriptedPrompts prompts;
    EXPECT_FALSE(RunFileOperation(CopyRequest({{tree.path("s/named-replaced.txt"),
                                                tree.path("t/x (deleted)/named-replaced.txt")}},
                                              kQuiet | FOF_ALLOWUNDO),
                                  prompts)
                     .aborted);
    EXPECT_FALSE(
        RunFileOperation(
            DeleteRequest({tree.path("t/x (deleted)/named-deleted.txt")}, kQuiet | FOF_ALLOWUNDO), prompts)
            .aborted);
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front();
    for (const char* name : {"named-replaced.txt", "named-deleted.txt"}) {
        SCOPED_TRACE(name);
        const std::string info = ReadFile(TrashFolder() + "/info/" + name + ".trashinfo");
        EXPECT_NE(info.find(PathLine(tree.path("t/x (deleted)/") + name)), std::string::npos) << info;
    }
    EXPECT_EQ(ReadFile(TrashFolder() + "/files/named-replaced.txt"), "old");
}

// The system cannot name a folder that deep in one path; the info file still holds the whole of it.
TEST(TrashPath, AFolderDeeperThanTheLongestPathKeepsItsWholePath) {
    TestTree tree;
    tree.file("s/deep-replaced.txt", kNew, 0, "new");
    DeepFolder deep(tree.root());
    ASSERT_TRUE(deep.Made());
    WriteAt(deep.Fd(), "deep-replaced.txt", "old", kOld);
    WriteAt(deep.Fd(), "deep-deleted.txt", "gone", kOld);

    ScriptedPrompts prompts;
    EXPECT_FALSE(
        RunFileOperation(CopyRequest({{tree.path("s/deep-replaced.txt"), deep.Path() + "/deep-replaced.txt"}},
                                     kQuiet | FOF_ALLOWUNDO),
                         prompts)
            .aborted);
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front();
    EXPECT_EQ(ReadAt(deep.Fd(), "deep-replaced.txt"), "new");
    EXPECT_EQ(ReadFile(TrashFolder() + "/files/deep-replaced.txt"), "old");

    // A delete names the file through the folder's handle and the path the request gave.
    Trash trash;
    SystemError error;
    EXPECT_EQ(trash.Move(deep.Fd(), "deep-deleted.txt", deep.Path() + "/deep-deleted.txt", error),
              TrashOutcome::Trashed);
    trash.Flush();
    EXPECT_EQ(ReadFile(TrashFolder() + "/files/deep-deleted.txt"), "gone");

    for (const char* name : {"deep-replaced.txt", "deep-deleted.txt"}) {
        SCOPED_TRACE(name);
        const std::string info = ReadFile(TrashFolder() + "/info/" + name + ".trashinfo");
        EXPECT_NE(info.find(PathLine(deep.Path() + "/" + name)), std::string::npos) << info;
    }
}

// A name of the longest length in two-byte characters, deleted from two folders: both entries are cut
// between characters (the second made unique by its number), and both info files name the whole name.
TEST(TrashPath, ALongNameIsCutBetweenCharacters) {
    std::string name;
    while (name.size() + 2 <= NAME_MAX)
        name += "\xC3\xA9";
    name += "a";
    ASSERT_EQ(name.size(), std::size_t{NAME_MAX});
    TestTree tree;
    tree.file("one/" + name, kOld, 0, "one");
    tree.file("two/" + name, kOld, 0, "two");
    ScriptedPrompts prompts;
    EXPECT_FALSE(RunFileOperation(DeleteRequest({tree.path("one/" + name), tree.path("two/" + name)},
                                                kQuiet | FOF_ALLOWUNDO),
                                  prompts)
                     .aborted);
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front();
    // 245 bytes are left for the first entry's name, 243 before the second's ".2": both end on a
    // character's first byte, which goes with its character.
    const std::string entries[] = {name.substr(0, 244), name.substr(0, 242) + ".2"};
    const char* folders[] = {"one/", "two/"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(folders[i]);
        EXPECT_EQ(ReadFile(TrashFolder() + "/files/" + entries[i]), std::string(folders[i], 3));
        const std::string info =
            ReadFile(TrashFolder() + "/info/" + entries[i] + std::string(kTrashInfoSuffix));
        EXPECT_NE(info.find(PathLine(tree.path(folders[i] + name))), std::string::npos) << info;
    }
}

} // namespace
