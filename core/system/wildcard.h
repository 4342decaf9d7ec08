#pragma once

#include <string_view>

// Matches a file name against one wildcard pattern the way the directory search reads patterns:
// "*" stands for any run of characters (also none), "?" for exactly one character, and letter case is
// ignored. A pattern that ends in ".*" also matches a name without a full stop, so "*.*" matches every
// name. An empty pattern matches nothing. Names and patterns are byte strings; where both are valid UTF-8
// a character is a code point and case is folded per code point, otherwise a character is a byte and
// only ASCII letters fold.
bool MatchesWildcard(std::string_view name, std::string_view pattern);
