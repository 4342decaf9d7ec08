#include "core/system/user_locale.h"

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

// Modifiers of the C library's locales that pick a script ICU has its own data for.
struct ScriptModifier {
    std::string_view language;
    std::string_view modifier;
    std::string_view script;
};
constexpr ScriptModifier kScriptModifiers[] = {
    {"sr", "latin", "Latn"},
    {"uz", "cyrillic", "Cyrl"},
    {"ks", "devanagari", "Deva"},
    {"sd", "devanagari", "Deva"},
};

} // namespace

std::string IcuLocaleFromPosix(const char* posixLocale) {
    std::string_view text = posixLocale ? posixLocale : "";
    const std::size_t at = text.find('@');
    const std::string_view modifier = at == std::string_view::npos ? "" : text.substr(at + 1);
    text = text.substr(0, text.find_first_of(".@"));
    if (text.empty() || text == "C" || text == "POSIX")
        return "en_US_POSIX";
    std::string locale(text);
    const std::string_view language = text.substr(0, text.find('_'));
    for (const ScriptModifier& script : kScriptModifiers) {
        if (script.language == language && script.modifier == modifier) {
            locale.insert(language.size(), "_" + std::string(script.script));
            break;
        }
    }
    return locale;
}

std::string UserTimeLocale() {
    return IcuLocaleFromPosix(FirstSet("LC_TIME"));
}

std::string UserCollationLocale() {
    return IcuLocaleFromPosix(FirstSet("LC_COLLATE"));
}
