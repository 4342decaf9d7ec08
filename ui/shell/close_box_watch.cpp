#include "ui/shell/close_box_watch.h"

#include <gtk/gtk.h>
#include <wx/window.h>

CloseBoxWatch::CloseBoxWatch(wxWindow& window, std::function<void()> onCloseBox)
    : m_window(window), m_onCloseBox(std::move(onCloseBox)) {
    // An emission hook runs before any handler, so it hears the event that the toolkit's handler drops.
    m_signal = g_signal_lookup("delete-event", GTK_TYPE_WIDGET);
    m_hook = g_signal_add_emission_hook(
        m_signal, 0,
        [](GSignalInvocationHint* hint, guint count, const GValue* values, gpointer data) -> gboolean {
            return OnEmission(hint, count, values, data);
        },
        this, nullptr);
}

CloseBoxWatch::~CloseBoxWatch() {
    g_signal_remove_emission_hook(m_signal, m_hook);
}

int CloseBoxWatch::OnEmission(void*, unsigned count, const void* values, void* data) {
    auto& watch = *static_cast<CloseBoxWatch*>(data);
    const auto* params = static_cast<const GValue*>(values);
    if (count > 0 && G_VALUE_HOLDS_OBJECT(&params[0]) &&
        g_value_get_object(&params[0]) == static_cast<gpointer>(watch.m_window.GetHandle()) &&
        !watch.m_window.IsEnabled())
        watch.m_window.CallAfter([&watch] { watch.m_onCloseBox(); });
    return TRUE;
}
