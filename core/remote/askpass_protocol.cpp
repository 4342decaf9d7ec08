#include "core/remote/askpass_protocol.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <sys/socket.h>
#include <unistd.h>

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (written < 0 && errno == ENOTSOCK)
            written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool SendMessage(int fd, std::string_view message) {
    const std::uint32_t length = htonl(static_cast<std::uint32_t>(message.size()));
    return message.size() <= kAskpassMessageLimit && WriteAll(fd, &length, sizeof length) &&
           WriteAll(fd, message.data(), message.size());
}

bool ReceiveMessage(int fd, std::string& message) {
    std::uint32_t length = 0;
    if (!ReadAll(fd, &length, sizeof length))
        return false;
    length = ntohl(length);
    if (length > kAskpassMessageLimit)
        return false;
    message.resize(length);
    return ReadAll(fd, message.data(), length);
}
