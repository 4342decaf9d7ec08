#pragma once

#include "core/remote/secret_text.h"
#include "core/system/unique_fd.h"

#include <atomic>
#include <string>
#include <thread>

// Who answers ssh's questions: the window layer with its dialogs, a test with a script. Called on the
// server's own thread, one question at a time; each call returns once the question is answered.
class AskpassHost {
public:
    virtual ~AskpassHost() = default;
    // ssh's text about a host key it does not know, with the key's fingerprint; true to trust the key.
    virtual bool ConfirmHostKey(const std::string& prompt) = 0;
    // A passphrase or password prompt; false when the user cancelled. The answer is wiped once sent.
    virtual bool AskSecret(const std::string& prompt, SecretText& answer) = 0;
};

// Listens on a socket in the program's private folder for the askpass helper that ssh starts, and passes
// each question to the host. Only processes of the same user are answered.
class AskpassServer {
public:
    AskpassServer(AskpassHost& host, const std::string& folder);
    ~AskpassServer();
    AskpassServer(const AskpassServer&) = delete;
    AskpassServer& operator=(const AskpassServer&) = delete;

    bool IsListening() const { return m_listener.IsOpen(); }
    const std::string& SocketPath() const { return m_socketPath; }
    // Why it does not listen, as a shown text.
    const std::string& Error() const { return m_error; }

private:
    void Serve();
    void Answer(int connection);

    AskpassHost& m_host;
    std::string m_socketPath;
    std::string m_error;
    UniqueFd m_listener;
    UniqueFd m_wakeRead;
    UniqueFd m_wakeWrite;
    std::thread m_thread;
};
