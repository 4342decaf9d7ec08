#include "tests/ui/accessibility/atspi_reader.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/shell/help_window.h"
#include "ui/shell/main_frame.h"

#include <gtest/gtest.h>

// A screen reader finds the help page's text in the help window, headings and all, as one text it reads
// whole or line by line: not the markup, not a bare scroll bar.
TEST(AccessibleHelp, TheHelpWindowsTextIsReadable) {
    ShowHelpWindow(&MainFrame());
    ASSERT_TRUE(RunEventsUntil([] { return OpenHelpWindow() && OpenHelpWindow()->IsShownOnScreen(); }));
    RunEventsFor(std::chrono::milliseconds(200));
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    const std::vector<std::string> tree = reader.Ask("tree");
    OpenHelpWindow()->Close();
    RunEventsUntil([] { return OpenHelpWindow() == nullptr; });

    ASSERT_NE(FindLine(tree, "frame | Quendril Help | "), "");
    const std::string text = FindLine(tree, "text | Quendril Help | ");
    ASSERT_NE(text, "") << "no text in the help window";
    const std::vector<std::string> fields = Fields(text);
    ASSERT_GE(fields.size(), 5u) << text;
    EXPECT_NE(fields[3].find("Text"), std::string::npos) << "offers no text to read: " << text;
    EXPECT_EQ(fields[4].rfind("Quendril Help ", 0), 0u) << text;
    for (const char* part : {"Comparing", "1. Type or pick the Source path", "Keys", "F1: This page"})
        EXPECT_NE(fields[4].find(part), std::string::npos) << part;
    EXPECT_EQ(fields[4].find("<b>"), std::string::npos);
    EXPECT_EQ(("," + fields[2] + ",").find(",editable,"), std::string::npos) << "the page is not for editing";
}
