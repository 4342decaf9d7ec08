#pragma once

#include <string>

// Opens a file with the desktop's default application for its type, through GIO with the file's URI: no
// shell and no command line are involved, so any name is safe. False when nothing could open it.
bool OpenWithDefaultApplication(const std::string& path);
