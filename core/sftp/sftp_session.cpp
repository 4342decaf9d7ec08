#include "core/sftp/sftp_session.h"

#include "core/sftp/sftp_requests.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace {

constexpr std::uint32_t kProtocolVersion = 3;
// Room for a packet's own fields around the data a READ or WRITE carries.
constexpr std::uint64_t kPacketOverhead = 1024;
// What is read of a packet before the limits are known, and never more than kMaxIncomingCap after.
constexpr std::size_t kMinIncoming = 256 * 1024 + kPacketOverhead;
constexpr std::size_t kMaxIncomingCap = 4 * 1024 * 1024;
// Each NAME entry takes at least its two lengths and its attribute flags.
constexpr std::size_t kSmallestNameEntry = 12;

struct KnownExtension {
    std::string_view name;
    std::string_view version;
};

constexpr KnownExtension kKnownExtensions[kSftpExtensionCount] = {
    {"posix-rename@openssh.com", "1"}, {"hardlink@openssh.com", "1"},
    {"fsync@openssh.com", "1"},        {"statvfs@openssh.com", "2"},
    {"limits@openssh.com", "1"},       {"lsetstat@openssh.com", "1"},
    {"expand-path@openssh.com", "1"},  {"copy-data", "1"},
};

// A request of the extension on empty names or handles, which no server can carry out: it fails with no
// such file (or a bad handle) where the extension works, and with permission denied or unsupported where
// the server refuses the request whatever it names.
PacketWriter HarmlessProbe(SftpExtension extension) {
    switch (extension) {
    case SftpExtension::PosixRename:
        return SftpPosixRenameRequest("", "");
    case SftpExtension::Hardlink:
        return SftpHardlinkRequest("", "");
    case SftpExtension::Fsync:
        return SftpFsyncRequest("");
    case SftpExtension::Statvfs:
        return SftpStatvfsRequest("");
    case SftpExtension::ExpandPath:
        return SftpExpandPathRequest("");
    case SftpExtension::Lsetstat:
        return SftpLsetstatRequest("", {});
    case SftpExtension::CopyData:
        return SftpCopyDataRequest("", 0, 0, "", 0);
    case SftpExtension::Limits:
        break;
    }
    return SftpLimitsRequest();
}

bool Refused(const SftpReply& reply) {
    return reply.error.status == SftpStatus::PermissionDenied ||
           reply.error.status == SftpStatus::Unsupported ||
           (reply.error.IsError() && reply.error.status == SftpStatus::Ok);
}

// Reads the fields of a reply of its type into reply; false where the packet is malformed.
bool ReadReplyFields(PacketReader& reader, SftpReply& reply) {
    switch (reply.type) {
    case SftpType::Status: {
        std::uint32_t code = reader.U32();
        if (reader.Failed())
            return false;
        // The message and its language may be left out by older servers.
        std::string message = reader.AtEnd() ? std::string() : reader.String();
        if (code == static_cast<std::uint32_t>(SftpStatus::EndOfFile))
            reply.endOfFile = true;
        else
            reply.error = SftpErrorFromStatus(code, std::move(message));
        return !reader.Failed();
    }
    case SftpType::Handle:
        reply.handle = reader.String();
        return !reader.Failed();
    case SftpType::Data:
        reply.data = reader.String();
        return !reader.Failed();
    case SftpType::Name: {
        std::uint32_t count = reader.U32();
        if (reader.Failed() || count > reader.Left() / kSmallestNameEntry)
            return false;
        reply.names.reserve(count);
        for (std::uint32_t index = 0; index < count; ++index) {
            SftpName entry;
            entry.name = reader.String();
            entry.longName = reader.String();
            entry.attributes = ReadAttributes(reader);
            if (reader.Failed())
                return false;
            reply.names.push_back(std::move(entry));
        }
        return true;
    }
    case SftpType::Attrs:
        reply.attributes = ReadAttributes(reader);
        return !reader.Failed();
    case SftpType::ExtendedReply: {
        std::size_t left = reader.Left();
        reply.data.resize(left);
        for (std::size_t index = 0; index < left; ++index)
            reply.data[index] = static_cast<char>(reader.U8());
        return true;
    }
    default:
        return false;
    }
}

} // namespace

