#pragma once

#include <string>

// What ssh asks through askpass: whether to trust a host key it does not know (answered "yes" or "no"),
// or a passphrase, password or other text to type that is not shown.
enum class AskpassQuestionKind { HostKey, Secret };

AskpassQuestionKind ClassifyPrompt(const std::string& prompt);

// ssh's text of a host-key question without its closing line, which asks to type yes, no or a fingerprint
// (the program asks with its own Yes and No instead).
std::string HostKeyQuestionText(const std::string& prompt);
