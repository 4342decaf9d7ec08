#pragma once

#include "core/sftp/sftp_child_process.h"
#include "core/sftp/sftp_session.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* kSftpServer = "/usr/lib/openssh/sftp-server";

// A local sftp-server on a socket pair, with a session started on it and a private folder for the test's
// files; the server is killed by its process id when the fixture goes away, and no wait of the session
// takes longer than the timeout.
class SftpTestServer {
public:
    static constexpr std::chrono::milliseconds kTimeout{10'000};

    // denied: the requests the server refuses (its -P list), empty for none.
    explicit SftpTestServer(const std::string& denied = "") {
        std::vector<std::string> arguments{kSftpServer, "-e"};
        if (!denied.empty()) {
            arguments.push_back("-P");
            arguments.push_back(denied);
        }
        SftpError started = m_process.Start(arguments);
        EXPECT_FALSE(started.IsError()) << started.text;
        m_session = std::make_unique<SftpSession>(SftpChannel(m_process.TakeChannel(), kTimeout));
        SftpError error = m_session->Start();
        EXPECT_FALSE(error.IsError()) << error.text;
    }

    SftpSession& Session() { return *m_session; }
    SftpChildProcess& Process() { return m_process; }
    const std::string& Root() const { return m_folder.Path(); }
    std::string Path(const std::string& relative) const { return m_folder.Path() + "/" + relative; }

private:
    TemporaryFolder m_folder{"quendril-sftp"};
    SftpChildProcess m_process;
    std::unique_ptr<SftpSession> m_session;
};
