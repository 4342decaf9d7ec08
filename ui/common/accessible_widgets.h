#pragma once

#include <functional>
#include <wx/string.h>

// The window's face to assistive technologies (screen readers) on GTK: the accessible objects (ATK) of
// the GTK widgets behind the wx windows, which the toolkit's bridge shows on the accessibility bus.

typedef struct _AtkObject AtkObject;
typedef struct _GtkWidget GtkWidget;
class wxWindow;

// Names the window's accessible object, gives it a role (an AtkRole; 0 keeps the toolkit's) and a
// description (empty keeps the one it has). A box with an entry gets the role, and its field, which takes
// the focus, the name and description; the box itself is left without a name.
void NameAccessible(wxWindow& window, const wxString& name, int role = 0,
                    const wxString& description = wxString());

// Gives the widget an accessible object of the program's own instead of the toolkit's: create makes it
// the first time the toolkit or an assistive technology asks for the widget's accessible, and gets the
// widget. The object lives as long as the widget; when the widget is destroyed the object is told so
// (it becomes defunct) and released.
void SetOwnAccessible(GtkWidget* widget, std::function<AtkObject*(GtkWidget*)> create);
