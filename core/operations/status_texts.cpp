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

std::string SidePaneName(bool sourceSide, const std::string& paneText) {
    return FormatText(sourceSide ? Translate("Source: %s") : Translate("Target: %s"), paneText.c_str());
}

std::string TaggedCountsText(const FileRowStore& rows) {
    return SidePaneName(true, SourcePaneText(rows)) + ". " + SidePaneName(false, TargetPaneText(rows)) + ".";
}

std::string ComparisonResultText(const FileRowStore& rows, bool stopped) {
    unsigned long files = 0, differ = 0;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        const CFileItem* item = rows.GetItemData(row);
        if (!item || item->m_bFolderRow)
            continue;
        ++files;
        differ += item->m_nDirection != DIR_NONE ? 1 : 0;
    }
    const std::string filesText =
        FormatText(TranslatePlural("%d file", "%d files", files), static_cast<int>(files));
    const std::string differText =
        FormatText(TranslatePlural("%d differs", "%d differ", differ), static_cast<int>(differ));
    return FormatText(stopped ? Translate("Comparison stopped: %s, %s")
                              : Translate("Comparison finished: %s, %s"),
                      filesText.c_str(), differText.c_str());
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
