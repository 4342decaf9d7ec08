#pragma once

#include "core/remote/ssh_transport.h"
#include "tests/support/temporary_folder.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// A stand-in for ssh that logs in nowhere: each channel runs the local sftp-server on ssh's standard input
// and output (or, quiet, a program that never answers), and the control masters' commands (-O) end at once.
// For fast tests of what runs over the transport, without an sshd.
class FakeSsh {
public:
    explicit FakeSsh(bool quiet = false) : m_folder("fake-ssh"), m_runtime("fake-ssh-run") {
        std::ofstream(Program()) << "#!/bin/sh\nfor argument; do [ \"$argument\" = -O ] && exit 0; done\n"
                                    "echo $$ >> '"
                                 << m_folder.Path() << "/pids'\n"
                                 << (quiet ? "exec sleep 30\n"
                                           : "exec /usr/lib/openssh/sftp-server -e 2>/dev/null\n");
        ::chmod(Program().c_str(), 0700);
    }

    std::string Program() const { return m_folder.Path() + "/ssh"; }
    SshSettings Settings() const {
        SshSettings settings;
        settings.sshProgram = Program();
        settings.runtimeFolder = m_runtime.Path();
        return settings;
    }
    // The servers started so far, by process id.
    std::vector<pid_t> ServerPids() const {
        std::ifstream file(m_folder.Path() + "/pids");
        std::vector<pid_t> pids;
        for (pid_t pid; file >> pid;)
            pids.push_back(pid);
        return pids;
    }

private:
    TemporaryFolder m_folder;
    TemporaryFolder m_runtime;
};
