#pragma once

#include <string>

// A password or passphrase on its way to ssh: its bytes are wiped when it is cleared or goes away, and it
// cannot be copied.
class SecretText {
public:
    SecretText() = default;
    ~SecretText() { Clear(); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    // Takes the text over and wipes the caller's copy.
    void Assign(std::string& text);
    const std::string& Text() const { return m_text; }
    void Clear() { Wipe(m_text); }

    // Overwrites every byte the string holds, then empties it.
    static void Wipe(std::string& text);

private:
    std::string m_text;
};
