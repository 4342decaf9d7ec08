#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The process-wide connection to the settings store (settings_location.h says where it lives): opened at
// first use, shared and serialized between threads. Nothing here throws; failures are silent: a store that
// cannot be read gives no values, and writes that cannot be stored are dropped (a SettingsSaveReport alive
// meanwhile hears of them).
//
// Key paths are key names separated by single backslashes; key and value names compare after Unicode simple
// case folding. Values are never cached across key objects: the reads of one key object (and of those alive
// with it) see the file as it was at the first of them, and a value written by another running copy of the
// program is seen by the next key object.

// Closes the process's connection, committing work still open. The next use opens the store again from the
// environment of that moment. Key objects still alive then read nothing and write nothing. The connection is
// otherwise kept to the end of the process (settings may be used from static destructors); calling this as
// the program ends folds the store's -wal file back into it and removes the -wal and -shm files.
void CloseSettingsStore() noexcept;

// How long a write waits for another process that holds the store's write lock: longer than another copy of
// the program holds it for an ordinary save, and short enough that a person closing a window would not take
// the program for hung.
inline constexpr std::chrono::milliseconds kSettingsWriteWait{5000};

// While alive, collects the keys whose writes could not be stored though the store is open for writing
// (another process held its lock past the wait, a commit failed), and bounds all writes made meanwhile to one
// wait of kSettingsWriteWait from the report's start. A store that cannot be written at all (read-only, not
// there) is not reported: its writes are dropped as before. One report is alive at a time; a report made
// while another is alive hears nothing.
class SettingsSaveReport {
public:
    SettingsSaveReport() noexcept;
    ~SettingsSaveReport();
    SettingsSaveReport(const SettingsSaveReport&) = delete;
    SettingsSaveReport& operator=(const SettingsSaveReport&) = delete;

    // The key paths, as their key objects named them, in the order they were first lost.
    std::vector<std::string> LostKeys() const;

private:
    bool m_active = false;
};

// Runs write under a SettingsSaveReport of its own and answers the keys it could not store.
template <class Write> std::vector<std::string> LostSettingsOf(Write&& write) {
    SettingsSaveReport report;
    write();
    return report.LostKeys();
}

// Whether the key exists, without creating it.
bool SettingsKeyExists(std::string_view keyPath) noexcept;

// A name as it is compared: ASCII letters lowered, other characters through ICU's simple case folding,
// bytes that are not UTF-8 kept as they are.
std::string FoldSettingsName(std::string_view name);

// The building blocks of CRegistryKey.

enum class SettingsValueType : int { Number = 1, Text = 2 };

struct SettingsValue {
    SettingsValueType type = SettingsValueType::Number;
    std::uint32_t number = 0;
    std::string data; // a text's exact bytes
};

struct SettingsKeyRef {
    std::int64_t id = 0;          // 0: no key
    std::uint64_t connection = 0; // which opening of the store the id belongs to
};

// inTransaction tells whether the key object holds a share of the store's open transaction: the first
// function that reads the file takes one, and the key object ends it with EndSettingsWork.

// Opens the key, creating it and its missing parents; forWriting waits for the write lock as long as a write,
// else only as long as a read.
SettingsKeyRef OpenSettingsKey(std::string_view keyPath, bool& inTransaction,
                               bool forWriting = false) noexcept;
// False when the value is absent or cannot be read.
bool ReadSettingsValue(SettingsKeyRef key, std::string_view name, SettingsValue& value,
                       bool& inTransaction) noexcept;
// Stores the value unless this key object reads it with the same type and data already. The first change
// makes the transaction a write transaction; false when that cannot be done (store busy, read-only, gone, or
// changed by another copy of the program while other key objects share this one's reads): the caller drops
// its further writes.
// keyPath names the key to a SettingsSaveReport when the write, or later the transaction's commit, fails.
bool WriteSettingsValue(SettingsKeyRef key, std::string_view keyPath, std::string_view name,
                        SettingsValueType type, std::uint32_t number, std::string_view data,
                        bool& inTransaction) noexcept;
// Tells a SettingsSaveReport that a write to this key was dropped because the key could not be opened; the
// connection is the one OpenSettingsKey answered.
void NoteLostSettingsWrite(std::uint64_t connection, std::string_view keyPath) noexcept;
// Ends one key object's share of the transaction. Key objects alive at the same time share one transaction;
// the last share commits it, or rolls it back when the commit fails.
void EndSettingsWork(std::uint64_t connection, bool& inTransaction) noexcept;
