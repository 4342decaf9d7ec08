#include "core/remote/secret_text.h"

#include <cstring>

void SecretText::Assign(std::string& text) {
    Clear();
    m_text.reserve(text.size() + 1);
    m_text.assign(text);
    Wipe(text);
}

void SecretText::Wipe(std::string& text) {
    ::explicit_bzero(text.data(), text.capacity());
    text.clear();
}
