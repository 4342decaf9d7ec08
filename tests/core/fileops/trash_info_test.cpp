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

// Cut to fit, a name loses whole characters only; bytes that are no UTF-8 may be cut anywhere.
TEST(TrashInfo, EntryNamesAreCutBetweenCharacters) {
    auto repeated = [](std::string_view piece, std::string_view tail) {
        std::string name;
        while (name.size() + piece.size() + tail.size() <= NAME_MAX)
            name += piece;
        return name + std::string(tail);
    };
    struct Case {
        std::string name;
        int attempt;
        std::size_t kept; // bytes of the name before the number
    };
    const std::size_t room = NAME_MAX - kTrashInfoSuffix.size();
    const Case cases[] = {
        {repeated("\xC3\xA9", "a"), 1, room - 1},           // two-byte characters
        {repeated("\xC3\xA9", "a"), 2, room - 3},           // ... and ".2"
        {"a" + repeated("\xC3\xA9", ""), 1, room},          // a cut that falls between two already
        {repeated("\xE2\x82\xAC", ""), 1, room - room % 3}, // three-byte characters
        {repeated("\xF0\x9F\x98\x80", "xyz"), 100, room - 4 - (room - 4) % 4}, // four-byte ones, ".100"
        {std::string(NAME_MAX, '\x80'), 1, room},                              // no UTF-8: cut where it fits
        {std::string(room - 1, 'b') + "\xC3\xA9\xFF", 1,
         room - 1}, // no UTF-8 as a whole, yet not cut inside a character
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name + " " + std::to_string(test.attempt));
        const std::string suffix = test.attempt > 1 ? "." + std::to_string(test.attempt) : "";
        EXPECT_EQ(TrashEntryName(test.name, test.attempt), test.name.substr(0, test.kept) + suffix);
    }
}

} // namespace
