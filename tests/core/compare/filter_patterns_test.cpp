#include "core/compare/filter_patterns.h"

#include <gtest/gtest.h>

TEST(FilterPatterns, SplitsAtEverySpaceAfterLeadingWhiteSpace) {
    struct Case {
        const char* filter;
        std::vector<std::string> patterns;
    };
    const Case cases[] = {
        {"*.*", {"*.*"}},
        {"  \t\r\n\v\f*.cpp *.h", {"*.cpp", "*.h"}},
        {"*.cpp  *.h", {"*.cpp", "", "*.h"}},
        {"*.cpp ", {"*.cpp", ""}},
        {"*.cpp\t*.h", {"*.cpp\t*.h"}},
        {"", {""}},
        {"   ", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitFilterPatterns(c.filter), c.patterns) << '"' << c.filter << '"';
}
