#include "ui/common/accessible_announcement.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

// The notification: an accessible object with no widget, which is always shown.
struct QuendrilAnnouncement {
    AtkObject parent;
};
struct QuendrilAnnouncementClass {
    AtkObjectClass parent_class;
};

G_DEFINE_TYPE(QuendrilAnnouncement, quendril_announcement, ATK_TYPE_OBJECT)

namespace {

AtkStateSet* AnnouncementStates(AtkObject*) {
    AtkStateSet* states = atk_state_set_new();
    for (AtkStateType state : {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SHOWING})
        atk_state_set_add_state(states, state);
    return states;
}

constexpr const char* kAnnouncementKey = "quendril-announcement";

} // namespace

static void quendril_announcement_class_init(QuendrilAnnouncementClass* klass) {
    ATK_OBJECT_CLASS(klass)->ref_state_set = AnnouncementStates;
}

static void quendril_announcement_init(QuendrilAnnouncement* announcement) {
    ATK_OBJECT(announcement)->role = ATK_ROLE_NOTIFICATION;
}

void Announce(wxWindow& window, const wxString& text) {
    wxWindow* top = wxGetTopLevelParent(&window);
    AtkObject* owner = top && top->GetHandle() ? gtk_widget_get_accessible(top->GetHandle()) : nullptr;
    if (!owner || text.empty())
        return;
    auto* announcement = static_cast<AtkObject*>(g_object_get_data(G_OBJECT(owner), kAnnouncementKey));
    if (!announcement) {
        announcement = ATK_OBJECT(g_object_new(quendril_announcement_get_type(), nullptr));
        atk_object_set_parent(announcement, owner);
        g_object_set_data_full(G_OBJECT(owner), kAnnouncementKey, announcement, g_object_unref);
    }
    atk_object_set_name(announcement, text.utf8_str());
    atk_object_notify_state_change(announcement, ATK_STATE_SHOWING, TRUE);
}
