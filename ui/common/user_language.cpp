#include "ui/common/user_language.h"

#include "core/shell/program_data.h"
#include "core/system/translation.h"

#include <wx/translation.h>
#include <wx/uilocale.h>

#include <clocale>
#include <cstring>

namespace {

std::string Translated(const char* text) {
    return TranslatedText(text).utf8_string();
}

std::string TranslatedPlural(const char* singular, const char* plural, unsigned long n) {
    return wxGetTranslation(wxString::FromUTF8(singular), wxString::FromUTF8(plural), n).utf8_string();
}

bool MessagesInTheCLocale() {
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    return !messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0;
}

} // namespace

void UseUserLanguage() {
    if (wxTranslations::Get())
        return;
    wxUILocale::UseDefault();
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    if (MessagesInTheCLocale())
        translations->SetLanguage(wxLANGUAGE_ENGLISH_US);
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(ProgramLocaleFolder()));
    translations->AddStdCatalog();
    translations->AddCatalog("quendril", wxLANGUAGE_ENGLISH_US);
    SetTranslationHooks({Translated, TranslatedPlural});
}

wxString TranslatedText(const char* text) {
    return wxGetTranslation(wxString::FromUTF8(text));
}
