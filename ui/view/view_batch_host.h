#pragma once

#include "core/operations/batch_run.h"

class CHeaderView;

// The view's side of the copy and delete batches: the program's messages over the main window, and the
// view's closing flag.
class ViewBatchHost : public BatchHost {
public:
    explicit ViewBatchHost(CHeaderView& view) : m_view(view) {}

    void ReportNotDone(const FileCommandOutcome& outcome) override;
    void ReportDone(const FileCommandOutcome& outcome) override;
    void ReportNoDestination() override;
    bool IsClosing() override;

private:
    CHeaderView& m_view;
};
