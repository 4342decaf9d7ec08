#include "core/system/date_text_samples.h"

#include "core/system/date_text.h"

#include <ctime>

std::vector<std::string> SampleDateTexts(bool longDates) {
    std::vector<std::string> texts;
    for (int month = 0; month < 12; ++month)
        // Seven days in a row give every day of the week.
        for (int day = 22; day <= 28; ++day)
            for (int hour : {10, 22}) {
                tm local{};
                local.tm_year = 2028 - 1900;
                local.tm_mon = month;
                local.tm_mday = day;
                local.tm_hour = hour;
                local.tm_min = 58;
                local.tm_sec = 58;
                local.tm_isdst = -1;
                const std::time_t value = mktime(&local);
                if (value != -1)
                    texts.push_back(FormatFileTime(value, longDates));
            }
    return texts;
}
