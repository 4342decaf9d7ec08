#include "tests/gui/compare_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// A program of the test's own, registered in the test's data and configuration folders as the default
// for plain text: it writes each path it is given as a line of a file.
class TestTextOpener {
public:
    TestTextOpener() {
        const std::filesystem::path data = std::getenv("XDG_DATA_HOME");
        const std::filesystem::path config = std::getenv("XDG_CONFIG_HOME");
        m_record = data / "opened-files.txt";
        std::filesystem::create_directories(data / "applications");
        const std::filesystem::path script = data / "record-path.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_record.string() << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::ofstream(data / "applications" / "quendril-test-opener.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test opener\nExec=" << script.string()
            << " %f\nMimeType=text/plain;\n";
        std::ofstream(config / "mimeapps.list")
            << "[Default Applications]\ntext/plain=quendril-test-opener.desktop\n";
        std::filesystem::remove(m_record);
    }

    std::vector<std::string> Opened() const {
        std::vector<std::string> lines;
        std::ifstream record(m_record);
        for (std::string line; std::getline(record, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path m_record;
};

} // namespace

TEST(FileListOpen, ADoubleClickOrEnterOpensTheCurrentCellsFileAndNothingElse) {
    TestTextOpener opener;
    TestTree tree;
    tree.file("src/pair.txt", 1600000100, 0, "source text\n");
    tree.file("dst/pair.txt", 1600000000, 0, "target text\n");
    tree.file("src/alone.txt", 1600000000, 0, "text\n");
    UseDefaultColumnWidths();
    CompareTree(tree);
    const int pair = FindRow("pair.txt", "pair.txt"), alone = FindRow("alone.txt", "");
    ASSERT_GE(pair, 0);
    ASSERT_GE(alone, 0);
    CFileListCtrl& list = FileList();

    // These open nothing: the tag area's edge, the empty side of a one-sided row, no current row.
    list.OnLButtonDown(RowPoint(pair, 100));
    list.OnLButtonDblClk(RowPoint(pair, 20));
    list.OnLButtonDown(RowPoint(alone, 500));
    ASSERT_EQ(list.m_bSourceSide, 0);
    list.OnLButtonDblClk(RowPoint(alone, 500));
    list.OnKey(WXK_RETURN);
    list.m_nCurrentRow = -1;
    list.OnLButtonDblClk(RowPoint(pair, 100));
    list.OnKey(WXK_RETURN);
    list.m_nCurrentRow = ListRows().GetItemCount();
    list.OnLButtonDblClk(RowPoint(pair, 100));

    // A double-click opens the source copy, Enter the target copy.
    list.OnLButtonDown(RowPoint(pair, 21));
    list.OnLButtonDblClk(RowPoint(pair, 21));
    list.OnLButtonDown(RowPoint(pair, 500));
    list.OnKey(WXK_RETURN);

    ASSERT_TRUE(RunEventsUntil([&] { return opener.Opened().size() >= 2; }, std::chrono::seconds(10)))
        << opener.Opened().size() << " files opened";
    RunEventsFor(std::chrono::milliseconds(300));
    std::vector<std::string> opened = opener.Opened();
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{tree.path("dst/pair.txt"), tree.path("src/pair.txt")}));
}
