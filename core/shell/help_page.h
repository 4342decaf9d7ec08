#pragma once

// Opens the program's help page in the default browser. False when it cannot be found or opened.
bool OpenHelpPage();

// Where the help page is: installed beside the program's data, or in the source tree of a build.
const char* HelpPagePath();
