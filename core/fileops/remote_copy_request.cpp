#include "core/fileops/remote_copy_request.h"

#include "core/fileops/extended_attributes.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_stamp.h"
#include "core/fileops/folder_beneath.h"
#include "core/fileops/hidden_temporary.h"
#include "core/fileops/remote_trash.h"
#include "core/fileops/single_file_copy.h"
#include "core/sftp/sftp_calls.h"
#include "core/sftp/sftp_file_transfer.h"
#include "core/sftp/sftp_requests.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A group ends at whichever limit comes first; its small files' data is held in memory while it is sent.
constexpr std::size_t kGroupFiles = 128;
constexpr std::uint64_t kGroupBytes = 16u << 20;
// A file up to this size is read whole and sent with the group; a larger one is streamed on its own.
constexpr std::uint64_t kSmallFileBytes = 1u << 20;
constexpr mode_t kPermissionBits = 0777;

// A local time as the protocol carries it (whole seconds from 1970 to 2106); false where it loses
// something (a part of a second, or a time out of that range, which is cut to it).
bool ServerTime(const timespec& time, std::uint32_t& carried) {
    if (time.tv_sec < 0) {
        carried = 0;
        return false;
    }
    if (time.tv_sec > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) {
        carried = std::numeric_limits<std::uint32_t>::max();
        return false;
    }
    carried = static_cast<std::uint32_t>(time.tv_sec);
    return time.tv_nsec == 0;
}

