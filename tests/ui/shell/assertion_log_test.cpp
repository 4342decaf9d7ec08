#include "tests/support/temporary_folder.h"
#include "ui/shell/assertion_log.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

// A failed toolkit assertion is one line on standard error, and the program goes on.
TEST(AssertionLog, AFailedAssertionIsLoggedNotAsked) {
    TemporaryFolder folder("quendril-assert");
    const std::string log = folder.Path() + "/stderr";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    const wxAssertHandler_t testHandler = LogToolkitAssertions();
    wxFAIL_MSG("capture stack empty?");
    wxSetAssertHandler(testHandler);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);

    std::ostringstream text;
    text << std::ifstream(log).rdbuf();
    EXPECT_NE(text.str().find("quendril: toolkit assertion"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("capture stack empty?"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("assertion_log_test.cpp"), std::string::npos) << text.str();
}
