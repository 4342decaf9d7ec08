#pragma once

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

// A private folder (only its owner may enter it) made for one test inside the test run's folder, and
// removed with everything in it when the object goes away, even where a test took permissions away. When
// it cannot be made it throws, which fails the running test with the reason (a test main reports it and
// stops).
class TemporaryFolder {
public:
    // A folder named name-XXXXXX in the run's folder, or in the system's temporary folder while the run has
    // none (as for the run's folder itself).
    explicit TemporaryFolder(std::string_view name) {
        const std::string& run = RunFolder();
        std::string pattern =
            (run.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(run)).string() +
            "/" + std::string(name) + "-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder " + pattern + ": " +
                                     std::strerror(errno));
        m_path = pattern;
    }
    ~TemporaryFolder() {
        if (m_holdsRun)
            RunFolder().clear();
        namespace fs = std::filesystem;
        std::error_code ignored;
        fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (auto it = fs::recursive_directory_iterator(m_path, fs::directory_options::skip_permission_denied,
                                                        ignored);
             it != fs::recursive_directory_iterator(); it.increment(ignored))
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& Path() const { return m_path; }

    // Makes this the test run's folder, in which every later folder is made, while it lives. Other users
    // may pass through it (not list it), so that a test that drops its privileges still reaches the folders
    // it opened up for them.
    void HoldRun() {
        std::filesystem::permissions(m_path,
                                     std::filesystem::perms::group_exec | std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        RunFolder() = m_path;
        m_holdsRun = true;
    }

private:
    static std::string& RunFolder() {
        static std::string folder;
        return folder;
    }

    std::string m_path;
    bool m_holdsRun = false;
};