bool SameStatus(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mode == b.st_mode && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// One file on its way to the server.
struct RemoteCopy {
    const FileOperationItem* item = nullptr;
    std::string path;   // the destination on the server
    std::string folder; // its folder
    // The source: a local file, or one on a server (its path there, and its handle once open).
    OpenedSource local;
    std::string sourcePath;
    std::string sourceHandle;
    struct stat source {};
    bool destinationAbsent = false;
    std::string temporary;        // the temporary's path on the server, once made
    std::string handle;           // its handle while open
    std::string data;             // a small local file's bytes
    SftpAttributes wanted;        // the permission bits and times the copy is given
    bool lost = false;            // something of the source the server cannot carry
    bool permanentAgreed = false; // the file it replaces may go for good
    bool failed = false;
    CopyFailure failure;
};

class RemoteCopyRun {
public:
    RemoteCopyRun(FileOperationContext& context, RemoteSide& destination, RemoteSide* source, bool sameServer)
        : m_context(context), m_destination(destination), m_source(source), m_session(destination.Session()),
          m_trash(destination.Link()), m_copyData(sameServer && m_session.Supports(SftpExtension::CopyData)) {
        std::uint64_t handles = m_session.Limits().maxOpenHandles;
        m_groupFiles = handles ? std::clamp<std::size_t>(handles / 4, 1, kGroupFiles) : kGroupFiles;
    }
    void Run();

private:
    enum class Outcome { Ready, Skipped, Failed };
    Outcome Prepare(const FileOperationItem& item, RemoteCopy& copy);
    bool OpenSource(RemoteCopy& copy);
    bool ReplaceAllowed(RemoteCopy& copy, const SftpAttributes& existing);
    void Fail(RemoteCopy& copy, const std::string& path, SystemError error);
    void FailRemote(RemoteCopy& copy, const std::string& path, const SftpError& error);
    void Prefetch(std::size_t from);
    void RunGroup();
    void OpenTemporaries();
    void WriteData();
    void SendData(RemoteCopy& copy, std::vector<std::pair<SftpRequestId, RemoteCopy*>>& sent);
    bool StreamData(RemoteCopy& copy);
    void Finish();
    void CommitGroup();
    bool Replace(RemoteCopy& copy, bool wasFree);
    void KeepNewer(RemoteCopy& copy, const SftpAttributes& existing);
    SftpAttributes Judged(const std::string& path, const SftpAttributes& existing);
    bool Replaceable(RemoteCopy& copy, const struct stat& judged);
    void Discard(RemoteCopy& copy);
    void Placed(RemoteCopy& copy);
    void RunStages();
    void AnswerFailures(std::vector<RemoteCopy>& done);
    bool ReplacesWithoutAsking() const {
        return m_replaceToAll || m_context.Session().ReplacesAll() || m_context.HasFlag(FOF_NOCONFIRMATION);
    }
    bool Broken() const { return m_session.IsBroken(); }

    FileOperationContext& m_context;
    RemoteSide& m_destination;
    RemoteSide* const m_source;
    SftpSession& m_session;
    RemoteTrash m_trash;
    const CopySourceFolder m_localSources{m_source ? std::string()
                                                   : m_context.Request().sourceComparedFolder};
    const bool m_copyData;
    std::size_t m_groupFiles = kGroupFiles;
    std::vector<RemoteCopy> m_group;
    std::uint64_t m_groupBytes = 0;
    // The destinations' status looked up ahead, for the decisions before a copy.
    std::map<std::string, SftpResult<SftpAttributes>> m_prefetched;
    std::size_t m_prefetchedTo = 0;
    bool m_replaceToAll = false;
    bool m_newFolderToAll = false;
    bool m_permanentToAll = false;
    std::vector<std::string> m_refusedFolders;
    std::vector<std::string> m_lost;
};

void RemoteCopyRun::Fail(RemoteCopy& copy, const std::string& path, SystemError error) {
    if (copy.failed)
        return;
    copy.failed = true;
    copy.failure = {path, std::move(error)};
}

void RemoteCopyRun::FailRemote(RemoteCopy& copy, const std::string& path, const SftpError& error) {
    Fail(copy, path, RemoteError(m_destination.Link(), error));
}

// Asks the status of the next destinations at once, so that deciding on each costs no round trip.
void RemoteCopyRun::Prefetch(std::size_t from) {
    const auto& items = m_context.Request().items;
    if (from < m_prefetchedTo)
        return;
    m_prefetched.clear();
    std::vector<std::pair<std::string, SftpRequestId>> asked;
    m_prefetchedTo = std::min(items.size(), from + m_groupFiles);
    for (std::size_t i = from; i < m_prefetchedTo; ++i) {
        std::string path;
        CopyFailure ignored;
        if (m_destination.ServerPath(items[i].destination, path, ignored))
            asked.emplace_back(path, m_session.Send(SftpPathRequest(SftpType::Lstat, path)));
    }
    for (auto& [path, id] : asked)
        m_prefetched[path] = AttributesOf(m_session.Await(id));
}

void RemoteCopyRun::Run() {
    const auto& items = m_context.Request().items;
    if (!items.empty() && !m_session.Supports(SftpExtension::Fsync)) {
        bool toAll = false;
        if (m_context.Decide(m_context.Prompts().ConfirmWithoutFlush(m_destination.Text()), toAll) !=
            FileOperationContext::Decision::Go)
            return;
    }
    for (std::size_t index = 0; index < items.size(); ++index) {
        const FileOperationItem& item = items[index];
        if (m_context.Stopped() || !m_context.ReportProgress(item.source))
            break;
        Prefetch(index);
        for (;;) {
            RemoteCopy copy;
            Outcome outcome = Prepare(item, copy);
            if (outcome == Outcome::Ready) {
                m_groupBytes += copy.data.size();
                m_group.push_back(std::move(copy));
                if (m_group.size() >= m_groupFiles || m_groupBytes >= kGroupBytes)
                    RunGroup();
                break;
            }
            if (outcome == Outcome::Skipped) {
                m_context.FinishFile(static_cast<std::uint64_t>(copy.source.st_size));
                break;
            }
            RunGroup(); // the files before this one are in place before the question about it
            if (m_context.Stopped() ||
                m_context.ReportError(copy.failure.path, copy.failure.error) != ErrorAnswer::Retry) {
                if (!m_context.Stopped())
                    m_context.FinishFile(static_cast<std::uint64_t>(copy.source.st_size));
                break;
            }
            m_prefetched.erase(copy.path);
        }
        if (Broken() && !m_context.Stopped()) {
            RunGroup();
            m_context.Stop(); // the connection is gone: the request ends with its error told
        }
    }
    RunGroup();
    if (!m_lost.empty())
        m_context.Prompts().ReportLostAttributes(m_lost, FileOperationPrompts::LostOn::Server);
}

// Everything about one file that comes before its copy: where it goes, its source, its folder, and what
// is under its name now, with the questions these raise.
RemoteCopyRun::Outcome RemoteCopyRun::Prepare(const FileOperationItem& item, RemoteCopy& copy) {
    copy.item = &item;
    if (Broken()) {
        FailRemote(copy, item.destination, m_session.BrokenBy());
        return Outcome::Failed;
    }
    if (!m_destination.ServerPath(item.destination, copy.path, copy.failure)) {
        copy.failed = true;
        return Outcome::Failed;
    }
    copy.folder = FolderOf(copy.path);
    if (std::ranges::find(m_refusedFolders, copy.folder) != m_refusedFolders.end()) {
        m_context.MarkAborted();
        return Outcome::Skipped;
    }
    if (!OpenSource(copy))
        return Outcome::Failed;

    switch (m_destination.CheckFolder(copy.folder, kCopyThroughLinkText, copy.failure)) {
    case RemoteSide::Level::Folder:
        break;
    case RemoteSide::Level::Failed:
        copy.failed = true;
        return Outcome::Failed;
    case RemoteSide::Level::Missing:
        if (!m_newFolderToAll && !m_context.HasFlag(FOF_NOCONFIRMMKDIR)) {
            RunGroup();
            if (m_context.Stopped())
                return Outcome::Skipped;
            auto decision = m_context.Decide(
                m_context.Prompts().ConfirmNewFolder(m_destination.ShownPath(copy.folder)), m_newFolderToAll);
            if (decision == FileOperationContext::Decision::Skip)
                m_refusedFolders.push_back(copy.folder);
            if (decision != FileOperationContext::Decision::Go)
                return Outcome::Skipped;
        }
        if (!m_destination.MakeFolder(copy.folder, copy.failure)) {
            copy.failed = true;
            return Outcome::Failed;
        }
        break;
    }

    auto found = m_prefetched.find(copy.path);
    SftpResult<SftpAttributes> existing =
        found != m_prefetched.end() ? found->second : SftpLstat(m_session, copy.path);
    if (!existing.Ok()) {
        if (existing.error.number != ENOENT) {
            FailRemote(copy, item.destination, existing.error);
            return Outcome::Failed;
        }
        copy.destinationAbsent = true;
        return Outcome::Ready;
    }
    return ReplaceAllowed(copy, existing.value) ? Outcome::Ready
           : copy.failed                        ? Outcome::Failed
                                                : Outcome::Skipped;
}

// Whether the file under the destination name may be replaced: not a folder, not newer, agreed to, and
// either kept in the Trash or agreed to go for good, on a server that can rename over it. Asked before
// anything is copied.
bool RemoteCopyRun::ReplaceAllowed(RemoteCopy& copy, const SftpAttributes& existing) {
    const std::string& destination = copy.item->destination;
    const struct stat judged = RemoteStat(Judged(copy.path, existing));
    if (!Replaceable(copy, judged))
        return false;
    if (IsNewer(judged.st_mtim, copy.source.st_mtim)) {
        RunGroup();
        if (!m_context.Stopped())
            m_context.KeepNewer(destination, StampOf(judged), StampOf(copy.source));
        return false;
    }
    if (!ReplacesWithoutAsking()) {
        RunGroup();
        if (m_context.Stopped())
            return false;
        ConfirmAnswer answer =
            m_context.Prompts().ConfirmReplace(destination, StampOf(judged), StampOf(copy.source));
        if (m_context.Decide(answer, m_replaceToAll) != FileOperationContext::Decision::Go)
            return false;
        if (m_replaceToAll)
            m_context.Session().ReplaceAll();
    }
    if (m_context.HasFlag(FOF_ALLOWUNDO) && !m_trash.CanKeep() && !m_permanentToAll) {
        RunGroup();
        if (m_context.Stopped())
            return false;
        ConfirmAnswer answer = m_context.Prompts().ConfirmPermanent(destination, true);
        if (m_context.Decide(answer, m_permanentToAll) != FileOperationContext::Decision::Go)
            return false;
        copy.permanentAgreed = true;
    }
    return true;
}

// Opens the copy's source and takes its status; a small local file is read whole here.
bool RemoteCopyRun::OpenSource(RemoteCopy& copy) {
    const std::string& sourceText = copy.item->source;
    if (!m_source) {
        if (!m_localSources.Open(sourceText, copy.local, copy.failure)) {
            copy.failed = true;
            return false;
        }
        copy.source = copy.local.info;
        // The protocol carries no extended attributes and no access control list.
        std::vector<ExtendedAttribute> extended;
        if (ReadExtendedAttributes(copy.local.fd.Get(), extended) == 0 && !extended.empty())
            copy.lost = true;
    } else {
        CopyFailure failure;
        if (!m_source->ServerPath(sourceText, copy.sourcePath, failure) ||
            m_source->CheckFolder(FolderOf(copy.sourcePath), kCopyThroughLinkText, failure) !=
                RemoteSide::Level::Folder) {
            if (failure.error.text.empty())
                failure = {sourceText, ErrorFromNumber(ENOENT)};
            Fail(copy, failure.path, failure.error);
            return false;
        }
        SftpResult<SftpAttributes> info = SftpStat(m_source->Session(), copy.sourcePath);
        if (!info.Ok()) {
            Fail(copy, sourceText, RemoteError(m_source->Link(), info.error));
            return false;
        }
        if (info.value.Type() == SftpFileType::Folder) {
            Fail(copy, sourceText, ErrorFromNumber(EISDIR));
            return false;
        }
        if (info.value.Type() != SftpFileType::Regular) {
            Fail(copy, sourceText, OwnError(kNotRegularFileText));
            return false;
        }
        copy.source = RemoteStat(info.value);
    }
    std::uint32_t accessed = 0, modified = 0;
    if (!ServerTime(copy.source.st_mtim, modified))
        copy.lost = true;
    ServerTime(copy.source.st_atim, accessed);
    copy.wanted =
        SftpAttributes().WithPermissions(copy.source.st_mode & kPermissionBits).WithTimes(accessed, modified);

    if (!m_source && static_cast<std::uint64_t>(copy.source.st_size) <= kSmallFileBytes) {
        copy.data.resize(static_cast<std::size_t>(copy.source.st_size));
        std::size_t done = 0;
        while (done < copy.data.size()) {
            ssize_t got = ::pread(copy.local.fd.Get(), copy.data.data() + done, copy.data.size() - done,
                                  static_cast<off_t>(done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                Fail(copy, sourceText, got < 0 ? LastSystemError() : OwnError(kSourceChangedText));
                return false;
            }
            done += static_cast<std::size_t>(got);
        }
        struct stat after;
        if (::fstat(copy.local.fd.Get(), &after) != 0 || !SameStatus(after, copy.source)) {
            Fail(copy, sourceText, OwnError(kSourceChangedText));
            return false;
        }
    }
    return true;
}

void RemoteCopyRun::RunGroup() {
    if (m_group.empty())
        return;
    RunStages();
    std::vector<RemoteCopy> done = std::exchange(m_group, {});
    m_groupBytes = 0;
    AnswerFailures(done);
}

// The group's copies through each step together, and what did not go in removed.
void RemoteCopyRun::RunStages() {
    if (!m_context.Stopped()) {
        OpenTemporaries();
        WriteData();
        if (m_context.Stopped())
            for (RemoteCopy& copy : m_group)
                copy.failed = true;
        Finish();
        if (!m_context.Stopped())
            CommitGroup();
    }
    for (RemoteCopy& copy : m_group)
        Discard(copy);
}

// Each copy's temporary, made new (exclusively) in its destination folder, private until its permission
// bits are set.
void RemoteCopyRun::OpenTemporaries() {
    std::vector<std::pair<SftpRequestId, RemoteCopy*>> sent;
    for (RemoteCopy& copy : m_group) {
        copy.temporary = (copy.folder == "/" ? std::string() : copy.folder) + "/" + NewTemporaryName();
        sent.emplace_back(m_session.Send(SftpOpenRequest(
                              copy.temporary, kSftpOpenWrite | kSftpOpenCreate | kSftpOpenExclusive,
                              SftpAttributes().WithPermissions(0600))),
                          &copy);
    }
    for (auto& [id, copy] : sent) {
        SftpResult<std::string> handle = HandleOf(m_session.Await(id));
        if (handle.Ok()) {
            copy->handle = std::move(handle.value);
        } else {
            copy->temporary.clear();
            FailRemote(*copy, copy->item->destination, WriteRefusal(m_session, copy->folder, handle.error));
        }
    }
    RemoteStepDone(RemoteStep::TemporaryOpened);
}

void RemoteCopyRun::SendData(RemoteCopy& copy, std::vector<std::pair<SftpRequestId, RemoteCopy*>>& sent) {
    const std::size_t chunk = std::max<std::size_t>(1, m_session.Limits().maxWriteLength);
    for (std::size_t start = 0; start < copy.data.size(); start += chunk)
        sent.emplace_back(m_session.Send(SftpWriteRequest(copy.handle, start,
                                                          std::string_view(copy.data).substr(start, chunk))),
                          &copy);
}

// The data of a large local file, or of a file on a server: streamed, with progress.
bool RemoteCopyRun::StreamData(RemoteCopy& copy) {
    const std::string& sourceText = copy.item->source;
    const auto size = static_cast<std::uint64_t>(copy.source.st_size);
    std::uint64_t done = 0, reported = 0;
    auto progress = [&]() {
        if (done - reported < kCopyChunkBytes)
            return true;
        reported = done;
        return m_context.ReportProgress(sourceText, done);
    };
    if (!m_source) {
        SftpResult<std::uint64_t> written =
            SftpWriteFile(m_session, copy.handle, 0, [&](std::string& bytes, std::size_t maxBytes) {
                const std::size_t want =
                    static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, size - done));
                bytes.resize(want);
                std::size_t got = 0;
                while (got < want) {
                    ssize_t n = ::pread(copy.local.fd.Get(), bytes.data() + got, want - got,
                                        static_cast<off_t>(done + got));
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        break;
                    got += static_cast<std::size_t>(n);
                }
                bytes.resize(got);
                done += got;
                return progress();
            });
        if (!written.Ok()) {
            if (m_context.Stopped())
                return false;
            FailRemote(copy, copy.item->destination, written.error);
            return false;
        }
        struct stat after;
        if (written.value != size || ::fstat(copy.local.fd.Get(), &after) != 0 ||
            !SameStatus(after, copy.source)) {
            Fail(copy, sourceText, OwnError(kSourceChangedText));
            return false;
        }
        return true;
    }
    SftpSession& from = m_copyData ? m_session : m_source->Session();
    SftpResult<std::string> opened = SftpOpen(from, copy.sourcePath, kSftpOpenRead);
    if (!opened.Ok()) {
        Fail(copy, sourceText,
             RemoteError(m_copyData ? m_destination.Link() : m_source->Link(), opened.error));
        return false;
    }
    SftpError error;
    if (m_copyData) {
        error = SftpCopyData(m_session, opened.value, 0, 0, copy.handle, 0);
        done = size;
    } else {
        // Through this program: a slice read ahead from the source's server, then written to the
        // destination's.
        for (;;) {
            std::string slice;
            SftpResult<std::uint64_t> read = SftpReadFile(
                from, opened.value, done,
                [&](std::string_view bytes) {
                    slice.append(bytes);
                    return true;
                },
                kCopyChunkBytes);
            if (!read.Ok()) {
                error = read.error;
                break;
            }
            if (slice.empty())
                break;
            SftpResult<std::uint64_t> written = SftpWriteFile(m_session, copy.handle, done, slice);
            if (!written.Ok()) {
                error = written.error;
                break;
            }
            done += slice.size();
            if (!m_context.ReportProgress(sourceText, done)) {
                error = SftpErrorFromNumber(ECANCELED);
                break;
            }
        }
    }
    SftpResult<SftpAttributes> after = SftpFstat(from, opened.value);
    SftpClose(from, opened.value);
    if (m_context.Stopped())
        return false;
    if (error.IsError()) {
        FailRemote(copy, copy.item->destination, error);
        return false;
    }
    if (!after.Ok() || !SameStatus(RemoteStat(after.value), copy.source) || (done != size && !m_copyData)) {
        Fail(copy, sourceText, OwnError(kSourceChangedText));
        return false;
    }
    return true;
}

