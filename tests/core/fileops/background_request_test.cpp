#include "core/fileops/background_request.h"
#include "core/fileops/copy_request.h"
#include "core/fileops/file_command_session.h"
#include "tests/support/file_operation_fixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr std::time_t kOld = 1'600'000'000;
constexpr std::time_t kNew = 1'700'000'000;

// Prompts that note the thread each call came on.
class ThreadNotingPrompts : public ScriptedPrompts {
public:
    bool Progress(const FileOperationProgress& report) override {
        Note();
        return ScriptedPrompts::Progress(report);
    }
    ConfirmAnswer ConfirmReplace(const std::string& destination, const FileStamp& existing,
                                 const FileStamp& incoming) override {
        Note();
        return ScriptedPrompts::ConfirmReplace(destination, existing, incoming);
    }
    void ReportLostAttributes(const std::vector<std::string>& destinations, LostOn where) override {
        Note();
        ScriptedPrompts::ReportLostAttributes(destinations, where);
    }
    bool onOtherThread = false;

private:
    void Note() { onOtherThread |= std::this_thread::get_id() != m_owner; }
    std::thread::id m_owner = std::this_thread::get_id();
};

// Serves the request on this thread until it ends.
FileOperationResult ServeToTheEnd(BackgroundRequest& request, FileOperationPrompts& prompts) {
    while (!request.Serve(prompts))
        request.Wait(std::chrono::milliseconds(5));
    return request.Result();
}

// Three files of which the middle one replaces an older file.
struct ThreeFiles {
    TestTree tree;
    FileOperationRequest request;
    ThreeFiles() {
        tree.file("s/a", kNew, 0, "new a");
        tree.file("s/b", kNew, 0, "new b");
        tree.file("s/c", kNew, 0, "new c");
        tree.file("t/b", kOld, 0, "old b");
        request = CopyRequest({{tree.path("s/a"), tree.path("t/a")},
                               {tree.path("s/b"), tree.path("t/b")},
                               {tree.path("s/c"), tree.path("t/c")}},
                              FOF_NOCONFIRMMKDIR);
    }
};

TEST(BackgroundRequest, AsksEveryQuestionOnTheOwnerThreadAndCarriesTheAnswerBack) {
    // Yes replaces the file; No keeps it and marks the request aborted.
    for (ConfirmAnswer answer : {ConfirmAnswer::Yes, ConfirmAnswer::No}) {
        ThreeFiles files;
        ThreadNotingPrompts prompts;
        prompts.confirmAnswers = {answer};
        BackgroundRequest request(files.request, nullptr);
        const FileOperationResult result = ServeToTheEnd(request, prompts);

        EXPECT_FALSE(prompts.onOtherThread);
        EXPECT_EQ(prompts.questions, std::vector<std::string>{"replace " + files.tree.path("t/b")});
        EXPECT_EQ(result.aborted, answer == ConfirmAnswer::No);
        EXPECT_EQ(ReadFile(files.tree.path("t/b")), answer == ConfirmAnswer::Yes ? "new b" : "old b");
        EXPECT_EQ(ReadFile(files.tree.path("t/c")), "new c");
        ASSERT_FALSE(prompts.progress.empty());
        EXPECT_EQ(prompts.progress.back().filesTotal, 3u);
    }
}

TEST(BackgroundRequest, CancelWhileAQuestionWaitsAnswersItCancelWithoutAsking) {
    ThreeFiles files;
    ThreadNotingPrompts prompts;
    prompts.confirmAnswers = {ConfirmAnswer::Yes};
    std::atomic<bool> woken = false;
    BackgroundRequest request(files.request, [&] { woken = true; });
    // The request waits on its question until it is served.
    while (!woken)
        request.Wait(std::chrono::milliseconds(5));
    request.Cancel();
    const FileOperationResult result = ServeToTheEnd(request, prompts);

    EXPECT_TRUE(result.aborted);
    EXPECT_TRUE(request.Cancelled());
    EXPECT_TRUE(prompts.questions.empty()) << prompts.questions.front();
    EXPECT_EQ(ReadFile(files.tree.path("t/b")), "old b");
    EXPECT_EQ(Names(files.tree.path("t")), (std::vector<std::string>{"a", "b"}));
}

TEST(BackgroundRequest, FalseFromProgressStopsTheRequestAndLeavesNoTemporary) {
    TestTree tree;
    std::vector<FileOperationItem> items;
    for (int i = 0; i < 300; ++i) {
        tree.file("s/f" + std::to_string(i), kOld, 0, std::string(4096, 'x'));
        items.push_back({tree.path("s/f" + std::to_string(i)), tree.path("t/f" + std::to_string(i))});
    }
    tree.folder("t");
    ScriptedPrompts prompts;
    prompts.onProgress = [](const FileOperationProgress&) { return false; };
    // Each file takes a millisecond to put in place, so the request is still at work when its first
    // report is served, however fast the disk.
    SetReplaceStepHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    const FileOperationRequest copy = CopyRequest(items, FOF_NOCONFIRMMKDIR);
    BackgroundRequest request(copy, nullptr);
    const FileOperationResult result = ServeToTheEnd(request, prompts);
    SetReplaceStepHook(nullptr);

    EXPECT_TRUE(result.aborted);
    for (const std::string& name : Names(tree.path("t"))) {
        EXPECT_EQ(name.front(), 'f') << "a temporary is left: " << name;
        EXPECT_EQ(ReadFile(tree.path("t/" + name)), std::string(4096, 'x'));
    }
}

TEST(BackgroundRequest, GoingAwayUnservedCancelsTheRequestAndAnswersItsQuestionCancel) {
    ThreeFiles files;
    {
        std::atomic<bool> woken = false;
        BackgroundRequest request(files.request, [&] { woken = true; });
        while (!woken)
            request.Wait(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ReadFile(files.tree.path("t/b")), "old b");
    EXPECT_EQ(Names(files.tree.path("t")), (std::vector<std::string>{"a", "b"}));
}

TEST(BackgroundRequest, RequestsOfOneSessionRunOnOneThreadAndYesToAllHoldsForTheLaterOnes) {
    static std::mutex threadsMutex;
    static std::set<std::thread::id> threads;
    threads.clear();
    SetReplaceStepHook([] {
        std::lock_guard lock(threadsMutex);
        threads.insert(std::this_thread::get_id());
    });
    ThreeFiles first;
    ThreeFiles second;
    ThreadNotingPrompts prompts;
    prompts.confirmAnswers = {ConfirmAnswer::YesToAll};
    std::vector<FileOperationResult> results;
    {
        FileCommandSession session;
        for (ThreeFiles* files : {&first, &second}) {
            BackgroundRequest request(files->request, nullptr, &session);
            results.push_back(ServeToTheEnd(request, prompts));
        }
    }
    SetReplaceStepHook(nullptr);

    EXPECT_EQ(prompts.questions, std::vector<std::string>{"replace " + first.tree.path("t/b")});
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_FALSE(results[i].aborted) << i;
        EXPECT_EQ(results[i].done, 3u) << i;
    }
    EXPECT_EQ(ReadFile(second.tree.path("t/b")), "new b");
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

} // namespace
