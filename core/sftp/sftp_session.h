#pragma once

#include "core/sftp/sftp_attributes.h"
#include "core/sftp/sftp_channel.h"
#include "core/sftp/sftp_error.h"
#include "core/sftp/sftp_packet.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using SftpRequestId = std::uint32_t;

// One entry of a NAME reply: the name's own bytes, the server's ls-style line, the attributes.
struct SftpName {
    std::string name;
    std::string longName;
    SftpAttributes attributes;
};

// A reply as it came: its id, its type, and the fields of that type. A STATUS reply other than OK and EOF
// fills error; a session that broke gives each request still waiting a reply with the error it broke with.
struct SftpReply {
    SftpRequestId id = 0;
    SftpType type = SftpType::Status;
    SftpError error;
    bool endOfFile = false;
    std::string handle;
    // A DATA reply's bytes, or an extended reply's body.
    std::string data;
    std::vector<SftpName> names;
    SftpAttributes attributes;
};

// The server's extensions this client uses.
enum class SftpExtension { PosixRename, Hardlink, Fsync, Statvfs, Limits, Lsetstat, ExpandPath, CopyData };
inline constexpr std::size_t kSftpExtensionCount = 8;

// The name and version under which the server lists an extension.
const char* SftpExtensionName(SftpExtension extension);

// How much one request may carry: the server's own figures where it gives them (limits@openssh.com), else
// the sizes every server must take. maxOpenHandles is 0 where the server names no limit.
struct SftpLimits {
    std::uint64_t maxPacketLength = 34000;
    std::uint64_t maxReadLength = 32768;
    std::uint64_t maxWriteLength = 32768;
    std::uint64_t maxOpenHandles = 0;
};

// A session of the file-transfer protocol, version 3, over a channel. Requests are sent with Send, which
// gives each its id at once, and any number may be in flight; their replies are collected as they come,
// with Await for one request's reply (the others that arrive meanwhile are kept for their own callers) or
// Next for whichever comes first. A packet the server gets wrong (too short, too long, an id never sent),
// the end of the stream or a wait past the channel's timeout breaks the session: every request in flight,
// and every later one, gets that error. One thread at a time.
class SftpSession {
public:
    explicit SftpSession(SftpChannel channel) : m_channel(std::move(channel)) {}

    // Sends INIT, reads VERSION with the server's extensions, then asks the limits and tries each other
    // known extension with a request that cannot change anything (on empty names), so that one the server
    // lists but refuses (sftp-server -P) counts as not offered.
    SftpError Start();

    std::uint32_t ServerVersion() const { return m_serverVersion; }
    // The extensions the server listed, names and data as sent.
    const std::vector<std::pair<std::string, std::string>>& ServerExtensions() const { return m_extensions; }
    bool Supports(SftpExtension extension) const { return m_supported[static_cast<std::size_t>(extension)]; }
    // The known extensions the server does not offer, or refuses.
    std::vector<SftpExtension> MissingExtensions() const;
    const SftpLimits& Limits() const { return m_limits; }

    // Gives the request its id and sends it. A session that is broken keeps the request's reply ready at
    // once, with the error it broke with.
    SftpRequestId Send(PacketWriter request);
    // The reply to the request, waiting for it. An id never sent, or already collected, is EINVAL.
    SftpReply Await(SftpRequestId id);
    // The reply that comes first of those in flight (or that arrived already and is not yet collected), of
    // the requests mine accepts where it is given (so that two pipelines can share the session); with none
    // in flight, a reply with id 0 and EINVAL.
    SftpReply Next(const std::function<bool(SftpRequestId)>& mine = {});
    // Reads the replies the server has sent, waiting up to wait for one while none has come and requests
    // are in flight, without breaking the session when the server stays quiet; then Arrived collects them.
    // This lets a caller do other work (pump a window's messages) between short waits.
    void ReadArrived(std::chrono::milliseconds wait);
    // A reply of those mine accepts that has arrived and is not yet collected, without waiting; id 0 when
    // there is none.
    SftpReply Arrived(const std::function<bool(SftpRequestId)>& mine = {});
    // Requests sent and not yet collected.
    std::size_t InFlight() const { return m_waiting.size() + m_arrived.size(); }

    bool IsBroken() const { return m_broken.IsError(); }
    const SftpError& BrokenBy() const { return m_broken; }
    void SetTimeout(std::chrono::milliseconds timeout) { m_channel.SetTimeout(timeout); }

private:
    // Reads one packet and keeps its reply, or breaks the session.
    void ReadOne();
    void Break(SftpError error);
    void Keep(SftpReply reply);
    std::size_t MaxIncoming() const;
    void ProbeExtensions();

    SftpChannel m_channel;
    SftpRequestId m_nextId = 1;
    std::uint32_t m_serverVersion = 0;
    std::vector<std::pair<std::string, std::string>> m_extensions;
    std::array<bool, kSftpExtensionCount> m_supported{};
    SftpLimits m_limits;
    std::unordered_set<SftpRequestId> m_waiting;
    std::unordered_map<SftpRequestId, SftpReply> m_arrived;
    std::deque<SftpRequestId> m_arrivalOrder;
    SftpError m_broken;
};
