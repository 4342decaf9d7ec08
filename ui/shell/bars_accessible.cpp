#include "ui/shell/bars_accessible.h"

#include "core/operations/status_texts.h"
#include "ui/common/accessible_items.h"

#include <atk/atk.h>
#include <wx/aui/auibar.h>
#include <wx/intl.h>
#include <wx/statusbr.h>

namespace {

class ToolbarButtons : public AccessibleItemsSource {
public:
    explicit ToolbarButtons(wxAuiToolBar& toolbar) : m_toolbar(toolbar) {}

    int ItemCount() const override {
        int count = 0;
        for (size_t index = 0; index < m_toolbar.GetToolCount(); ++index)
            count += m_toolbar.FindToolByIndex(static_cast<int>(index))->GetKind() != wxITEM_SEPARATOR;
        return count;
    }
    std::string ItemName(int item) const override {
        const wxAuiToolBarItem* tool = Tool(item);
        return tool ? std::string(tool->GetShortHelp().utf8_str()) : std::string();
    }
    bool ItemEnabled(int item) const override {
        const wxAuiToolBarItem* tool = Tool(item);
        return tool && m_toolbar.GetToolEnabled(tool->GetId());
    }
    wxRect ItemRect(int item) const override {
        const wxAuiToolBarItem* tool = Tool(item);
        return tool ? m_toolbar.GetToolRect(tool->GetId()) : wxRect();
    }
    bool HasActions() const override { return true; }
    bool ActivateItem(int item) override {
        const wxAuiToolBarItem* tool = Tool(item);
        if (!tool)
            return false;
        // As a click does, but after the question that asked for it has been answered.
        auto* command = new wxCommandEvent(wxEVT_MENU, tool->GetId());
        command->SetEventObject(&m_toolbar);
        m_toolbar.GetEventHandler()->QueueEvent(command);
        return true;
    }

private:
    wxAuiToolBarItem* Tool(int item) const {
        for (size_t index = 0; index < m_toolbar.GetToolCount(); ++index) {
            wxAuiToolBarItem* tool = m_toolbar.FindToolByIndex(static_cast<int>(index));
            if (tool->GetKind() != wxITEM_SEPARATOR && item-- == 0)
                return tool;
        }
        return nullptr;
    }

    wxAuiToolBar& m_toolbar;
};

class StatusPanes : public AccessibleItemsSource {
public:
    explicit StatusPanes(wxStatusBar& status) : m_status(status) {}

    int ItemCount() const override { return m_status.GetFieldsCount(); }
    std::string ItemName(int item) const override {
        wxString text = m_status.GetStatusText(item);
        text.Trim();
        // The side panes' counts look alike: each says which side it counts.
        const std::string shown(text.utf8_str());
        const int last = m_status.GetFieldsCount() - 1;
        return item == 0 || (item == last && last > 0) ? SidePaneName(item == 0, shown) : shown;
    }
    bool ItemEnabled(int) const override { return true; }
    wxRect ItemRect(int item) const override {
        wxRect rect;
        m_status.GetFieldRect(item, rect);
        return rect;
    }
    bool HasActions() const override { return false; }
    bool ActivateItem(int) override { return false; }

private:
    wxStatusBar& m_status;
};

} // namespace

void MakeToolbarAccessible(wxAuiToolBar& toolbar) {
    AccessibleItems::Attach(toolbar, std::make_unique<ToolbarButtons>(toolbar), ATK_ROLE_TOOL_BAR,
                            ATK_ROLE_PUSH_BUTTON, _("Toolbar"));
}

void MakeStatusBarAccessible(wxStatusBar& status) {
    AccessibleItems::Attach(status, std::make_unique<StatusPanes>(status), ATK_ROLE_STATUSBAR, ATK_ROLE_LABEL,
                            _("Status bar"));
}
