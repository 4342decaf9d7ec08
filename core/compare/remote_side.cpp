#include "core/compare/remote_side.h"

#include "core/compare/compare_host.h"
#include "core/remote/remote_folder_text.h"
#include "core/sftp/sftp_calls.h"
#include "core/system/translation.h"

#include <cstdint>

ComparedSide OpenComparedSide(CompareHost& host, const std::string& folderText, bool recurse,
                              std::size_t budgetBytes) {
    ComparedSide side;
    if (folderText.empty())
        return side;
    const FolderTextParse parse = ParseFolderText(folderText);
    if (parse.kind == FolderTextKind::Local)
        return side;
    if (parse.kind == FolderTextKind::Invalid) {
        side.error = parse.error;
        return side;
    }
    SshTransport* transport = host.Transport();
    if (!transport) {
        side.error = Translate("Folders on SSH servers cannot be reached from here.");
        return side;
    }
    RemoteConnectionOpen open = ConnectToFolder(*transport, parse.folder, [&host] {
        host.PumpMessages();
        return host.IsComparing() && !host.IsClosing();
    });
    if (!open.connection) {
        side.error = open.error;
        return side;
    }
    auto remote = std::make_unique<RemoteSide>();
    remote->connection = std::move(open.connection);
    remote->topPath = remote->connection->FolderPath();
    remote->topExists = remote->connection->FolderExists();
    if (remote->topExists) {
        // The top folder's identity is its canonical path, so a link below it back to it is known.
        SftpResult<std::string> canonical = SftpRealPath(remote->connection->Session(), remote->topPath);
        if (!canonical.Ok()) {
            side.error = remote->connection->Session().IsBroken() ? remote->connection->EndMessage()
                                                                  : canonical.error.text;
            return side;
        }
        remote->topPath = canonical.value;
    }
    // Over a link, the walk's depth-first order leaves listings held ahead while the window of folders
    // being listed waits for room: the local side's budget would keep that window far from full and cost a
    // round trip for each few folders.
    const std::size_t budget =
        budgetBytes > SIZE_MAX / kRemoteBudgetFactor ? SIZE_MAX : budgetBytes * kRemoteBudgetFactor;
    remote->readAhead =
        std::make_unique<RemoteReadAhead>(remote->connection->Session(), remote->topPath, recurse, budget);
    side.remote = std::move(remote);
    return side;
}
