#pragma once

#include "core/remote/askpass_server.h"
#include "core/remote/secret_text.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// Answers ssh's questions from a script and keeps what was asked (on the askpass server's thread; the test
// reads it on its own).
class ScriptedAskpass : public AskpassHost {
public:
    bool trustHostKey = false;
    std::string passphrase;
    bool cancelSecret = false;
    // A secret question is held unanswered until Release (at most a minute), as a user who has not typed yet.
    bool holdSecret = false;

    bool ConfirmHostKey(const std::string& prompt) override {
        std::lock_guard lock(m_mutex);
        m_hostKeyPrompts.push_back(prompt);
        return trustHostKey;
    }
    bool AskSecret(const std::string& prompt, SecretText& answer) override {
        std::unique_lock lock(m_mutex);
        m_secretPrompts.push_back(prompt);
        if (holdSecret)
            m_released.wait_for(lock, std::chrono::minutes(1), [this] { return m_release; });
        if (cancelSecret)
            return false;
        std::string text = passphrase;
        answer.Assign(text);
        return true;
    }
    std::vector<std::string> HostKeyPrompts() const {
        std::lock_guard lock(m_mutex);
        return m_hostKeyPrompts;
    }
    std::vector<std::string> SecretPrompts() const {
        std::lock_guard lock(m_mutex);
        return m_secretPrompts;
    }

    void Release() {
        std::lock_guard lock(m_mutex);
        m_release = true;
        m_released.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    std::vector<std::string> m_hostKeyPrompts;
    std::vector<std::string> m_secretPrompts;
};
