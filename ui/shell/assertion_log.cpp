#include "ui/shell/assertion_log.h"

#include <cstdio>
#include <wx/string.h>

namespace {

void LogAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    std::fprintf(stderr, "quendril: toolkit assertion \"%s\" failed in %s (%s:%d)%s%s\n",
                 condition.utf8_str().data(), function.utf8_str().data(), file.utf8_str().data(), line,
                 message.empty() ? "" : ": ", message.utf8_str().data());
}

} // namespace

wxAssertHandler_t LogToolkitAssertions() {
    return wxSetAssertHandler(LogAssertion);
}
