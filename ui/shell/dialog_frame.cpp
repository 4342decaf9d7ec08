#include "ui/shell/dialog_frame.h"

#include <gtk/gtk.h>
#include <wx/dialog.h>

void UseDialogFrame(wxWindow* window) {
    auto* dialog = wxDynamicCast(window, wxDialog);
    if (!dialog || !dialog->GetHandle())
        return;
    // The toolkit shows every top-level window as a frame, whose text a screen reader does not read as it
    // opens; a dialog that has set no role of its own (a question is an alert) is a dialog.
    AtkObject* accessible = gtk_widget_get_accessible(dialog->GetHandle());
    if (accessible && atk_object_get_role(accessible) == ATK_ROLE_FRAME)
        atk_object_set_role(accessible, ATK_ROLE_DIALOG);
    GdkWindow* gdkWindow = gtk_widget_get_window(dialog->GetHandle());
    if (!gdkWindow)
        return;
    const bool resizable = dialog->HasFlag(wxRESIZE_BORDER);
    // A window whose smallest and largest sizes are the same cannot be maximised, whatever the window
    // manager makes of the functions.
    if (!resizable)
        dialog->SetSizeHints(dialog->GetSize(), dialog->GetSize());
    gdk_window_set_functions(
        gdkWindow, GdkWMFunction(GDK_FUNC_MOVE | GDK_FUNC_CLOSE | (resizable ? GDK_FUNC_RESIZE : 0)));
}
