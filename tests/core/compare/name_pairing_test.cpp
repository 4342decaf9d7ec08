// Names that the collator cannot tell apart, on both sides of a pair, in a short folder and in one long
// enough that the source side keeps only some of its keys while the target side is placed among them: the
// rows pair and order the names exactly as the name order does.

#include "core/system/name_order.h"
#include "core/system/user_locale.h"
#include "core/system/wildcard.h"
#include "tests/support/folder_scan_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The rows a merge of the two sides by the name order gives, as "kind S/folder:name T/folder:name": each
// name once for each pattern it matches.
std::vector<std::string> ExpectedRows(const std::string& folder, const std::vector<std::string> (&names)[2],
                                      const std::vector<std::string>& patterns) {
    const NameOrder order(UserCollationLocale());
    auto byName = [&](const std::string& a, const std::string& b) {
        const int result = order.Compare(a, b);
        return result != 0 ? result < 0 : a < b;
    };
    std::vector<std::string> sides[2];
    for (int side = 0; side < 2; ++side) {
        for (const std::string& pattern : patterns)
            for (const std::string& name : names[side])
                if (MatchesWildcard(name, pattern))
                    sides[side].push_back(name);
        std::stable_sort(sides[side].begin(), sides[side].end(), byName);
    }
    const std::vector<std::string>& left = sides[0];
    const std::vector<std::string>& right = sides[1];
    const std::string sourceFolder = "S/" + folder + ":", targetFolder = " T/" + folder + ":";
    std::vector<std::string> rows;
    std::size_t i = 0, j = 0;
    while (i < left.size() || j < right.size()) {
        const int result = i == left.size() ? 1 : j == right.size() ? -1 : order.Compare(left[i], right[j]);
        if (result == 0)
            rows.push_back("pair " + sourceFolder + left[i++] + targetFolder + right[j++]);
        else if (result < 0)
            rows.push_back("source-only " + sourceFolder + left[i++] + targetFolder);
        else
            rows.push_back("target-only " + sourceFolder + targetFolder + right[j++]);
    }
    return rows;
}

// A row's line without its direction, mark and tag.
std::string KindAndNames(const std::string& line) {
    std::size_t end = line.size();
    for (int field = 0; field < 3; ++field)
        end = line.rfind(' ', end - 1);
    return line.substr(0, end);
}

TEST_F(FolderScanTest, NamesTheCollatorCannotTellApartPairAsTheNameOrderSays) {
    // Source and target names: case and normalisation differences pair, also around bytes that are not
    // UTF-8, ignorable characters and different invalid bytes do not; names that fold alike on one side
    // each find the first of the other side's.
    const std::vector<std::string> special[2] = {
        {"Readme.txt", "ab.txt", "dUp.txt", "r\xc3\xa9sum\xc3\xa9.txt", "\xff.txt", "a\x80.txt",
         std::string(200, 'x') + "1.txt", "k.txt",
         "Stra\xc3\x9f"
         "e.txt",
         "zz.txt", "noext"},
        {"README.TXT",
         "a\xe2\x80\x8b"
         "b.txt",
         "Dup.txt", "DUP.txt", "dup.txt", "re\xcc\x81sume\xcc\x81.txt", "\xff.txt", "\xfe.txt", "A\x80.txt",
         std::string(200, 'X') + "1.TXT", std::string(200, 'x') + "2.txt", "\xe2\x84\xaa.txt", "STRASSE.txt",
         "!first.txt", "~last.txt", "ZZ.txt", "zZ.txt", "NOEXT"},
    };
    // A short folder, and one long enough that its keys are sampled; its target names fall between
    // sampled ones and on them.
    for (const int fillers : {0, 1500}) {
        const std::string folder = "with" + std::to_string(fillers);
        std::vector<std::string> names[2] = {special[0], special[1]};
        char name[64];
        for (int n = 0; n < fillers; ++n) {
            std::snprintf(name, sizeof name, "file_%04d.txt", n);
            if (n % 11 != 0)
                names[0].push_back(name);
            if (n % 13 == 0)
                std::snprintf(name, sizeof name, "FILE_%04d.TXT", n);
            names[1].push_back(name);
            if (n % 7 == 0) {
                std::snprintf(name, sizeof name, "file_%04d_t.txt", n);
                names[1].push_back(name);
            }
        }
        for (const std::string& file : names[0])
            source.file(folder + "/" + file, kNoon);
        for (const std::string& file : names[1])
            target.file(folder + "/" + file, kNoon);

        for (const std::vector<std::string>& patterns :
             {std::vector<std::string>{"*.*"}, std::vector<std::string>{"*.*", "*.txt"}}) {
            const std::string filter = patterns.size() == 1 ? patterns[0] : patterns[0] + " " + patterns[1];
            SCOPED_TRACE(::testing::Message() << fillers << " more names, filter " << filter);
            std::vector<std::string> rows;
            for (const std::string& line : ScanFolders(source.path(folder), target.path(folder), filter))
                rows.push_back(KindAndNames(line));
            ASSERT_EQ(rows, ExpectedRows(folder, names, patterns));
        }
    }
}

