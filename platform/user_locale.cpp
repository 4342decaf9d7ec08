#include "platform/user_locale.h"

#include <cstdlib>
#include <string_view>

namespace {

const char* FirstSet(const char* category) {
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return nullptr;
}

} // namespace

std::string IcuLocaleFromPosix(const char* posixLocale) {
    std::string_view text = posixLocale ? posixLocale : "";
    text = text.substr(0, text.find_first_of(".@"));
    if (text.empty() || text == "C" || text == "POSIX")
        return "en_US_POSIX";
    return std::string(text);
}

std::string UserTimeLocale() { return IcuLocaleFromPosix(FirstSet("LC_TIME")); }

std::string UserCollationLocale() { return IcuLocaleFromPosix(FirstSet("LC_COLLATE")); }
