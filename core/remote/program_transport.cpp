#include "core/remote/program_transport.h"

#include <utility>

namespace {

ProgramTransport* g_pCurrent = nullptr;

} // namespace

ProgramTransport::ProgramTransport(SshSettings settings, AskpassHost* askpass)
    : m_settings(std::move(settings)), m_pAskpass(askpass) {
    g_pCurrent = this;
}

ProgramTransport::~ProgramTransport() {
    if (g_pCurrent == this)
        g_pCurrent = nullptr;
    if (m_transport)
        m_transport->Shutdown();
}

SshTransport& ProgramTransport::Transport() {
    if (!m_transport)
        m_transport = std::make_unique<SshTransport>(m_settings, m_pAskpass);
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
