#include "ui/common/accessible_items.h"

#include "ui/common/accessible_widgets.h"

#include <climits>
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>
#include <wx/window.h>

struct QuendrilItems {
    GtkWidgetAccessible parent;
    AccessibleItems* owner;
};
struct QuendrilItemsClass {
    GtkWidgetAccessibleClass parent_class;
};

struct QuendrilItem {
    AtkObject parent;
    QuendrilItems* container; // a reference
    int index;
};
struct QuendrilItemClass {
    AtkObjectClass parent_class;
};

static void quendril_item_action_init(AtkActionIface* iface);
static void quendril_item_component_init(AtkComponentIface* iface);

G_DEFINE_TYPE(QuendrilItems, quendril_items, GTK_TYPE_WIDGET_ACCESSIBLE)
G_DEFINE_TYPE_WITH_CODE(QuendrilItem, quendril_item, ATK_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, quendril_item_action_init)
                            G_IMPLEMENT_INTERFACE(ATK_TYPE_COMPONENT, quendril_item_component_init))

namespace {

QuendrilItems* AsItems(gpointer object) {
    return reinterpret_cast<QuendrilItems*>(object);
}
QuendrilItem* AsItem(gpointer object) {
    return reinterpret_cast<QuendrilItem*>(object);
}

// The item's owner while the item still names one of its items.
AccessibleItems* LiveOwner(QuendrilItem* item) {
    AccessibleItems* owner = item->container ? item->container->owner : nullptr;
    return owner && item->index < owner->Source().ItemCount() ? owner : nullptr;
}

gint ContainerChildren(AtkObject* object) {
    AccessibleItems* owner = AsItems(object)->owner;
    return owner ? owner->ItemCount() : 0;
}

AtkObject* ContainerChild(AtkObject* object, gint index) {
    AccessibleItems* owner = AsItems(object)->owner;
    if (!owner || index < 0 || index >= owner->ItemCount())
        return nullptr;
    return ATK_OBJECT(g_object_ref(owner->Item(index)));
}

void ContainerFinalize(GObject* object) {
    if (AccessibleItems* owner = AsItems(object)->owner)
        owner->ContainerGone();
    G_OBJECT_CLASS(quendril_items_parent_class)->finalize(object);
}

void ItemFinalize(GObject* object) {
    if (QuendrilItem* item = AsItem(object); item->container)
        g_object_unref(item->container);
    G_OBJECT_CLASS(quendril_item_parent_class)->finalize(object);
}

AtkObject* ItemParent(AtkObject* object) {
    return ATK_OBJECT(AsItem(object)->container);
}

gint ItemIndex(AtkObject* object) {
    return AsItem(object)->index;
}

AtkStateSet* ItemStates(AtkObject* object) {
    QuendrilItem* item = AsItem(object);
    AtkStateSet* states = atk_state_set_new();
    AccessibleItems* owner = LiveOwner(item);
    if (!owner) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    atk_state_set_add_state(states, ATK_STATE_VISIBLE);
    if (owner->Window().IsShownOnScreen())
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    AccessibleItemsSource& source = owner->Source();
    if (source.ItemEnabled(item->index)) {
        atk_state_set_add_state(states, ATK_STATE_ENABLED);
        atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
    }
    if (source.ItemsSelectable()) {
        atk_state_set_add_state(states, ATK_STATE_SELECTABLE);
        atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
        if (source.SelectedItem() == item->index) {
            atk_state_set_add_state(states, ATK_STATE_SELECTED);
            if (owner->Window().HasFocus())
                atk_state_set_add_state(states, ATK_STATE_FOCUSED);
        }
    }
    if (source.ItemExpandable(item->index)) {
        atk_state_set_add_state(states, ATK_STATE_EXPANDABLE);
        if (source.ItemExpanded(item->index))
            atk_state_set_add_state(states, ATK_STATE_EXPANDED);
    }
    return states;
}

gboolean ItemDoAction(AtkAction* action, gint i) {
    QuendrilItem* item = AsItem(action);
    AccessibleItems* owner = LiveOwner(item);
    return i == 0 && owner && owner->Source().ItemEnabled(item->index) &&
           owner->Source().ActivateItem(item->index);
}

gint ItemActions(AtkAction* action) {
    QuendrilItem* item = AsItem(action);
    AccessibleItems* owner = LiveOwner(item);
    return owner && owner->Source().HasActions() ? 1 : 0;
}

const gchar* ItemActionName(AtkAction*, gint i) {
    return i == 0 ? "click" : nullptr;
}

void ItemExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType type) {
    QuendrilItem* item = AsItem(component);
    AccessibleItems* owner = LiveOwner(item);
    wxRect rect;
    if (owner && owner->Window().IsShownOnScreen()) {
        rect = owner->Source().ItemRect(item->index);
        rect.SetPosition(owner->Window().ClientToScreen(rect.GetPosition()));
    }
    gint cx = 0, cy = 0, cw = 0, ch = 0;
    if (type != ATK_XY_SCREEN && item->container) {
        // Window coordinates: from the toplevel window; parent coordinates: from the container.
        atk_component_get_extents(ATK_COMPONENT(item->container), &cx, &cy, &cw, &ch, ATK_XY_SCREEN);
        if (type == ATK_XY_WINDOW) {
            gint wx = 0, wy = 0;
            atk_component_get_extents(ATK_COMPONENT(item->container), &wx, &wy, &cw, &ch, ATK_XY_WINDOW);
            cx -= wx;
            cy -= wy;
        }
    }
    *x = rect.x - cx;
    *y = rect.y - cy;
    *width = rect.width;
    *height = rect.height;
}

} // namespace

