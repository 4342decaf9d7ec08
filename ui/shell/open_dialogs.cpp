#include "ui/shell/open_dialogs.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <vector>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

namespace {

class OpenDialogs : public wxModalDialogHook {
public:
    std::vector<wxWeakRef<wxDialog>> m_dialogs;

protected:
    int Enter(wxDialog* dialog) override {
        m_dialogs.emplace_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override {
        std::erase_if(m_dialogs, [dialog](const wxWeakRef<wxDialog>& open) { return open.get() == dialog; });
    }
};

// Made once and never destroyed: the toolkit's hook list outlives every static object of ours.
OpenDialogs* s_pOpen = nullptr;

} // namespace

void TrackOpenDialogs() {
    if (s_pOpen)
        return;
    s_pOpen = new OpenDialogs;
    s_pOpen->Register();
}

bool AnyDialogOpen() {
    return s_pOpen && std::any_of(s_pOpen->m_dialogs.begin(), s_pOpen->m_dialogs.end(),
                                  [](const wxWeakRef<wxDialog>& open) { return open.get() != nullptr; });
}

void CancelOpenDialogs() {
    if (!s_pOpen)
        return;
    for (const wxWeakRef<wxDialog>& open : std::vector(s_pOpen->m_dialogs)) {
        wxDialog* dialog = open.get();
        if (!dialog)
            continue;
        // A toolkit message box runs the toolkit's own dialog loop, which ends on a response.
        if (GtkWidget* widget = dialog->GetHandle(); widget && GTK_IS_DIALOG(widget))
            gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
        else if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    }
}
