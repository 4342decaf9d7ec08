#pragma once

#include "core/compare/compare_host.h"
#include "core/rows/file_row_store.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

// A host for running the engine in tests: records what the engine shows and lets a test act at each
// pump, as a user would while the window is alive.
class ScanTestHost : public CompareHost {
public:
    bool comparing = true;
    bool closing = false;
    bool recurse = false;
    int pumps = 0;
    int repaints = 0;
    int insertFailures = 0;
    int outOfMemory = 0;
    int outOfFileHandles = 0;
    std::vector<std::string> remoteErrors;
    SshTransport* transport = nullptr;
    std::vector<std::string> sourceStatus;
    std::function<void(ScanTestHost&)> onPump;
    FileRowStore rows;

    explicit ScanTestHost(int maxRows = INT_MAX) : rows(maxRows) {}

    bool IsComparing() const override { return comparing; }
    bool IsClosing() const override { return closing; }
    bool IsRecurseChecked() const override { return recurse; }
    void ShowSourceStatus(std::string_view folder) override { sourceStatus.emplace_back(folder); }
    void ShowTargetStatus(std::string_view) override {}
    FileRowStore& Rows() override { return rows; }
    void RepaintRows() override { ++repaints; }
    void PumpMessages() override {
        ++pumps;
        if (onPump)
            onPump(*this);
    }
    void ReportInsertFailed() override { ++insertFailures; }
    void ReportOutOfMemory() override { ++outOfMemory; }
    void ReportOutOfFileHandles() override { ++outOfFileHandles; }
    SshTransport* Transport() override { return transport; }
    void ReportRemoteError(std::string_view message) override { remoteErrors.emplace_back(message); }
};
