#include "core/system/file_time.h"

#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

long BiasNow() {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

// The conversion done the slow way with the C library. mktime starts from the offset of its previous
// call; starting it from the offset of a day earlier gives a repeated reading its earlier instant.
FileTimeValue DirectValue(time_t utcSeconds, long bias) {
    const time_t local = utcSeconds + bias;
    tm fields{};
    if (!gmtime_r(&local, &fields) || fields.tm_year < 0)
        return 0;
    const time_t dayBefore = local - 86400;
    tm primer{};
    gmtime_r(&dayBefore, &primer);
    primer.tm_isdst = -1;
    mktime(&primer);
    fields.tm_isdst = -1;
    return mktime(&fields);
}

// Every UTC offset change of the current zone between 1900 and 2100, to the second.
std::vector<time_t> OffsetChanges() {
    std::vector<time_t> changes;
    auto offsetAt = [](time_t t) {
        tm local{};
        localtime_r(&t, &local);
        return local.tm_gmtoff;
    };
    const time_t end = CivilSeconds(2100, 1, 1, 0, 0, 0);
    for (time_t t = CivilSeconds(1900, 1, 1, 0, 0, 0); t < end; t += 86400) {
        if (offsetAt(t) == offsetAt(t + 86400))
            continue;
        time_t low = t;
        time_t high = t + 86400;
        while (high - low > 1) {
            const time_t middle = low + (high - low) / 2;
            (offsetAt(middle) == offsetAt(t) ? low : high) = middle;
        }
        changes.push_back(high);
    }
    return changes;
}

// UTC times near each change, at local hour edges and spread over the hours in between, plus times
// spread over the two centuries.
std::vector<time_t> TimesNearChanges(long bias) {
    std::vector<time_t> times;
    for (time_t change : OffsetChanges()) {
        for (time_t t = change - 4 * 3600; t <= change + 4 * 3600; t += 97)
            times.push_back(t);
        for (time_t d : {-1, 0, 1})
            times.push_back(change + d);
        const time_t firstHour = (change + bias) / 3600 * 3600 - 3 * 3600;
        for (time_t hour = firstHour; hour <= firstHour + 6 * 3600; hour += 3600) {
            for (time_t inHour : {0, 1, 1799, 1800, 3598, 3599})
                times.push_back(hour + inHour - bias);
        }
    }
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::int64_t> spread(CivilSeconds(1900, 1, 1, 0, 0, 0),
                                                       CivilSeconds(2100, 1, 1, 0, 0, 0));
    for (int i = 0; i < 20000; ++i)
        times.push_back(spread(random));
    return times;
}

// Dublin keeps daylight saving in winter, so its skipped spring hour goes from a DST offset to a
// standard one.
const char* const kZones[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata",
                              "UTC",           "Europe/Moscow",    "Pacific/Apia",        "Europe/Dublin"};

class FileTimeZones : public testing::TestWithParam<const char*> {};

TEST_P(FileTimeZones, ValueOfMatchesTheCLibraryAroundEveryOffsetChange) {
    ScopedEnv zone("TZ", GetParam());
    FileTimeConverter converter;
    const long bias = BiasNow();
    const std::vector<time_t> times = TimesNearChanges(bias);
    int mismatches = 0;
    for (time_t t : times) {
        const FileTimeValue expected = DirectValue(t, bias);
        const FileTimeValue got = converter.ValueOf(timespec{t, 0});
        if (got != expected && ++mismatches <= 5)
            ADD_FAILURE() << "utc " << t << ": got " << got << ", mktime gives " << expected;
    }
    EXPECT_EQ(mismatches, 0) << "of " << times.size();
}

TEST_P(FileTimeZones, LocalFieldsMatchLocaltimeAroundEveryOffsetChange) {
    ScopedEnv zone("TZ", GetParam());
    FileTimeConverter converter;
    std::vector<time_t> values = TimesNearChanges(0);
    values.insert(values.end(), {-1, 0, CivilSeconds(1800, 6, 1, 12, 0, 0), std::int64_t{1} << 50});
    int mismatches = 0;
    for (time_t value : values) {
        tm expected{};
        ASSERT_TRUE(localtime_r(&value, &expected));
        LocalTimeFields got;
        ASSERT_TRUE(converter.LocalFields(value, got));
        const bool same = got.year == expected.tm_year + 1900LL && got.month == expected.tm_mon + 1 &&
                          got.day == expected.tm_mday && got.hour == expected.tm_hour &&
                          got.minute == expected.tm_min && got.second == expected.tm_sec &&
                          got.weekday == expected.tm_wday;
        if (!same && ++mismatches <= 5)
            ADD_FAILURE() << "value " << value << ": got " << got.year << "-" << got.month << "-" << got.day
                          << " " << got.hour << ":" << got.minute << ":" << got.second << " wd "
                          << got.weekday;
    }
    EXPECT_EQ(mismatches, 0) << "of " << values.size();
}

INSTANTIATE_TEST_SUITE_P(Zones, FileTimeZones, testing::ValuesIn(kZones));

TEST(FileTimeLeapSeconds, LocalFieldsFollowAZoneThatCountsLeapSeconds) {
    ScopedEnv zone("TZ", "right/UTC");
    FileTimeConverter converter;
    const time_t leapDay = CivilSeconds(2016, 12, 31, 23, 59, 0) + 26; // 26 leap seconds before it
    for (time_t value = leapDay - 7200; value < leapDay + 7200; value += 1) {
        tm expected{};
        localtime_r(&value, &expected);
        LocalTimeFields got;
        ASSERT_TRUE(converter.LocalFields(value, got));
        ASSERT_EQ(got.hour * 3600 + got.minute * 60 + got.second,
                  expected.tm_hour * 3600 + expected.tm_min * 60 + expected.tm_sec)
            << value;
    }
}

// A clock reading that occurs twice or never must give one value, whatever was converted before it.
struct ClockReading {
    const char* zone;
    int year, month, day, hour, minute;
    time_t expected;
};

class FileTimeUnclearReadings : public testing::TestWithParam<ClockReading> {};

TEST_P(FileTimeUnclearReadings, GiveOneValueWhateverCameBefore) {
    const ClockReading& reading = GetParam();
    ScopedEnv zone("TZ", reading.zone);
    const long bias = BiasNow();
    const time_t utc =
        CivilSeconds(reading.year, reading.month, reading.day, reading.hour, reading.minute, 0) - bias;
    for (int previousMonth : {1, 7}) {
        FileTimeConverter converter;
        converter.ValueOf(timespec{CivilSeconds(reading.year, previousMonth, 15, 12, 0, 0), 0});
        EXPECT_EQ(converter.ValueOf(timespec{utc, 0}), reading.expected) << "after month " << previousMonth;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readings, FileTimeUnclearReadings,
    testing::Values(ClockReading{"Europe/Berlin", 2023, 10, 29, 2, 30, 1698539400}, // repeated: summer time
                    ClockReading{"Europe/Berlin", 2023, 3, 26, 2, 30, 1679794200},  // skipped: 03:30 CEST
                    ClockReading{"Europe/Moscow", 2014, 10, 26, 1, 30, 1414272600}, // repeated: +4 reading
                    ClockReading{"Europe/Moscow", 2011, 3, 27, 2, 30, 1301182200},  // skipped: +3 reading
                    ClockReading{"Australia/Lord_Howe", 2023, 4, 2, 1, 45, 1680360300})); // half hour

struct EdgeCase {
    const char* name;
    const char* zone;
    timespec utc;
    FileTimeValue expected;
};

class FileTimeEdges : public testing::TestWithParam<EdgeCase> {};

TEST_P(FileTimeEdges, ValueOf) {
    ScopedEnv zone("TZ", GetParam().zone);
    FileTimeConverter converter;
    EXPECT_EQ(converter.ValueOf(GetParam().utc), GetParam().expected);
}

// In XXX+24 the clock is a day behind UTC: the last day of the largest year mktime can take has its UTC
// time in the year after, which mktime cannot represent.
const std::int64_t kLastYear = std::int64_t{INT_MAX} + 1900;
const std::int64_t kLastDay = CivilSeconds(kLastYear, 12, 31, 0, 0, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, FileTimeEdges,
    testing::Values(
        EdgeCase{"Epoch", "UTC", {0, 0}, 0}, EdgeCase{"FractionDropped", "UTC", {59, 999999999}, 59},
        EdgeCase{"NegativeWithFractionFloors", "UTC", {-1, 500000000}, -1},
        EdgeCase{"UnnormalisedNegativeFraction", "UTC", {0, -1}, -1},
        EdgeCase{"Before1970", "UTC", {-86400 * 365, 0}, -86400 * 365},
        EdgeCase{"First1900Second", "UTC", {-2208988800, 0}, -2208988800},
        EdgeCase{"Last1899Second", "UTC", {-2208988801, 999999999}, 0},
        // The local year decides: Kolkata is 5:30 ahead now, and was 5:21:10 ahead in 1900.
        EdgeCase{"LocalYear1900", "Asia/Kolkata", {-2208988800 - 19800, 0}, -2208988800 - 19270},
        EdgeCase{"LocalYear1899", "Asia/Kolkata", {-2208988800 - 19800 - 1, 0}, 0},
        EdgeCase{"LocalOverflow", "Asia/Kolkata", {INT64_MAX, 0}, 0},
        EdgeCase{"Smallest", "UTC", {INT64_MIN, 0}, 0},
        EdgeCase{"YearBeyondMktime", "UTC", {CivilSeconds(kLastYear + 1, 1, 1, 0, 0, 0), 0}, 0},
        EdgeCase{"LastYearStillWorks", "XXX+24", {kLastDay - 3600 + 86400, 0}, kLastDay - 3600 + 86400},
        EdgeCase{"FieldsMktimeCannotRepresent", "XXX+24", {kLastDay + 1800 + 86400, 0}, -1}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

} // namespace
