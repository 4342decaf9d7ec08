#include "core/system/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Key(const NameOrder& order, std::string_view name) {
    std::string key;
    order.AppendKey(name, key);
    return key;
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// The order as a listing finds it: by the keys, and by CompareTied where they are equal.
int KeyOrder(const NameOrder& order, std::string_view a, std::string_view b, const std::string& keyA,
             const std::string& keyB) {
    const int byKey = Sign(keyA.compare(keyB));
    return byKey != 0 ? byKey : Sign(order.CompareTied(a, b));
}

int KeyOrder(const NameOrder& order, std::string_view a, std::string_view b) {
    return KeyOrder(order, a, b, Key(order, a), Key(order, b));
}

// Checks Compare both ways and the keys against one expected order of a before b.
void ExpectOrder(const NameOrder& order, std::string_view a, std::string_view b, int expected) {
    SCOPED_TRACE(::testing::Message() << "\"" << a << "\" vs \"" << b << "\"");
    EXPECT_EQ(Sign(order.Compare(a, b)), expected);
    EXPECT_EQ(Sign(order.Compare(b, a)), -expected);
    EXPECT_EQ(KeyOrder(order, a, b), expected);
    EXPECT_EQ(KeyOrder(order, b, a), -expected);
}

struct OrderCase {
    const char* locale;
    const char* a;
    const char* b;
    int expected; // -1: a first, 0: a and b pair
};

const OrderCase kOrderCases[] = {
    // Case never separates, and never decides the order.
    {"en_US", "Readme.txt", "README.TXT", 0},
    {"en_US", "a", "B", -1},
    {"en_US", "B", "c", -1},
    {"en_US", "file-A b*?\\", "FILE-a B*?\\", 0},
    {"en_US", "-a", "a", -1},
    {"en_US", "a b", "ab", -1},
    {"en_US", "a\nb", "A\nB", 0},
    {"en_US", "a\nb", "ab", -1},
    {"en_US", "a*", "a?", 1},
    {"en_US", "", "a", -1},
    // NFC and NFD are one name; accents, ß, width, ignorable and control characters are not.
    {"en_US", "r\u00e9sum\u00e9", "re\u0301sume\u0301", 0},
    {"en_US", "R\u00c9SUM\u00c9", "re\u0301sume\u0301", 0},
    // Composed first, then folded: ypogegrammeni folds to iota on its own but not inside a composed letter.
    {"en_US", "\u0391\u0345", "\u1fb3", 0},
    {"en_US", "\u0391\u0345", "\u03b1\u03b9", -1},
    {"en_US", "resume", "r\u00e9sum\u00e9", -1},
    {"en_US", "STRASSE", "Stra\u00dfe", -1},
    {"en_US", "stra\u00dfe", "STRA\u1e9eE", 0},
    {"en_US", "ab", "a\u200bb", -1},
    {"en_US", "a\x01x", "ax", -1},
    {"en_US", "\uff21", "a", 1},
    // Kelvin sign is K in NFC, so it folds to k; final sigma folds to sigma.
    {"en_US", "\u212a", "k", 0},
    {"en_US", "\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2", 0},
    {"en_US", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x81", -1},
    // Locales order differently but pair alike.
    {"de_DE", "\u00c4pfel", "Birne", -1},
    {"de_DE", "\u00e4", "ae", -1},
    {"de_DE", "\u00c4", "a\u0308", 0},
    {"sv_SE", "zebra", "\u00e4pple", -1},
    {"en_US", "zebra", "\u00e4pple", 1},
    // Folding is the same in every locale: I folds to i, dotted and dotless i stay apart. In tr the
    // collator puts dotless i before i, elsewhere after.
    {"tr_TR", "FILE", "file", 0},
    {"tr_TR", "\u0131a", "ia", -1},
    {"en_US", "\u0131a", "ia", 1},
    {"tr_TR", "i", "\u0130", -1},
    {"en_US", "i", "\u0130", -1},
    {"tr_TR", "I", "\u0131", 1},
    {"en_US_POSIX", "Readme", "README", 0},
    // Names that are not UTF-8: each invalid byte is a character of its own, after every valid character
    // below U+DC00 and without case; the valid characters around it fold and compose as in any name.
    {"en_US", "A\x80", "a\x80", 0},
    {"en_US", "bad\xff.txt", "BAD\xff.TXT", 0},
    {"en_US", "a\x80", "b\x80", -1},
    {"en_US", "B\x80", "a\x80", 1},
    {"en_US", "\xc9", "\xe9", -1},
    {"en_US", "\xff\xc3\xa9", "\xff\xc3\x89", 0},
    {"en_US",
     "\xff"
     "e\xcc\x81",
     "\xff\xc3\xa9", 0},
    {"en_US", "\xff\xe2\x84\xaa", "\xffk", 0},
    {"en_US", "\xc3\xa9\xff", "\xe9\xff", -1},
    {"en_US", "\xc3", "\xc3\xa9\xff", 1},
    // U+DCFF written out in UTF-8 is three invalid bytes, not the one byte 0xFF.
    {"en_US", "\xed\xb3\xbf", "\xff", -1},
    {"en_US", "a\x80", "a\x80\x80", -1},
    {"de_DE", "\xc3\x84\xff", "a\xcc\x88\xff", 0},
};

TEST(NameOrder, OrdersAndPairsByTable) {
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.locale);
        const NameOrder order(c.locale);
        ExpectOrder(order, c.a, c.b, c.expected);
    }
}

