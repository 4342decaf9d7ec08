#pragma once

#include "core/fileops/file_operation.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Answers a file operation's questions from queued answers and records every question as one line, e.g.
// "replace /t/a.txt", "replace /t/b.txt read-only", "folder /t/new", "delete 2 trash",
// "permanent /t/a.txt replacing", "no flush /t", "newer /t/a.txt", "error /s/a.txt: No such file or
// directory", "error /t/a.txt: No space left on device, or skip all", "lost attributes /t/a.txt, /t/b.txt". A
// question with no answer queued is answered Cancel.
class ScriptedPrompts : public FileOperationPrompts {
public:
    std::deque<ConfirmAnswer> confirmAnswers;
    std::deque<ErrorAnswer> errorAnswers;
    bool deleteAnswer = true;
    // Called on every progress report; its answer is Progress's.
    std::function<bool(const FileOperationProgress&)> onProgress;
    // Called when an error is reported, before its answer is taken.
    std::function<void()> onError;

    std::vector<std::string> questions;
    std::vector<FileOperationProgress> progress;

    bool Progress(const FileOperationProgress& report) override {
        progress.push_back(report);
        return onProgress ? onProgress(report) : true;
    }
    ConfirmAnswer ConfirmReplace(const std::string& destination, const FileStamp& existing,
                                 const FileStamp&) override {
        return Confirm("replace " + destination + (existing.readOnly ? " read-only" : ""));
    }
    ConfirmAnswer ConfirmNewFolder(const std::string& folder) override { return Confirm("folder " + folder); }
    bool ConfirmDelete(std::size_t count, bool permanently) override {
        questions.push_back("delete " + std::to_string(count) + (permanently ? " permanently" : " trash"));
        return deleteAnswer;
    }
    ConfirmAnswer ConfirmPermanent(const std::string& path, bool replacing) override {
        return Confirm("permanent " + path + (replacing ? " replacing" : ""));
    }
    ConfirmAnswer ConfirmWithoutFlush(const std::string& folder) override {
        return Confirm("no flush " + folder);
    }
    void ReportNewerDestination(const std::string& destination, const FileStamp&, const FileStamp&) override {
        questions.push_back("newer " + destination);
    }
    ErrorAnswer ReportError(const std::string& path, const std::string& reason, int recurring) override {
        questions.push_back("error " + path + ": " + reason + (recurring ? ", or skip all" : ""));
        if (onError)
            onError();
        if (errorAnswers.empty())
            return ErrorAnswer::Cancel;
        ErrorAnswer answer = errorAnswers.front();
        errorAnswers.pop_front();
        return answer;
    }

    void ReportLostAttributes(const std::vector<std::string>& destinations, LostOn where) override {
        std::string line = where == LostOn::Server ? "lost on server" : "lost attributes";
        for (std::size_t i = 0; i < destinations.size(); ++i)
            line += (i == 0 ? " " : ", ") + destinations[i];
        questions.push_back(std::move(line));
    }

private:
    ConfirmAnswer Confirm(std::string question) {
        questions.push_back(std::move(question));
        if (confirmAnswers.empty())
            return ConfirmAnswer::Cancel;
        ConfirmAnswer answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
};
