#pragma once

#include "core/system/file_time.h"

#include <memory>
#include <string>
#include <string_view>

// Date texts for file times in the user's locale: the locale's short date (or its long date), one space,
// and the locale's time with seconds, as ICU gives them. The locale's patterns are compiled once into a
// small formatter of our own; patterns it does not handle (other calendars, other digits) go to ICU.
// One object per thread.
class DateTextFormatter {
public:
    explicit DateTextFormatter(const std::string& icuLocale);
    ~DateTextFormatter();
    DateTextFormatter(const DateTextFormatter&) = delete;
    DateTextFormatter& operator=(const DateTextFormatter&) = delete;

    // The date text of a file time value. The view stays valid until the next call on this object.
    // A value that cannot be broken into calendar fields gives an empty text.
    std::string_view Format(FileTimeValue value, bool longDates);

    // The same text through ICU alone, for checking the fast path.
    std::string FormatWithIcu(FileTimeValue value, bool longDates) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

// Date text of a value for the user's locale (UserTimeLocale()).
std::string FormatFileTime(FileTimeValue value, bool longDates);
