#include "core/system/date_text.h"
#include "core/system/user_locale.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each hour of a day (AM and PM, 0 and 12 o'clock) across all months and weekdays, and `spread` values
// over 1900..2100.
std::vector<FileTimeValue> SampleValues(int spread) {
    std::vector<FileTimeValue> values;
    for (int month = 1; month <= 12; ++month) {
        for (int hour = 0; hour < 24; ++hour)
            values.push_back(CivilSeconds(2024, month, month + 9, hour, hour * 2, 59 - hour));
    }
    std::mt19937_64 random(11);
    std::uniform_int_distribution<std::int64_t> anyTime(CivilSeconds(1900, 1, 1, 0, 0, 0),
                                                        CivilSeconds(2100, 12, 31, 23, 59, 59));
    for (int i = 0; i < spread; ++i)
        values.push_back(anyTime(random));
    return values;
}

// Values within two hours of each offset change of the zone from 1970 to 2040.
std::vector<FileTimeValue> ValuesNearChanges() {
    std::vector<FileTimeValue> values;
    auto offsetAt = [](time_t t) {
        tm local{};
        localtime_r(&t, &local);
        return local.tm_gmtoff;
    };
    for (time_t t = CivilSeconds(1970, 1, 1, 0, 0, 0); t < CivilSeconds(2040, 1, 1, 0, 0, 0); t += 86400) {
        if (offsetAt(t) == offsetAt(t + 86400))
            continue;
        time_t low = t;
        time_t high = t + 86400;
        while (high - low > 1)
            (offsetAt(low + (high - low) / 2) == offsetAt(t) ? low : high) = low + (high - low) / 2;
        for (time_t near = high - 7200; near <= high + 7200; near += 601)
            values.push_back(near);
    }
    return values;
}

struct LocaleCase {
    const char* locale;
    bool longDates;
};

class DateTextLocales : public testing::TestWithParam<LocaleCase> {};

TEST_P(DateTextLocales, FormatMatchesIcu) {
    ScopedEnv zone("TZ", "Europe/Berlin");
    DateTextFormatter formatter(GetParam().locale);
    int mismatches = 0;
    std::vector<FileTimeValue> values = SampleValues(3000);
    const std::vector<FileTimeValue> nearChanges = ValuesNearChanges();
    values.insert(values.end(), nearChanges.begin(), nearChanges.end());
    for (FileTimeValue value : values) {
        const std::string expected = formatter.FormatWithIcu(value, GetParam().longDates);
        ASSERT_FALSE(expected.empty()) << value;
        const std::string_view got = formatter.Format(value, GetParam().longDates);
        if (got != expected && ++mismatches <= 5)
            ADD_FAILURE() << "value " << value << ": got \"" << got << "\", ICU gives \"" << expected << "\"";
    }
    EXPECT_EQ(mismatches, 0);
}

