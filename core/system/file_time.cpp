#include "core/system/file_time.h"

#include <climits>
#include <initializer_list>
#include <utility>

static_assert(sizeof(time_t) == 8, "file times need a 64-bit time_t");

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 86400;
// The cache keeps one offset per day: files of one tree span a few thousand days but tens of thousands of
// hours. A day is trusted only when its start, middle and end agree, so a change inside it is never missed.
constexpr std::int64_t kSpan = kDay;
constexpr std::size_t kCacheSets = 4096; // a power of two
constexpr std::int32_t kNoSpan = INT32_MIN;
constexpr std::int32_t kNoOffset = INT32_MIN;    // the day holds a change: ask the C library every time
constexpr std::int64_t kLocal1900 = -2208988800; // 1900-01-01 00:00:00 in local seconds
// Beyond this (local seconds or values, about 139,000 years) nothing is cached; days inside fit 32 bits.
constexpr std::int64_t kCacheLimit = std::int64_t{1} << 42;
// Another reading of the same clock time lies within a day of mktime's answer.
constexpr time_t kOtherReadingReach = kDay + kHour;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b < 0) ? q - 1 : q;
}

// Calendar fields of a count of seconds since 1970 with no time zone, as gmtime would give them.
LocalTimeFields FieldsOf(std::int64_t seconds) {
    std::int64_t days = FloorDiv(seconds, kDay);
    std::int64_t inDay = seconds - days * kDay;
    LocalTimeFields fields;
    fields.hour = static_cast<int>(inDay / kHour);
    fields.minute = static_cast<int>(inDay / 60 % 60);
    fields.second = static_cast<int>(inDay % 60);
    fields.weekday = static_cast<int>((days % 7 + 11) % 7); // 1970-01-01 was a Thursday

    // Days to civil date over 400-year eras of 146097 days, the year starting in March.
    std::int64_t z = days + 719468;
    std::int64_t era = FloorDiv(z, 146097);
    std::int64_t dayOfEra = z - era * 146097;
    std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    fields.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    fields.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    fields.year = yearOfEra + era * 400 + (fields.month <= 2 ? 1 : 0);
    return fields;
}

bool FitsTmYear(std::int64_t year) {
    return year - 1900 >= INT_MIN && year - 1900 <= INT_MAX;
}

tm TmOf(const LocalTimeFields& fields) {
    tm t{};
    t.tm_year = static_cast<int>(fields.year - 1900);
    t.tm_mon = fields.month - 1;
    t.tm_mday = fields.day;
    t.tm_hour = fields.hour;
    t.tm_min = fields.minute;
    t.tm_sec = fields.second;
    t.tm_wday = fields.weekday;
    t.tm_isdst = -1;
    return t;
}

LocalTimeFields FieldsOf(const tm& t) {
    return LocalFieldsFromTm(t);
}