TEST(NameOrder, InvalidUtf8SortsAfterValidNames) {
    const NameOrder order("en_US");
    const std::vector<std::string> invalid = {
        "\xff",
        "a\x80",
        "A\x80",
        "\xc0\xaf",         // overlong '/'
        "\xed\xa0\x80",     // surrogate
        "\xf4\x90\x80\x80", // past U+10FFFF
        "r\xe9sum\xe9",     // Latin-1
        "\xc3",             // truncated
    };
    const std::vector<std::string> valid = {"zzz", "\xf4\x8f\xbf\xbf", "\xf0\x9f\x98\x80", "~", ""};

    for (const std::string& bad : invalid)
        for (const std::string& good : valid)
            ExpectOrder(order, good, bad, -1);
}

// Random names built from pieces whose folded NFC form is known, so which names pair is known without
// asking the code under test.
struct Piece {
    const char* bytes;
    char folded; // stands for the piece's folded NFC form
    bool valid = true;
};

const Piece kPieces[] = {
    {"a", 'a'},
    {"A", 'a'},
    {"b", 'b'},
    {"B", 'b'},
    {"s", 's'},
    {"S", 's'},
    {"i", 'i'},
    {"I", 'i'},
    {"k", 'k'},
    {"\u212a", 'k'},
    {"\u00e9", 'e'},
    {"e\u0301", 'e'},
    {"\u00c9", 'e'},
    {"E\u0301", 'e'},
    {"e", 'f'},
    {"\u00df", 'z'},
    {"\u1e9e", 'z'},
    {"\u0131", 'j'},
    {"\u0130", 'J'},
    {"\u200b", '0'},
    {".", '.'},
    {" ", ' '},
    {"-", '-'},
    {"\xf0\x9f\x98\x80", 'x'},
    {"\xff", '1', false},
    {"\x80", '2', false},
    {"\xc0\xaf", '3', false},
    {"\xed\xa0\x80", '4', false},
};

struct RandomName {
    std::string bytes;
    std::string folded;
    bool valid = true;
};

