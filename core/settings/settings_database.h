#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The process-wide connection to the settings store (settings_location.h says where it lives): opened at
// first use, shared and serialized between threads. Nothing here throws; failures are silent: a store that
// cannot be read gives no values, and writes that cannot be stored are dropped.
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

// Opens the key, creating it and its missing parents.
SettingsKeyRef OpenSettingsKey(std::string_view keyPath, bool& inTransaction) noexcept;
// False when the value is absent or cannot be read.
bool ReadSettingsValue(SettingsKeyRef key, std::string_view name, SettingsValue& value,
                       bool& inTransaction) noexcept;
// Stores the value unless this key object reads it with the same type and data already. The first change
// makes the transaction a write transaction; false when that cannot be done (store busy, read-only, gone, or
// changed by another copy of the program while other key objects share this one's reads): the caller drops
// its further writes.
bool WriteSettingsValue(SettingsKeyRef key, std::string_view name, SettingsValueType type,
                        std::uint32_t number, std::string_view data, bool& inTransaction) noexcept;
// Ends one key object's share of the transaction. Key objects alive at the same time share one transaction;
// the last share commits it, or rolls it back when the commit fails.
void EndSettingsWork(std::uint64_t connection, bool& inTransaction) noexcept;
