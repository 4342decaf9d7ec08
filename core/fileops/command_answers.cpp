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