static void quendril_items_class_init(QuendrilItemsClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = ContainerFinalize;
    ATK_OBJECT_CLASS(klass)->get_n_children = ContainerChildren;
    ATK_OBJECT_CLASS(klass)->ref_child = ContainerChild;
}

static void quendril_items_init(QuendrilItems* items) {
    items->owner = nullptr;
}

static void quendril_item_class_init(QuendrilItemClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = ItemFinalize;
    AtkObjectClass* atk = ATK_OBJECT_CLASS(klass);
    atk->get_parent = ItemParent;
    atk->get_index_in_parent = ItemIndex;
    atk->ref_state_set = ItemStates;
}

static void quendril_item_init(QuendrilItem*) {}

static void quendril_item_action_init(AtkActionIface* iface) {
    iface->do_action = ItemDoAction;
    iface->get_n_actions = ItemActions;
    iface->get_name = ItemActionName;
}

static void quendril_item_component_init(AtkComponentIface* iface) {
    iface->get_extents = ItemExtents;
}

void AccessibleItems::Attach(wxWindow& window, std::unique_ptr<AccessibleItemsSource> source, int role,
                             int itemRole, const wxString& name, bool clientArea) {
    auto* items = new AccessibleItems(window, std::move(source), role, itemRole, name, clientArea);
    window.Bind(wxEVT_DESTROY, [items, &window](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == &window)
            delete items;
        event.Skip();
    });
}

AccessibleItems::AccessibleItems(wxWindow& window, std::unique_ptr<AccessibleItemsSource> source, int role,
                                 int itemRole, const wxString& name, bool clientArea)
    : m_window(window), m_pSource(std::move(source)), m_nItemRole(itemRole) {
    const std::string text(name.utf8_str());
    GtkWidget* widget = clientArea && window.m_wxwindow ? window.m_wxwindow : window.GetHandle();
    SetOwnAccessible(widget, [this, role, text](GtkWidget* widget) {
        AtkObject* container = MakeContainer(widget);
        atk_object_set_role(container, static_cast<AtkRole>(role));
        atk_object_set_name(container, text.c_str());
        return container;
    });
    m_window.Bind(wxEVT_IDLE, &AccessibleItems::OnIdle, this);
}

AccessibleItems::~AccessibleItems() {
    m_window.Unbind(wxEVT_IDLE, &AccessibleItems::OnIdle, this);
    for (AtkObject* item : m_items)
        g_object_unref(item);
    if (m_pContainer)
        AsItems(m_pContainer)->owner = nullptr;
}

namespace {

// The window took the keyboard (and the toolkit has said so): the current item takes the focus after it, so
// that a screen reader is on the item, not on the window around it.
void OnContainerState(AtkObject* container, const gchar* name, gboolean set, gpointer) {
    if (set && name && g_strcmp0(name, "focused") == 0)
        if (AccessibleItems* owner = AsItems(container)->owner)
            owner->FocusCurrentItem();
}

} // namespace

void AccessibleItems::FocusCurrentItem() {
    Refresh();
    const int selected = m_nShownSelected;
    if (!m_pContainer || selected < 0 || selected >= ItemCount())
        return;
    AtkObject* item = m_items[static_cast<size_t>(selected)];
    atk_object_notify_state_change(item, ATK_STATE_FOCUSED, TRUE);
    g_signal_emit_by_name(m_pContainer, "active-descendant-changed", item);
}

AtkObject* AccessibleItems::MakeContainer(void* widget) {
    AtkObject* container = ATK_OBJECT(g_object_new(quendril_items_get_type(), "widget", widget, nullptr));
    AsItems(container)->owner = this;
    atk_object_initialize(container, widget);
    g_signal_connect_after(container, "state-change", G_CALLBACK(OnContainerState), nullptr);
    m_pContainer = container;
    Refresh();
    return container;
}