const char* SftpExtensionName(SftpExtension extension) {
    return kKnownExtensions[static_cast<std::size_t>(extension)].name.data();
}

std::vector<SftpExtension> SftpSession::MissingExtensions() const {
    std::vector<SftpExtension> missing;
    for (std::size_t index = 0; index < kSftpExtensionCount; ++index)
        if (!m_supported[index])
            missing.push_back(static_cast<SftpExtension>(index));
    return missing;
}

std::size_t SftpSession::MaxIncoming() const {
    auto limit = static_cast<std::size_t>(
        std::min<std::uint64_t>(m_limits.maxPacketLength + kPacketOverhead, kMaxIncomingCap));
    return std::max(kMinIncoming, limit);
}

SftpError SftpSession::Start() {
    PacketWriter init(SftpType::Init);
    init.U32(kProtocolVersion);
    if (SftpError error = m_channel.Send(init.Bytes()); error.IsError()) {
        Break(error);
        return error;
    }
    std::string body;
    if (SftpError error = m_channel.Receive(body, MaxIncoming()); error.IsError()) {
        Break(error);
        return error;
    }
    PacketReader reader(body);
    auto type = static_cast<SftpType>(reader.U8());
    m_serverVersion = reader.U32();
    while (!reader.Failed() && !reader.AtEnd()) {
        std::string name = reader.String();
        std::string data = reader.String();
        if (!reader.Failed())
            m_extensions.emplace_back(std::move(name), std::move(data));
    }
    if (type != SftpType::Version || reader.Failed()) {
        Break(SftpProtocolError());
        return m_broken;
    }
    if (m_serverVersion < kProtocolVersion) {
        Break(SftpErrorFromNumber(EPROTONOSUPPORT));
        return m_broken;
    }
    for (std::size_t index = 0; index < kSftpExtensionCount; ++index)
        m_supported[index] = std::any_of(m_extensions.begin(), m_extensions.end(), [&](const auto& listed) {
            return listed.first == kKnownExtensions[index].name &&
                   listed.second == kKnownExtensions[index].version;
        });
    ProbeExtensions();
    return m_broken;
}

void SftpSession::ProbeExtensions() {
    std::vector<std::pair<SftpExtension, SftpRequestId>> probes;
    for (std::size_t index = 0; index < kSftpExtensionCount; ++index)
        if (m_supported[index]) {
            auto extension = static_cast<SftpExtension>(index);
            probes.emplace_back(extension, Send(HarmlessProbe(extension)));
        }
    for (auto [extension, id] : probes) {
        SftpReply reply = Await(id);
        bool works = !Refused(reply);
        if (extension == SftpExtension::Limits) {
            PacketReader reader(reply.data);
            SftpLimits limits{reader.U64(), reader.U64(), reader.U64(), reader.U64()};
            works = reply.type == SftpType::ExtendedReply && !reader.Failed();
            // A zero is a figure the server does not give.
            if (works) {
                if (limits.maxPacketLength != 0)
                    m_limits.maxPacketLength = limits.maxPacketLength;
                if (limits.maxReadLength != 0)
                    m_limits.maxReadLength = limits.maxReadLength;
                if (limits.maxWriteLength != 0)
                    m_limits.maxWriteLength = limits.maxWriteLength;
                m_limits.maxOpenHandles = limits.maxOpenHandles;
            }
        }
        m_supported[static_cast<std::size_t>(extension)] = works && !IsBroken();
    }
    // A read or write is never more than a packet can carry, nor more than what is read of a packet.
    std::uint64_t packet = std::min<std::uint64_t>(m_limits.maxPacketLength, MaxIncoming());
    std::uint64_t room = packet > 2 * kPacketOverhead ? packet - kPacketOverhead : packet / 2;
    m_limits.maxReadLength = std::min(m_limits.maxReadLength, room);
    m_limits.maxWriteLength = std::min(m_limits.maxWriteLength, room);
}

