#pragma once

#include "core/fileops/file_operation.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The answers that hold for the rest of one command (all its requests, both its directions or sides): Yes
// to All of each question, No to All of the replace question, Skip All of each recurring error (told by
// its number), and Cancel of any question. After a Cancel the command stops as the progress window's
// Cancel stops it: every question is answered Cancel and every progress report stops the request. A face
// asks its questions through it, so that nobody is asked what the command already knows. It holds no
// window and no lock: one thread at a time uses it.
class CommandAnswers {
public:
    using AskConfirm = std::function<ConfirmAnswer()>;

    // Each returns the answer held, or asks and holds what answers for all.
    ConfirmAnswer Replace(const AskConfirm& ask);
    ConfirmAnswer NewFolder(const AskConfirm& ask);
    ConfirmAnswer Permanent(const AskConfirm& ask);
    ConfirmAnswer WithoutFlush(const AskConfirm& ask);
    // The delete question of a request: Yes to All holds, No refuses this request's files, Cancel stops the
    // command.
    bool Delete(const AskConfirm& ask);
    // recurring: the error's number when it recurs (a full disk, a quota, a read-only file system), else 0.
    ErrorAnswer Error(int recurring, const std::function<ErrorAnswer()>& ask);
    // The progress report, unless the command was cancelled.
    bool Progress(const std::function<bool()>& report);

    // The user cancelled the command (a question's Cancel, or the progress window's).
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

private:
    struct Held {
        bool yesToAll = false;
        bool noToAll = false;
    };
    ConfirmAnswer Confirm(Held& held, const AskConfirm& ask);

    Held m_replace;
    Held m_newFolder;
    Held m_permanent;
    Held m_withoutFlush;
    Held m_delete;
    std::vector<int> m_skippedErrors;
    bool m_cancelled = false;
};

// A face's questions asked through a command's answers: what the tools and tests put between the engine
// and prompts of their own (the window's face holds its CommandAnswers itself).
class AnsweredPrompts : public FileOperationPrompts {
public:
    AnsweredPrompts(CommandAnswers& answers, FileOperationPrompts& asked)
        : m_answers(answers), m_asked(asked) {}

    bool Progress(const FileOperationProgress& progress) override;
    ConfirmAnswer ConfirmReplace(const std::string& destination, const FileStamp& existing,
                                 const FileStamp& incoming) override;
    ConfirmAnswer ConfirmNewFolder(const std::string& folder) override;
    bool ConfirmDelete(std::size_t count, bool permanently) override;
    ConfirmAnswer ConfirmPermanent(const std::string& path, bool replacing) override;
    ConfirmAnswer ConfirmWithoutFlush(const std::string& folder) override;
    void ReportNewerDestination(const std::string& destination, const FileStamp& existing,
                                const FileStamp& incoming) override;
    ErrorAnswer ReportError(const std::string& path, const std::string& reason, int recurring) override;
    void ReportLostAttributes(const std::vector<std::string>& destinations, LostOn where) override;

private:
    CommandAnswers& m_answers;
    FileOperationPrompts& m_asked;
};
