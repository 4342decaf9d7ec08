#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Every test run gets its own settings and data folders, so no test ever reads or writes the user's
// settings or Trash.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "quendril-tests-XXXXXX").string();
    const char* folder = mkdtemp(pattern.data());
    if (!folder)
        return 1;
    setenv("XDG_CONFIG_HOME", folder, 1);
    setenv("XDG_DATA_HOME", (std::string(folder) + "/data").c_str(), 1);
    int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
