#pragma once

#include "core/operations/file_operation_runner.h"

#include <functional>
#include <memory>
#include <wx/weakref.h>
#include <wx/window.h>

class FileOperationDialogs;

// The main window's runner: carries out each request with the progress window and prompts of
// FileOperationDialogs, owned by the given window. The requests of one command share one progress window,
// which shows the command's totals. After a request that a termination signal stopped it calls
// onTerminated (the window closes then), so that the command starts nothing more.
class WindowFileOperationRunner : public FileOperationRunner {
public:
    WindowFileOperationRunner(wxWindow* owner, std::function<void()> onTerminated);
    ~WindowFileOperationRunner() override;

    void BeginCommand(int operation, const FileOperationTotals& totals) override;
    FileOperationResult Run(const FileOperationRequest& request) override;
    bool CommandCancelled() const override;
    void EndCommand() override;

    // The running command's face, or nullptr outside a command.
    FileOperationDialogs* CommandDialogs() const { return m_pCommand.get(); }

private:
    FileOperationResult RunRequest(const FileOperationRequest& request);

    wxWeakRef<wxWindow> m_pOwner;
    std::function<void()> m_onTerminated;
    std::unique_ptr<FileOperationDialogs> m_pCommand;
};
