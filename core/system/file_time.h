#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

// A file's last-write time as the comparison sees it: whole seconds, counted the way the C library's
// mktime counts the file's local calendar time. Two files are the same when their values are equal;
// the greater value is the newer file.
//
// Values are signed: times before 1970 are negative and compare and show correctly. A local year below
// 1900 gives 0, so all such files compare equal to each other (and show the date text of 0). Calendar
// fields mktime cannot represent give its failure value -1. A value localtime cannot break into fields
// (far beyond any real file time) shows an empty date text.
//
// mktime alone answers a clock reading that occurs twice (the hour repeated when daylight saving ends)
// or never (the hour skipped when it starts) with whatever its previous call makes it guess, so the same
// file could get a different value from one call to the next. Here such a reading is pinned: a repeated
// one takes the earlier instant, a skipped one the answer mktime gives when it starts from the offset in
// force before the change.
using FileTimeValue = std::int64_t;

// Calendar fields of a local time. month 1 to 12, weekday 0 (Sunday) to 6.
struct LocalTimeFields {
    std::int64_t year = 0;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;
};

// The calendar fields of a struct tm from the C library.
LocalTimeFields LocalFieldsFromTm(const tm& t);

// Converts last-write times to values and values back to local calendar fields, fast enough to run for
// every file of a scan: the C library's time-zone answers are kept per day, checked at the start, middle
// and end of the day so that a daylight-saving change inside it is never smoothed over.
// One object per thread; the time zone (TZ) must not change during its life.
class FileTimeConverter {
public:
    // Takes the time-zone bias in force now; it is used for every conversion of this object.
    FileTimeConverter();

    // 1. UTC to local time with the bias in force now; 2. calendar fields, fraction dropped; 3. a failed
    // conversion or a year below 1900 gives 0; 4. otherwise mktime's seconds for those fields, with
    // daylight saving left to it (its failure value -1 taken as it comes).
    FileTimeValue ValueOf(const timespec& utcLastWrite);

    // Breaks a value back into local calendar fields (localtime). False when the value cannot be broken.
    bool LocalFields(FileTimeValue value, LocalTimeFields& fields);

private:
    // One cached day: what to add to a time inside it, or a marker that the day holds a change.
    struct SpanSlot {
        std::int32_t span;
        std::int32_t offset;
    };
    // Two slots per set, the one used last first; the slots are made on first use.
    static std::int32_t CachedOffset(std::vector<SpanSlot>& slots, std::int32_t span,
                                     std::int32_t (*offsetOfSpan)(std::int32_t));

    std::int64_t m_biasNow = 0;
    std::vector<SpanSlot> m_valueSpans; // by local day: value minus local seconds
    std::vector<SpanSlot> m_fieldSpans; // by UTC day: local seconds minus value
};
