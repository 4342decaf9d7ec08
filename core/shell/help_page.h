#pragma once

// Opens the program's help page in the default browser. False when it cannot be found or opened.
bool OpenHelpPage();

// Where the help page is: quendril/help.html in the program's data folder (core/shell/program_data.h).
const char* HelpPagePath();

struct HelpText;

// Reads the help page (HelpPagePath) as text. False when it cannot be read.
bool ReadHelpPage(HelpText& page);
