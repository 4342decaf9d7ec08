#pragma once

#include "core/system/unique_fd.h"

#include <algorithm>
#include <cstddef>
#include <fcntl.h>
#include <sys/resource.h>
#include <vector>

// While it lives, the process has a soft limit of 64 open files and all but free of the descriptor numbers
// below it taken.
class FewFreeHandles {
public:
    explicit FewFreeHandles(std::size_t free) {
        ::getrlimit(RLIMIT_NOFILE, &m_original);
        const rlimit lowered{std::min<rlim_t>(64, m_original.rlim_cur), m_original.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_taken.emplace_back(fd);
        m_taken.resize(m_taken.size() - std::min(free, m_taken.size()));
    }
    ~FewFreeHandles() {
        m_taken.clear();
        ::setrlimit(RLIMIT_NOFILE, &m_original);
    }
    FewFreeHandles(const FewFreeHandles&) = delete;
    FewFreeHandles& operator=(const FewFreeHandles&) = delete;

private:
    rlimit m_original{};
    std::vector<UniqueFd> m_taken;
};
