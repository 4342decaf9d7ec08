#pragma once

#include "core/settings/settings_database.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

// Points the settings store at an empty folder of its own for the life of the object, so a test sees a
// first run whatever ran before it in the same process.
class FreshSettingsStore {
public:
    FreshSettingsStore() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        std::string pattern = (std::filesystem::temp_directory_path() / "quendril-fresh-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
        setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        CloseSettingsStore();
    }
    ~FreshSettingsStore() {
        CloseSettingsStore();
        m_old ? setenv("XDG_CONFIG_HOME", m_old->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    FreshSettingsStore(const FreshSettingsStore&) = delete;
    FreshSettingsStore& operator=(const FreshSettingsStore&) = delete;

private:
    std::string m_folder;
    std::optional<std::string> m_old;
};
