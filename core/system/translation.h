#pragma once

#include <cstdio>
#include <string>

// The core's shown texts in the user's language, looked up through hooks that the window layer installs;
// without them (the headless tools, the core tests) every text stays as written. The catalogue template
// finds the texts by these names: Translate("..."), TranslatePlural("...", "...", n).
std::string Translate(const char* text);
// English: the singular for n == 1, the plural for every other n, 0 included; a catalogue uses its
// language's own rule.
std::string TranslatePlural(const char* singular, const char* plural, unsigned long n);

struct TranslationHooks {
    std::string (*translate)(const char* text) = nullptr;
    std::string (*translatePlural)(const char* singular, const char* plural, unsigned long n) = nullptr;
};
void SetTranslationHooks(const TranslationHooks& hooks);

// A translated pattern with its values put in, printf's way; a catalogue may reorder them ("%2$s ... %1$s").
template <typename... Values> std::string FormatText(const std::string& pattern, Values... values) {
    const int size = std::snprintf(nullptr, 0, pattern.c_str(), values...);
    if (size <= 0)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, pattern.c_str(), values...);
    return text;
}

// Marks a text for the catalogue where it is written (a table, a constant) without translating it; the
// window layer translates it where it is shown.
#define Translatable(text) text
