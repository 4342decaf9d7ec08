#pragma once

#include "core/operations/file_operation_runner.h"

#include <functional>
#include <wx/weakref.h>
#include <wx/window.h>

// The main window's runner: carries out each request with the progress window and prompts of
// FileOperationDialogs, owned by the given window. After a request that a termination signal stopped it
// calls onTerminated (the window closes then), so that the command starts nothing more.
class WindowFileOperationRunner : public FileOperationRunner {
public:
    WindowFileOperationRunner(wxWindow* owner, std::function<void()> onTerminated)
        : m_pOwner(owner), m_onTerminated(std::move(onTerminated)) {}
    FileOperationResult Run(const FileOperationRequest& request) override;

private:
    wxWeakRef<wxWindow> m_pOwner;
    std::function<void()> m_onTerminated;
};
