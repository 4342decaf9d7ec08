#include "tests/support/temporary_folder.h"
#include "tests/ui/support/program_process.h"

// Google Test's names first: the X11 headers define None and Bool as macros.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <filesystem>
#include <thread>

// The program started and closed again and again as a user does, each time as a process of its own on a
// settings folder of the test's, with its window looked at from outside.

namespace {

class ScratchFolder {
public:
    const std::string& Path() const { return m_folder.Path(); }
    // The store's write-ahead files, which a clean exit folds back into the store.
    bool StoreJournalLeft() const {
        const std::filesystem::path store = Path() + "/Brenvik/Quendril/settings.sqlite";
        return std::filesystem::exists(store.string() + "-wal") ||
               std::filesystem::exists(store.string() + "-shm");
    }

private:
    TemporaryFolder m_folder{"quendril-restart"};
};

std::string Text(const wxRect& r) {
    return std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// A panel along the top and the left of the screen that the window manager keeps free, as a desktop's
// top bar and dock do.
class ReservedStrips {
public:
    ReservedStrips(int left, int top) : m_pDisplay(XOpenDisplay(nullptr)) {
        Display* d = m_pDisplay;
        const int width = DisplayWidth(d, DefaultScreen(d)), height = DisplayHeight(d, DefaultScreen(d));
        m_window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, width, top, 0, 0, 0);
        const long dock = static_cast<long>(XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False));
        XChangeProperty(d, m_window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
        const long strut[12] = {left, 0, top, 0, 0, height - 1, 0, 0, 0, width - 1, 0, 0};
        XChangeProperty(d, m_window, XInternAtom(d, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XMapWindow(d, m_window);
        XFlush(d);
    }
    ~ReservedStrips() {
        XDestroyWindow(m_pDisplay, m_window);
        XCloseDisplay(m_pDisplay);
    }
    // The work area the window manager announces: left, top, width, height.
    wxRect WorkArea() const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        wxRect area;
        if (XGetWindowProperty(m_pDisplay, DefaultRootWindow(m_pDisplay),
                               XInternAtom(m_pDisplay, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                               &type, &format, &count, &after, &data) == Success &&
            count == 4) {
            const long* v = reinterpret_cast<long*>(data);
            area = wxRect(v[0], v[1], v[2], v[3]);
        }
        if (data)
            XFree(data);
        return area;
    }

private:
    Display* m_pDisplay;
    Window m_window;
};

} // namespace

TEST(Restarts, TenClosesAndStartsKeepTheWindowsSizeAndPlaceAndLeaveNoStoreJournal) {
    ScratchFolder settings;
    wxRect first;
    for (int start = 1; start <= 10; ++start) {
        ProgramProcess program(settings.Path());
        ASSERT_TRUE(program.WaitForWindow()) << "start " << start;
        const wxRect rect = program.SettledRect();
        if (start == 1)
            first = rect;
        EXPECT_EQ(Text(rect), Text(first)) << "start " << start << ", the program: " << program.EndText();
        ASSERT_TRUE(program.Close()) << "start " << start << ", the program: " << program.EndText();
        EXPECT_FALSE(settings.StoreJournalLeft()) << "start " << start;
    }
}

TEST(Restarts, AWindowClosedMaximisedOpensMaximisedAndRestoresToItsNormalRectangle) {
    if (!UnderWindowManager())
        GTEST_SKIP() << "needs a window manager to maximise";
    ScratchFolder settings;
    wxRect normal;
    {
        ProgramProcess program(settings.Path());
        ASSERT_TRUE(program.WaitForWindow());
        // A size of the user's, not the first start's.
        program.MoveTo(wxPoint(100, 80), wxSize(900, 700));
        normal = program.SettledRect();
        ASSERT_EQ(program.InsideSize(), wxSize(900, 700));
        program.SetMaximised(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!program.IsMaximised() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(program.IsMaximised());
        ASSERT_NE(Text(program.SettledRect()), Text(normal));
        ASSERT_TRUE(program.Close());
    }
    ProgramProcess program(settings.Path());
    ASSERT_TRUE(program.WaitForWindow());
    EXPECT_TRUE(program.IsMaximised());
    program.SetMaximised(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (program.IsMaximised() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Text(program.SettledRect()), Text(normal));
    EXPECT_TRUE(program.Close());
}

TEST(WholeDisplay, AFirstStartBesideAReservedStripKeepsTheDefaultSizeWhereTheWindowManagerPutIt) {
    if (!UnderWindowManager())
        GTEST_SKIP() << "needs a window manager to reserve a strip of the screen";
    ReservedStrips strips(64, 32);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (strips.WorkArea().GetPosition() != wxPoint(64, 32) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const wxRect area = strips.WorkArea();
    ASSERT_EQ(area.GetPosition(), wxPoint(64, 32)) << "the window manager did not reserve the strips";

    ScratchFolder settings;
    wxRect placed;
    {
        ProgramProcess program(settings.Path());
        ASSERT_TRUE(program.WaitForWindow());
        placed = program.SettledRect();
        EXPECT_EQ(program.InsideSize(), wxSize(800, 600));
        EXPECT_TRUE(area.Contains(placed)) << Text(placed);
        ASSERT_TRUE(program.Close());
    }
    ProgramProcess program(settings.Path());
    ASSERT_TRUE(program.WaitForWindow());
    EXPECT_EQ(Text(program.SettledRect()), Text(placed));
    EXPECT_TRUE(program.Close());
}
