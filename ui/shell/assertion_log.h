#pragma once

#include <wx/debug.h>

// Makes a failed toolkit assertion a line on standard error instead of a dialog that asks whether to stop
// the program. Gives back the handler it replaced.
wxAssertHandler_t LogToolkitAssertions();
