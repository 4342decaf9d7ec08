#include "core/remote/askpass_program.h"

#include "tests/support/test_tree.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The helper is found beside the executable, else in the install's libexec folder for the program; a file
// that is not an executable regular file does not count, and PATH is never looked at.
TEST(AskpassProgram, FoundBesideTheExecutableThenInTheInstallsLibexecFolder) {
    TestTree tree;
    const auto helper = [&](const std::string& relative, mode_t mode = 0755) {
        tree.file(relative, 0);
        ::chmod(tree.path(relative).c_str(), mode);
    };
    helper("build/quendril-askpass");
    helper("usr/libexec/quendril/quendril-askpass");
    helper("both/bin/quendril-askpass");
    helper("both/libexec/quendril/quendril-askpass");
    helper("unexecutable/bin/quendril-askpass", 0644);
    helper("unexecutable/libexec/quendril/quendril-askpass");
    tree.folder("folder/bin/quendril-askpass");
    helper("on-path/quendril-askpass");
    const std::string root = std::filesystem::canonical(tree.root()).string();

    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", tree.path("on-path").c_str(), 1);
    const struct {
        const char* executable;
        std::string helper;
    } cases[] = {
        {"build/quendril", root + "/build/quendril-askpass"},
        {"usr/bin/quendril", root + "/usr/libexec/quendril/quendril-askpass"},
        {"both/bin/quendril", root + "/both/bin/quendril-askpass"},
        {"unexecutable/bin/quendril", root + "/unexecutable/libexec/quendril/quendril-askpass"},
        {"folder/bin/quendril", ""},
        {"bare/bin/quendril", ""},
    };
    for (const auto& c : cases) {
        tree.file(c.executable, 0);
        EXPECT_EQ(AskpassProgramBeside(tree.path(c.executable)), c.helper) << c.executable;
    }
    EXPECT_EQ(AskpassProgramBeside("quendril"), "") << "a name without a folder is never looked up in PATH";
    EXPECT_EQ(AskpassProgramBeside(""), "");
    // The build folder keeps the helper beside build/quendril, and a copy beside the tools in build/bench.
    const std::filesystem::path built = std::filesystem::canonical(QUENDRIL_ASKPASS_TOOL);
    EXPECT_EQ(AskpassProgramBeside((built.parent_path() / "quendril").string()), built.string());
    const std::filesystem::path tool = std::filesystem::canonical(QUENDRIL_SCAN_TOOL);
    EXPECT_EQ(AskpassProgramBeside(tool.string()), (tool.parent_path() / "quendril-askpass").string());
    ::setenv("PATH", savedPath.c_str(), 1);
}

} // namespace