// The data of every copy of the group: the small files' writes all in flight together, the large ones
// streamed one after the other meanwhile.
void RemoteCopyRun::WriteData() {
    std::vector<std::pair<SftpRequestId, RemoteCopy*>> sent;
    for (RemoteCopy& copy : m_group)
        if (!copy.failed && (m_source || static_cast<std::uint64_t>(copy.source.st_size) > kSmallFileBytes)) {
            if (!m_context.ReportProgress(copy.item->source))
                break;
            StreamData(copy);
        } else if (!copy.failed) {
            SendData(copy, sent);
        }
    for (auto& [id, copy] : sent)
        if (SftpError status = StatusOf(m_session.Await(id)); status.IsError())
            FailRemote(*copy, copy->item->destination, status);
    for (RemoteCopy& copy : m_group)
        copy.data = std::string();
    RemoteStepDone(RemoteStep::DataWritten);
}

// Each copy's permission bits and times set, the copy made durable, read back and closed.
void RemoteCopyRun::Finish() {
    struct Sent {
        RemoteCopy* copy;
        SftpRequestId set, sync, stat, close;
    };
    const bool fsync = m_session.Supports(SftpExtension::Fsync);
    std::vector<Sent> sent;
    for (RemoteCopy& copy : m_group) {
        if (copy.handle.empty())
            continue;
        Sent one{&copy, 0, 0, 0, 0};
        if (!copy.failed) {
            one.set = m_session.Send(SftpPathAttributesRequest(SftpType::Fsetstat, copy.handle, copy.wanted));
            if (fsync)
                one.sync = m_session.Send(SftpFsyncRequest(copy.handle));
            one.stat = m_session.Send(SftpHandleRequest(SftpType::Fstat, copy.handle));
        }
        one.close = m_session.Send(SftpHandleRequest(SftpType::Close, copy.handle));
        sent.push_back(one);
    }
    for (Sent& one : sent) {
        RemoteCopy& copy = *one.copy;
        const std::string& destination = copy.item->destination;
        if (one.set)
            if (SftpError status = StatusOf(m_session.Await(one.set)); status.IsError())
                FailRemote(copy, destination, status);
        if (one.sync)
            if (SftpError status = StatusOf(m_session.Await(one.sync)); status.IsError())
                FailRemote(copy, destination, status);
        if (one.stat) {
            SftpResult<SftpAttributes> written = AttributesOf(m_session.Await(one.stat));
            if (!written.Ok())
                FailRemote(copy, destination, written.error);
            else if (written.value.size != static_cast<std::uint64_t>(copy.source.st_size) ||
                     (written.value.permissions & kPermissionBits) != copy.wanted.permissions ||
                     written.value.mtime != copy.wanted.mtime)
                Fail(copy, destination, OwnError(kCopyMismatchText));
        }
        if (SftpError status = StatusOf(m_session.Await(one.close)); status.IsError())
            FailRemote(copy, destination, status);
        copy.handle.clear();
    }
    RemoteStepDone(RemoteStep::Flushed);
}

