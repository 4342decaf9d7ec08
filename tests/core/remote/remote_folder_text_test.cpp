#include "core/remote/remote_folder_text.h"

#include <gtest/gtest.h>

namespace {

struct FolderTextCase {
    const char* text;
    FolderTextKind kind;
    RemoteFolder folder;
    const char* canonical; // "" when not remote
};

const RemoteFolder kNone{};

TEST(RemoteFolderText, ReadsEachFormAndWritesItsCanonicalText) {
    const FolderTextCase cases[] = {
        {"sftp://alice@example.org:2222/srv/data",
         FolderTextKind::Remote,
         {"alice", "example.org", 2222, "/srv/data", false},
         "sftp://alice@example.org:2222/srv/data"},
        {"SFTP://nas/volume1",
         FolderTextKind::Remote,
         {"", "nas", 0, "/volume1", false},
         "sftp://nas/volume1"},
        {"sftp://nas/~/photos",
         FolderTextKind::Remote,
         {"", "nas", 0, "photos", true},
         "sftp://nas/~/photos"},
        {"sftp://nas/~", FolderTextKind::Remote, {"", "nas", 0, "", true}, "sftp://nas/~"},
        {"sftp://nas", FolderTextKind::Remote, {"", "nas", 0, "", true}, "sftp://nas/~"},
        {"sftp://nas/", FolderTextKind::Remote, {"", "nas", 0, "/", false}, "sftp://nas/"},
        {"sftp://[::1]:22/tmp",
         FolderTextKind::Remote,
         {"", "::1", 22, "/tmp", false},
         "sftp://[::1]:22/tmp"},
        {"sftp://bob@[fe80::1%eth0]/x",
         FolderTextKind::Remote,
         {"bob", "fe80::1%eth0", 0, "/x", false},
         "sftp://bob@[fe80::1%eth0]/x"},
        {"sftp://a%40corp@h/x",
         FolderTextKind::Remote,
         {"a@corp", "h", 0, "/x", false},
         "sftp://a%40corp@h/x"},
        // Odd bytes: a newline, a percent sign and a byte that is not UTF-8 are encoded; UTF-8 and spaces
        // stay.
        {"sftp://h/a%0Ab%25c%FF/%C3%9Cber sicht",
         FolderTextKind::Remote,
         {"", "h", 0,
          "/a\nb%c\xFF/\xC3\x9C"
          "ber sicht",
          false},
         "sftp://h/a%0Ab%25c%FF/\xC3\x9C"
         "ber sicht"},
        {"alice@example.org:/srv/data",
         FolderTextKind::Remote,
         {"alice", "example.org", 0, "/srv/data", false},
         "sftp://alice@example.org/srv/data"},
        {"nas:photos/2024",
         FolderTextKind::Remote,
         {"", "nas", 0, "photos/2024", true},
         "sftp://nas/~/photos/2024"},
        {"nas:~/photos", FolderTextKind::Remote, {"", "nas", 0, "photos", true}, "sftp://nas/~/photos"},
        {"nas:", FolderTextKind::Remote, {"", "nas", 0, "", true}, "sftp://nas/~"},
        {"[::1]:/tmp", FolderTextKind::Remote, {"", "::1", 0, "/tmp", false}, "sftp://[::1]/tmp"},
        {"nas:/a%20b", FolderTextKind::Remote, {"", "nas", 0, "/a%20b", false}, "sftp://nas/a%2520b"},
        // Aliases of ssh's config may hold more than a DNS name: ssh takes them after "--", without a shell.
        {"sftp://offsite+nas~2/srv",
         FolderTextKind::Remote,
         {"", "offsite+nas~2", 0, "/srv", false},
         "sftp://offsite+nas~2/srv"},
        {"bob@back=up^1!*:/x",
         FolderTextKind::Remote,
         {"bob", "back=up^1!*", 0, "/x", false},
         "sftp://bob@back=up^1!*/x"},
        {"~nas:x", FolderTextKind::Remote, {"", "~nas", 0, "x", true}, "sftp://~nas/~/x"},
        {"h\xC3\xA4st:/x",
         FolderTextKind::Remote,
         {"", "h\xC3\xA4st", 0, "/x", false},
         "sftp://h\xC3\xA4st/x"},
        // Local paths: a slash before the colon, no colon, a colon first.
        {"./a:b", FolderTextKind::Local, kNone, ""},
        {"/x:y", FolderTextKind::Local, kNone, ""},
        {"/home/alice/data", FolderTextKind::Local, kNone, ""},
        {"relative/dir", FolderTextKind::Local, kNone, ""},
        {":x", FolderTextKind::Local, kNone, ""},
        {"", FolderTextKind::Local, kNone, ""},
        // What ssh would take for an option or a shell would see, and other texts that cannot be used.
        {"-oProxyCommand=x:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://-oProxyCommand=x/tmp", FolderTextKind::Invalid, kNone, ""},
        {"-l@host:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://-x@host/tmp", FolderTextKind::Invalid, kNone, ""},
        {"ho;st:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"h`id`:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h$(id)/tmp", FolderTextKind::Invalid, kNone, ""},
        // What ssh itself refuses in a host name (a shell would see it where ssh's config runs a command with
        // the host in it), and what the sftp:// form cannot carry.
        {"a,b:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"a{b}:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"a'b:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"a\"b:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"a\\b:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"a&b:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"a|b:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"a<b:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"h\tx:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"h\x7Fx:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h x/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h%41/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h?x/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h#x/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h]x/tmp", FolderTextKind::Invalid, kNone, ""},
        {"h\xFF:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"h\xC3:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"us er@h:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp:///tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h:0/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h:65536/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h:22x/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h:/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://[nothex]/tmp", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h/a%2", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h/a%zz", FolderTextKind::Invalid, kNone, ""},
        {"sftp://h/a%00b", FolderTextKind::Invalid, kNone, ""},
    };
    for (const FolderTextCase& c : cases) {
        SCOPED_TRACE(c.text);
        const FolderTextParse parse = ParseFolderText(c.text);
        ASSERT_EQ(parse.kind, c.kind);
        if (c.kind == FolderTextKind::Invalid) {
            EXPECT_FALSE(parse.error.empty());
        }
        if (c.kind != FolderTextKind::Remote)
            continue;
        EXPECT_EQ(parse.folder, c.folder);
        const std::string canonical = CanonicalFolderText(parse.folder);
        EXPECT_EQ(canonical, c.canonical);
        // The canonical text reads back as the same folder.
        const FolderTextParse again = ParseFolderText(canonical);
        EXPECT_EQ(again.kind, FolderTextKind::Remote);
        EXPECT_EQ(again.folder, c.folder);
    }
}

} // namespace
