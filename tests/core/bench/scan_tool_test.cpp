#include "bench/scan_report.h"
#include "core/system/path_join.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_tree.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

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

struct LimitedRun {
    int status;
    std::string output, errors;
};

// Runs the tool with no handles but the standard three inherited and with at most limit open files, so
// that the table below sees the same handles at every limit wherever the test runs. LeakSanitizer, in a
// build with it, stays off: at the end of a run it reads /proc with handles of its own, and with none
// left it hangs.
LimitedRun RunToolWithOpenFileLimit(rlim_t limit, const std::vector<std::string>& arguments,
                                    const std::string& errorFile) {
    std::vector<char*> argv{const_cast<char*>(QUENDRIL_SCAN_TOOL)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    const std::string withoutLeakChecks =
        std::string("ASAN_OPTIONS=") + (asanOptions ? asanOptions : "") + ":detect_leaks=0";
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with("ASAN_OPTIONS="))
            environment.push_back(*variable);
    environment.push_back(const_cast<char*>(withoutLeakChecks.c_str()));
    environment.push_back(nullptr);
    LimitedRun run{-1, {}, {}};
    int output[2];
    const int errors = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (errors < 0 || ::pipe2(output, O_CLOEXEC) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limits{limit, limit};
        if (::dup2(output[1], 1) < 0 || ::dup2(errors, 2) < 0 || ::close_range(3, ~0U, 0) != 0 ||
            ::setrlimit(RLIMIT_NOFILE, &limits) != 0)
            ::_exit(125);
        ::execve(argv[0], argv.data(), environment.data());
        ::_exit(126);
    }
    ::close(output[1]);
    ::close(errors);
    char buffer[4096];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, static_cast<std::size_t>(n));
    ::close(output[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child)
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (FILE* file = std::fopen(errorFile.c_str(), "r")) {
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
            run.errors.append(buffer, n);
        std::fclose(file);
    }
    return run;
}

// However few file handles the tool may open, it lists every row of a three-level tree or says that it
// could not and fails: never a report with rows left out.
TEST(ScanTool, ListsEveryRowOrFailsAtAnyOpenFileLimit) {
    TestTree tree;
    // Six folder pairs of four rows each: the folder row, a pair and one file on each side alone.
    for (const char* folder : {"", "a/", "a/x/", "a/y/", "b/", "b/x/"}) {
        tree.file(std::string("src/") + folder + "both.txt", 1700000000);
        tree.file(std::string("dst/") + folder + "both.txt", 1700000100);
        tree.file(std::string("src/") + folder + "source.txt", 1700000000);
        tree.file(std::string("dst/") + folder + "target.txt", 1700000000);
    }
    TemporaryFolder scratch("quendril-limit");
    const std::string errorFile = scratch.Path() + "/errors";
    const struct {
        std::vector<std::string> options;
        long rows;
    } cases[] = {
        {{"--recurse", "--workers", "4"}, 24},
        {{"--recurse", "--workers", "0"}, 24},
        // The top folder's matching pair alone: a settings store that cannot be opened must not make it
        // all of the top folder's files.
        {{"--filter-setting", "1"}, 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {tree.path("src"), tree.path("dst"), "*.*"});
        std::string name;
        for (const std::string& option : c.options)
            name += " " + option;
        const LimitedRun full = RunToolWithOpenFileLimit(1024, arguments, errorFile);
        ASSERT_EQ(full.status, 0) << full.errors;
        ASSERT_EQ(std::count(full.output.begin(), full.output.end(), '\n'), c.rows + 1) << full.output;
        // At 3 the program cannot even be loaded.
        for (rlim_t limit = 3; limit <= 16; ++limit) {
            const LimitedRun run = RunToolWithOpenFileLimit(limit, arguments, errorFile);
            const auto lines = std::count(run.output.begin(), run.output.end(), '\n');
            if (run.status == 0)
                EXPECT_TRUE(run.output == full.output)
                    << "limit " << limit << ", " << name << ": exit 0 with " << lines << " lines";
            else
                EXPECT_NE(run.errors, "")
                    << "limit " << limit << ", " << name << ": exit " << run.status << " with no message";
        }
    }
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
