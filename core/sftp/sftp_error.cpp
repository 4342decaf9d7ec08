#include "core/sftp/sftp_error.h"

#include <cerrno>
#include <cstring>
#include <utility>

SftpError SftpErrorFromNumber(int number) {
    return {number, std::strerror(number), SftpStatus::Ok, {}};
}

SftpError SftpErrorFromStatus(std::uint32_t status, std::string serverMessage) {
    int number = EIO;
    switch (static_cast<SftpStatus>(status)) {
    case SftpStatus::Ok:
    case SftpStatus::EndOfFile:
        return {};
    case SftpStatus::NoSuchFile:
        number = ENOENT;
        break;
    case SftpStatus::PermissionDenied:
        number = EACCES;
        break;
    case SftpStatus::BadMessage:
        number = EBADMSG;
        break;
    case SftpStatus::NoConnection:
    case SftpStatus::ConnectionLost:
        number = ECONNRESET;
        break;
    case SftpStatus::Unsupported:
        number = EOPNOTSUPP;
        break;
    case SftpStatus::Failure:
    default:
        number = EIO;
        break;
    }
    return {number, std::strerror(number), static_cast<SftpStatus>(status), std::move(serverMessage)};
}

SftpError SftpNotSupported() {
    return SftpErrorFromNumber(EOPNOTSUPP);
}

SftpError SftpProtocolError() {
    return SftpErrorFromNumber(EPROTO);
}
