#include "core/system/wildcard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

struct WildcardCase {
    const char* name;
    const char* pattern;
    bool expected;
};

const WildcardCase kCases[] = {
    // Literals and case.
    {"a.txt", "a.txt", true},
    {"A.TXT", "*.txt", true},
    {"a.txt", "*.TXT", true},
    {"a.txt.bak", "*.txt", false},
    {"a.txt", "a.tx", false},
    {"a.tx", "a.txt", false},
    // '*' takes any run, also none; '?' takes exactly one character.
    {"abc", "*", true},
    {".", "*", true},
    {"abc", "a*c", true},
    {"ac", "a*c", true},
    {"abcbc", "a*bc", true},
    {"abcbd", "a*bc", false},
    {"abc", "a?c", true},
    {"ac", "a?c", false},
    {"abbc", "a?c", false},
    {"abc", "???", true},
    {"abc", "????", false},
    {"abc", "**b**", true},
    {"abc", "**d**", false},
    {"abc", "**c", true},
    // A trailing ".*" also matches a name without a full stop.
    {"abc", "*.*", true},
    {".hidden", "*.*", true},
    {"x.", "*.*", true},
    {"abc", "a*.*", true},
    {"xbc", "a*.*", false},
    {"a", "a.*", true},
    {"ab", "a.*", false},
    {"a.b", "a.*", true},
    {"a.txt", "*.txt.*", false},
    {"abc", ".*", false},
    // Other characters are literals: a tab, '[', '\\' and '.'.
    {"a\tb", "a\tb", true},
    {"a b", "a\tb", false},
    {"a\tb.txt", "*\t*", true},
    {"[a]", "[a]", true},
    {"a", "[a]", false},
    {"a\\b", "a\\b", true},
    {"a\\b", "a\\?", true},
    {"ab", "a\\b", false},
    {"axb", "a.b", false},
    // An empty pattern matches nothing.
    {"a", "", false},
    {"", "", false},
    // Valid UTF-8 on both sides: a character is a code point, and case folds per code point.
    {"\u00e9", "?", true},
    {"\u00e9t\u00e9.txt", "??\u00c9.TXT", true},
    {"\u00c9T\u00c9", "\u00e9t\u00e9", true},
    {"\xf0\x9f\x98\x80.png", "?.png", true},
    {"\u0394\u03b9", "\u03b4?", true},
    {"e\u0301", "?", false},
    {"stra\u00dfe", "STRASSE", false},
    // Otherwise a character is a byte, and only ASCII letters fold.
    {"\xc3", "?", true},
    {"\xc3\xa9\xff", "?", false},
    {"\xc3\xa9\xff", "???", true},
    {"R\xc9SUM\xc9", "r\xc9sum\xc9", true},
    {"\xc9", "\xe9", false},
    {"\u00e9\xff", "\u00c9*", false},
    {"\u00e9\xff", "\u00e9*", true},
};

TEST(Wildcard, MatchesByTable) {
    for (const WildcardCase& c : kCases)
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.expected)
            << "name \"" << c.name << "\", pattern \"" << c.pattern << "\"";
}

TEST(Wildcard, ManyStarsDoNotBacktrackExponentially) {
    const std::string name(10000, 'a');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(MatchesWildcard(name, "*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(MatchesWildcard(name + "b", "*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_FALSE(MatchesWildcard(name + "\u00e9", "*a*a*a*a*a*a*a*a*a*a*\u00c9?"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

} // namespace