// Names that are not valid UTF-8 pair as valid ones do, without regard to case: their valid characters
// fold as in any name, the bytes that are not UTF-8 stand for themselves. Valid and invalid names never
// pair, and equal names pair by the same tie rule as valid ones (in byte order on each side).
TEST_F(FolderScanTest, NamesThatAreNotUtf8PairWithoutRegardToCase) {
    struct Case {
        std::vector<std::string> source, target;
        std::vector<std::string> rows; // kind, source name, target name
    };
    const Case cases[] = {
        {{"bad\xff.txt"}, {"BAD\xff.txt"}, {"pair bad\xff.txt BAD\xff.txt"}},
        {{"a\x80z.TXT"}, {"A\x80Z.txt"}, {"pair a\x80z.TXT A\x80Z.txt"}},
        // Valid characters beside the invalid bytes fold too, composed or not.
        {{"\xc3\x84rger\xfe.txt"},
         {"a\xcc\x88RGER\xfe.txt"},
         {"pair \xc3\x84rger\xfe.txt a\xcc\x88RGER\xfe.txt"}},
        // Invalid bytes are no letters of any known alphabet: Latin-1 \xe9 and \xc9 stay two names.
        {{"caf\xe9.txt"}, {"CAF\xc9.txt"}, {"target-only  CAF\xc9.txt", "source-only caf\xe9.txt "}},
        {{"x\xff.txt"}, {"x\xfe.txt"}, {"target-only  x\xfe.txt", "source-only x\xff.txt "}},
        // A valid name and an invalid one never pair; valid names come first.
        {{"caf\xe9.txt", "zz.txt"},
         {"caf\xc3\xa9.txt"},
         {"target-only  caf\xc3\xa9.txt", "source-only zz.txt ", "source-only caf\xe9.txt "}},
        // Invalid names in the order of their folded forms, whatever their case.
        {{"b\xff.txt", "A\xff.txt"},
         {"a\xff.txt", "B\xff.txt", "c\xff.txt"},
         {"pair A\xff.txt a\xff.txt", "pair b\xff.txt B\xff.txt", "target-only  c\xff.txt"}},
        // The tie rule: the names equal to each other pair in byte order, the rest stand alone.
        {{"dup\xff.txt"},
         {"dup\xff.txt", "Dup\xff.txt", "DUP\xff.txt"},
         {"pair dup\xff.txt DUP\xff.txt", "target-only  Dup\xff.txt", "target-only  dup\xff.txt"}},
        {{"dup.txt"},
         {"dup.txt", "Dup.txt", "DUP.txt"},
         {"pair dup.txt DUP.txt", "target-only  Dup.txt", "target-only  dup.txt"}},
        {{"One\xff", "ONE\xff"}, {"one\xff"}, {"pair ONE\xff one\xff", "source-only One\xff "}},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string folder = "case" + std::to_string(number++);
        SCOPED_TRACE(folder);
        for (const std::string& name : c.source)
            source.file(folder + "/" + name, kNoon);
        for (const std::string& name : c.target)
            target.file(folder + "/" + name, kNoon);
        std::vector<std::string> expected;
        for (const std::string& row : c.rows) {
            const std::size_t first = row.find(' '), second = row.find(' ', first + 1);
            expected.push_back(row.substr(0, first) + " S/" + folder + ":" +
                               row.substr(first + 1, second - first - 1) + " T/" + folder + ":" +
                               row.substr(second + 1));
        }
        std::vector<std::string> rows;
        for (const std::string& line : ScanFolders(source.path(folder), target.path(folder)))
            rows.push_back(KindAndNames(line));
        EXPECT_EQ(rows, expected);
    }

    // Sub-folders pair by the same rule.
    host.recurse = true;
    source.file("tree/Sub\xff/a.txt", kNoon);
    target.file("tree/SUB\xff/A.TXT", kNoon);
    const std::vector<std::string> rows = ScanFolders(source.path("tree"), target.path("tree"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(KindAndNames(rows[1]), "pair S/tree/Sub\xff:a.txt T/tree/SUB\xff:A.TXT");
}

} // namespace
