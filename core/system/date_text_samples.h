#pragma once

#include <string>
#include <vector>

// Date texts of the user's locale (short or long dates) that between them include its widest in any font:
// every month and every day of the week, with two-digit days and hours, in the morning and in the afternoon.
std::vector<std::string> SampleDateTexts(bool longDates);
