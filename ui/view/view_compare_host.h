#pragma once

#include "core/compare/compare_host.h"

#include <chrono>

class CHeaderView;

// The comparison engine's surroundings in the window: the view's flags, its check box and status lines,
// the file list, and the message pump.
class ViewCompareHost : public CompareHost {
public:
    explicit ViewCompareHost(CHeaderView& view) : m_view(view) {}

    bool IsComparing() const override;
    bool IsClosing() const override;
    bool IsRecurseChecked() const override;
    void ShowSourceStatus(std::string_view folder) override;
    void ShowTargetStatus(std::string_view folder) override;
    FileRowStore& Rows() override;
    void RepaintRows() override;
    void PumpMessages() override;
    void ReportInsertFailed() override;
    void ReportOutOfMemory() override;
    void ReportOutOfFileHandles() override;
    SshTransport* Transport() override;
    void ReportRemoteError(std::string_view message) override;

private:
    // Takes the rows of the finished pairs into the list, unless it took rows in less than 30 ms ago.
    void TakeInFinishedRows();

    CHeaderView& m_view;
    std::chrono::steady_clock::time_point m_lastRepaint;
    // The rows of the pairs finished so far, and how many of them the list has taken in.
    int m_finishedRows = 0;
    int m_shownRows = 0;
};