SftpRequestId SftpSession::Send(PacketWriter request) {
    SftpRequestId id = m_nextId++;
    if (m_nextId == 0)
        m_nextId = 1;
    request.SetId(id);
    if (IsBroken()) {
        Keep({id, SftpType::Status, m_broken, false, {}, {}, {}, {}});
        return id;
    }
    m_waiting.insert(id);
    if (SftpError error = m_channel.Send(request.Bytes()); error.IsError())
        Break(error);
    return id;
}

void SftpSession::Keep(SftpReply reply) {
    SftpRequestId id = reply.id;
    m_arrived.emplace(id, std::move(reply));
    m_arrivalOrder.push_back(id);
    // Replies collected by Await leave their ids behind in the order; they are swept out now and then.
    if (m_arrivalOrder.size() > 2 * m_arrived.size() + 64)
        std::erase_if(m_arrivalOrder, [this](SftpRequestId kept) { return !m_arrived.contains(kept); });
}

void SftpSession::Break(SftpError error) {
    if (!m_broken.IsError())
        m_broken = std::move(error);
    std::vector<SftpRequestId> waiting(m_waiting.begin(), m_waiting.end());
    std::sort(waiting.begin(), waiting.end());
    m_waiting.clear();
    for (SftpRequestId id : waiting)
        Keep({id, SftpType::Status, m_broken, false, {}, {}, {}, {}});
}

void SftpSession::ReadOne() {
    std::string body;
    if (SftpError error = m_channel.Receive(body, MaxIncoming()); error.IsError()) {
        Break(error);
        return;
    }
    PacketReader reader(body);
    SftpReply reply;
    reply.type = static_cast<SftpType>(reader.U8());
    reply.id = reader.U32();
    if (reader.Failed() || !m_waiting.contains(reply.id) || !ReadReplyFields(reader, reply)) {
        Break(SftpProtocolError());
        return;
    }
    m_waiting.erase(reply.id);
    Keep(std::move(reply));
}

SftpReply SftpSession::Await(SftpRequestId id) {
    while (!m_arrived.contains(id)) {
        if (!m_waiting.contains(id))
            return {id, SftpType::Status, SftpErrorFromNumber(EINVAL), false, {}, {}, {}, {}};
        ReadOne();
    }
    auto node = m_arrived.extract(id);
    return std::move(node.mapped());
}

SftpReply SftpSession::Arrived(const std::function<bool(SftpRequestId)>& mine) {
    for (auto it = m_arrivalOrder.begin(); it != m_arrivalOrder.end();) {
        if (!m_arrived.contains(*it)) {
            it = m_arrivalOrder.erase(it);
            continue;
        }
        if (!mine || mine(*it)) {
            SftpRequestId id = *it;
            m_arrivalOrder.erase(it);
            return std::move(m_arrived.extract(id).mapped());
        }
        ++it;
    }
    return {0, SftpType::Status, {}, false, {}, {}, {}, {}};
}

void SftpSession::ReadArrived(std::chrono::milliseconds wait) {
    if (IsBroken() || m_waiting.empty())
        return;
    if (!m_channel.ReceiveReady())
        if (SftpError error = m_channel.ReadWithin(wait); error.IsError()) {
            Break(error);
            return;
        }
    while (!IsBroken() && !m_waiting.empty() && m_channel.ReceiveReady())
        ReadOne();
}

SftpReply SftpSession::Next(const std::function<bool(SftpRequestId)>& mine) {
    auto accepted = [&](SftpRequestId id) { return !mine || mine(id); };
    if (SftpReply reply = Arrived(mine); reply.id != 0)
        return reply;
    for (;;) {
        if (!std::any_of(m_waiting.begin(), m_waiting.end(), accepted))
            return {0, SftpType::Status, SftpErrorFromNumber(EINVAL), false, {}, {}, {}, {}};
        std::size_t before = m_arrivalOrder.size();
        ReadOne();
        // A read keeps one reply, or on a break one for every request that was waiting.
        for (std::size_t index = before; index < m_arrivalOrder.size(); ++index) {
            SftpRequestId id = m_arrivalOrder[index];
            if (m_arrived.contains(id) && accepted(id)) {
                m_arrivalOrder.erase(m_arrivalOrder.begin() + static_cast<std::ptrdiff_t>(index));
                return std::move(m_arrived.extract(id).mapped());
            }
        }
    }
}
