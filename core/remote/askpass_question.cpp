#include "core/remote/askpass_question.h"

namespace {

constexpr const char* kYesNo = "(yes/no";

} // namespace

AskpassQuestionKind ClassifyPrompt(const std::string& prompt) {
    return prompt.find(kYesNo) != std::string::npos ? AskpassQuestionKind::HostKey
                                                    : AskpassQuestionKind::Secret;
}

std::string HostKeyQuestionText(const std::string& prompt) {
    std::string text = prompt;
    if (const std::size_t question = text.rfind(kYesNo); question != std::string::npos) {
        const std::size_t lineStart = text.rfind('\n', question);
        text.erase(lineStart == std::string::npos ? 0 : lineStart);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}
