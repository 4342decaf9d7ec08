#pragma once

#include "core/operations/batch_run.h"

class CHeaderView;

// The view's side of the copy and delete batches: the program's messages over the main window, and the
// view's closing flag. While the object lives the view counts as running, so a close of the window waits
// until the batches are over; a close asked for meanwhile goes ahead when the object goes.
class ViewBatchHost : public BatchHost {
public:
    explicit ViewBatchHost(CHeaderView& view);
    ~ViewBatchHost() override;
    ViewBatchHost(const ViewBatchHost&) = delete;
    ViewBatchHost& operator=(const ViewBatchHost&) = delete;

    void ReportAborted() override;
    void ReportNoDestination() override;
    bool IsClosing() override;

private:
    CHeaderView& m_view;
};
