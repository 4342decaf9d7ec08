#include "ui/common/message_pump.h"

#include <chrono>
#include <wx/app.h>
#include <wx/evtloop.h>

void PumpMessages() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point lastIdle;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop || !wxTheApp)
        return;
    while (loop->Pending())
        loop->Dispatch();
    // Events queued within the program (posted commands, calls made after an event) wait for the idle
    // time of the main loop, which does not come while a comparison runs: they are handled here.
    wxTheApp->ProcessPendingEvents();
    Clock::time_point now = Clock::now();
    if (now - lastIdle >= std::chrono::milliseconds(30)) {
        lastIdle = now;
        wxTheApp->ProcessIdle();
    }
}
