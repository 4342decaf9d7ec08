#include "core/sftp/sftp_file_transfer.h"

#include "core/sftp/sftp_requests.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

struct Piece {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// The next reply to one of the pending requests, taken out of pending with what it was sent for; none,
// with error set, where the session holds none of them any more.
template <class T>
std::optional<std::pair<SftpReply, T>>
NextPending(SftpSession& session, std::unordered_map<SftpRequestId, T>& pending, SftpError& error) {
    SftpReply reply = session.Next([&](SftpRequestId id) { return pending.contains(id); });
    auto node = pending.extract(reply.id);
    if (node.empty()) {
        error = reply.error.IsError() ? reply.error : SftpProtocolError();
        return std::nullopt;
    }
    return std::pair<SftpReply, T>(std::move(reply), node.mapped());
}

} // namespace

SftpResult<std::uint64_t> SftpReadFile(SftpSession& session, std::string_view handle, std::uint64_t offset,
                                       const SftpSink& sink, std::uint64_t length, std::size_t window) {
    const std::uint64_t chunk = std::max<std::uint64_t>(1, session.Limits().maxReadLength);
    const std::uint64_t end = length > std::numeric_limits<std::uint64_t>::max() - offset
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : offset + length;
    window = std::max<std::size_t>(1, window);
    std::unordered_map<SftpRequestId, Piece> pending;
    std::map<std::uint64_t, std::string> arrived;
    std::uint64_t nextOffset = offset;
    std::uint64_t delivered = offset;
    std::uint64_t fileEnd = end;
    SftpError error;
    auto ask = [&](Piece piece) {
        auto requestLength = static_cast<std::uint32_t>(piece.length);
        pending.emplace(session.Send(SftpReadRequest(handle, piece.offset, requestLength)), piece);
    };
    for (;;) {
        while (!error.IsError() && pending.size() < window && nextOffset < fileEnd) {
            std::uint64_t size = std::min(chunk, fileEnd - nextOffset);
            ask({nextOffset, size});
            nextOffset += size;
        }
        if (pending.empty())
            break;
        std::optional<std::pair<SftpReply, Piece>> next = NextPending(session, pending, error);
        if (!next)
            break;
        auto& [reply, piece] = *next;
        SftpResult<SftpData> data = DataOf(std::move(reply));
        if (!data.Ok()) {
            if (!error.IsError())
                error = std::move(data.error);
            continue;
        }
        if (data.value.endOfFile) {
            fileEnd = std::min(fileEnd, piece.offset);
            continue;
        }
        std::uint64_t got = data.value.bytes.size();
        if (got > piece.length) {
            error = SftpProtocolError();
            continue;
        }
        if (got == 0) {
            fileEnd = std::min(fileEnd, piece.offset);
            continue;
        }
        if (got < piece.length && piece.offset + got < fileEnd)
            ask({piece.offset + got, piece.length - got});
        arrived.emplace(piece.offset, std::move(data.value.bytes));
        while (!error.IsError() && !arrived.empty() && arrived.begin()->first == delivered) {
            if (delivered + arrived.begin()->second.size() > fileEnd)
                break;
            if (!sink(arrived.begin()->second))
                error = SftpErrorFromNumber(ECANCELED);
            delivered += arrived.begin()->second.size();
            arrived.erase(arrived.begin());
        }
    }
    if (error.IsError())
        return {delivered - offset, std::move(error)};
    // Bytes after a gap came from beyond an end the server reported meanwhile: the file shrank.
    if (!arrived.empty() && arrived.begin()->first < fileEnd)
        return {delivered - offset, SftpErrorFromNumber(EIO)};
    return {delivered - offset, {}};
}

SftpResult<std::uint64_t> SftpWriteFile(SftpSession& session, std::string_view handle, std::uint64_t offset,
                                        const SftpSource& source, std::size_t window) {
    const auto chunk = static_cast<std::size_t>(std::max<std::uint64_t>(1, session.Limits().maxWriteLength));
    window = std::max<std::size_t>(1, window);
    std::unordered_map<SftpRequestId, std::uint64_t> pending;
    std::uint64_t nextOffset = offset;
    std::uint64_t written = 0;
    bool ended = false;
    SftpError error;
    std::string bytes;
    for (;;) {
        while (!ended && !error.IsError() && pending.size() < window) {
            bytes.clear();
            if (!source(bytes, chunk)) {
                error = SftpErrorFromNumber(ECANCELED);
                break;
            }
            if (bytes.empty()) {
                ended = true;
                break;
            }
            // A source that gives more than asked is cut into packets the server takes.
            for (std::size_t start = 0; start < bytes.size(); start += chunk) {
                std::string_view part = std::string_view(bytes).substr(start, chunk);
                pending.emplace(session.Send(SftpWriteRequest(handle, nextOffset, part)), part.size());
                nextOffset += part.size();
            }
        }
        if (pending.empty())
            break;
        std::optional<std::pair<SftpReply, std::uint64_t>> next = NextPending(session, pending, error);
        if (!next)
            break;
        auto& [reply, size] = *next;
        if (SftpError status = StatusOf(std::move(reply)); status.IsError()) {
            if (!error.IsError())
                error = std::move(status);
            continue;
        }
        written += size;
    }
    return {written, std::move(error)};
}

SftpResult<std::uint64_t> SftpWriteFile(SftpSession& session, std::string_view handle, std::uint64_t offset,
                                        std::string_view data, std::size_t window) {
    std::size_t position = 0;
    return SftpWriteFile(
        session, handle, offset,
        [&](std::string& chunk, std::size_t maxBytes) {
            std::size_t size = std::min(maxBytes, data.size() - position);
            chunk.assign(data.substr(position, size));
            position += size;
            return true;
        },
        window);
}
