#include "core/fileops/trash_info.h"
#include "tests/support/test_env.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(TrashInfo, PathBytesAreEscapedAsInUrlsAndTheDateIsLocalTime) {
    ScopedEnv zone("TZ", "UTC");
    const std::time_t deleted = CivilSeconds(2026, 12, 24, 9, 5, 7);
    struct Case {
        std::string path;
        std::string shown;
    };
    const Case cases[] = {
        {"/home/u/plain-name_1.txt", "/home/u/plain-name_1.txt"},
        {"/t/a b%c#d?e", "/t/a%20b%25c%23d%3Fe"},
        {"/t/line\nbreak", "/t/line%0Abreak"},
        {"/t/r\xC3\xA9sum\xC3\xA9", "/t/r%C3%A9sum%C3%A9"},
        {"/t/bad\xFF", "/t/bad%FF"},
        {"sub/relative.txt", "sub/relative.txt"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(TrashInfoText(test.path, deleted),
                  "[Trash Info]\nPath=" + test.shown + "\nDeletionDate=2026-12-24T09:05:07\n");
}

TEST(TrashInfo, EntryNamesCountUpAndLeaveRoomForTheInfoFileName) {
    EXPECT_EQ(TrashEntryName("a.txt", 1), "a.txt");
    EXPECT_EQ(TrashEntryName("a.txt", 2), "a.txt.2");
    const std::string longest(NAME_MAX, 'x');
    for (int attempt : {1, 2, 100}) {
        const std::string name = TrashEntryName(longest, attempt);
        EXPECT_EQ(name.size() + kTrashInfoSuffix.size(), std::size_t{NAME_MAX}) << attempt;
        EXPECT_NE(name, TrashEntryName(longest, attempt + 1));
    }
}

} // namespace
