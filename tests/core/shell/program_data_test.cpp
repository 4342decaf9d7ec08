#include "core/shell/program_data.h"
#include "tests/support/test_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

// The data folder follows the executable: share/ beside its bin/ when that holds the program's data (an
// installed copy under any prefix), else share/ beside the executable (a build folder).
TEST(ProgramData, FoundBesideTheExecutablesOwnFolder) {
    TestTree tree;
    tree.file("usr/bin/quendril", 0);
    tree.file("usr/share/quendril/help.html", 0);
    tree.file("opt/q/bin/quendril", 0);
    tree.file("opt/q/share/quendril/help.html", 0);
    tree.file("build/quendril", 0);
    tree.file("build/share/quendril/help.html", 0);
    tree.file("bare/bin/quendril", 0);
    const std::string canonicalRoot = std::filesystem::canonical(tree.root()).string();
    const struct {
        const char* executable;
        std::string folder;
    } cases[] = {
        {"usr/bin/quendril", canonicalRoot + "/usr/share"},
        {"opt/q/bin/quendril", canonicalRoot + "/opt/q/share"},
        {"build/quendril", tree.path("build/share")},
        {"bare/bin/quendril", tree.path("bare/bin/share")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataFolderBeside(tree.path(c.executable)), c.folder) << c.executable;
}
