#pragma once

class wxString;

// Takes the user's language from the environment, as every program of the desktop does: the C library's
// locale (LC_ALL, LC_MESSAGES, LANG, and LANGUAGE for the order of languages), so that GTK's own texts follow
// it, and the message catalogues of wxWidgets and of the program, the program's from its own data folder.
// Under the C locale, as the C library does, LANGUAGE is not looked at and every text stays as written.
// Once per process; later calls do nothing.
void UseUserLanguage();

// A text marked where it was written (wxTRANSLATE, or Translatable in the core) in the user's language.
wxString TranslatedText(const char* text);