std::vector<RandomName> MakeRandomNames(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> length(0, 5);
    std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
    std::bernoulli_distribution invalidAllowed(0.1);
    std::vector<RandomName> names(count);
    for (RandomName& name : names) {
        const bool allowInvalid = invalidAllowed(random);
        for (size_t n = length(random); n > 0; --n) {
            const Piece& piece = kPieces[pick(random)];
            if (!piece.valid && !allowInvalid)
                continue;
            name.bytes += piece.bytes;
            name.folded += piece.folded;
            name.valid = name.valid && piece.valid;
        }
    }
    return names;
}

bool ShouldPair(const RandomName& a, const RandomName& b) {
    return a.valid == b.valid && a.folded == b.folded;
}

class NameOrderProperty : public ::testing::TestWithParam<const char*> {};

TEST_P(NameOrderProperty, KeysAndCompareAgreeAndPairExactlyEqualFoldedNames) {
    const NameOrder order(GetParam());
    std::vector<RandomName> names = MakeRandomNames(3000, 7);
    std::vector<std::string> keys;
    for (const RandomName& name : names)
        keys.push_back(Key(order, name.bytes));

    std::vector<size_t> sorted(names.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = i;
    auto byKey = [&](size_t a, size_t b) {
        return KeyOrder(order, names[a].bytes, names[b].bytes, keys[a], keys[b]);
    };
    std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) { return byKey(a, b) < 0; });

    // Adjacent names in key order: Compare agrees, pairing matches the folded forms, and every valid name
    // comes before every invalid one.
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        const RandomName& a = names[sorted[i]];
        const RandomName& b = names[sorted[i + 1]];
        SCOPED_TRACE(::testing::Message() << "\"" << a.bytes << "\" vs \"" << b.bytes << "\"");
        const int byKey = KeyOrder(order, a.bytes, b.bytes, keys[sorted[i]], keys[sorted[i + 1]]);
        ASSERT_EQ(Sign(order.Compare(a.bytes, b.bytes)), byKey);
        ASSERT_EQ(byKey == 0, ShouldPair(a, b));
        ASSERT_TRUE(a.valid || !b.valid);
    }

    // Random pairs and triples, for Compare's consistency away from neighbours and its transitivity.
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, names.size() - 1);
    for (int round = 0; round < 20000; ++round) {
        const size_t a = pick(random), b = pick(random), c = pick(random);
        const int ab = order.Compare(names[a].bytes, names[b].bytes);
        const int bc = order.Compare(names[b].bytes, names[c].bytes);
        const int ac = order.Compare(names[a].bytes, names[c].bytes);
        ASSERT_EQ(Sign(ab), byKey(a, b));
        // Keys that differ decide alone.
        const int keysAlone = Sign(keys[a].compare(keys[b]));
        if (keysAlone != 0) {
            ASSERT_EQ(Sign(ab), keysAlone);
        }
        ASSERT_EQ(ab == 0, ShouldPair(names[a], names[b]));
        if (ab <= 0 && bc <= 0) {
            ASSERT_LE(ac, 0) << names[a].bytes << " " << names[b].bytes << " " << names[c].bytes;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, NameOrderProperty, ::testing::Values("en_US", "de_DE", "sv_SE", "tr_TR"));

TEST(NameOrder, KeysAppendEachEndingInTheirOnlyNul) {
    const NameOrder order("en_US");
    std::string keys;
    order.AppendKey("a much longer name with \u00e9 in it.txt", keys);
    const std::size_t first = keys.size();
    order.AppendKey("A", keys);
    order.AppendKey("\xff", keys);
    EXPECT_EQ(keys.find('\0'), first - 1);
    EXPECT_EQ(keys.substr(first), Key(order, "a") + Key(order, "\xfe"));
    EXPECT_EQ(keys.back(), '\0');
}

TEST(NameOrder, UnknownLocaleStillGivesATotalOrder) {
    const NameOrder order("xx_NOWHERE");
    ExpectOrder(order, "Readme", "README", 0);
    ExpectOrder(order, "a", "B", -1);
    ExpectOrder(order, "b", "\xff", -1);
}

} // namespace
