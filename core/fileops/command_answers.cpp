#include "core/fileops/command_answers.h"

#include <algorithm>

ConfirmAnswer CommandAnswers::Confirm(Held& held, const AskConfirm& ask) {
    if (m_cancelled)
        return ConfirmAnswer::Cancel;
    if (held.yesToAll)
        return ConfirmAnswer::YesToAll;
    if (held.noToAll)
        return ConfirmAnswer::NoToAll;
    const ConfirmAnswer answer = ask();
    held.yesToAll = answer == ConfirmAnswer::YesToAll;
    held.noToAll = answer == ConfirmAnswer::NoToAll;
    if (answer == ConfirmAnswer::Cancel)
        m_cancelled = true;
    return answer;
}

ConfirmAnswer CommandAnswers::Replace(const AskConfirm& ask) {
    return Confirm(m_replace, ask);
}

ConfirmAnswer CommandAnswers::NewFolder(const AskConfirm& ask) {
    return Confirm(m_newFolder, ask);
}

ConfirmAnswer CommandAnswers::Permanent(const AskConfirm& ask) {
    return Confirm(m_permanent, ask);
}

ConfirmAnswer CommandAnswers::WithoutFlush(const AskConfirm& ask) {
    return Confirm(m_withoutFlush, ask);
}

bool CommandAnswers::Delete(const AskConfirm& ask) {
    const ConfirmAnswer answer = Confirm(m_delete, ask);
    return answer == ConfirmAnswer::Yes || answer == ConfirmAnswer::YesToAll;
}

ErrorAnswer CommandAnswers::Error(int recurring, const std::function<ErrorAnswer()>& ask) {
    if (m_cancelled)
        return ErrorAnswer::Cancel;
    if (recurring && std::ranges::find(m_skippedErrors, recurring) != m_skippedErrors.end())
        return ErrorAnswer::SkipAll;
    const ErrorAnswer answer = ask();
    if (answer == ErrorAnswer::SkipAll && recurring)
        m_skippedErrors.push_back(recurring);
    if (answer == ErrorAnswer::Cancel)
        m_cancelled = true;
    return answer;
}

bool CommandAnswers::Progress(const std::function<bool()>& report) {
    if (!m_cancelled && !report())
        m_cancelled = true;
    return !m_cancelled;
}

bool AnsweredPrompts::Progress(const FileOperationProgress& progress) {
    return m_answers.Progress([&] { return m_asked.Progress(progress); });
}

ConfirmAnswer AnsweredPrompts::ConfirmReplace(const std::string& destination, const FileStamp& existing,
                                              const FileStamp& incoming) {
    return m_answers.Replace([&] { return m_asked.ConfirmReplace(destination, existing, incoming); });
}

ConfirmAnswer AnsweredPrompts::ConfirmNewFolder(const std::string& folder) {
    return m_answers.NewFolder([&] { return m_asked.ConfirmNewFolder(folder); });
}

bool AnsweredPrompts::ConfirmDelete(std::size_t count, bool permanently) {
    // A face that answers yes or no has no Yes to All; its no is a No for this request.
    return m_answers.Delete(
        [&] { return m_asked.ConfirmDelete(count, permanently) ? ConfirmAnswer::Yes : ConfirmAnswer::No; });
}

ConfirmAnswer AnsweredPrompts::ConfirmPermanent(const std::string& path, bool replacing) {
    return m_answers.Permanent([&] { return m_asked.ConfirmPermanent(path, replacing); });
}

ConfirmAnswer AnsweredPrompts::ConfirmWithoutFlush(const std::string& folder) {
    return m_answers.WithoutFlush([&] { return m_asked.ConfirmWithoutFlush(folder); });
}

void AnsweredPrompts::ReportNewerDestination(const std::string& destination, const FileStamp& existing,
                                             const FileStamp& incoming) {
    m_asked.ReportNewerDestination(destination, existing, incoming);
}

ErrorAnswer AnsweredPrompts::ReportError(const std::string& path, const std::string& reason, int recurring) {
    return m_answers.Error(recurring, [&] { return m_asked.ReportError(path, reason, recurring); });
}

void AnsweredPrompts::ReportLostAttributes(const std::vector<std::string>& destinations, LostOn where) {
    m_asked.ReportLostAttributes(destinations, where);
}
