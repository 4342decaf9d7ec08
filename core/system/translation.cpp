#include "core/system/translation.h"

namespace {

TranslationHooks g_hooks;

} // namespace

std::string Translate(const char* text) {
    return g_hooks.translate ? g_hooks.translate(text) : std::string(text);
}

std::string TranslatePlural(const char* singular, const char* plural, unsigned long n) {
    if (g_hooks.translatePlural)
        return g_hooks.translatePlural(singular, plural, n);
    return n == 1 ? singular : plural;
}

void SetTranslationHooks(const TranslationHooks& hooks) {
    g_hooks = hooks;
}