std::vector<LocaleCase> NamedLocales() {
    std::vector<LocaleCase> cases;
    for (const char* locale :
         {"en_US", "en_US_POSIX", "en_GB", "de_DE", "fr_FR", "ja_JP", "zh_CN", "ru_RU", "ar_EG", "th_TH",
          "fa_IR", "ko_KR", "hi_IN", "zh_Hant_TW", "de_DE@numbers=arab"}) {
        cases.push_back({locale, false});
        cases.push_back({locale, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Named, DateTextLocales, testing::ValuesIn(NamedLocales()),
                         [](const testing::TestParamInfo<LocaleCase>& info) {
                             std::string name = info.param.locale;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name + (info.param.longDates ? "_long" : "_short");
                         });

TEST(DateTextAllLocales, FormatMatchesIcu) {
    ScopedEnv zone("TZ", "America/New_York");
    const std::vector<FileTimeValue> values = SampleValues(20);
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    int mismatches = 0;
    for (int32_t i = 0; i < count; ++i) {
        DateTextFormatter formatter(locales[i].getName());
        for (bool longDates : {false, true}) {
            for (FileTimeValue value : values) {
                const std::string expected = formatter.FormatWithIcu(value, longDates);
                const std::string_view got = formatter.Format(value, longDates);
                if (got != expected && ++mismatches <= 5)
                    ADD_FAILURE() << locales[i].getName() << " value " << value << ": got \"" << got
                                  << "\", ICU gives \"" << expected << "\"";
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "over " << count << " locales";
}

// Texts both paths must agree on: the local time (not UTC), the date first, one space, the time.
struct KnownText {
    const char* locale;
    bool longDates;
    FileTimeValue value;
    const char* expected;
};

class DateTextKnown : public testing::TestWithParam<KnownText> {};

TEST_P(DateTextKnown, FormatAndIcuGiveTheText) {
    ScopedEnv zone("TZ", "Europe/Berlin");
    DateTextFormatter formatter(GetParam().locale);
    EXPECT_EQ(formatter.Format(GetParam().value, GetParam().longDates), GetParam().expected);
    EXPECT_EQ(formatter.FormatWithIcu(GetParam().value, GetParam().longDates), GetParam().expected);
}

const FileTimeValue kSummerAfternoon = CivilSeconds(2024, 7, 5, 13, 4, 9);   // 15:04:09 in Berlin
const FileTimeValue kWinterMorning = CivilSeconds(2023, 12, 31, 23, 59, 59); // 00:59:59 on New Year
const FileTimeValue kBefore1900 = CivilSeconds(1850, 3, 1, 12, 0, 0);        // Berlin's local mean time
const FileTimeValue kBeforeGregorian = CivilSeconds(1000, 1, 1, 12, 0, 0);   // proleptic, as localtime

INSTANTIATE_TEST_SUITE_P(
    Texts, DateTextKnown,
    testing::Values(KnownText{"en_US", false, kSummerAfternoon, "7/5/24 3:04:09\u202FPM"},
                    KnownText{"en_US", true, kWinterMorning, "January 1, 2024 12:59:59\u202FAM"},
                    KnownText{"de_DE", false, kSummerAfternoon, "05.07.24 15:04:09"},
                    KnownText{"de_DE", true, kWinterMorning, "1. Januar 2024 00:59:59"},
                    KnownText{"ru_RU", true, kSummerAfternoon, "5 июля 2024\u202Fг. 15:04:09"},
                    KnownText{"ja_JP", true, kSummerAfternoon, "2024年7月5日 15:04:09"},
                    KnownText{"th_TH", false, kSummerAfternoon, "5/7/67 15:04:09"},
                    KnownText{"ar_EG", false, kSummerAfternoon, "٥\u200F/٧\u200F/٢٠٢٤ ٣:٠٤:٠٩ م"},
                    KnownText{"en_GB", false, -1, "01/01/1970 00:59:59"},
                    KnownText{"en_GB", false, kBefore1900, "01/03/1850 12:53:28"},
                    KnownText{"en_GB", false, kBeforeGregorian, "01/01/1000 12:53:28"}));

TEST(DateText, ValueWithoutFieldsGivesEmptyText) {
    DateTextFormatter formatter("en_US");
    for (FileTimeValue value : {INT64_MAX, INT64_MIN}) {
        EXPECT_EQ(formatter.Format(value, false), "");
        EXPECT_EQ(formatter.FormatWithIcu(value, true), "");
    }
}

// Days that share a slot of the day cache, and short and long texts of one day, must not be mixed up.
TEST(DateText, DayCacheKeepsDaysAndLengthsApart) {
    ScopedEnv zone("TZ", "UTC");
    DateTextFormatter formatter("en_US");
    const FileTimeValue day = CivilSeconds(2024, 1, 10, 8, 0, 0);
    const FileTimeValue sameSlot = day + 256 * 86400;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(formatter.Format(day, false), "1/10/24 8:00:00\u202FAM");
        EXPECT_EQ(formatter.Format(day + 3600, true), "January 10, 2024 9:00:00\u202FAM");
        EXPECT_EQ(formatter.Format(sameSlot, false), "9/22/24 8:00:00\u202FAM");
    }
}

TEST(DateText, FormatFileTimeFollowsTheEnvironment) {
    ScopedEnv zone("TZ", "UTC");
    ScopedEnv locale("LC_ALL", "de_DE.UTF-8");
    const FileTimeValue value = CivilSeconds(2024, 7, 5, 13, 4, 9);
    EXPECT_EQ(FormatFileTime(value, true), "5. Juli 2024 13:04:09");
    {
        ScopedEnv english("LC_ALL", "en_GB");
        EXPECT_EQ(FormatFileTime(value, true), "5 July 2024 13:04:09");
        ScopedEnv tokyo("TZ", "Asia/Tokyo");
        EXPECT_EQ(FormatFileTime(value, true), "5 July 2024 22:04:09");
    }
    EXPECT_EQ(FormatFileTime(value, false), "05.07.24 13:04:09");
    ScopedEnv serbianLatin("LC_ALL", "sr_RS.UTF-8@latin");
    EXPECT_EQ(FormatFileTime(value, true), "5. jul 2024. 13:04:09");
}

TEST(DateText, PosixLocaleNamesBecomeIcuNames) {
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "en_US_POSIX"},
        {"", "en_US_POSIX"},
        {"C.UTF-8", "en_US_POSIX"},
        {"POSIX", "en_US_POSIX"},
        {"de_DE.UTF-8@euro", "de_DE"},
        {"sr_RS@latin", "sr_Latn_RS"},
        {"sr_RS.UTF-8@latin", "sr_Latn_RS"},
        {"uz_UZ.UTF-8@cyrillic", "uz_Cyrl_UZ"},
        {"ks_IN@devanagari", "ks_Deva_IN"},
        {"be_BY@latin", "be_BY"}, // ICU has no Latin Belarusian
    };
    for (const auto& [posix, icu] : cases)
        EXPECT_EQ(IcuLocaleFromPosix(posix), icu) << (posix ? posix : "(unset)");
}

} // namespace
