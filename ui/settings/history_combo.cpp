#include "ui/settings/history_combo.h"

#include "core/settings/history_rules.h"

#include <cstring>
#include <gtk/gtk.h>
#include <string_view>
#include <wx/dnd.h>

namespace {

// The length of text without the line feeds and carriage returns at its end.
std::size_t LengthWithoutEndLineBreaks(std::string_view text) {
    const std::size_t last = text.find_last_not_of("\r\n");
    return last == std::string_view::npos ? 0 : last + 1;
}

// The field's "insert-text" handler: text that ends in line breaks goes in without them.
void InsertWithoutEndLineBreaks(GtkEditable* editable, const gchar* text, gint length, gint* position,
                                gpointer) {
    const std::string_view inserted(text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
    const std::size_t kept = LengthWithoutEndLineBreaks(inserted);
    if (kept == inserted.size())
        return;
    g_signal_stop_emission_by_name(editable, "insert-text");
    if (kept == 0)
        return;
    g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(InsertWithoutEndLineBreaks),
                                    nullptr);
    gtk_editable_insert_text(editable, text, static_cast<gint>(kept), position);
    g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(InsertWithoutEndLineBreaks),
                                      nullptr);
}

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

wxString WithoutEndLineBreaks(const wxString& text) {
    const std::string bytes = text.utf8_string();
    return wxString::FromUTF8(bytes.data(), LengthWithoutEndLineBreaks(bytes));
}

CHistoryCombo::CHistoryCombo(wxWindow* parent, wxWindowID id)
    : wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN) {
    // Tab goes from box to box, as it would without the toolkit's focusable drop-down button.
    KeepButtonsOutOfTabOrder(GetHandle(), nullptr);
    g_signal_connect(GetEntry(), "insert-text", G_CALLBACK(InsertWithoutEndLineBreaks), nullptr);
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
    // When the field already shows the new first entry only the list changes: Set() would clear the field
    // and write its text again, which a screen reader reads out as if it were typed there.
    if (GetValue() == FromBytes(entries.front())) {
        while (GetCount() > 0)
            Delete(GetCount() - 1);
        for (const std::string& entry : entries)
            Append(FromBytes(entry));
    } else {
        ShowEntries(entries);
        SetSelection(0);
    }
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