// The group's copies into place, in order: those whose name was free go in together by the draft's
// rename, which never replaces, and the others, or those whose name was taken meanwhile, one at a time.
void RemoteCopyRun::CommitGroup() {
    std::vector<std::pair<SftpRequestId, RemoteCopy*>> sent;
    for (RemoteCopy& copy : m_group)
        if (!copy.failed && !copy.temporary.empty() && copy.destinationAbsent)
            sent.emplace_back(m_session.Send(SftpRenameRequest(copy.temporary, copy.path)), &copy);
    for (auto& [id, copy] : sent) {
        SftpError status = StatusOf(m_session.Await(id));
        if (!status.IsError()) {
            Placed(*copy);
            RemoteStepDone(RemoteStep::Renamed);
        } else if (Broken()) {
            FailRemote(*copy, copy->item->destination, status);
        }
    }
    for (RemoteCopy& copy : m_group) {
        if (copy.failed || copy.temporary.empty() || m_context.Stopped())
            continue;
        // A name that was free but holds a file now takes the full check, without the replace question.
        Replace(copy, copy.destinationAbsent);
    }
}

// Right before the rename: a destination that became newer is kept; the file to be replaced is linked
// into the Trash (where undo is allowed) and looked at again through that link, so that what the rename
// replaces is what was kept; then the copy is renamed over it.
bool RemoteCopyRun::Replace(RemoteCopy& copy, bool wasFree) {
    const std::string& destination = copy.item->destination;
    SftpResult<SftpAttributes> existing = SftpLstat(m_session, copy.path);
    if (!existing.Ok()) {
        if (existing.error.number != ENOENT) {
            FailRemote(copy, destination, existing.error);
            return false;
        }
        SftpError renamed = SftpRename(m_session, copy.temporary, copy.path);
        if (renamed.IsError()) {
            FailRemote(copy, destination, renamed);
            return false;
        }
        Placed(copy);
        RemoteStepDone(RemoteStep::Renamed);
        return true;
    }
    // A name that was free when the copy was decided on, and holds a file now, is replaced only as any
    // replace is: kept in the Trash, and never when newer.
    const SftpAttributes judgedAttributes = Judged(copy.path, existing.value);
    if (wasFree && !Replaceable(copy, RemoteStat(judgedAttributes)))
        return false;
    if (IsNewer(RemoteStat(judgedAttributes).st_mtim, copy.source.st_mtim)) {
        KeepNewer(copy, judgedAttributes);
        return false;
    }
    RemoteTrashEntry entry;
    if (m_context.HasFlag(FOF_ALLOWUNDO) && !copy.permanentAgreed && !m_permanentToAll) {
        SystemError error;
        switch (m_trash.Keep(copy.path, entry, error)) {
        case TrashOutcome::Trashed:
        case TrashOutcome::Gone:
            break;
        case TrashOutcome::Failed:
            Fail(copy, destination, std::move(error));
            return false;
        case TrashOutcome::Unusable: {
            ConfirmAnswer answer = m_context.Prompts().ConfirmPermanent(destination, true);
            if (m_context.Decide(answer, m_permanentToAll) != FileOperationContext::Decision::Go)
                return false;
            copy.permanentAgreed = true;
            break;
        }
        }
    }
    if (entry.Holds()) {
        // The kept link must be the file that was looked at: one saved meanwhile stays under its name.
        SftpResult<SftpAttributes> kept = SftpLstat(m_session, entry.file);
        if (!kept.Ok() || kept.value.size != existing.value.size ||
            kept.value.mtime != existing.value.mtime ||
            kept.value.permissions != existing.value.permissions) {
            entry.Withdraw(m_session);
            SftpResult<SftpAttributes> now = SftpLstat(m_session, copy.path);
            KeepNewer(copy, now.Ok() ? now.value : existing.value);
            return false;
        }
    }
    SftpError renamed = SftpPosixRename(m_session, copy.temporary, copy.path);
    if (renamed.IsError()) {
        entry.Withdraw(m_session);
        FailRemote(copy, destination, renamed);
        return false;
    }
    Placed(copy);
    RemoteStepDone(RemoteStep::Renamed);
    return true;
}

