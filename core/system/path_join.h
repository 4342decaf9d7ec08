#pragma once

#include <string>

// Appends the path separator to a folder text so that a name or a pattern can follow. An empty text stays
// empty (the caller's name is then taken as it stands) and a text that already ends in "/" is left alone,
// so the root "/" stays "/".
void AppendBackslash(std::string& text);
