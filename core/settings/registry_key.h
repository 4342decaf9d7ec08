#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One settings key, opened (and created with its parents when missing) for the length of one operation.
// Key paths are backslash-separated below the per-user root, e.g. "software\Brenvik\Quendril\Options";
// key and value names compare without regard to case. Reads of absent values give 0 or an empty text;
// failures are silent, but writes that cannot be stored are told to a SettingsSaveReport alive meanwhile. An
// object is one unit of work: its reads see the store as it was at the first of them, and its writes commit
// together when it goes out of scope. Objects alive at the same time share one unit.
class CRegistryKey {
public:
    explicit CRegistryKey(std::string_view keyPath);
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    std::uint32_t ReadDword(std::string_view valueName);
    void ReadString(std::string_view valueName, std::string& text);
    void WriteDword(std::string_view valueName, std::uint32_t value);
    void WriteString(std::string_view valueName, std::string_view text);

    // True while the object holds an open key.
    bool IsOpen() const { return m_hKey != 0; }

private:
    // Writing to a key that opening could not make makes it again, waiting for the store as a write does.
    void Write(std::string_view valueName, bool number, std::uint32_t value, std::string_view text);

    std::string m_keyPath;
    std::int64_t m_hKey = 0; // the key's row in the store, 0 when it could be neither opened nor created
    std::uint64_t m_storeConnection = 0; // the opening of the store that m_hKey belongs to
    bool m_bInTransaction = false;       // holds a share of the store's open transaction
    bool m_bWritesLost = false;          // writing could not start: this object's further writes are dropped
};
