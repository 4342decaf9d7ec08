// Lists a folder tree through a file-transfer server started on a socket pair (a local sftp-server, or ssh
// with its sftp subsystem), with many folders listed at once, and prints what it took: for timing the
// client against find -printf over the same tree.
//
// Usage: quendril-sftp-list [--window N] [--print] [--stats] FOLDER SERVER [ARGUMENTS ...]

#include "core/sftp/sftp_child_process.h"
#include "core/sftp/sftp_folder_lister.h"
#include "core/sftp/sftp_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::size_t window = SftpFolderLister::kDefaultWindow;
    bool print = false;
    bool stats = false;
    int next = 1;
    for (; next < argc && std::strncmp(argv[next], "--", 2) == 0; ++next) {
        if (std::strcmp(argv[next], "--window") == 0 && next + 1 < argc)
            window = std::strtoul(argv[++next], nullptr, 10);
        else if (std::strcmp(argv[next], "--print") == 0)
            print = true;
        else if (std::strcmp(argv[next], "--stats") == 0)
            stats = true;
    }
    if (argc - next < 2) {
        std::fprintf(
            stderr,
            "usage: quendril-sftp-list [--window N] [--print] [--stats] FOLDER SERVER [ARGUMENTS ...]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::string root = argv[next];
    SftpChildProcess server;
    if (SftpError error = server.Start(std::vector<std::string>(argv + next + 1, argv + argc));
        error.IsError()) {
        std::fprintf(stderr, "%s: %s\n", argv[next + 1], error.text.c_str());
        return 1;
    }
    SftpSession session(SftpChannel(server.TakeChannel()));
    if (SftpError error = session.Start(); error.IsError()) {
        std::fprintf(stderr, "session: %s\n", error.text.c_str());
        return 1;
    }
    SftpFolderLister lister(session, window);
    lister.Add(root);
    std::size_t folders = 0, entries = 0, errors = 0;
    while (std::optional<SftpFolderListing> listing = lister.Next()) {
        ++folders;
        if (listing->error.IsError()) {
            ++errors;
            std::fprintf(stderr, "%s: %s\n", listing->path.c_str(), listing->error.text.c_str());
        }
        for (const SftpName& entry : listing->entries) {
            ++entries;
            std::string path = listing->path + "/" + entry.name;
            if (print)
                std::printf("%s %u\n", path.c_str(), entry.attributes.mtime);
            if (entry.attributes.Type() == SftpFileType::Folder)
                lister.Add(std::move(path));
        }
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (stats)
        std::fprintf(stderr, "%zu entries in %zu folders, %zu requests (%.2f per 100 entries), %.3f s\n",
                     entries, folders, lister.RequestsSent(),
                     entries ? 100.0 * lister.RequestsSent() / entries : 0.0, seconds);
    return errors == 0 ? 0 : 1;
}