// The destination's status as it is judged by: a link's target where it leads to one, as the comparison
// saw it.
SftpAttributes RemoteCopyRun::Judged(const std::string& path, const SftpAttributes& existing) {
    if (existing.Type() == SftpFileType::Link)
        if (SftpResult<SftpAttributes> target = SftpStat(m_session, path); target.Ok())
            return target.value;
    return existing;
}

// Whether what is under the destination name can be replaced at all: not a folder, on a server that can
// rename over a name.
bool RemoteCopyRun::Replaceable(RemoteCopy& copy, const struct stat& judged) {
    if (S_ISDIR(judged.st_mode)) {
        Fail(copy, copy.item->destination, ErrorFromNumber(EISDIR));
        return false;
    }
    if (!m_session.Supports(SftpExtension::PosixRename)) {
        Fail(copy, copy.item->destination, OwnError(kServerCannotReplaceText));
        return false;
    }
    return true;
}

void RemoteCopyRun::KeepNewer(RemoteCopy& copy, const SftpAttributes& existing) {
    m_context.KeepNewer(copy.item->destination, StampOf(RemoteStat(existing)), StampOf(copy.source));
    copy.failed = true; // not asked about again
    copy.failure = {};
}

void RemoteCopyRun::Placed(RemoteCopy& copy) {
    copy.temporary.clear();
    m_context.CountDone();
    if (copy.lost)
        m_lost.push_back(copy.item->destination);
}

