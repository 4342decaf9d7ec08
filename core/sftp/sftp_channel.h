#pragma once

#include "core/sftp/sftp_error.h"
#include "core/system/unique_fd.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// The byte stream to a server, cut into the protocol's packets: a 32-bit length and that many bytes. It
// reads whatever the server sends while it writes, so a long run of requests never waits on a server that
// waits for its replies to be read. Every wait is bounded: nothing read or written for the timeout is an
// error (ETIMEDOUT; a negative timeout waits without end), as is the end of the stream (ECONNRESET). Used
// by one thread at a time.
class SftpChannel {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{60'000};

    // One descriptor both ways (a socket) or one each way (the two ends of pipes).
    explicit SftpChannel(UniqueFd both, std::chrono::milliseconds timeout = kDefaultTimeout);
    SftpChannel(UniqueFd input, UniqueFd output, std::chrono::milliseconds timeout = kDefaultTimeout);

    // Writes one packet body behind its length.
    SftpError Send(std::string_view body);

    // Reads the next packet body into body. A length of 0 or over maxLength is a protocol error: the stream
    // cannot be followed past it.
    SftpError Receive(std::string& body, std::size_t maxLength);

    void SetTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Waits up to wait for input and reads what there is; a quiet server is no error here.
    SftpError ReadWithin(std::chrono::milliseconds wait);
    // Whether Receive would return at once: a whole packet is read, or the input has ended.
    bool ReceiveReady() const;

private:
    // Waits until the output takes bytes (when writing) and reads what input there is meanwhile.
    SftpError Wait(bool forWriting);
    SftpError ReadAvailable();
    SftpError WriteAll(std::string_view head, std::string_view body);

    UniqueFd m_input;
    UniqueFd m_output;
    int m_inputFd = -1;
    int m_outputFd = -1;
    std::chrono::milliseconds m_timeout;
    std::string m_buffer;
    std::size_t m_consumed = 0;
    std::size_t m_filled = 0;
    bool m_ended = false;
};
