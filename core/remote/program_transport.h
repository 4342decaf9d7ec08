#pragma once

#include "core/remote/askpass_server.h"
#include "core/remote/ssh_transport.h"

#include <memory>

// The program's one transport to SSH servers, which the application holds for its whole run: made when a
// comparison first needs it, so that every channel to a server shares one control master and a second
// comparison asks nothing again. When it goes, the control masters are told to exit.
class ProgramTransport {
public:
    // askpass answers ssh's questions (the program's own dialogs) and must outlive the transport.
    ProgramTransport(SshSettings settings, AskpassHost* askpass);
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
    AskpassHost* m_pAskpass;
    std::unique_ptr<SshTransport> m_transport;
};
