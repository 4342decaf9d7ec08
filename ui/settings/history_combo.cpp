#include "ui/settings/history_combo.h"

#include "core/settings/history_rules.h"

#include <gtk/gtk.h>
#include <wx/dnd.h>

namespace {

// Texts in the store are the bytes of UTF-8; a field's text goes there the same way.
std::string ToBytes(const wxString& text) {
    return text.utf8_string();
}
wxString FromBytes(const std::string& bytes) {
    return wxString::FromUTF8(bytes);
}

class PathDropTarget : public wxFileDropTarget {
public:
    explicit PathDropTarget(wxComboBox& box) : m_box(box) {}

    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& paths) override {
        if (paths.empty())
            return false;
        m_box.SetValue(paths[0]);
        return true;
    }

private:
    wxComboBox& m_box;
};

// Takes the drop-down button of a GTK combo box out of the keyboard focus chain, wherever it sits inside.
void KeepButtonsOutOfTabOrder(GtkWidget* widget, gpointer) {
    if (GTK_IS_BUTTON(widget))
        gtk_widget_set_can_focus(widget, FALSE);
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), KeepButtonsOutOfTabOrder, nullptr);
}

} // namespace

CHistoryCombo::CHistoryCombo(wxWindow* parent, wxWindowID id)
    : wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN) {
    // Tab goes from box to box, as it would without the toolkit's focusable drop-down button.
    KeepButtonsOutOfTabOrder(GetHandle(), nullptr);
}

std::vector<std::string> CHistoryCombo::Entries() const {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < GetCount(); ++i)
        entries.push_back(ToBytes(GetString(i)));
    return entries;
}

void CHistoryCombo::ShowEntries(const std::vector<std::string>& entries) {
    wxArrayString items;
    for (const std::string& entry : entries)
        items.push_back(FromBytes(entry));
    Set(items);
}

void CHistoryCombo::LoadHistory() {
    ShowEntries(ReadStoredHistory(m_strHistoryKey));
    SetDropHeight(kHistoryDropMinRows, kHistoryDropMaxRows);
    if (GetCount() > 0)
        SetSelection(0);
}

void CHistoryCombo::SaveHistory() {
    WriteStoredHistory(m_strHistoryKey, Entries());
}

void CHistoryCombo::AddToHistory(const wxString& text) {
    std::vector<std::string> entries = Entries();
    if (!::AddToHistory(entries, ToBytes(text)))
        return;
    ShowEntries(entries);
    SetSelection(0);
    SetDropHeight(kHistoryDropMinRows, kHistoryDropMaxRows);
}

void CHistoryCombo::SetDropHeight(int minRows, int maxRows) {
    // GTK sizes a combo box's list itself: it shows every entry and scrolls beyond the screen. The rows the
    // list should show are kept for the toolkits that let a program choose.
    m_nDropRows = DropDownRows(static_cast<int>(GetCount()), minRows, maxRows);
}

void CHistoryCombo::AcceptDroppedPaths() {
    SetDropTarget(new PathDropTarget(*this));
}
