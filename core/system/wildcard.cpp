#include "core/system/wildcard.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace {

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

// A character is one byte; only ASCII letters fold.
struct ByteChars {
    static int32_t Next(std::string_view text, size_t& at) {
        unsigned char c = static_cast<unsigned char>(text[at++]);
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    }
};

// A character is one code point of valid UTF-8, folded by simple default case folding.
struct CodePointChars {
    static int32_t Next(std::string_view text, size_t& at) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        auto i = static_cast<int32_t>(at);
        UChar32 c;
        U8_NEXT_UNSAFE(bytes, i, c);
        at = static_cast<size_t>(i);
        return c < 0x80 ? ((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c) : u_foldCase(c, U_FOLD_CASE_DEFAULT);
    }
};

// Greedy matching with one remembered star: on a mismatch the last '*' takes one more character and
// matching resumes after it. Earlier stars never need to be revisited, so the work is at most
// name length times pattern length, never exponential.
template <typename Chars> bool Match(std::string_view name, std::string_view pattern) {
    size_t n = 0;
    size_t p = 0;
    size_t starPattern = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starPattern = ++p;
            starName = n;
            continue;
        }
        if (p < pattern.size()) {
            size_t nextP = p;
            size_t nextN = n;
            const int32_t want = Chars::Next(pattern, nextP);
            const int32_t have = Chars::Next(name, nextN);
            if (want == '?' || want == have) {
                p = nextP;
                n = nextN;
                continue;
            }
        }
        if (starPattern == std::string_view::npos)
            return false;
        Chars::Next(name, starName);
        n = starName;
        p = starPattern;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool MatchWhole(std::string_view name, std::string_view pattern, bool codePoints) {
    return codePoints ? Match<CodePointChars>(name, pattern) : Match<ByteChars>(name, pattern);
}

} // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    if (pattern.empty())
        return false;
    if (pattern == "*" || pattern == "*.*")
        return true;

    const bool codePoints = !(IsAscii(name) && IsAscii(pattern)) && IsValidUtf8(name) && IsValidUtf8(pattern);
    if (MatchWhole(name, pattern, codePoints))
        return true;

    // A trailing ".*" also matches the end of a name that has no full stop at all.
    if (pattern.ends_with(".*") && name.find('.') == std::string_view::npos)
        return MatchWhole(name, pattern.substr(0, pattern.size() - 2), codePoints);
    return false;
}
