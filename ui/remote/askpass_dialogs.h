#pragma once

#include "core/remote/askpass_server.h"

#include <string>

class wxWindow;

// ssh's unknown host key as the program's question: ssh's text with the key's fingerprint, then Yes and
// No (the default). True for Yes.
bool AskHostKeyTrust(wxWindow* parent, const std::string& prompt);

// The window face of ssh's questions: each is shown on the window's thread over the program's top window,
// while the askpass server's thread waits for the answer.
class AskpassDialogs : public AskpassHost {
public:
    bool ConfirmHostKey(const std::string& prompt) override;
    bool AskSecret(const std::string& prompt, SecretText& answer) override;
};
