#pragma once

#include "core/operations/delete_sequence.h"
#include "core/operations/synchronize_sequence.h"
#include "ui/view/view_batch_host.h"

#include <wx/string.h>
#include <wx/weakref.h>

class CHeaderView;
class wxWindow;

// The view's side of its commands' sequences: the controls a comparison disables, fills and restores,
// the two confirmation dialogs, the batches' messages and the close of the frame after a run. One object
// serves one command.
class ViewCommandHost : public SynchronizeCommandHost, public DeleteCommandHost {
public:
    // A command that takes the boxes' texts when it compares.
    explicit ViewCommandHost(CHeaderView& view);
    // A comparison of the given texts.
    ViewCommandHost(CHeaderView& view, const wxString& source, const wxString& target,
                    const wxString& filter);

    void TakeBoxTexts() override;
    void EnableInputs(bool enable) override;
    void RepaintView() override;
    void RecordHistories() override;
    void ClearList() override;
    void ClearStatusLines() override;
    void ScanFolders() override;
    void ShowRows() override;
    void CloseWindow() override;
    // Confirm Synchronize, in sync_command.cpp.
    std::optional<SynchronizeChoices> Confirm(const TaggedCounts& counts,
                                              const SynchronizeChoices& stored) override;
    // The question before a missing top folder is made, in sync_command.cpp.
    bool ConfirmCreateTopFolder(const std::string& folder, std::int32_t files) override;
    // Confirm Deletions, in delete_command.cpp.
    std::optional<DeletionChoices> Confirm(const TaggedCounts& counts,
                                           const DeletionChoices& stored) override;
    BatchHost& Batches() override { return m_batches; }
    void ReportLostSettings(const std::vector<std::string>& lostKeys) override;

private:
    CHeaderView& m_view;
    wxString m_source;
    wxString m_target;
    wxString m_filter;
    // The control that had the keyboard focus when the inputs were disabled; it may be gone by the end.
    wxWeakRef<wxWindow> m_focus;
    ViewBatchHost m_batches;
};