bool SameClock(const tm& a, const tm& b) {
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

bool SameFields(const LocalTimeFields& a, const LocalTimeFields& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.weekday == b.weekday;
}

// mktime of a clock reading with daylight saving left to it, made independent of mktime's previous
// call: a reading that occurs twice gives the earlier instant; one that never occurs gives the instant
// the clock shows when read with the offset in force before the change, unless only the other
// candidate is in daylight saving time (mktime prefers that one).
time_t ClockValue(const LocalTimeFields& fields, std::int64_t localSeconds) {
    const tm wanted = TmOf(fields);
    tm t = wanted;
    const time_t answer = mktime(&t);
    if (answer == -1)
        return -1;

    tm before{};
    tm after{};
    time_t probeBefore = answer - kOtherReadingReach;
    time_t probeAfter = answer + kOtherReadingReach;
    if (!localtime_r(&probeBefore, &before) || !localtime_r(&probeAfter, &after))
        return answer;
    if (before.tm_gmtoff == after.tm_gmtoff && SameClock(t, wanted))
        return answer;

    const time_t readBefore = localSeconds - before.tm_gmtoff;
    const time_t readAfter = localSeconds - after.tm_gmtoff;
    bool found = false;
    time_t earliest = 0;
    tm seen{};
    for (time_t candidate : {answer, readBefore, readAfter}) {
        if (localtime_r(&candidate, &seen) && SameClock(seen, wanted) && (!found || candidate < earliest)) {
            earliest = candidate;
            found = true;
        }
    }
    if (found)
        return earliest;

    tm landBefore{};
    tm landAfter{};
    if (!localtime_r(&readBefore, &landBefore) || !localtime_r(&readAfter, &landAfter))
        return answer;
    if (landBefore.tm_isdst <= 0 && landAfter.tm_isdst > 0)
        return readAfter;
    return readBefore;
}

// The value of a local time in seconds, once step 1 is done.
FileTimeValue ValueOfLocal(std::int64_t localSeconds) {
    if (localSeconds < kLocal1900)
        return 0;
    LocalTimeFields fields = FieldsOf(localSeconds);
    if (!FitsTmYear(fields.year))
        return 0;
    return ClockValue(fields, localSeconds);
}

std::int32_t CacheableOffset(std::int64_t offset) {
    return offset > INT32_MIN && offset <= INT32_MAX ? static_cast<std::int32_t>(offset) : kNoOffset;
}

// The offset of a day far from any change, found with localtime alone: mktime reads the time-zone file's
// status on every call, which costs a system call per call. Each probe's clock reading must come back from
// one offset, and that offset must hold a day and an hour either side of it, where ClockValue would take
// mktime's answer as it is. kNoOffset when that is not so; the day is then worked out with mktime.
std::int32_t QuietSpanOffset(std::int64_t start) {
    const time_t guess = start - kHour * 12;
    tm near{};
    if (!localtime_r(&guess, &near))
        return kNoOffset;
    const std::int64_t bias = near.tm_gmtoff;
    for (std::int64_t local : {start, start + kSpan / 2, start + kSpan - 1}) {
        const time_t instant = local - bias;
        tm seen{};
        if (!localtime_r(&instant, &seen) || seen.tm_gmtoff != bias ||
            !SameFields(FieldsOf(seen), FieldsOf(local)))
            return kNoOffset;
        for (time_t probe : {instant - kOtherReadingReach, instant + kOtherReadingReach})
            if (!localtime_r(&probe, &seen) || seen.tm_gmtoff != bias)
                return kNoOffset;
    }
    return CacheableOffset(-bias);
}

// value minus local seconds for the whole local day, when no change falls inside it.
std::int32_t LocalSpanOffset(std::int32_t span) {
    const std::int64_t start = span * kSpan;
    if (const std::int32_t quiet = QuietSpanOffset(start); quiet != kNoOffset)
        return quiet;
    const FileTimeValue first = ValueOfLocal(start);
    const FileTimeValue middle = ValueOfLocal(start + kSpan / 2);
    const FileTimeValue last = ValueOfLocal(start + kSpan - 1);
    if (middle - first != kSpan / 2 || last - first != kSpan - 1)
        return kNoOffset;
    return CacheableOffset(first - start);
}

// local seconds minus value for the whole UTC day, when localtime agrees with plain arithmetic at its
// start, middle and end.
std::int32_t UtcSpanOffset(std::int32_t span) {
    const time_t start = span * kSpan;
    tm atStart{};
    if (!localtime_r(&start, &atStart))
        return kNoOffset;
    const std::int32_t offset = CacheableOffset(atStart.tm_gmtoff);
    if (offset == kNoOffset)
        return kNoOffset;
    for (time_t probe : {start, start + kSpan / 2, start + kSpan - 1}) {
        tm seen{};
        if (!localtime_r(&probe, &seen) || !SameFields(FieldsOf(seen), FieldsOf(probe + offset)))
            return kNoOffset;
    }
    return offset;
}

} // namespace

LocalTimeFields LocalFieldsFromTm(const tm& t) {
    LocalTimeFields fields;
    fields.year = std::int64_t{t.tm_year} + 1900;
    fields.month = t.tm_mon + 1;
    fields.day = t.tm_mday;
    fields.hour = t.tm_hour;
    fields.minute = t.tm_min;
    fields.second = t.tm_sec;
    fields.weekday = t.tm_wday;
    return fields;
}

std::int32_t FileTimeConverter::CachedOffset(std::vector<SpanSlot>& slots, std::int32_t span,
                                             std::int32_t (*offsetOfSpan)(std::int32_t)) {
    if (slots.empty())
        slots.assign(2 * kCacheSets, SpanSlot{kNoSpan, 0});
    SpanSlot* set = &slots[2 * (static_cast<std::uint32_t>(span) & (kCacheSets - 1))];
    if (set[0].span != span) {
        if (set[1].span == span) {
            std::swap(set[0], set[1]);
        } else {
            set[1] = set[0];
            set[0] = {span, offsetOfSpan(span)};
        }
    }
    return set[0].offset;
}

FileTimeConverter::FileTimeConverter() {
    time_t now = time(nullptr);
    tm local{};
    if (localtime_r(&now, &local))
        m_biasNow = local.tm_gmtoff;
}

FileTimeValue FileTimeConverter::ValueOf(const timespec& utcLastWrite) {
    std::int64_t seconds = utcLastWrite.tv_sec;
    if (utcLastWrite.tv_nsec < 0 || utcLastWrite.tv_nsec >= 1000000000) {
        if (__builtin_add_overflow(seconds, FloorDiv(utcLastWrite.tv_nsec, 1000000000), &seconds))
            return 0;
    }
    std::int64_t local = 0;
    if (__builtin_add_overflow(seconds, m_biasNow, &local))
        return 0;
    if (local < kLocal1900)
        return 0;
    if (local >= kCacheLimit)
        return ValueOfLocal(local);

    const std::int32_t offset =
        CachedOffset(m_valueSpans, static_cast<std::int32_t>(FloorDiv(local, kSpan)), LocalSpanOffset);
    return offset != kNoOffset ? local + offset : ValueOfLocal(local);
}

bool FileTimeConverter::LocalFields(FileTimeValue value, LocalTimeFields& fields) {
    if (value > -kCacheLimit && value < kCacheLimit) {
        const std::int32_t offset =
            CachedOffset(m_fieldSpans, static_cast<std::int32_t>(FloorDiv(value, kSpan)), UtcSpanOffset);
        if (offset != kNoOffset) {
            fields = FieldsOf(value + offset);
            return true;
        }
    }
    const time_t time = value;
    tm local{};
    if (!localtime_r(&time, &local))
        return false;
    fields = FieldsOf(local);
    return true;
}
