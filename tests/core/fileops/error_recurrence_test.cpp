#include "core/fileops/file_operation_context.h"
#include "core/fileops/system_error.h"
#include "tests/support/file_operation_fixture.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>

// Whether an error recurs (and Skip All is offered and remembered) goes by its number alone; the text is
// only what the user is shown, whatever the language or wherever it came from.

namespace {

constexpr std::time_t kOld = 1'600'000'000;
constexpr std::time_t kNew = 1'700'000'000;

// The C library's messages in another language for the life of the object.
class ScopedMessagesLocale {
public:
    explicit ScopedMessagesLocale(const char* name) : m_previous(std::setlocale(LC_MESSAGES, nullptr)) {
        m_bSet = std::setlocale(LC_MESSAGES, name) != nullptr;
    }
    ~ScopedMessagesLocale() { std::setlocale(LC_MESSAGES, m_previous.c_str()); }
    ScopedMessagesLocale(const ScopedMessagesLocale&) = delete;
    ScopedMessagesLocale& operator=(const ScopedMessagesLocale&) = delete;
    bool Set() const { return m_bSet; }

private:
    std::string m_previous;
    bool m_bSet = false;
};

TEST(ErrorRecurrence, IsToldByTheNumberAndTheTextIsShownAsItCame) {
    struct Case {
        SystemError error;
        bool recurs;
    };
    const std::string fullText = std::strerror(ENOSPC);
    const Case cases[] = {
        {{ENOSPC, "Auf dem Gerät ist kein Speicherplatz mehr verfügbar"}, true},
        {{EDQUOT, "a message of another library"}, true},
        {{EROFS, std::strerror(EROFS)}, true},
        {{EACCES, fullText}, false}, // another error under the same text
        {{0, fullText}, false},      // a reason of our own
        {{EFBIG, std::strerror(EFBIG)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.text);
        FileOperationRequest request;
        ScriptedPrompts prompts;
        prompts.errorAnswers = {ErrorAnswer::Skip};
        FileOperationContext context(request, prompts);
        EXPECT_EQ(context.ReportError("/t/a", c.error), ErrorAnswer::Skip);
        EXPECT_EQ(prompts.questions, std::vector<std::string>{"error /t/a: " + c.error.text +
                                                              (c.recurs ? ", or skip all" : "")});
    }
}

TEST(ErrorRecurrence, SkipAllHoldsForTheSameNumberWhateverItsText) {
    FileOperationRequest request;
    ScriptedPrompts prompts;
    prompts.errorAnswers = {ErrorAnswer::SkipAll, ErrorAnswer::Skip, ErrorAnswer::Skip};
    FileOperationContext context(request, prompts);
    EXPECT_EQ(context.ReportError("/t/a", {ENOSPC, "full"}), ErrorAnswer::Skip);
    EXPECT_EQ(context.ReportError("/t/b", {ENOSPC, "voll"}), ErrorAnswer::Skip);
    EXPECT_EQ(context.ReportError("/t/c", {EACCES, "full"}), ErrorAnswer::Skip);
    EXPECT_EQ(context.ReportError("/t/d", {EROFS, "read-only"}), ErrorAnswer::Skip);
    EXPECT_EQ(prompts.questions,
              (std::vector<std::string>{"error /t/a: full, or skip all", "error /t/c: full",
                                        "error /t/d: read-only, or skip all"}));
    EXPECT_TRUE(context.Result().aborted);
}

// A full disk in the user's language: the question carries the system's own text in that language, and
// Skip All is still offered and holds for the next file.
TEST(ErrorRecurrence, AFullDiskInAnotherLanguageIsShownInItAndStillRecurs) {
    ScopedMessagesLocale german("de_DE.UTF-8");
    const std::string fullText = std::strerror(ENOSPC);
    if (!german.Set() || fullText == "No space left on device")
        GTEST_SKIP() << "no German messages of the C library here";
    TestTree tree;
    tree.folder("t");
    ScopedTmpfs disk(tree.path("t"), "size=1m");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    std::vector<FileOperationItem> items;
    for (const char* name : {"big1", "big2"}) {
        tree.file(std::string("s/") + name, kNew, 0, std::string(3u << 20, 'x'));
        items.push_back({tree.path(std::string("s/") + name), tree.path(std::string("t/") + name)});
    }
    tree.file("t/big2", kOld, 0, "old");
    ScriptedPrompts prompts;
    prompts.errorAnswers = {ErrorAnswer::SkipAll};

    EXPECT_TRUE(
        RunFileOperation(CopyRequest(items, FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR), prompts).aborted);
    EXPECT_EQ(prompts.questions,
              std::vector<std::string>{"error " + tree.path("t/big1") + ": " + fullText + ", or skip all"});
    EXPECT_EQ(ReadFile(tree.path("t/big2")), "old");
    EXPECT_EQ(Names(tree.path("t")), std::vector<std::string>{"big2"});
}

} // namespace
