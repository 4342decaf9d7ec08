#pragma once

#include "tests/support/test_tree.h"

#include <ctime>
#include <gtest/gtest.h>
#include <sys/stat.h>

inline constexpr std::time_t kOddTreesNoon = 1700000000;

// A source tree with names of every kind a server sends as bytes (a newline, a backslash, invalid UTF-8, a
// leading full stop), links to folders and to files, a broken link, two loops, a FIFO and nested folders,
// and a target tree that shares some of them at other times.
inline void MakeOddTrees(TestTree& source, TestTree& target) {
    constexpr std::time_t kNoon = kOddTreesNoon;
    for (const char* name : {"plain.txt", "new\nline.txt", "back\\slash.txt", "bad\xff.txt", ".hidden.txt",
                             "sub/inner.txt", "sub/deep/deepest.txt", "zzz/last.txt", ".dotdir/seen.txt"})
        source.file(name, kNoon);
    source.file("older.txt", kNoon - 3600);
    source.symlink("aaa link", "zzz");      // entered through the link first, then again by its own name
    source.symlink("sub/link to sub", "."); // a loop: never followed
    source.symlink("sub/deep/up", "../.."); // a loop back to the top
    source.symlink("file link.txt", "plain.txt");
    source.symlink("broken.txt", "nowhere");
    ASSERT_EQ(::mkfifo(source.path("pipe.txt").c_str(), 0600), 0);
    target.file("plain.txt", kNoon);
    target.file("older.txt", kNoon);
    target.file("bad\xff.txt", kNoon + 60);
    target.file("sub/inner.txt", kNoon - 60);
    target.file("only in target.txt", kNoon);
    target.folder("zzz");
}
