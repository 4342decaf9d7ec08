// Times the window's response while it copies: the program's frame copies a folder tree through its own
// runner (one request per destination folder, under one command, as Synchronize Folders sends them),
// while a thread of this program posts an event to the window, one after the other, and notes how long
// each waited before the window handled it. Prints the seconds the copy took, the longest wait and the
// number of waits timed, in milliseconds.
// Usage: quendril-gui-copy-bench SOURCE DESTINATION   (needs an X display; settings in a temporary folder)

#include "ui/shell/folder_compare_app.h"
#include "ui/shell/main_frame.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <wx/app.h>

wxIMPLEMENT_APP_NO_MAIN(CFolderCompareApp);

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The requests of a copy of source into destination: one per folder, in the order of a walk.
std::vector<FileOperationRequest> CopyRequests(const fs::path& source, const fs::path& destination,
                                               FileOperationTotals& totals) {
    std::map<fs::path, FileOperationRequest> byFolder;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), source);
        FileOperationRequest& request = byFolder[relative.parent_path()];
        request.destinationFolder = (destination / relative.parent_path()).lexically_normal().string();
        request.flags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
        request.comparedFolder = destination.string();
        request.sourceComparedFolder = source.string();
        request.items.push_back({entry.path().string(), (destination / relative).string()});
        ++totals.files;
        totals.bytes += entry.file_size();
    }
    std::vector<FileOperationRequest> requests;
    for (auto& [folder, request] : byFolder)
        requests.push_back(std::move(request));
    return requests;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: quendril-gui-copy-bench SOURCE DESTINATION\n", stderr);
        return 2;
    }
    std::string settings = (fs::temp_directory_path() / "quendril-gui-copy-bench-XXXXXX").string();
    if (!mkdtemp(settings.data()))
        return 1;
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    setenv("XDG_DATA_HOME", settings.c_str(), 1);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit())
        return 1;
    auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), CMainFrame);
    for (int i = 0; i < 20; ++i)
        wxTheApp->Yield(true);

    const fs::path source = fs::absolute(argv[1]).lexically_normal();
    const fs::path destination = fs::absolute(argv[2]).lexically_normal();
    FileOperationTotals totals;
    const std::vector<FileOperationRequest> requests = CopyRequests(source, destination, totals);

    std::atomic<bool> stop = false;
    std::atomic<long> longest = 0, posted = 0, timed = 0;
    std::atomic<bool> outstanding = false;
    std::thread poster([&] {
        while (!stop) {
            auto handled = std::make_shared<std::atomic<bool>>(false);
            const Clock::time_point sent = Clock::now();
            posted = sent.time_since_epoch() / std::chrono::microseconds(1);
            outstanding = true;
            frame->CallAfter([handled] { *handled = true; });
            while (!*handled && !stop)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (!*handled)
                return;
            outstanding = false;
            ++timed;
            longest = std::max<long>(longest, (Clock::now() - sent) / std::chrono::microseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // The copy runs from the main loop, as the window's commands do.
    double seconds = 0;
    frame->CallAfter([&] {
        FileOperationRunner& runner = frame->FileOperations();
        const Clock::time_point start = Clock::now();
        runner.BeginCommand(FO_COPY, totals);
        for (const FileOperationRequest& request : requests)
            if (runner.CommandCancelled() || runner.Run(request).aborted)
                std::fputs("a request was aborted\n", stderr);
        runner.EndCommand();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        wxTheApp->ExitMainLoop();
    });
    wxTheApp->OnRun();
    const long now = Clock::now().time_since_epoch() / std::chrono::microseconds(1);
    stop = true;
    poster.join();
    long worst = longest;
    if (outstanding) // the event still waiting as the copy ended
        worst = std::max(worst, now - posted.load());
    std::printf("%.3f %.1f %ld\n", seconds, worst / 1000.0, timed.load());
    std::fflush(stdout);
    frame->Close(true);
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::error_code ignored;
    fs::remove_all(settings, ignored);
    return 0;
}
