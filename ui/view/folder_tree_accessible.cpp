#include "ui/view/folder_tree_accessible.h"

#include "ui/common/accessible_items.h"

#include <atk/atk.h>
#include <vector>
#include <wx/intl.h>
#include <wx/treectrl.h>

namespace {

class FolderRows : public AccessibleItemsSource {
public:
    explicit FolderRows(wxTreeCtrl& tree) : m_tree(tree) {}

    int ItemCount() const override { return static_cast<int>(Rows().size()); }
    std::string ItemName(int item) const override {
        const wxTreeItemId row = Row(item);
        return row.IsOk() ? std::string(m_tree.GetItemText(row).utf8_str()) : std::string();
    }
    bool ItemEnabled(int) const override { return m_tree.IsEnabled(); }
    wxRect ItemRect(int item) const override {
        wxRect rect;
        const wxTreeItemId row = Row(item);
        if (row.IsOk())
            m_tree.GetBoundingRect(row, rect, true);
        return rect;
    }
    bool HasActions() const override { return true; }
    // A click on a row makes it the current folder.
    bool ActivateItem(int item) override {
        const wxTreeItemId row = Row(item);
        if (!row.IsOk())
            return false;
        m_tree.CallAfter([this, row] { m_tree.SelectItem(row); });
        return true;
    }
    bool ItemsSelectable() const override { return true; }
    int SelectedItem() const override {
        const std::vector<wxTreeItemId> rows = Rows();
        const wxTreeItemId selected = m_tree.GetSelection();
        for (size_t index = 0; index < rows.size(); ++index)
            if (rows[index] == selected)
                return static_cast<int>(index);
        return -1;
    }
    bool ItemExpandable(int item) const override {
        const wxTreeItemId row = Row(item);
        return row.IsOk() && m_tree.ItemHasChildren(row);
    }
    bool ItemExpanded(int item) const override {
        const wxTreeItemId row = Row(item);
        return row.IsOk() && m_tree.IsExpanded(row);
    }

private:
    // The rows as they are shown, top to bottom: every item whose parents are all expanded.
    std::vector<wxTreeItemId> Rows() const {
        std::vector<wxTreeItemId> rows;
        const wxTreeItemId root = m_tree.GetRootItem();
        if (!root.IsOk())
            return rows;
        if (!m_tree.HasFlag(wxTR_HIDE_ROOT))
            rows.push_back(root);
        if (m_tree.HasFlag(wxTR_HIDE_ROOT) || m_tree.IsExpanded(root))
            AddShown(root, rows);
        return rows;
    }
    void AddShown(const wxTreeItemId& parent, std::vector<wxTreeItemId>& rows) const {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = m_tree.GetFirstChild(parent, cookie); child.IsOk();
             child = m_tree.GetNextChild(parent, cookie)) {
            rows.push_back(child);
            if (m_tree.IsExpanded(child))
                AddShown(child, rows);
        }
    }
    wxTreeItemId Row(int item) const {
        const std::vector<wxTreeItemId> rows = Rows();
        return item >= 0 && item < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(item)]
                                                                 : wxTreeItemId();
    }

    wxTreeCtrl& m_tree;
};

} // namespace

void MakeFolderTreeAccessible(wxTreeCtrl& tree) {
    AccessibleItems::Attach(tree, std::make_unique<FolderRows>(tree), ATK_ROLE_TREE, ATK_ROLE_TREE_ITEM,
                            _("Folders"), true);
}
