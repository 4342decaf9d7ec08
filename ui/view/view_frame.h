#pragma once

#include "core/operations/file_operation_runner.h"

class wxWindow;

// What the view needs of the window it lives in. The main window implements it, so the view does not
// depend on the frame's own class.
class ViewFrame {
public:
    // Puts the view's window in the middle of the frame.
    virtual void SetViewWindow(wxWindow* window) = 0;
    // Takes the view's window out of the frame's layout before it is destroyed.
    virtual void RemoveViewWindow(wxWindow* window) = 0;
    // Where copy and delete requests go.
    virtual FileOperationRunner& FileOperations() = 0;

protected:
    ~ViewFrame() = default;
};
