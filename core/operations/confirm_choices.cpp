#include "core/operations/confirm_choices.h"

#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"

#include <utility>

namespace {

// Each stored value beside the member it fills, in the order they are read and written.
template <class Choices> using Field = std::pair<const NumberSetting&, std::int32_t Choices::*>;

const Field<SynchronizeChoices> kSynchronizeFields[] = {
    {ConfirmSettings::Copy, &SynchronizeChoices::m_bConfirmOverwrites},
    {ConfirmSettings::SourceToTarget, &SynchronizeChoices::m_bToTarget},
    {ConfirmSettings::TargetToSource, &SynchronizeChoices::m_bToSource},
    {ConfirmSettings::CreateFolders, &SynchronizeChoices::m_bConfirmNewFolders},
};

const Field<DeletionChoices> kDeletionFields[] = {
    {DeletionSettings::Confirm, &DeletionChoices::m_bConfirmDeletions},
    {DeletionSettings::Source, &DeletionChoices::m_bFromSource},
    {DeletionSettings::Target, &DeletionChoices::m_bFromTarget},
};

template <class Choices, std::size_t N>
Choices ReadChoices(std::string_view keyPath, const Field<Choices> (&fields)[N]) {
    CRegistryKey key(keyPath);
    Choices choices;
    for (const auto& [setting, member] : fields)
        choices.*member = static_cast<std::int32_t>(key.ReadDword(setting.name));
    return choices;
}

template <class Choices, std::size_t N>
void WriteChoices(std::string_view keyPath, const Field<Choices> (&fields)[N], const Choices& choices) {
    CRegistryKey key(keyPath);
    for (const auto& [setting, member] : fields)
        key.WriteDword(setting.name, static_cast<std::uint32_t>(choices.*member));
}

} // namespace

SynchronizeChoices ReadSynchronizeChoices() {
    return ReadChoices(SettingsKeys::Confirm, kSynchronizeFields);
}

void WriteSynchronizeChoices(const SynchronizeChoices& choices) {
    WriteChoices(SettingsKeys::Confirm, kSynchronizeFields, choices);
}

DeletionChoices ReadDeletionChoices() {
    return ReadChoices(SettingsKeys::Deletions, kDeletionFields);
}

void WriteDeletionChoices(const DeletionChoices& choices) {
    WriteChoices(SettingsKeys::Deletions, kDeletionFields, choices);
}