void AccessibleItems::Refresh() {
    if (!m_pContainer)
        return;
    if (const std::optional<std::string> name = m_pSource->WindowName()) {
        const char* shown = atk_object_get_name(m_pContainer);
        if (*name != (shown ? shown : ""))
            atk_object_set_name(m_pContainer, name->c_str());
    }
    const int count = m_pSource->ItemCount();
    // Items gone (a tree's branch folded up): each tells of being defunct, and the container of losing it.
    while (static_cast<int>(m_items.size()) > count) {
        AtkObject* item = m_items.back();
        m_items.pop_back();
        m_shownEnabled.pop_back();
        AsItem(item)->index = INT_MAX;
        atk_object_notify_state_change(item, ATK_STATE_DEFUNCT, TRUE);
        g_signal_emit_by_name(m_pContainer, "children-changed::remove", static_cast<int>(m_items.size()),
                              item);
        g_object_unref(item);
    }
    while (static_cast<int>(m_items.size()) < count) {
        QuendrilItem* item = AsItem(g_object_new(quendril_item_get_type(), nullptr));
        item->container = AsItems(g_object_ref(m_pContainer));
        item->index = static_cast<int>(m_items.size());
        atk_object_set_role(ATK_OBJECT(item), static_cast<AtkRole>(m_nItemRole));
        m_items.push_back(ATK_OBJECT(item));
        m_shownEnabled.push_back(m_pSource->ItemEnabled(item->index));
        g_signal_emit_by_name(m_pContainer, "children-changed::add", item->index, item);
    }
    for (int index = 0; index < count; ++index) {
        AtkObject* item = m_items[static_cast<size_t>(index)];
        const std::string name = m_pSource->ItemName(index);
        const char* shown = atk_object_get_name(item);
        if (!shown || name != shown)
            atk_object_set_name(item, name.c_str());
        const bool enabled = m_pSource->ItemEnabled(index);
        if (enabled != m_shownEnabled[static_cast<size_t>(index)]) {
            m_shownEnabled[static_cast<size_t>(index)] = enabled;
            atk_object_notify_state_change(item, ATK_STATE_ENABLED, enabled);
            atk_object_notify_state_change(item, ATK_STATE_SENSITIVE, enabled);
        }
    }
    // The current item moved: the one it left and the one it reached say so, and the container names it.
    const int selected = m_pSource->ItemsSelectable() ? m_pSource->SelectedItem() : -1;
    if (selected != m_nShownSelected) {
        if (m_nShownSelected >= 0 && m_nShownSelected < count) {
            atk_object_notify_state_change(m_items[static_cast<size_t>(m_nShownSelected)], ATK_STATE_SELECTED,
                                           FALSE);
            atk_object_notify_state_change(m_items[static_cast<size_t>(m_nShownSelected)], ATK_STATE_FOCUSED,
                                           FALSE);
        }
        m_nShownSelected = selected;
        m_shownSelectedExpanded = selected >= 0 && selected < count && m_pSource->ItemExpanded(selected);
        if (selected >= 0 && selected < count) {
            AtkObject* item = m_items[static_cast<size_t>(selected)];
            atk_object_notify_state_change(item, ATK_STATE_SELECTED, TRUE);
            if (m_window.HasFocus())
                atk_object_notify_state_change(item, ATK_STATE_FOCUSED, TRUE);
            g_signal_emit_by_name(m_pContainer, "active-descendant-changed", item);
        }
    } else if (selected >= 0 && selected < count) {
        // The current item folded or unfolded (Left and Right in a tree): it says so.
        const bool expanded = m_pSource->ItemExpanded(selected);
        if (expanded != m_shownSelectedExpanded) {
            m_shownSelectedExpanded = expanded;
            atk_object_notify_state_change(m_items[static_cast<size_t>(selected)], ATK_STATE_EXPANDED,
                                           expanded);
        }
    }
}

namespace {

class LabelText : public AccessibleItemsSource {
public:
    explicit LabelText(wxWindow& label) : m_label(label) {}

    int ItemCount() const override { return 0; }
    std::string ItemName(int) const override { return {}; }
    bool ItemEnabled(int) const override { return false; }
    wxRect ItemRect(int) const override { return {}; }
    bool HasActions() const override { return false; }
    bool ActivateItem(int) override { return false; }
    std::optional<std::string> WindowName() const override {
        return std::string(m_label.GetLabel().utf8_str());
    }

private:
    wxWindow& m_label;
};

} // namespace

void MakeLabelAccessibleAtIdle(wxWindow& label) {
    AccessibleItems::Attach(label, std::make_unique<LabelText>(label), ATK_ROLE_LABEL, ATK_ROLE_LABEL,
                            wxString());
}

void AccessibleItems::OnIdle(wxIdleEvent& event) {
    Refresh();
    event.Skip();
}
