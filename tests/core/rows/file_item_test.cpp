#include "core/rows/file_item.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A date is kept in two 32-bit halves: every value, whatever its sign and size, reads back whole.
TEST(FileDate, EveryValueReadsBackWhole) {
    EXPECT_TRUE(FileDate().empty());
    const FileTimeValue values[] = {
        0,
        -1,
        1,
        -86400 * 365,
        1700000000,
        INT32_MAX,
        INT32_MIN,
        std::int64_t{1} << 32,
        (std::int64_t{1} << 32) - 1,
        -(std::int64_t{1} << 32),
        INT64_MAX,
        INT64_MIN + 1,
        FileDate::kNone,
    };
    for (FileTimeValue value : values) {
        FileDate date;
        date.Set(value);
        EXPECT_EQ(date.Value(), value);
        EXPECT_EQ(date.empty(), value == FileDate::kNone) << value;
    }
}

} // namespace
