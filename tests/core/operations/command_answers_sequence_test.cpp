// Synchronize Folders and Delete Tagged Files over real trees with the real engine, their questions
// answered from a script through the command's answers, as the main window's runner has them answered
// through its dialogs: an answer for all, and a Cancel, hold for the whole command.

#include "core/fileops/command_answers.h"
#include "core/fileops/file_operation_service.h"
#include "tests/core/operations/command_test_host.h"
#include "tests/support/file_operation_fixture.h"
#include "tests/support/fresh_settings_store.h"

#include <deque>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 3600;
constexpr int kFolders = 4;

// The engine, with one CommandAnswers for each command over the scripted prompts; each request is logged
// as its operation and its first file below the tree.
class EngineRunner : public FileOperationRunner {
public:
    EngineRunner(ScriptedPrompts& prompts, Log& log, std::string root)
        : m_prompts(prompts), m_log(log), m_root(std::move(root)) {}

    void BeginCommand(int, const FileOperationTotals& totals) override {
        m_answers.emplace();
        m_log.push_back("begin " + std::to_string(totals.files) + " files");
    }
    FileOperationResult Run(const FileOperationRequest& request) override {
        m_log.push_back(std::string(request.operation == FO_COPY ? "copy " : "delete ") +
                        request.items.front().source.substr(m_root.size() + 1));
        AnsweredPrompts prompts(*m_answers, m_prompts);
        return RunFileOperation(request, prompts);
    }
    bool CommandCancelled() const override { return m_answers && m_answers->Cancelled(); }
    void EndCommand() override {
        m_answers.reset();
        m_log.push_back("end");
    }

private:
    ScriptedPrompts& m_prompts;
    Log& m_log;
    std::string m_root;
    std::optional<CommandAnswers> m_answers;
};

// The rows of a comparison of the tree's src and dst: each listed file in its folder, tagged.
class TreeRows {
public:
    explicit TreeRows(const TestTree& tree) : m_tree(tree) {}
    void Add(const std::string& folder, const char* name, std::int32_t direction, bool bothSides = true) {
        m_texts.push_back(m_tree.path("src" + folder));
        m_texts.push_back(m_tree.path("dst" + folder));
        const bool inSource = bothSides || direction == DIR_TO_TARGET;
        const bool inTarget = bothSides || direction == DIR_TO_SOURCE;
        m_wanted.push_back({nullptr, inSource ? name : "", nullptr, inTarget ? name : "", direction});
    }
    void FillInto(FileRowStore& rows) {
        for (std::size_t i = 0; i < m_wanted.size(); ++i) {
            m_wanted[i].sourceFolder = m_texts[2 * i].c_str();
            m_wanted[i].targetFolder = m_texts[2 * i + 1].c_str();
        }
        Fill(rows, m_wanted);
    }

private:
    const TestTree& m_tree;
    std::deque<std::string> m_texts;
    std::vector<TestRow> m_wanted;
};

// kFolders folders with two files each whose source copy is newer, and in the last one a file whose
// target copy is newer: one replace question per request on a request's terms.
void MakeReplacingTree(TestTree& tree, TreeRows& rows) {
    for (int folder = 0; folder < kFolders; ++folder)
        for (const char* name : {"a", "b"}) {
            const std::string path = "/d" + std::to_string(folder);
            tree.file("src" + path + "/" + name, kNew, 0, "new");
            tree.file("dst" + path + "/" + name, kOld, 0, "old");
            rows.Add(path, name, DIR_TO_TARGET);
        }
    tree.file("src/d3/back", kOld, 0, "old");
    tree.file("dst/d3/back", kNew, 0, "new");
    rows.Add("/d3", "back", DIR_TO_SOURCE);
}

int FilesWith(const TestTree& tree, const std::string& side, const std::string& text) {
    int count = 0;
    for (int folder = 0; folder < kFolders; ++folder)
        for (const char* name : {"a", "b"})
            count += ReadFile(tree.path(side + "/d" + std::to_string(folder) + "/" + name)) == text;
    return count;
}

Log CopyRequests(int folders, bool back) {
    Log log;
    for (int folder = 0; folder < folders; ++folder)
        log.push_back("copy src/d" + std::to_string(folder) + "/a");
    if (back)
        log.push_back("copy dst/d3/back");
    return log;
}

} // namespace

