#include "ui/common/accessible_widgets.h"

#include "ui/common/accessible_focus.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <utility>
#include <vector>
#include <wx/window.h>

namespace {

using GetAccessible = AtkObject* (*)(GtkWidget*);

struct OwnAccessible {
    std::function<AtkObject*(GtkWidget*)> create;
    AtkObject* object = nullptr;
};

GQuark OwnAccessibleQuark() {
    static const GQuark quark = g_quark_from_static_string("quendril-own-accessible");
    return quark;
}

// The widget classes whose get_accessible we answer first, with the toolkit's own answer for each.
std::vector<std::pair<GType, GetAccessible>>& ToolkitAnswers() {
    static std::vector<std::pair<GType, GetAccessible>> answers;
    return answers;
}

// The toolkit's answer for a widget of this type: that of the nearest class whose answer we took over
// (a class made later from it inherits our answer).
GetAccessible ToolkitAnswer(GType type) {
    for (; type; type = g_type_parent(type)) {
        auto& answers = ToolkitAnswers();
        auto found =
            std::find_if(answers.begin(), answers.end(), [type](auto& a) { return a.first == type; });
        if (found != answers.end())
            return found->second;
    }
    return nullptr;
}

// A widget's get_accessible: its own object when it has one, else whatever the toolkit gives.
AtkObject* AnswerAccessible(GtkWidget* widget) {
    if (auto* own = static_cast<OwnAccessible*>(g_object_get_qdata(G_OBJECT(widget), OwnAccessibleQuark()))) {
        if (!own->object)
            own->object = own->create(widget);
        return own->object;
    }
    GetAccessible toolkit = ToolkitAnswer(G_OBJECT_TYPE(widget));
    return toolkit ? toolkit(widget) : nullptr;
}

void ReleaseOwnAccessible(gpointer data) {
    auto* own = static_cast<OwnAccessible*>(data);
    if (own->object) {
        // A toolkit accessible without its widget tells of it being defunct itself.
        if (GTK_IS_ACCESSIBLE(own->object))
            gtk_accessible_set_widget(GTK_ACCESSIBLE(own->object), nullptr);
        else
            atk_object_notify_state_change(own->object, ATK_STATE_DEFUNCT, TRUE);
        g_object_unref(own->object);
    }
    delete own;
}

void OnWidgetDestroyed(GtkWidget* widget, gpointer) {
    g_object_set_qdata(G_OBJECT(widget), OwnAccessibleQuark(), nullptr);
}

} // namespace

void SetOwnAccessible(GtkWidget* widget, std::function<AtkObject*(GtkWidget*)> create) {
    // The class's get_accessible is taken over once; widgets without an own object get the toolkit's.
    GtkWidgetClass* widgetClass = GTK_WIDGET_GET_CLASS(widget);
    if (widgetClass->get_accessible != AnswerAccessible) {
        ToolkitAnswers().emplace_back(G_OBJECT_TYPE(widget), widgetClass->get_accessible);
        widgetClass->get_accessible = AnswerAccessible;
    }
    g_object_set_qdata_full(G_OBJECT(widget), OwnAccessibleQuark(), new OwnAccessible{std::move(create)},
                            ReleaseOwnAccessible);
    g_signal_connect(widget, "destroy", G_CALLBACK(OnWidgetDestroyed), nullptr);
}

void NameAccessible(wxWindow& window, const wxString& name, int role, const wxString& description) {
    GtkWidget* widget = window.GetHandle();
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    if (!accessible)
        return;
    if (role != 0)
        atk_object_set_role(accessible, static_cast<AtkRole>(role));
    // The field of a box with an entry takes the focus, and a screen reader names it there. Arriving in
    // the field it says the box around it first, so the box has no name of its own (an empty one, as the
    // toolkit would otherwise call it by its chosen item's text), or the name is said twice.
    if (GTK_IS_COMBO_BOX(widget) && gtk_combo_box_get_has_entry(GTK_COMBO_BOX(widget))) {
        atk_object_set_name(accessible, "");
        GtkWidget* field = gtk_bin_get_child(GTK_BIN(widget));
        accessible = gtk_widget_get_accessible(field);
        TellFocusOnce(field);
    }
    atk_object_set_name(accessible, name.utf8_str());
    if (!description.empty())
        atk_object_set_description(accessible, description.utf8_str());
}
