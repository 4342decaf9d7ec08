#include "bench/scan_report.h"
#include "core/system/path_join.h"
#include "tests/support/test_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int status;
    std::string output;
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ToolRun RunTool(const std::string& arguments) {
    std::string command = std::string(QUENDRIL_SCAN_TOOL) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ScanTool, EscapesEveryNameOntoOneLine) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    const Case cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"back\\slash", "back\\\\slash"},
        {"tab\tnew\nline\rcr", "tab\\tnew\\nline\\rcr"},
        {std::string("nul\0bell\x07", 9), "nul\\x00bell\\x07"},
        {"r\xc3\xa9sum\xc3\xa9", "r\xc3\xa9sum\xc3\xa9"},
        {"bad\xff\xc3", "bad\\xff\\xc3"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"}, // an encoded surrogate
        {"\xc0\xaf", "\\xc0\\xaf"},          // an overlong slash
    };
    for (const Case& c : cases) {
        std::string out;
        AppendEscapedField(out, c.text);
        EXPECT_EQ(out, c.escaped);
    }
}

TEST(ScanTool, PrintsRowsAndCounters) {
    TestTree source, target;
    source.file("a.txt", 1700000000);
    target.file("A.TXT", 1700000100);
    source.file("sub/b\tc.txt", 1700000000);
    ToolRun run = RunTool("--recurse " + Quote(source.root()) + " " + Quote(target.root()) + " '*.txt'");
    ASSERT_EQ(run.status, 0);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = run.output.find('\n', start)) != std::string::npos;
         start = end + 1)
        lines.push_back(run.output.substr(start, end - start));
    ASSERT_EQ(lines.size(), 5u) << run.output;
    EXPECT_TRUE(lines[0].starts_with("folder\t1\t" + source.root() + "\t\t" + target.root() + "\t\t\t\t\t0"));
    EXPECT_TRUE(
        lines[1].starts_with("pair\t99\t" + source.root() + "\ta.txt\t" + target.root() + "\tA.TXT\t"));
    EXPECT_TRUE(lines[1].ends_with("\t<\t2"));
    EXPECT_TRUE(lines[3].starts_with("source-only\t1\t" + source.root() + "/sub\tb\\tc.txt\t"));
    EXPECT_EQ(lines[4], "counters\t2\t1\t1\t1");
}

TEST(ScanTool, UsageErrorsExitWithTwo) {
    for (const char* arguments : {"", "a b", "--bogus a b c", "--filter-setting x a b c", "a b c d"})
        EXPECT_EQ(RunTool(arguments).status, 2) << arguments;
    EXPECT_EQ(RunTool("--filter-setting 2 /nonexistent-a /nonexistent-b '*.*'").output,
              "counters\t0\t0\t0\t0\n");
}

TEST(AppendBackslash, AddsOneSeparatorWhereNeeded) {
    struct Case {
        std::string text, joined;
    };
    for (const Case& c : {Case{"", ""}, Case{"/", "/"}, Case{"/data", "/data/"}, Case{"/data/", "/data/"},
                          Case{"rel", "rel/"}}) {
        std::string text = c.text;
        AppendBackslash(text);
        EXPECT_EQ(text, c.joined) << c.text;
    }
}

} // namespace
