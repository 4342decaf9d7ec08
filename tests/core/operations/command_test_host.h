#pragma once

// A window and a runner for the tests of the commands' sequences: each step they are asked for is added to
// one log, so that a test sees the order of the window's steps and the runner's requests together.

#include "core/operations/batch_run.h"
#include "core/operations/delete_sequence.h"
#include "core/operations/file_operation_runner.h"
#include "core/operations/synchronize_sequence.h"
#include "core/rows/file_row_store.h"
#include "core/system/busy_cursor.h"
#include "tests/core/operations/test_rows.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using Log = std::vector<std::string>;

// A command's outcome as "not done: <done> done, <skipped> skipped, <kept> kept, <failed> failed", and
// " aborted" when a request said so.
inline std::string Describe(const FileCommandOutcome& outcome) {
    return "not done: " + std::to_string(outcome.done) + " done, " + std::to_string(outcome.Skipped()) +
           " skipped, " + std::to_string(outcome.keptNewer) + " kept, " + std::to_string(outcome.failed) +
           " failed" + (outcome.aborted ? " aborted" : "");
}

// The flags as "flags <can compare><can stop><can synchronize><comparing>", then " running" and
// " closing" when they hold.
inline std::string Describe(const ViewRunState& state) {
    const CommandFlags& f = state.m_flags;
    return "flags " + std::to_string(f.m_bCanCompare) + std::to_string(f.m_bCanStop) +
           std::to_string(f.m_bCanSynchronize) + std::to_string(f.m_bComparing) +
           (state.m_running ? " running" : "") + (state.m_closing ? " closing" : "");
}

// The four counters: source files, target files, tagged to target, tagged to source.
inline std::string Counters(const FileRowStore& rows) {
    return "counters " + std::to_string(rows.SourceFiles()) + " " + std::to_string(rows.TargetFiles()) + " " +
           std::to_string(rows.TaggedToTarget()) + " " + std::to_string(rows.TaggedToSource());
}

