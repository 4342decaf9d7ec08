#pragma once

#include <string>

// Where the settings store lives: $XDG_CONFIG_HOME/Brenvik/Quendril/settings.sqlite, with $HOME/.config in
// place of XDG_CONFIG_HOME when that is unset, empty or not absolute. The environment is read at each call;
// an empty result means no folder could be named.
std::string SettingsFolderPath();
std::string SettingsStorePath();

// Makes the store's folder (each missing level with mode 0700) and an empty store file with mode 0600 when
// there is none yet. False when the file neither exists nor can be created.
bool PrepareSettingsStoreFile(const std::string& storePath);

// Renames a damaged store and its -wal and -shm files to "<store>.corrupt-YYYYMMDD-HHMMSS" (local time, with
// "-N" added when that name is taken) so that a fresh store can take its place. Never deletes or overwrites
// anything. False when the store could not be moved.
bool MoveSettingsStoreAside(const std::string& storePath);