TEST(CommandAnswersSequence, AnAnswerForAllOrACancelHoldsForTheWholeSynchronize) {
    FreshSettingsStore fresh;
    const struct {
        const char* what;
        ConfirmAnswer answer;
        Log requests;
        int newInTarget;
        const char* back; // the source's copy of the file that is newer in the target
        Log end;
    } cases[] = {
        {"Yes to All", ConfirmAnswer::YesToAll, CopyRequests(kFolders, true), 2 * kFolders, "new", {}},
        {"No to All",
         ConfirmAnswer::NoToAll,
         CopyRequests(kFolders, true),
         0,
         "old",
         {"not done: 0 done, 9 skipped, 0 kept, 0 failed aborted"}},
        {"Cancel: no further request",
         ConfirmAnswer::Cancel,
         CopyRequests(1, false),
         0,
         "old",
         {"not done: 0 done, 9 skipped, 0 kept, 0 failed aborted"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSynchronizeChoices({0, 0, 0, 0});
        TestTree tree;
        TreeRows listed(tree);
        MakeReplacingTree(tree, listed);
        Log log;
        ViewRunState state;
        state.m_flags = {1, 0, 1, 0, 1, 1};
        FileRowStore rows;
        listed.FillInto(rows);
        RecordingCommandHost host(state, rows, log);
        host.synchronizeAnswer = SynchronizeChoices{1, 1, 1, 0};
        ScriptedPrompts prompts;
        prompts.confirmAnswers = {c.answer};
        EngineRunner runner(prompts, log, tree.root());
        RunSynchronize(state, rows, runner, host);

        EXPECT_EQ(prompts.questions, (std::vector<std::string>{"replace " + tree.path("dst/d0/a")}));
        EXPECT_EQ(FilesWith(tree, "dst", "new"), c.newInTarget);
        EXPECT_EQ(ReadFile(tree.path("src/d3/back")), c.back);
        const Log expected = Joined({{"synchronize 8>1< stored 0000", "begin 9 files"},
                                     c.requests,
                                     {"end"},
                                     c.end,
                                     {"take /s|/t|*.*"}});
        EXPECT_EQ(Log(log.begin(), log.begin() + expected.size()), expected);
        TakeTrashedFrom(tree.root());
    }
}

TEST(CommandAnswersSequence, AFullDiskIsAskedAboutOncePerCommand) {
    FreshSettingsStore fresh;
    constexpr int kFileBytes = 64 * 1024;
    const std::string content(kFileBytes, 'x');
    TestTree tree;
    TreeRows listed(tree);
    for (int folder = 0; folder < kFolders; ++folder)
        for (const char* name : {"a", "b"}) {
            const std::string path = "/d" + std::to_string(folder);
            tree.file("src" + path + "/" + name, kNew, 0, content);
            listed.Add(path, name, DIR_TO_TARGET, false);
        }
    tree.folder("dst");
    ScopedTmpfs disk(tree.path("dst"), ("size=" + std::to_string(3 * kFileBytes)).c_str());
    if (!disk.Mounted())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    Log log;
    ViewRunState state;
    state.m_flags = {1, 0, 1, 0, 1, 1};
    FileRowStore rows;
    listed.FillInto(rows);
    RecordingCommandHost host(state, rows, log);
    host.synchronizeAnswer = SynchronizeChoices{0, 1, 0, 0};
    ScriptedPrompts prompts;
    prompts.errorAnswers = {ErrorAnswer::SkipAll};
    EngineRunner runner(prompts, log, tree.root());
    RunSynchronize(state, rows, runner, host);

    ASSERT_EQ(prompts.questions.size(), 1u) << prompts.questions.back();
    EXPECT_NE(prompts.questions[0].find("No space left on device, or skip all"), std::string::npos)
        << prompts.questions[0];
    int copied = 0;
    for (int folder = 0; folder < kFolders; ++folder)
        for (const char* name : {"a", "b"})
            copied += ReadFile(tree.path("dst/d" + std::to_string(folder) + "/" + name)) == content;
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, 2 * kFolders);
    const Log expected =
        Joined({{"synchronize 8>0< stored 0000", "begin 8 files"},
                CopyRequests(kFolders, false),
                {"end", "not done: " + std::to_string(copied) + " done, 0 skipped, 0 kept, " +
                            std::to_string(2 * kFolders - copied) + " failed aborted"}});
    EXPECT_EQ(Log(log.begin(), log.begin() + expected.size()), expected) << "a request per folder, as before";
}
