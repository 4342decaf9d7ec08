#include "core/settings/registry_key.h"
#include "core/settings/settings_database.h"
#include "core/settings/settings_layout.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The settings store as the program uses it: a key object for each operation, opened, used and closed.
// Runs on a store of its own in a temporary folder.

namespace {

const NumberSetting& kRecurse = OptionsSettings::Recurse;

// The status bar at every idle moment.
void OpenReadNumberClose(benchmark::State& state) {
    for (auto _ : state) {
        CRegistryKey key(kRecurse.key);
        benchmark::DoNotOptimize(key.ReadDword(kRecurse.name));
    }
}
BENCHMARK(OpenReadNumberClose);

void OpenWriteSameNumberClose(benchmark::State& state) {
    WriteSetting(kRecurse, 1);
    for (auto _ : state) {
        CRegistryKey key(kRecurse.key);
        key.WriteDword(kRecurse.name, 1);
    }
}
BENCHMARK(OpenWriteSameNumberClose);

void OpenWriteChangedNumberClose(benchmark::State& state) {
    std::uint32_t value = 0;
    for (auto _ : state) {
        CRegistryKey key(kRecurse.key);
        key.WriteDword(kRecurse.name, ++value & 1);
    }
    WriteSetting(kRecurse, 1);
}
BENCHMARK(OpenWriteChangedNumberClose);

// The folder scan, for each folder it enters.
void FolderScanStep(benchmark::State& state) {
    WriteSetting(kRecurse, 1);
    for (auto _ : state) {
        CRegistryKey key(SettingsKeys::Options);
        benchmark::DoNotOptimize(key.ReadDword(OptionsSettings::FilterSetting.name));
        key.WriteDword(kRecurse.name, 1);
        benchmark::DoNotOptimize(key.ReadDword(OptionsSettings::LongDates.name));
    }
}
BENCHMARK(FolderScanStep);

} // namespace

int main(int argc, char** argv) {
    std::string folder = (std::filesystem::temp_directory_path() / "quendril-bench-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        return 1;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    CloseSettingsStore();
    WriteSetting(kRecurse, 1);
    WriteSetting(OptionsSettings::FilterSetting, FILTER_MATCHING);

    benchmark::Initialize(&argc, argv);
    if (!benchmark::ReportUnrecognizedArguments(argc, argv))
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    CloseSettingsStore();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
