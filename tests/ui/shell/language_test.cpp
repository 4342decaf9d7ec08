#include "core/fileops/file_operation_context.h"
#include "core/operations/status_texts.h"
#include "tests/ui/support/file_command_fixture.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/shell/main_frame.h"
#include "ui/view/view_compare_host.h"

#include <gtest/gtest.h>
#include <libintl.h>
#include <wx/menu.h>
#include <wx/stockitem.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every title of the menu bar, each followed by its menu's items (separators left out), as the frame
// carries them: mnemonics and accelerator texts included.
std::vector<std::string> MenuTexts() {
    std::vector<std::string> texts;
    wxMenuBar* bar = MainFrame().GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        texts.push_back(bar->GetMenuLabel(m).utf8_string());
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
            if (!item->IsSeparator())
                texts.push_back("  " + item->GetItemLabel().utf8_string());
    }
    return texts;
}

} // namespace

// The window tests run in C.UTF-8: the menus carry their English texts byte for byte.
TEST(InEnglish, MenusCarryTheirTextsAsWritten) {
    const std::vector<std::string> expected = {
        "&File",
        "  &Compare Folders\tF5",
        "  &Stop Compare",
        "  &Synchronize Folders",
        "  Delete Tagged Files",
        "  &Print...\tCtrl+P",
        "  Print Pre&view",
        "  P&rint Setup...",
        "  Recent File",
        "  E&xit",
        "&Edit",
        "  Tag All Files Requiring Synchronisation\tCtrl+A",
        "  Tag Unmatched Files",
        "  Untag All",
        "  &Next Difference\tF8",
        "  &Previous Difference\tShift+F8",
        "&View",
        "  &Toolbar",
        "  &Status Bar",
        "&Tools",
        "  &Options",
        "&Help",
        "  &Index",
        "  &Using Help",
        "  &About Quendril...",
    };
    EXPECT_EQ(MenuTexts(), expected);
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL), "&Cancel");
}

// Run with LANGUAGE=de (a process of its own): the program's texts, the core's among them, wxWidgets' own
// and GTK's own are German.
TEST(InGerman, TheProgramsTheLibrarysAndTheToolkitsTextsFollowTheLanguage) {
    ASSERT_STREQ(std::getenv("LANGUAGE"), "de");
    const std::vector<std::string> texts = MenuTexts();
    const std::vector<std::string> titles = {"&Datei", "&Bearbeiten", "&Ansicht", "E&xtras", "&Hilfe"};
    std::vector<std::string> shownTitles;
    for (const std::string& text : texts)
        if (text.rfind("  ", 0) != 0)
            shownTitles.push_back(text);
    EXPECT_EQ(shownTitles, titles);
    ASSERT_GT(texts.size(), 1u);
    EXPECT_EQ(texts[1], "  &Ordner vergleichen\tF5");
    EXPECT_EQ(FilterPaneText(0), "Alle Dateien");
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL), "Ab&brechen");
    EXPECT_STREQ(dgettext("gtk30", "_Cancel"), "_Abbrechen");
}

// A program message and the engine's own reasons for a failed file are German too.
TEST(InGerman, ProgramMessagesAndTheEnginesOwnReasonsFollowTheLanguage) {
    ASSERT_STREQ(std::getenv("LANGUAGE"), "de");
    std::vector<std::string> messages;
    ViewCompareHost host(MainView());
    wxTEST_DIALOG(host.ReportOutOfMemory(), MessageSeen(messages));
    EXPECT_EQ(messages,
              std::vector<std::string>{"Quendril|Die Liste hat keinen Speicher mehr|ok-exclamation"});
    EXPECT_EQ(OwnError(kSourceChangedText).text, "Die Datei hat sich geändert, während sie kopiert wurde");
    EXPECT_EQ(OwnError(kNotFullPathText).text, "Kein vollständiger Pfad");
}
