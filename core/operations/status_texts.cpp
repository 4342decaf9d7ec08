#include "core/operations/status_texts.h"

#include "core/rows/file_row_store.h"
#include "core/settings/settings_layout.h"
#include "core/system/translation.h"

namespace {

std::string SelectedText(std::int32_t tagged, std::int32_t files) {
    return FormatText(Translate("%d of %d file(s) selected"), static_cast<int>(tagged),
                      static_cast<int>(files));
}

} // namespace

std::string SourcePaneText(const FileRowStore& rows) {
    return SelectedText(rows.TaggedToTarget(), rows.SourceFiles());
}

std::string TargetPaneText(const FileRowStore& rows) {
    return SelectedText(rows.TaggedToSource(), rows.TargetFiles());
}

std::string FilterPaneText(std::uint32_t filterSetting) {
    switch (filterSetting) {
    case FILTER_ALL:
        return Translate("All files");
    case FILTER_MATCHING:
        return Translate("MATCHING");
    default:
        return Translate("UNMATCHED");
    }
}

std::string FilterPaneText() {
    return FilterPaneText(ReadSetting(OptionsSettings::FilterSetting));
}
