#pragma once

#include "core/operations/file_operation_runner.h"

#include <wx/weakref.h>
#include <wx/window.h>

// The main window's runner: carries out each request with the progress window and prompts of
// FileOperationDialogs, owned by the given window.
class WindowFileOperationRunner : public FileOperationRunner {
public:
    explicit WindowFileOperationRunner(wxWindow* owner) : m_pOwner(owner) {}
    FileOperationResult Run(const FileOperationRequest& request) override;

private:
    wxWeakRef<wxWindow> m_pOwner;
};
