#include "ui/shell/context_help_mode.h"

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

class ContextHelpHandler;
// The handler of the context help that waits for its click, if any.
ContextHelpHandler* waitingHandler = nullptr;

// While context help waits it looks at every event of the program: a click on the window or any of its
// controls is taken (the control does not act on it) and explained instead. It takes no hold of the pointer
// or the keyboard, so that nothing else of the program, nor another program, has to give them back. Pushed
// on the window too, so that the window's own events (the click, its deactivation) reach it first.
class ContextHelpHandler : public wxEvtHandler, public wxEventFilter {
public:
    explicit ContextHelpHandler(wxWindow& window) : m_window(window), m_oldCursor(window.GetCursor()) {
        Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
            event.Skip();
            if (!event.GetActive())
                End();
        });
        // A window closed while it waits lets go of the handler before the window goes.
        Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
            event.Skip();
            if (event.GetEventObject() != &m_window || m_removed)
                return;
            End();
            m_window.RemoveEventHandler(this);
            m_removed = true;
        });
        m_window.PushEventHandler(this);
        wxEvtHandler::AddFilter(this);
        m_window.SetCursor(wxCursor(wxCURSOR_QUESTION_ARROW));
    }

    int FilterEvent(wxEvent& event) override {
        if (waitingHandler != this)
            return Event_Skip;
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_LEFT_DOWN) {
            if (!OnThisWindow(event))
                return End(), Event_Skip;
            End();
            ExplainWhatIsUnderThePointer();
            return Event_Processed;
        }
        if (type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_AUX1_DOWN ||
            type == wxEVT_AUX2_DOWN) {
            End();
            return OnThisWindow(event) ? Event_Processed : Event_Skip;
        }
        // Escape only ends the mode; any other key ends it and then does what it always does.
        if (type == wxEVT_CHAR_HOOK) {
            End();
            return static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE ? Event_Processed : Event_Skip;
        }
        return Event_Skip;
    }

private:
    bool OnThisWindow(const wxEvent& event) const {
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        return window && wxGetTopLevelParent(window) == &m_window;
    }

    // Sends a help event to the control under the pointer, as a click on it with the question arrow asks.
    static void ExplainWhatIsUnderThePointer() {
        wxPoint point;
        wxWindow* target = wxFindWindowAtPointer(point);
        if (!target)
            return;
        wxHelpEvent help(wxEVT_HELP, target->GetId(), point, wxHelpEvent::Origin_HelpButton);
        help.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(help);
    }

    // Ends the mode: the window gets its cursor back. The handler passes every further event on, and
    // leaves the window once the event that ended it has gone on to the window too.
    void End() {
        if (waitingHandler != this)
            return;
        waitingHandler = nullptr;
        SetEvtHandlerEnabled(false);
        m_window.SetCursor(m_oldCursor);
        wxTheApp->CallAfter([this] {
            wxEvtHandler::RemoveFilter(this);
            if (!m_removed)
                m_window.RemoveEventHandler(this);
            delete this;
        });
    }

    wxWindow& m_window;
    wxCursor m_oldCursor;
    bool m_removed = false;
};

} // namespace

void StartContextHelp(wxWindow& window) {
    if (waitingHandler)
        return;
    waitingHandler = new ContextHelpHandler(window);
}
