#include "core/fileops/command_answers.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One question put to the answers: its kind ('r' replace, 'f' new folder, 'p' permanent, 'd' delete, 'e'
// an error of the number given), the answer the user would give if asked, and what the command gets back
// ("asked" when the user was asked).
struct Step {
    char kind;
    int answer; // a ConfirmAnswer, or for 'e' an ErrorAnswer
    int error = 0;
};

std::string Answered(CommandAnswers& answers, const Step& step) {
    bool asked = false;
    const auto confirm = [&] {
        asked = true;
        return ConfirmAnswer(step.answer);
    };
    std::string got;
    switch (step.kind) {
    case 'r':
        got = std::to_string(int(answers.Replace(confirm)));
        break;
    case 'f':
        got = std::to_string(int(answers.NewFolder(confirm)));
        break;
    case 'p':
        got = std::to_string(int(answers.Permanent(confirm)));
        break;
    case 'd':
        got = answers.Delete(confirm) ? "yes" : "no";
        break;
    default:
        got = std::to_string(int(answers.Error(step.error, [&] {
            asked = true;
            return ErrorAnswer(step.answer);
        })));
    }
    return got + (asked ? " asked" : "");
}

constexpr int Yes = int(ConfirmAnswer::Yes), YesToAll = int(ConfirmAnswer::YesToAll),
              No = int(ConfirmAnswer::No), NoToAll = int(ConfirmAnswer::NoToAll),
              Cancel = int(ConfirmAnswer::Cancel);
constexpr int Skip = int(ErrorAnswer::Skip), SkipAll = int(ErrorAnswer::SkipAll),
              Stop = int(ErrorAnswer::Cancel), Retry = int(ErrorAnswer::Retry);

std::string Text(int answer, bool asked) {
    return std::to_string(answer) + (asked ? " asked" : "");
}

} // namespace

TEST(CommandAnswers, AnAnswerForAllHoldsForItsOwnQuestionAndCancelForEvery) {
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> got;
        bool cancelled;
    } cases[] = {
        {"Yes and No hold for one file",
         {{'r', Yes}, {'r', No}, {'r', Yes}},
         {Text(Yes, true), Text(No, true), Text(Yes, true)},
         false},
        {"Yes to All of the replace question holds for it alone",
         {{'r', YesToAll}, {'r', No}, {'f', No}, {'p', No}},
         {Text(YesToAll, true), Text(YesToAll, false), Text(No, true), Text(No, true)},
         false},
        {"No to All keeps every later file",
         {{'r', NoToAll}, {'r', Yes}, {'r', Yes}},
         {Text(NoToAll, true), Text(NoToAll, false), Text(NoToAll, false)},
         false},
        {"Yes to All of the folder and the permanent questions",
         {{'f', YesToAll}, {'f', No}, {'p', YesToAll}, {'p', No}, {'r', No}},
         {Text(YesToAll, true), Text(YesToAll, false), Text(YesToAll, true), Text(YesToAll, false),
          Text(No, true)},
         false},
        {"the delete question: No refuses one request, Yes to All every later one",
         {{'d', No}, {'d', Yes}, {'d', YesToAll}, {'d', No}},
         {"no asked", "yes asked", "yes asked", "yes"},
         false},
        {"Skip All holds for its own error's number",
         {{'e', SkipAll, ENOSPC},
          {'e', Retry, ENOSPC},
          {'e', Skip, EROFS},
          {'e', SkipAll, EROFS},
          {'e', Retry, EROFS}},
         {Text(SkipAll, true), Text(SkipAll, false), Text(Skip, true), Text(SkipAll, true),
          Text(SkipAll, false)},
         false},
        {"Skip All of an error that does not recur holds for nothing",
         {{'e', SkipAll, 0}, {'e', Retry, 0}},
         {Text(SkipAll, true), Text(Retry, true)},
         false},
        {"Cancel of any question: every later one is Cancel, unasked",
         {{'f', Cancel}, {'r', Yes}, {'p', Yes}, {'d', Yes}, {'e', Retry, ENOSPC}},
         {Text(Cancel, true), Text(Cancel, false), Text(Cancel, false), "no", Text(Stop, false)},
         true},
        {"Cancel of an error", {{'e', Stop, 0}, {'r', Yes}}, {Text(Stop, true), Text(Cancel, false)}, true},
        {"Cancel of the delete question", {{'d', Cancel}, {'d', Yes}}, {"no asked", "no"}, true},
    };
    for (const auto& c : cases) {
        CommandAnswers answers;
        std::vector<std::string> got;
        for (const Step& step : c.steps)
            got.push_back(Answered(answers, step));
        EXPECT_EQ(got, c.got) << c.what;
        EXPECT_EQ(answers.Cancelled(), c.cancelled) << c.what;
        int reports = 0;
        EXPECT_EQ(answers.Progress([&] { return ++reports > 0; }), !c.cancelled) << c.what;
        EXPECT_EQ(reports, c.cancelled ? 0 : 1) << c.what << ": a cancelled command reports no progress";
    }
}

TEST(CommandAnswers, AStoppedProgressReportCancelsTheCommand) {
    CommandAnswers answers;
    EXPECT_TRUE(answers.Progress([] { return true; }));
    EXPECT_FALSE(answers.Progress([] { return false; }));
    EXPECT_TRUE(answers.Cancelled());
    bool asked = false;
    EXPECT_EQ(answers.Replace([&] {
        asked = true;
        return ConfirmAnswer::Yes;
    }),
              ConfirmAnswer::Cancel);
    EXPECT_FALSE(asked);
}
