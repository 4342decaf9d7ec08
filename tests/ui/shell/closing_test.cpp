#include "core/settings/registry_key.h"
#include "core/settings/settings_layout.h"
#include "core/settings/window_placement_rules.h"
#include "core/shell/command_ids.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/settings/history_combo.h"
#include "ui/shell/main_frame.h"
#include "ui/view/file_list_ctrl.h"
#include "ui/view/header_view.h"

#include <gtest/gtest.h>
#include <wx/app.h>

TEST(Closing, ExitSavesTheBarsThePlacementTheColumnWidthsAndTheHistories) {
    if (!RunsAlone())
        GTEST_SKIP() << "closes the program (ctest runs it alone)";
    CMainFrame& frame = MainFrame();
    CHeaderView& view = MainView();
    const wxRect placed(60, 70, 900, 650);
    WaitUntilFramed();
    frame.SetSize(placed);
    ASSERT_TRUE(RunEventsUntil([&] { return frame.GetRect() == placed; }));
    SendCommand(ID_VIEW_TOOLBAR);
    view.FileList()->SetColumnWidth(1, 0);
    view.FileList()->SetColumnWidth(4, 222);
    const std::uint32_t dateWidth = view.FileList()->GetColumnWidth(3);
    view.SourceBox()->AddToHistory("/src/a");
    view.SourceBox()->AddToHistory("/src/b");
    view.TargetBox()->AddToHistory("/dst");
    view.FileTypesBox()->AddToHistory("*.c *.h");

    // Exit closes the window as its close box does.
    SendCommand(ID_APP_EXIT);
    ASSERT_TRUE(RunEventsUntil([] { return wxTheApp->GetTopWindow() == nullptr; })) << "the window stayed";

    EXPECT_EQ(ReadSetting(BarStateSettings::Bars), 1u);
    EXPECT_EQ(ReadSetting(BarStateSettings::Visible), 2u) << "the toolbar was hidden";
    EXPECT_EQ(ReadSetting(BarStateSettings::StatusBarVisible), 1u);
    EXPECT_EQ(ReadStoredPlacement(SettingsKeys::Window),
              (StoredPlacement{{60, 70, 960, 720}, SHOW_NORMAL, 0}));
    {
        CRegistryKey widths(SettingsKeys::ColumnWidths);
        std::vector<std::uint32_t> stored;
        for (int column = 0; column < kColumnCount; ++column)
            stored.push_back(widths.ReadDword(ColumnWidthValueName(column)));
        EXPECT_EQ(stored, (std::vector<std::uint32_t>{150, 0, 20, dateWidth, 222}));
    }
    const struct {
        std::string_view key;
        std::vector<std::string> lines;
    } histories[] = {
        {SettingsKeys::SourceHistory, {"/src/b", "/src/a", ""}},
        {SettingsKeys::TargetHistory, {"/dst", ""}},
        {SettingsKeys::FileTypesHistory, {"*.c *.h", ""}},
    };
    for (const auto& history : histories) {
        CRegistryKey key(history.key);
        for (std::size_t i = 0; i < history.lines.size(); ++i) {
            std::string text;
            key.ReadString(HistoryValueName(static_cast<int>(i)), text);
            EXPECT_EQ(text, history.lines[i]) << history.key << " line " << i;
        }
    }
}
