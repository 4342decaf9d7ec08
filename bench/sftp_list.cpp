// Lists a folder tree through the file-transfer client, with many folders listed at once, and prints what it
// took: for timing the client against find -printf over the same tree. The server is a program started on a
// socket pair (a local sftp-server), or, with --remote, a folder text that names a folder on an SSH server,
// reached through the program's own ssh transport (a control master and one channel; ssh's questions are
// not asked, so the login must need none). With --read or --write, it reads a remote file (the bytes are
// dropped) or writes a local one to the server instead, with the client's pipelined transfers.
//
// Usage: quendril-sftp-list [--window N] [--print] [--stats] FOLDER SERVER [ARGUMENTS ...]
//        quendril-sftp-list [--window N] [--print] [--stats] --remote TEXT
//        quendril-sftp-list [--stats] --remote TEXT --read REMOTE_FILE
//        quendril-sftp-list [--stats] --remote TEXT --write LOCAL_FILE REMOTE_FILE

#include "core/remote/remote_folder_text.h"
#include "core/remote/ssh_transport.h"
#include "core/sftp/sftp_child_process.h"
#include "core/sftp/sftp_file_transfer.h"
#include "core/sftp/sftp_folder_lister.h"
#include "core/sftp/sftp_requests.h"
#include "core/sftp/sftp_session.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: quendril-sftp-list [--window N] [--print] [--stats] FOLDER SERVER [ARGUMENTS ...]\n"
                 "       quendril-sftp-list [--window N] [--print] [--stats] --remote TEXT\n"
                 "       quendril-sftp-list [--stats] --remote TEXT --read REMOTE_FILE\n"
                 "       quendril-sftp-list [--stats] --remote TEXT --write LOCAL_FILE REMOTE_FILE\n");
    return 2;
}

// The server end: a local program on a socket pair, or ssh through the transport. Whichever is used lives
// until the session that talks to it has gone; the channel (which waits for its ssh) goes before the
// transport (which tells the control master to exit).
struct Server {
    SftpChildProcess child;
    std::unique_ptr<SshTransport> transport;
    std::unique_ptr<SshChannel> channel;
};

std::optional<SftpChannel> StartLocal(Server& server, const std::vector<std::string>& arguments) {
    if (SftpError error = server.child.Start(arguments); error.IsError()) {
        std::fprintf(stderr, "%s: %s\n", arguments.front().c_str(), error.text.c_str());
        return std::nullopt;
    }
    return SftpChannel(server.child.TakeChannel());
}

std::optional<SftpChannel> StartRemote(Server& server, const RemoteFolder& folder) {
    server.transport = std::make_unique<SshTransport>(SshSettings{}, nullptr);
    SshChannelOpen open = server.transport->OpenChannel(folder);
    if (!open.channel) {
        std::fprintf(stderr, "ssh: %s\n", open.error.c_str());
        return std::nullopt;
    }
    server.channel = std::move(open.channel);
    return SftpChannel(server.channel->TakeReadFd(), server.channel->TakeWriteFd());
}

int List(SftpSession& session, const std::string& root, std::size_t window, bool print, bool stats,
         std::chrono::steady_clock::time_point start) {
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

int Fail(const std::string& what, const SftpError& error) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), error.text.c_str());
    return 1;
}

void ReportBytes(const char* done, std::uint64_t bytes, std::chrono::steady_clock::time_point start) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%llu bytes %s, %.3f s\n", static_cast<unsigned long long>(bytes), done, seconds);
}

int Read(SftpSession& session, const std::string& path, bool stats,
         std::chrono::steady_clock::time_point start) {
    const SftpResult<std::string> handle = SftpOpen(session, path, kSftpOpenRead);
    if (!handle.Ok())
        return Fail(path, handle.error);
    const SftpResult<std::uint64_t> read =
        SftpReadFile(session, handle.value, 0, [](std::string_view) { return true; });
    SftpClose(session, handle.value);
    if (!read.Ok())
        return Fail(path, read.error);
    if (stats)
        ReportBytes("read", read.value, start);
    return 0;
}

int Write(SftpSession& session, const std::string& local, const std::string& path, bool stats,
          std::chrono::steady_clock::time_point start) {
    const int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "%s: %s\n", local.c_str(), std::strerror(errno));
        return 1;
    }
    const SftpResult<std::string> handle =
        SftpOpen(session, path, kSftpOpenWrite | kSftpOpenCreate | kSftpOpenTruncate);
    if (!handle.Ok()) {
        ::close(fd);
        return Fail(path, handle.error);
    }
    const SftpResult<std::uint64_t> written =
        SftpWriteFile(session, handle.value, 0, [fd](std::string& chunk, std::size_t maxBytes) {
            chunk.resize(maxBytes);
            const ssize_t got = ::read(fd, chunk.data(), maxBytes);
            chunk.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
            return got >= 0;
        });
    ::close(fd);
    const SftpError closed = SftpClose(session, handle.value);
    if (!written.Ok())
        return Fail(path, written.error);
    if (closed.IsError())
        return Fail(path, closed);
    if (stats)
        ReportBytes("written", written.value, start);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t window = SftpFolderLister::kDefaultWindow;
    bool print = false;
    bool stats = false;
    const char* remote = nullptr;
    const char* readPath = nullptr;
    const char* writeFrom = nullptr;
    const char* writePath = nullptr;
    int next = 1;
    for (; next < argc && std::strncmp(argv[next], "--", 2) == 0; ++next) {
        const std::string arg = argv[next];
        if (arg == "--window" && next + 1 < argc)
            window = std::strtoul(argv[++next], nullptr, 10);
        else if (arg == "--print")
            print = true;
        else if (arg == "--stats")
            stats = true;
        else if (arg == "--remote" && next + 1 < argc)
            remote = argv[++next];
        else if (arg == "--read" && next + 1 < argc)
            readPath = argv[++next];
        else if (arg == "--write" && next + 2 < argc) {
            writeFrom = argv[++next];
            writePath = argv[++next];
        } else
            return Usage();
    }
    if (remote ? next != argc : (argc - next < 2 || readPath || writeFrom))
        return Usage();

    const auto start = std::chrono::steady_clock::now();
    Server server;
    std::optional<SftpChannel> channel;
    std::string root;
    if (remote) {
        const FolderTextParse parse = ParseFolderText(remote);
        if (parse.kind != FolderTextKind::Remote) {
            std::fprintf(stderr, "%s: %s\n", remote,
                         parse.kind == FolderTextKind::Invalid ? parse.error.c_str() : "not a remote folder");
            return 2;
        }
        root = parse.folder.homeRelative ? (parse.folder.path.empty() ? "." : parse.folder.path)
                                         : parse.folder.path;
        channel = StartRemote(server, parse.folder);
    } else {
        root = argv[next];
        channel = StartLocal(server, std::vector<std::string>(argv + next + 1, argv + argc));
    }
    if (!channel)
        return 1;
    SftpSession session(std::move(*channel));
    if (SftpError error = session.Start(); error.IsError()) {
        if (server.channel) {
            const SshChannelEnd end = server.channel->Close();
            std::fprintf(stderr, "ssh: %s\n", end.message.c_str());
        }
        return Fail("session", error);
    }
    if (readPath)
        return Read(session, readPath, stats, start);
    if (writeFrom)
        return Write(session, writeFrom, writePath, stats, start);
    return List(session, root, window, print, stats, start);
}
