#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

// Every test run gets its own settings and data folders, so no test ever reads or writes the user's
// settings or Trash; the tests' own temporary folders are made in the same folder.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::optional<TemporaryFolder> run;
    try {
        run.emplace("quendril-tests");
        run->HoldRun();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    setenv("XDG_CONFIG_HOME", run->Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (run->Path() + "/data").c_str(), 1);
    return RUN_ALL_TESTS();
}
