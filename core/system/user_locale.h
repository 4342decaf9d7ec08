#pragma once

#include <string>

// The ICU locale name of the user's locale for one category, read from the environment the way the C
// library does: LC_ALL, then the category's own variable, then LANG. "C" and "POSIX" (and nothing set)
// give "en_US_POSIX". A codeset or modifier ("de_DE.UTF-8@euro") is dropped, except a modifier naming a
// script ICU has data for, which becomes the script ("sr_RS@latin" gives "sr_Latn_RS").
std::string UserTimeLocale();      // LC_ALL, LC_TIME, LANG
std::string UserCollationLocale(); // LC_ALL, LC_COLLATE, LANG

// The same rule for a given variable value; exposed for tests.
std::string IcuLocaleFromPosix(const char* posixLocale);
