#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/string.h>

typedef struct _AtkObject AtkObject;
class wxWindow;
class wxIdleEvent;

// What a window drawn by the program shows as separate items (toolbar buttons, status-bar panes).
class AccessibleItemsSource {
public:
    virtual ~AccessibleItemsSource() = default;
    virtual int ItemCount() const = 0;
    // UTF-8.
    virtual std::string ItemName(int item) const = 0;
    virtual bool ItemEnabled(int item) const = 0;
    // The item's rectangle in the window's client area.
    virtual wxRect ItemRect(int item) const = 0;
    // Whether the items act when clicked, and doing later what a click on one does.
    virtual bool HasActions() const = 0;
    virtual bool ActivateItem(int item) = 0;
    // A name of the window itself that follows what it shows; none keeps the name it was given.
    virtual std::optional<std::string> WindowName() const { return std::nullopt; }
    // For items of which one is the current one (the rows of a tree): whether they are, and which is (-1
    // for none); whether an item has items under it, and whether they are shown.
    virtual bool ItemsSelectable() const { return false; }
    virtual int SelectedItem() const { return -1; }
    virtual bool ItemExpandable(int) const { return false; }
    virtual bool ItemExpanded(int) const { return false; }
};

// Shows a static text as a label whose name is its text, brought up to date when the program is idle
// instead of at every change: the line that names the folder being scanned changes for every folder,
// and telling a screen reader each time would flood it and slow the comparison down.
void MakeLabelAccessibleAtIdle(wxWindow& label);

// Shows a window as an accessible object with a role (an AtkRole) and a name, with one child of
// itemRole per item, named by the item and sensitive while it is enabled. When the program is idle it
// tells assistive technologies of names and states that changed, once the objects exist.
class AccessibleItems {
public:
    // Gives the window such an object for as long as the window lives, as the accessible of the window's
    // widget, or of its client area when that takes the keyboard focus instead (a scrolled window's).
    static void Attach(wxWindow& window, std::unique_ptr<AccessibleItemsSource> source, int role,
                       int itemRole, const wxString& name, bool clientArea = false);

    AccessibleItems(wxWindow& window, std::unique_ptr<AccessibleItemsSource> source, int role, int itemRole,
                    const wxString& name, bool clientArea = false);
    ~AccessibleItems();
    AccessibleItems(const AccessibleItems&) = delete;
    AccessibleItems& operator=(const AccessibleItems&) = delete;

    // Brings the objects' names and states up to date, announcing what changed (the current item's
    // expanded state included).
    void Refresh();

    // The window has the keyboard: the current item says it has the focus and the container names it.
    void FocusCurrentItem();

    // For the accessible objects' own code.
    AccessibleItemsSource& Source() { return *m_pSource; }
    wxWindow& Window() { return m_window; }
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    AtkObject* Item(int index) const { return m_items[static_cast<size_t>(index)]; }
    void ContainerGone() { m_pContainer = nullptr; }

private:
    AtkObject* MakeContainer(void* widget);
    void OnIdle(wxIdleEvent& event);

    wxWindow& m_window;
    std::unique_ptr<AccessibleItemsSource> m_pSource;
    int m_nItemRole;
    AtkObject* m_pContainer = nullptr;
    std::vector<AtkObject*> m_items;
    std::vector<bool> m_shownEnabled;
    int m_nShownSelected = -1;
    bool m_shownSelectedExpanded = false;
};
