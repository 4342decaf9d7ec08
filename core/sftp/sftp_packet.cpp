#include "core/sftp/sftp_packet.h"

PacketWriter& PacketWriter::U8(std::uint8_t value) {
    m_bytes.push_back(static_cast<char>(value));
    return *this;
}

PacketWriter& PacketWriter::U32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        m_bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    return *this;
}

PacketWriter& PacketWriter::U64(std::uint64_t value) {
    U32(static_cast<std::uint32_t>(value >> 32));
    return U32(static_cast<std::uint32_t>(value));
}

PacketWriter& PacketWriter::String(std::string_view value) {
    U32(static_cast<std::uint32_t>(value.size()));
    m_bytes.append(value);
    return *this;
}

PacketWriter& PacketWriter::Raw(std::string_view value) {
    m_bytes.append(value);
    return *this;
}

void PacketWriter::SetId(std::uint32_t id) {
    if (m_bytes.size() < 5)
        m_bytes.resize(5);
    for (int index = 0; index < 4; ++index)
        m_bytes[1 + index] = static_cast<char>((id >> (24 - 8 * index)) & 0xff);
}

bool PacketReader::Take(std::size_t count) {
    if (m_failed || Left() < count) {
        m_failed = true;
        return false;
    }
    return true;
}

std::uint8_t PacketReader::U8() {
    if (!Take(1))
        return 0;
    return static_cast<std::uint8_t>(m_bytes[m_position++]);
}

std::uint32_t PacketReader::U32() {
    if (!Take(4))
        return 0;
    std::uint32_t value = 0;
    for (int index = 0; index < 4; ++index)
        value = (value << 8) | static_cast<std::uint8_t>(m_bytes[m_position++]);
    return value;
}

std::uint64_t PacketReader::U64() {
    std::uint64_t high = U32();
    return (high << 32) | U32();
}

std::string_view PacketReader::StringView() {
    std::uint32_t length = U32();
    if (!Take(length))
        return {};
    std::string_view value = m_bytes.substr(m_position, length);
    m_position += length;
    return value;
}

std::string PacketReader::String() {
    return std::string(StringView());
}