inline Log Joined(std::initializer_list<Log> parts) {
    Log joined;
    for (const Log& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// A comparison run of the texts taken, from the busy cursor to the scan with the state it sees.
inline Log RunStart(const std::string& texts) {
    return {"busy",
            "inputs off",
            "repaint",
            "histories " + texts,
            "clear list",
            "status lines",
            "scan " + texts + " flags 0101 running counters 0 0 0 0"};
}

// Files tagged to the target in two folders and one to the source: two copy (or delete) batches one way
// and one the other.
inline const std::vector<TestRow> kTaggedBothWays = {
    {"/s", "1", "/t", "", DIR_TO_TARGET},
    {"/s/a", "3", "/t/a", "", DIR_TO_TARGET},
    {"/s", "", "/t", "2", DIR_TO_SOURCE},
};
// The same with the file to the source untagged.
inline const std::vector<TestRow> kTaggedToTargetOnly = {
    {"/s", "1", "/t", "", DIR_TO_TARGET},
    {"/s/a", "3", "/t/a", "", DIR_TO_TARGET},
    {"/s", "", "/t", "2", DIR_TO_SOURCE, TAG_OFF},
};

// When the busy cursor shows and goes, in the log for the life of the object (an inner busy cursor
// changes nothing that shows).
class BusyCursorLog {
public:
    explicit BusyCursorLog(Log& log) {
        s_log = &log;
        SetBusyCursorHooks({[] {
                                if (s_depth++ == 0)
                                    s_log->push_back("busy");
                            },
                            [] {
                                if (--s_depth == 0)
                                    s_log->push_back("not busy");
                            }});
    }
    ~BusyCursorLog() {
        SetBusyCursorHooks({});
        s_log = nullptr;
    }
    BusyCursorLog(const BusyCursorLog&) = delete;
    BusyCursorLog& operator=(const BusyCursorLog&) = delete;

private:
    static inline Log* s_log = nullptr;
    static inline int s_depth = 0;
};

// The window: the boxes hold boxTexts ("source|target|filter"); the scan lists the rows of listed (each
// counted as a listed file) and then does what duringScan does, as a user would at its pump points; the
// dialogs answer with the answers given (nothing for Cancel), and so does the question before a missing top
// folder is made.
class RecordingCommandHost : public SynchronizeCommandHost, public DeleteCommandHost {
public:
    RecordingCommandHost(ViewRunState& state, FileRowStore& rows, Log& log)
        : m_state(state), m_rows(rows), m_log(log), m_batches(*this) {}

    std::string boxTexts = "/s|/t|*.*";
    std::vector<TestRow> listed;
    std::function<void()> duringScan;
    std::optional<SynchronizeChoices> synchronizeAnswer;
    std::optional<DeletionChoices> deleteAnswer;
    bool createTopFolderAnswer = false;

    void TakeBoxTexts() override {
        m_texts = boxTexts;
        m_log.push_back("take " + m_texts);
    }
    void EnableInputs(bool enable) override { m_log.push_back(enable ? "inputs on" : "inputs off"); }
    void RepaintView() override { m_log.push_back("repaint"); }
    void RecordHistories() override { m_log.push_back("histories " + m_texts); }
    void ClearList() override {
        m_rows.DeleteAllFileItems();
        m_log.push_back("clear list");
    }
    void ClearStatusLines() override { m_log.push_back("status lines"); }
    void ScanFolders() override {
        m_log.push_back("scan " + m_texts + " " + Describe(m_state) + " " + Counters(m_rows));
        Fill(m_rows, listed);
        for (const TestRow& row : listed)
            m_rows.CountListedFile(*row.sourceName != 0, *row.targetName != 0);
        if (duringScan)
            duringScan();
    }
    void ShowRows() override { m_log.push_back("show rows " + Counters(m_rows)); }
    void CloseWindow() override { m_log.push_back("close"); }
    std::optional<SynchronizeChoices> Confirm(const TaggedCounts& counts,
                                              const SynchronizeChoices& stored) override {
        m_log.push_back(Question("synchronize", counts) +
                        Digits({stored.m_bConfirmOverwrites, stored.m_bToTarget, stored.m_bToSource,
                                stored.m_bConfirmNewFolders}));
        return synchronizeAnswer;
    }
    std::optional<DeletionChoices> Confirm(const TaggedCounts& counts,
                                           const DeletionChoices& stored) override {
        m_log.push_back(Question("delete", counts) +
                        Digits({stored.m_bConfirmDeletions, stored.m_bFromSource, stored.m_bFromTarget}));
        return deleteAnswer;
    }
    bool ConfirmCreateTopFolder(const std::string& folder, std::int32_t files) override {
        m_log.push_back("create " + folder + " for " + std::to_string(files) + " files? " +
                        (createTopFolderAnswer ? "yes" : "no"));
        return createTopFolderAnswer;
    }
    BatchHost& Batches() override { return m_batches; }
    void ReportLostSettings(const std::vector<std::string>& lostKeys) override {
        std::string text = "lost settings";
        for (const std::string& key : lostKeys)
            text += " " + key;
        m_log.push_back(text);
    }

    // The choices in one text, as the log shows them.
    static std::string Digits(std::initializer_list<std::int32_t> choices) {
        std::string text;
        for (std::int32_t choice : choices)
            text += std::to_string(choice);
        return text;
    }

private:
    class Reports : public BatchHost {
    public:
        explicit Reports(RecordingCommandHost& host) : m_host(host) {}
        void ReportNotDone(const FileCommandOutcome& outcome) override {
            m_host.m_log.push_back(Describe(outcome));
        }
        void ReportNoDestination() override { m_host.m_log.push_back("no destination"); }
        bool IsClosing() override { return m_host.m_state.m_closing; }

    private:
        RecordingCommandHost& m_host;
    };

    // "<command> <to target>><to source>< stored "
    static std::string Question(const char* command, const TaggedCounts& counts) {
        return std::string(command) + " " + std::to_string(counts.toTarget) + ">" +
               std::to_string(counts.toSource) + "< stored ";
    }

    ViewRunState& m_state;
    FileRowStore& m_rows;
    Log& m_log;
    std::string m_texts;
    Reports m_batches;
};

// The runner: logs the command's begin with its operation and files, each request as its operation, flag
// word and first file, with " running" while the view counts as running, and the command's end. After the
// request numbered cancelAt (from 1) the user has cancelled the command; afterRequest is called with each
// request's number once it has run. Every request is done whole.
class RecordingCommandRunner : public FileOperationRunner {
public:
    RecordingCommandRunner(const ViewRunState& state, Log& log) : m_state(state), m_log(log) {}

    std::size_t cancelAt = 0;
    std::function<void(std::size_t request)> afterRequest;

    void BeginCommand(int operation, const FileOperationTotals& totals) override {
        m_log.push_back(std::string("begin ") + Name(operation) + " " + std::to_string(totals.files) +
                        " files");
    }
    FileOperationResult Run(const FileOperationRequest& request) override {
        char flags[16];
        std::snprintf(flags, sizeof flags, " 0x%x ", request.flags);
        m_log.push_back(Name(request.operation) + flags + request.items.front().source +
                        (m_state.m_running ? " running" : ""));
        ++m_requests;
        if (afterRequest)
            afterRequest(m_requests);
        return {.aborted = false, .done = request.items.size()};
    }
    bool CommandCancelled() const override { return cancelAt != 0 && m_requests >= cancelAt; }
    void EndCommand() override { m_log.push_back("end"); }

private:
    static std::string Name(int operation) { return operation == FO_COPY ? "copy" : "delete"; }

    const ViewRunState& m_state;
    Log& m_log;
    std::size_t m_requests = 0;
};
