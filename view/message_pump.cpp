#include "view/message_pump.h"

#include <chrono>
#include <wx/app.h>
#include <wx/evtloop.h>

void PumpMessages() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point lastIdle;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop)
        return;
    while (loop->Pending())
        loop->Dispatch();
    Clock::time_point now = Clock::now();
    if (now - lastIdle >= std::chrono::milliseconds(30)) {
        lastIdle = now;
        wxTheApp->ProcessIdle();
    }
}
