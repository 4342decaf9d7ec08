#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits the file-types text into wildcard patterns: leading white space (space, tab, line feed, carriage
// return, vertical tab, form feed) is dropped, then every space ends a pattern. Only the space separates,
// so a tab inside the text belongs to a pattern; two spaces in a row or a trailing space give an empty
// pattern, which matches nothing. An empty text gives one empty pattern.
std::vector<std::string> SplitFilterPatterns(std::string_view filter);
