#include "core/compare/filter_patterns.h"

std::vector<std::string> SplitFilterPatterns(std::string_view filter) {
    std::size_t start = filter.find_first_not_of(" \t\n\r\v\f");
    filter.remove_prefix(start == std::string_view::npos ? filter.size() : start);
    std::vector<std::string> patterns;
    for (;;) {
        std::size_t space = filter.find(' ');
        patterns.emplace_back(filter.substr(0, space));
        if (space == std::string_view::npos)
            return patterns;
        filter.remove_prefix(space + 1);
    }
}
