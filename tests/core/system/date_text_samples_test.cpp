#include "core/system/date_text_samples.h"
#include "tests/support/test_env.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

bool AnyContains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return text.find(part) != std::string::npos; });
}

} // namespace

TEST(DateTextSamples, EveryMonthAndBothHalvesOfTheDayWithTwoDigits) {
    ScopedEnv zone("TZ", "UTC");
    ScopedEnv locale("LC_ALL", "en_US.UTF-8");
    const std::vector<std::string> shortDates = SampleDateTexts(false);
    EXPECT_EQ(shortDates.size(), 12u * 7 * 2);
    EXPECT_TRUE(AnyContains(shortDates, "12/28/28 10:58:58\u202FPM"));
    EXPECT_TRUE(AnyContains(shortDates, "1/22/28 10:58:58\u202FAM"));
    const std::vector<std::string> longDates = SampleDateTexts(true);
    for (const char* month : {"January", "February", "March", "April", "May", "June", "July", "August",
                              "September", "October", "November", "December"})
        EXPECT_TRUE(AnyContains(longDates, month)) << month;
}