// A copy that did not go in: its temporary goes (the session's own requests, which a broken session
// cannot carry; the hidden name keeps such a leftover out of every comparison).
void RemoteCopyRun::Discard(RemoteCopy& copy) {
    if (!copy.handle.empty())
        SftpClose(m_session, copy.handle);
    copy.handle.clear();
    if (!copy.temporary.empty())
        SftpRemove(m_session, copy.temporary);
    copy.temporary.clear();
}

// The group's failures, asked about in file order once the others are in place; Retry copies the file
// again on its own.
void RemoteCopyRun::AnswerFailures(std::vector<RemoteCopy>& done) {
    for (RemoteCopy& copy : done) {
        if (!m_context.Stopped())
            m_context.FinishFile(static_cast<std::uint64_t>(copy.source.st_size));
        if (!copy.failed || copy.failure.error.text.empty())
            continue;
        const FileOperationItem& item = *copy.item;
        CopyFailure failure = copy.failure;
        while (!m_context.Stopped() &&
               m_context.ReportError(failure.path, failure.error) == ErrorAnswer::Retry) {
            RemoteCopy again;
            m_prefetched.erase(copy.path);
            Outcome outcome = Prepare(item, again);
            if (outcome == Outcome::Skipped)
                break;
            if (outcome == Outcome::Ready) {
                m_group.push_back(std::move(again));
                RunStages();
                again = std::move(m_group.front());
                m_group.clear();
                if (!again.failed || again.failure.error.text.empty())
                    break;
            }
            failure = again.failure;
        }
        if (Broken())
            m_context.Stop(); // the connection is gone: told once, the request ends
    }
}

} // namespace

void RunRemoteCopyRequest(FileOperationContext& context, RemoteSide& destination, RemoteSide* source,
                          bool sameServer) {
    RemoteCopyRun(context, destination, source, sameServer).Run();
}
