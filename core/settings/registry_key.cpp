#include "core/settings/registry_key.h"

#include "core/settings/settings_database.h"

#include <algorithm>

// Values keep the registry's typing rules: a number read of a text and a text read of a number both work on
// the raw data, as the registry hands it over without checking the type.

CRegistryKey::CRegistryKey(std::string_view keyPath) : m_keyPath(keyPath) {
    SettingsKeyRef key = OpenSettingsKey(keyPath, m_bInTransaction);
    m_hKey = key.id;
    m_storeConnection = key.connection;
}

CRegistryKey::~CRegistryKey() {
    EndSettingsWork(m_storeConnection, m_bInTransaction);
}

std::uint32_t CRegistryKey::ReadDword(std::string_view valueName) {
    SettingsValue value;
    if (!IsOpen() || !ReadSettingsValue({m_hKey, m_storeConnection}, valueName, value, m_bInTransaction))
        return 0;
    if (value.type == SettingsValueType::Number)
        return value.number;
    // A text's data is its bytes and a terminating NUL; only data that fits in four bytes can be read, and it
    // reads as a little-endian number padded with zeros.
    if (value.data.size() + 1 > sizeof(std::uint32_t))
        return 0;
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < value.data.size(); ++i)
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(value.data[i])) << (8 * i);
    return number;
}

void CRegistryKey::ReadString(std::string_view valueName, std::string& text) {
    text.clear();
    SettingsValue value;
    if (!IsOpen() || !ReadSettingsValue({m_hKey, m_storeConnection}, valueName, value, m_bInTransaction))
        return;
    if (value.type == SettingsValueType::Number) {
        // The number's four bytes, little-endian, as text.
        for (int i = 0; i < 4; ++i) {
            char c = static_cast<char>((value.number >> (8 * i)) & 0xff);
            if (c == '\0')
                break;
            text.push_back(c);
        }
        return;
    }
    text.assign(value.data, 0, std::min(value.data.find('\0'), value.data.size()));
}

void CRegistryKey::WriteDword(std::string_view valueName, std::uint32_t value) {
    Write(valueName, true, value, {});
}

void CRegistryKey::WriteString(std::string_view valueName, std::string_view text) {
    Write(valueName, false, 0, text);
}

void CRegistryKey::Write(std::string_view valueName, bool number, std::uint32_t value,
                         std::string_view text) {
    if (m_bWritesLost)
        return;
    if (!IsOpen() && m_storeConnection != 0) {
        const SettingsKeyRef key = OpenSettingsKey(m_keyPath, m_bInTransaction, true);
        if (key.connection == m_storeConnection)
            m_hKey = key.id;
        if (!IsOpen()) {
            NoteLostSettingsWrite(m_storeConnection, m_keyPath);
            m_bWritesLost = true;
            return;
        }
    }
    if (IsOpen())
        m_bWritesLost = !WriteSettingsValue({m_hKey, m_storeConnection}, m_keyPath, valueName,
                                            number ? SettingsValueType::Number : SettingsValueType::Text,
                                            value, text, m_bInTransaction);
}
