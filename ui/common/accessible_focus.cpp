#include "ui/common/accessible_focus.h"

#include <cstring>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

namespace {

using NotifyGtk = void (*)(GObject*, GParamSpec*);

// Set on a field between its focus-in and the focus tracker's report.
GQuark ArrivingQuark() {
    static const GQuark quark = g_quark_from_static_string("quendril-focus-arriving");
    return quark;
}

GQuark OnceQuark() {
    static const GQuark quark = g_quark_from_static_string("quendril-focus-once");
    return quark;
}

// The field accessible class's own handler of the widget's property changes, whose place ours takes.
NotifyGtk& ToolkitNotify() {
    static NotifyGtk notify = nullptr;
    return notify;
}

void NotifyUnlessArriving(GObject* widget, GParamSpec* property) {
    if (g_object_get_qdata(widget, ArrivingQuark()) && (std::strcmp(property->name, "cursor-position") == 0 ||
                                                        std::strcmp(property->name, "selection-bound") == 0))
        return;
    ToolkitNotify()(widget, property);
}

gboolean StopFocusIn(AtkObject* accessible, gboolean focusIn, gpointer) {
    if (!focusIn)
        return FALSE;
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
    if (widget)
        g_object_set_qdata(G_OBJECT(widget), ArrivingQuark(), GINT_TO_POINTER(1));
    g_signal_stop_emission_by_name(accessible, "focus-event");
    return FALSE;
}

void OnStateChange(AtkObject* accessible, const gchar* state, gboolean value, gpointer) {
    if (!value || std::strcmp(state, "focused") != 0)
        return;
    if (GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)))
        g_object_set_qdata(G_OBJECT(widget), ArrivingQuark(), nullptr);
}

void OnFocusOut(GtkWidget* widget, GdkEvent*, gpointer) {
    g_object_set_qdata(G_OBJECT(widget), ArrivingQuark(), nullptr);
}

} // namespace

void TellFocusOnce(GtkWidget* entry) {
    if (!entry || g_object_get_qdata(G_OBJECT(entry), OnceQuark()))
        return;
    AtkObject* accessible = gtk_widget_get_accessible(entry);
    if (!GTK_IS_WIDGET_ACCESSIBLE(accessible))
        return;
    // One class's handler is kept: a field of another accessible class is left as the toolkit made it.
    auto* accessibleClass = GTK_WIDGET_ACCESSIBLE_GET_CLASS(accessible);
    if (accessibleClass->notify_gtk != NotifyUnlessArriving) {
        if (ToolkitNotify() || !accessibleClass->notify_gtk)
            return;
        ToolkitNotify() = accessibleClass->notify_gtk;
        accessibleClass->notify_gtk = NotifyUnlessArriving;
    }
    g_object_set_qdata(G_OBJECT(entry), OnceQuark(), GINT_TO_POINTER(1));
    g_signal_connect(accessible, "focus-event", G_CALLBACK(StopFocusIn), nullptr);
    g_signal_connect(accessible, "state-change", G_CALLBACK(OnStateChange), nullptr);
    g_signal_connect_after(entry, "focus-out-event", G_CALLBACK(OnFocusOut), nullptr);
}
