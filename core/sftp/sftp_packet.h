#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// The packet types of the file-transfer protocol, version 3.
enum class SftpType : std::uint8_t {
    Init = 1,
    Version = 2,
    Open = 3,
    Close = 4,
    Read = 5,
    Write = 6,
    Lstat = 7,
    Fstat = 8,
    Setstat = 9,
    Fsetstat = 10,
    Opendir = 11,
    Readdir = 12,
    Remove = 13,
    Mkdir = 14,
    Rmdir = 15,
    Realpath = 16,
    Stat = 17,
    Rename = 18,
    Readlink = 19,
    Symlink = 20,
    Status = 101,
    Handle = 102,
    Data = 103,
    Name = 104,
    Attrs = 105,
    Extended = 200,
    ExtendedReply = 201,
};

// The bytes of one packet's body (type and fields, without the length in front), built field by field in
// the protocol's big-endian order.
class PacketWriter {
public:
    explicit PacketWriter(SftpType type) { m_bytes.push_back(static_cast<char>(type)); }
    // A request: the type and room for the id it gets when sent (SetId).
    static PacketWriter Request(SftpType type) { return std::move(PacketWriter(type).U32(0)); }

    PacketWriter& U8(std::uint8_t value);
    PacketWriter& U32(std::uint32_t value);
    PacketWriter& U64(std::uint64_t value);
    // A length and the bytes, exactly as given.
    PacketWriter& String(std::string_view value);
    // Bytes as they are, without a length (for a field another writer built).
    PacketWriter& Raw(std::string_view value);

    const std::string& Bytes() const { return m_bytes; }
    std::string Take() { return std::move(m_bytes); }
    // Writes the 32-bit id after the type byte (requests get their id when they are sent).
    void SetId(std::uint32_t id);

private:
    std::string m_bytes;
};

// Reads the fields of a packet body from the peer, never past its end: a read past the end, or a length
// longer than what is left, sets the reader failed, and every later read gives zeros.
class PacketReader {
public:
    explicit PacketReader(std::string_view bytes) : m_bytes(bytes) {}

    std::uint8_t U8();
    std::uint32_t U32();
    std::uint64_t U64();
    std::string String();
    std::string_view StringView();

    bool Failed() const { return m_failed; }
    std::size_t Left() const { return m_bytes.size() - m_position; }
    bool AtEnd() const { return m_position == m_bytes.size(); }

private:
    bool Take(std::size_t count);

    std::string_view m_bytes;
    std::size_t m_position = 0;
    bool m_failed = false;
};
