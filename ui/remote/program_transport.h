#pragma once

#include "core/remote/ssh_transport.h"

#include <memory>

class AskpassDialogs;

// The program's one transport to SSH servers, which the application holds for its whole run: made when a
// comparison first needs it, with ssh's questions in the program's own dialogs, so that every channel to a
// server shares one control master and a second comparison asks nothing again. When the application ends
// it goes, and the control masters are told to exit.
class ProgramTransport {
public:
    ProgramTransport();
    ~ProgramTransport();
    ProgramTransport(const ProgramTransport&) = delete;
    ProgramTransport& operator=(const ProgramTransport&) = delete;

    SshTransport& Transport();
    // How ssh is started, for the tests: a transport made before is ended, and the next is made with them.
    void UseSettings(SshSettings settings);

    // The application's, while it runs; null before and after.
    static ProgramTransport* Current();

private:
    SshSettings m_settings;
    std::unique_ptr<AskpassDialogs> m_askpass;
    std::unique_ptr<SshTransport> m_transport;
};
