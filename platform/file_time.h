#pragma once

#include <cstdint>
#include <ctime>

// A file's last-write time as the comparison sees it: whole seconds, counted the way the C library's
// mktime counts the file's local calendar time. Two files are the same when their values are equal;
// the greater value is the newer file.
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

// Converts last-write times to values and values back to local calendar fields, fast enough to run for
// every file of a scan: the C library's time-zone answers are kept per hour of time, checked at both ends
// of the hour so that a daylight-saving change inside it is never smoothed over.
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
};
