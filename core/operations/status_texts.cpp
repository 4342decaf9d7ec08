#include "core/operations/status_texts.h"

#include "core/compare/file_row_store.h"
#include "core/settings/settings_layout.h"

namespace {

std::string SelectedText(std::int32_t tagged, std::int32_t files) {
    return std::to_string(tagged) + " of " + std::to_string(files) + " file(s) selected";
}

} // namespace

std::string SourcePaneText(const FileRowStore& rows) {
    return SelectedText(rows.m_nTaggedToTarget, rows.m_nSourceFiles);
}

std::string TargetPaneText(const FileRowStore& rows) {
    return SelectedText(rows.m_nTaggedToSource, rows.m_nTargetFiles);
}

std::string FilterPaneText(std::uint32_t filterSetting) {
    switch (filterSetting) {
    case FILTER_ALL:
        return "All files";
    case FILTER_MATCHING:
        return "MATCHING";
    default:
        return "UNMATCHED";
    }
}

std::string FilterPaneText() {
    return FilterPaneText(ReadSetting(OptionsSettings::FilterSetting));
}
