// Copies every file of a folder tree into a destination folder with one copy request of the real engine,
// headless, answering every question with yes: for timing the engine against cp -a. The destination may be
// a folder on an SSH server (sftp://... or host:path), reached through the system's ssh as the program
// reaches it. SIGTERM, SIGINT or SIGHUP stop the request as Cancel does (its temporaries are removed) and the
// tool exits with 128 + the signal's number.
//
// Usage: quendril-copy [--workers N] SOURCE DESTINATION

#include "core/fileops/copy_request.h"
#include "core/fileops/file_command_session.h"
#include "core/fileops/file_operation_service.h"
#include "core/fileops/remote_link.h"
#include "core/remote/remote_folder_text.h"
#include "core/remote/ssh_transport.h"
#include "core/system/termination_signals.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class YesPrompts : public FileOperationPrompts {
public:
    bool Progress(const FileOperationProgress&) override { return !TerminationRequested(); }
    ConfirmAnswer ConfirmReplace(const std::string&, const FileStamp&, const FileStamp&) override {
        return ConfirmAnswer::YesToAll;
    }
    ConfirmAnswer ConfirmNewFolder(const std::string&) override { return ConfirmAnswer::YesToAll; }
    bool ConfirmDelete(std::size_t, bool) override { return true; }
    ConfirmAnswer ConfirmPermanent(const std::string&, bool) override { return ConfirmAnswer::YesToAll; }
    ConfirmAnswer ConfirmWithoutFlush(const std::string& folder) override {
        std::fprintf(stderr, "not made durable: %s\n", folder.c_str());
        return ConfirmAnswer::YesToAll;
    }
    void ReportNewerDestination(const std::string& destination, const FileStamp&, const FileStamp&) override {
        std::fprintf(stderr, "newer, kept: %s\n", destination.c_str());
    }
    ErrorAnswer ReportError(const std::string& path, const std::string& reason, int recurring) override {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), reason.c_str());
        return recurring ? ErrorAnswer::SkipAll : ErrorAnswer::Skip;
    }
    void ReportLostAttributes(const std::vector<std::string>& destinations, LostOn where) override {
        for (const std::string& destination : destinations)
            std::fprintf(stderr, "%s: %s\n",
                         where == LostOn::Server ? "copied without what the server cannot keep"
                                                 : "copied without some extended attributes",
                         destination.c_str());
    }
};

} // namespace

int main(int argc, char** argv) {
    InstallTerminationSignals();
    if (argc == 5 && std::string(argv[1]) == "--workers") {
        SetCopyWorkerCount(std::atoi(argv[2]));
        argv += 2;
        argc -= 2;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: quendril-copy [--workers N] SOURCE DESTINATION\n");
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path source = fs::absolute(argv[1]);
    const FolderTextParse parse = ParseFolderText(argv[2]);
    if (parse.kind == FolderTextKind::Invalid) {
        std::fprintf(stderr, "%s: %s\n", argv[2], parse.error.c_str());
        return 2;
    }
    const bool remote = parse.kind == FolderTextKind::Remote;
    const std::string destination =
        remote ? CanonicalFolderText(parse.folder) : fs::absolute(argv[2]).string();
    FileOperationRequest request{.operation = FO_COPY,
                                 .items = {},
                                 .destinationFolder = destination,
                                 .flags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_ALLOWUNDO,
                                 .comparedFolder = remote ? destination : std::string(),
                                 .sourceComparedFolder = remote ? source.string() : std::string()};
    std::error_code error;
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            request.items.push_back(
                {it->path().string(), destination + "/" + it->path().lexically_relative(source).string()});
    if (TerminationRequested())
        return TerminationExitStatus();
    if (error) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.message().c_str());
        return 1;
    }
    YesPrompts prompts;
    SshTransport transport(SshSettings{}, nullptr);
    FileCommandSession session;
    session.SetRemoteConnector(SshRemoteConnector(transport));
    const bool aborted = RunFileOperation(request, prompts, remote ? &session : nullptr).aborted;
    transport.Shutdown();
    if (TerminationRequested())
        return TerminationExitStatus();
    return aborted ? 1 : 0;
}
