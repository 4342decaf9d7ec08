#pragma once

#include "core/settings/history_rules.h"

#include <string>
#include <vector>
#include <wx/combobox.h>

// The text without the line feeds and carriage returns at its end; spaces stay, as a name can end in one.
wxString WithoutEndLineBreaks(const wxString& text);

// An editable drop-down box that remembers the texts it was used with, most recent first, in its own
// settings key. The Source and Target boxes also take a folder dropped on them from a file manager. Text
// put into the field, typed, pasted or dropped, loses the line breaks at its end, which a path copied
// from a terminal or a file often carries.
class CHistoryCombo : public wxComboBox {
public:
    CHistoryCombo(wxWindow* parent, wxWindowID id);

    void SetHistoryKey(const std::string& keyPath) { m_strHistoryKey = keyPath; }
    // Fills the list from the store and puts the newest entry into the field.
    void LoadHistory();
    // Writes every entry to the store.
    void SaveHistory();
    // Puts the text at the top of the list (an entry equal to it, case and all, moves there) and into the
    // field. An empty text adds nothing.
    void AddToHistory(const wxString& text);
    // Sizes the drop-down list for the number of entries, at least minRows and at most maxRows.
    void SetDropHeight(int minRows, int maxRows);
    int DropRows() const { return m_nDropRows; }
    // Lets files and folders dropped on the box set its text: the whole path of the first one.
    void AcceptDroppedPaths();

private:
    std::vector<std::string> Entries() const;
    void ShowEntries(const std::vector<std::string>& entries);

    std::string m_strHistoryKey;
    int m_nDropRows = kHistoryDropMinRows;
};
