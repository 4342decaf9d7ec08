#pragma once

#include "core/settings/settings_database.h"
#include "tests/support/temporary_folder.h"

#include <cstdlib>
#include <optional>
#include <string>

// Points the settings store at an empty folder of its own for the life of the object, so a test sees a
// first run whatever ran before it in the same process.
class FreshSettingsStore {
public:
    FreshSettingsStore() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        setenv("XDG_CONFIG_HOME", m_folder.Path().c_str(), 1);
        CloseSettingsStore();
    }
    ~FreshSettingsStore() {
        CloseSettingsStore();
        m_old ? setenv("XDG_CONFIG_HOME", m_old->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    }
    FreshSettingsStore(const FreshSettingsStore&) = delete;
    FreshSettingsStore& operator=(const FreshSettingsStore&) = delete;

private:
    TemporaryFolder m_folder{"quendril-fresh"};
    std::optional<std::string> m_old;
};
