#include "ui/remote/program_transport.h"

#include "core/shell/program_data.h"
#include "ui/remote/askpass_dialogs.h"

namespace {

ProgramTransport* g_pCurrent = nullptr;

} // namespace

ProgramTransport::ProgramTransport() {
    m_settings.askpassProgram = ProgramHelperPath("quendril-askpass");
    g_pCurrent = this;
}

ProgramTransport::~ProgramTransport() {
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
    if (m_transport)
        m_transport->Shutdown();
}

SshTransport& ProgramTransport::Transport() {
    if (!m_transport) {
        m_askpass = std::make_unique<AskpassDialogs>();
        m_transport = std::make_unique<SshTransport>(m_settings, m_askpass.get());
    }
    return *m_transport;
}

void ProgramTransport::UseSettings(SshSettings settings) {
    if (m_transport)
        m_transport->Shutdown();
    m_transport.reset();
    m_settings = std::move(settings);
}

ProgramTransport* ProgramTransport::Current() {
    return g_pCurrent;
}
