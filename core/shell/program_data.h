#pragma once

#include <string>

// Where the program's data (help page, translations) is, found from where the executable itself lies, so
// that an installed copy, a copy installed under any prefix and a build folder each use their own:
// the "share" folder beside the executable's "bin" (/usr/share for /usr/bin/quendril) when it holds the
// program's folder, else the "share" folder beside the executable, as a build folder keeps it.
const std::string& ProgramDataFolder();

// Points the program at a data folder of the caller's choosing: for tests, whose binaries lie elsewhere.
// Called before the first ProgramDataFolder().
void SetProgramDataFolder(std::string folder);

// The rule above for a given executable path; exposed for tests.
std::string DataFolderBeside(const std::string& executablePath);

// The folder of the message catalogues: <data folder>/locale.
std::string ProgramLocaleFolder();

