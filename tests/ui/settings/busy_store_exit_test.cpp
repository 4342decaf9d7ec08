#include "core/settings/settings_layout.h"
#include "tests/support/temporary_folder.h"
#include "tests/ui/support/file_command_fixture.h"
#include "tests/ui/support/program_process.h"
#include "ui/settings/lost_settings_message.h"

// Google Test's names first: the X11 headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <chrono>
#include <sqlite3.h>
#include <thread>

// The program closed while another program holds the settings store's write lock.

namespace {

using Clock = std::chrono::steady_clock;

std::string Text(const wxSize& size) {
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Another program that holds the store's write lock from now for a while, then lets it go.
class StoreHolder {
public:
    StoreHolder(const std::string& store, std::chrono::milliseconds hold) {
        sqlite3_open_v2(store.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
        m_held = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        m_release = std::thread([this, hold] {
            std::this_thread::sleep_for(hold);
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        });
    }
    ~StoreHolder() {
        m_release.join();
        sqlite3_close(m_db);
    }
    StoreHolder(const StoreHolder&) = delete;
    StoreHolder& operator=(const StoreHolder&) = delete;

    bool Held() const { return m_held; }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
    std::thread m_release;
};

class HeldStoreExit : public ::testing::Test {
protected:
    std::string Store() const { return m_folder.Path() + "/Brenvik/Quendril/settings.sqlite"; }

    // Starts the program and gives its window a size of the user's; answers the size it had before.
    wxSize StartAndResize(ProgramProcess& program) {
        EXPECT_TRUE(program.WaitForWindow());
        const wxSize first = program.InsideSize();
        program.MoveTo(wxPoint(100, 80), kResized);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (program.InsideSize() != kResized && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(Text(program.InsideSize()), Text(kResized));
        program.SettledRect();
        return first;
    }

    // The size the next start opens with.
    wxSize SizeAtNextStart() {
        ProgramProcess program(m_folder.Path());
        EXPECT_TRUE(program.WaitForWindow());
        const wxSize size = program.InsideSize();
        EXPECT_TRUE(program.Close());
        return size;
    }

    const wxSize kResized{700, 500};
    TemporaryFolder m_folder{"quendril-held-store"};
};

} // namespace

TEST_F(HeldStoreExit, AStoreHeldForThreeSecondsIsWaitedForAndGetsTheNewSize) {
    if (!UnderWindowManager())
        GTEST_SKIP() << "needs a window manager to resize the window as a user does";
    {
        ProgramProcess program(m_folder.Path());
        StartAndResize(program);
        StoreHolder holder(Store(), std::chrono::seconds(3));
        ASSERT_TRUE(holder.Held());
        const auto start = Clock::now();
        ASSERT_TRUE(program.Close()) << program.EndText();
        EXPECT_GT(SecondsSince(start), 2.5);
        EXPECT_LT(SecondsSince(start), 4.5);
    }
    EXPECT_EQ(Text(SizeAtNextStart()), Text(kResized));
}

TEST_F(HeldStoreExit, AStoreHeldPastTheWaitIsToldInOneMessageAndTheProgramStillEnds) {
    if (!UnderWindowManager())
        GTEST_SKIP() << "needs a window manager to resize the window as a user does";
    wxSize first;
    {
        ProgramProcess program(m_folder.Path());
        first = StartAndResize(program);
        ASSERT_NE(first, kResized);
        StoreHolder holder(Store(), std::chrono::seconds(9));
        ASSERT_TRUE(holder.Held());
        const auto start = Clock::now();
        ASSERT_TRUE(program.RequestClose());
        ASSERT_TRUE(program.CloseWindowTitled("Quendril", std::chrono::seconds(8)))
            << "no message; the program: " << program.EndText();
        // One wait for everything saved at exit, however many keys there are.
        const double shown = SecondsSince(start);
        EXPECT_GT(shown, 4.5);
        EXPECT_LT(shown, 6.5);
        // A second message would keep the program from ending.
        EXPECT_TRUE(program.WaitForExit(std::chrono::seconds(2))) << program.EndText();
    }
    EXPECT_EQ(Text(SizeAtNextStart()), Text(first));
}

TEST(LostSettingsMessage, NamesEachKindOfLostSettingOnce) {
    std::vector<std::string> seen;
    wxTEST_DIALOG(ReportLostSettings(
                      {std::string(SettingsKeys::Window), std::string(SettingsKeys::ToolbarSummary),
                       std::string(SettingsKeys::ToolbarBar0), "SOFTWARE\\Brenvik\\Quendril\\Source History"},
                      &MainFrame()),
                  MessageSeen(seen));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Quendril|These settings could not be saved:\n\n"
                                        "The window's size and position\n"
                                        "The toolbar and the status bar\n"
                                        "The list of source folders\n\n"
                                        "Another program may be holding the settings file.|ok-exclamation"}));
}
