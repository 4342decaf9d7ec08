// ssh's questions as a screen reader finds them: the unknown host key an alert with ssh's text, the
// passphrase a dialog whose hidden field is named by ssh's prompt.

#include "tests/ui/accessibility/atspi_reader.h"
#include "tests/ui/support/gui_test_support.h"
#include "ui/remote/secret_dialog.h"
#include "ui/shell/main_frame.h"

#include <gtest/gtest.h>

namespace {

TEST(AccessibleDialogs, ThePassphraseFieldIsAPasswordTextNamedBySshsPrompt) {
    AtspiReader reader;
    ASSERT_TRUE(reader.Ready());
    auto* dialog = new SecretDialog(&MainFrame(), "Enter passphrase for key '/home/alice/.ssh/id_ed25519': ");
    dialog->Show();
    RunEventsFor(std::chrono::milliseconds(200));
    const std::vector<std::string> tree = reader.Ask("tree");
    std::string seen;
    for (const std::string& line : tree)
        seen += "\n  " + line;
    EXPECT_FALSE(FindLine(tree, "dialog | Authentication | ").empty()) << seen;
    EXPECT_FALSE(
        FindLine(tree, "password text | Enter passphrase for key '/home/alice/.ssh/id_ed25519' | ").empty())
        << seen;
    dialog->Destroy();
    RunEventsFor(std::chrono::milliseconds(100));
}

} // namespace
