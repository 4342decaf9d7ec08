#pragma once

#include "core/fileops/remote_link.h"
#include "core/operations/file_operation_runner.h"

#include <functional>
#include <memory>
#include <wx/weakref.h>
#include <wx/window.h>

class FileCommandSession;
class FileOperationDialogs;
class wxWindowDisabler;

// The main window's runner: carries out each request with the progress window and prompts of
// FileOperationDialogs, owned by the given window. The requests of one command share one progress window,
// which shows the command's totals. Each request runs on a thread of its own while this thread handles
// the window's events, and its questions are shown here while the request waits for the answer. From the
// start of a command to its end the program's windows take no input but the progress window's and the
// questions'. The requests of one command share one session (its Trash folders; the folders its renames
// went into are flushed by the next request's flush or as the command ends). After a request that a
// termination signal stopped it calls onTerminated (the window closes then), so that the command starts
// nothing more.
class WindowFileOperationRunner : public FileOperationRunner {
public:
    WindowFileOperationRunner(wxWindow* owner, std::function<void()> onTerminated);
    ~WindowFileOperationRunner() override;

    void BeginCommand(int operation, const FileOperationTotals& totals) override;
    FileOperationResult Run(const FileOperationRequest& request) override;
    void Upcoming(const std::vector<const FileOperationRequest*>& requests) override;
    bool CommandCancelled() const override;
    void EndCommand() override;

    // The running command's face, or nullptr outside a command.
    FileOperationDialogs* CommandDialogs() const { return m_pCommand.get(); }
    // Whether a request is being carried out (within a command or alone).
    bool Working() const { return m_working > 0 || m_pCommand; }
    // Asks the user whether to cancel the command running (the window's close box was used); true when it
    // is being cancelled, or no command runs.
    bool ConfirmCancel();
    // Cancels the command running without asking.
    void Cancel();
    // How the requests reach folders on SSH servers (the owner of the transport hands it over); each
    // command makes its own links through it.
    void SetRemoteConnector(RemoteConnector connector) { m_remoteConnector = std::move(connector); }

private:
    FileOperationResult RunRequest(const FileOperationRequest& request);
    // Carries out the request on a thread of its own, handling this thread's events until it ends.
    FileOperationResult RunInBackground(const FileOperationRequest& request, FileOperationDialogs& dialogs);
    // From now until EndInput the program's windows take no input; the keys return where they were.
    void HoldInput();
    void EndInput();

    wxWeakRef<wxWindow> m_pOwner;
    std::function<void()> m_onTerminated;
    std::unique_ptr<FileOperationDialogs> m_pCommand;
    std::unique_ptr<FileCommandSession> m_session; // the command's, from BeginCommand to EndCommand
    RemoteConnector m_remoteConnector;
    FileOperationDialogs* m_running = nullptr; // the face of the request being carried out
    int m_working = 0;
    std::unique_ptr<wxWindowDisabler> m_disabler;
    wxWeakRef<wxWindow> m_focusBefore;
};
