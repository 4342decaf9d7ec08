#pragma once

#include <cstdint>
#include <string>

// The status codes of version 3.
enum class SftpStatus : std::uint32_t {
    Ok = 0,
    EndOfFile = 1,
    NoSuchFile = 2,
    PermissionDenied = 3,
    Failure = 4,
    BadMessage = 5,
    NoConnection = 6,
    ConnectionLost = 7,
    Unsupported = 8,
};

// An error of a request, as a value: the errno number that stands for it (which decides how it is
// treated, as SystemError's number does; 0 is no error), the system's text for that number, and where the
// server gave the error, its status code and its own message (in its language, for the log).
struct SftpError {
    int number = 0;
    std::string text;
    SftpStatus status = SftpStatus::Ok;
    std::string serverMessage;

    bool IsError() const { return number != 0; }
};

// The error for errno number, with the system's text, not from the server.
SftpError SftpErrorFromNumber(int number);

// The error a status reply gives (Ok and EndOfFile give none): no such file is ENOENT, permission denied
// EACCES, an unsupported request EOPNOTSUPP, a bad message EBADMSG, the lost connections ECONNRESET, and a
// failure, which the server gives for every other system error, EIO.
SftpError SftpErrorFromStatus(std::uint32_t status, std::string serverMessage);

// The request needs an extension the server does not offer (or refuses).
SftpError SftpNotSupported();

// The peer broke the protocol (a packet too short, too long or of the wrong kind).
SftpError SftpProtocolError();
