#pragma once

#include "core/fileops/copy_request.h"
#include "core/fileops/file_operation_service.h"
#include "core/fileops/trash_info.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_tree.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <vector>

// Helpers of the file-operation tests: requests, file contents and folder listings on real trees.

inline FileOperationRequest CopyRequest(std::vector<FileOperationItem> items, std::uint32_t flags) {
    return {.operation = FO_COPY, .items = std::move(items), .destinationFolder = "/", .flags = flags};
}

inline FileOperationRequest DeleteRequest(const std::vector<std::string>& paths, std::uint32_t flags) {
    FileOperationRequest request{
        .operation = FO_DELETE, .items = {}, .destinationFolder = {}, .flags = flags};
    for (const std::string& path : paths)
        request.items.push_back({path, {}});
    return request;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return in ? content.str() : "<missing>";
}

// Every name in a folder, hidden ones too, sorted.
inline std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline struct stat StatOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info;
}

// The per-test Trash that the test main's XDG_DATA_HOME points at.
inline std::string TrashFolder() {
    return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
}

// Takes the Trash's entries whose original path lies in root out of the Trash, so that the other tests
// of the run see the Trash as before, and gives those paths, sorted.
inline std::vector<std::string> TakeTrashedFrom(const std::string& root) {
    std::vector<std::string> paths;
    const std::string trash = TrashFolder();
    for (const std::string& name : Names(trash + "/info")) {
        const std::string text = ReadFile(trash + "/info/" + name);
        const std::size_t line = text.find("\nPath=");
        if (line == std::string::npos)
            continue;
        const std::size_t start = line + 6;
        const std::string path = text.substr(start, text.find('\n', start) - start);
        if (!path.starts_with(root + "/"))
            continue;
        paths.push_back(path);
        std::filesystem::remove(trash + "/info/" + name);
        std::filesystem::remove(trash + "/files/" + name.substr(0, name.size() - kTrashInfoSuffix.size()));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Renames the folder at path aside (to aside) and puts a link to target in its place.
inline void SwapForLink(const std::string& path, const std::string& aside, const std::string& target) {
    std::filesystem::rename(path, aside);
    std::filesystem::create_directory_symlink(target, path);
}

// A file system mounted on a folder for the life of the object (needs root; Mounted() says whether it
// worked).
class ScopedMount {
public:
    ScopedMount(const std::string& folder, const char* type, const char* options) : m_folder(folder) {
        m_bMounted = ::mount(type, folder.c_str(), type, 0, options) == 0;
    }
    ~ScopedMount() {
        if (m_bMounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    bool Mounted() const { return m_bMounted; }
    // Makes the mounted file system read-only; false when that failed.
    bool MakeReadOnly() {
        return ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string m_folder;
    bool m_bMounted = false;
};

// A small tmpfs, which GIO counts as a file system without a Trash.
class ScopedTmpfs : public ScopedMount {
public:
    ScopedTmpfs(const std::string& folder, const char* options) : ScopedMount(folder, "tmpfs", options) {}
};

// Sets the copy's worker count (0: the calling thread copies alone) for the life of the object and then
// restores the default.
class WorkerCountScope {
public:
    explicit WorkerCountScope(int count) { SetCopyWorkerCount(count); }
    ~WorkerCountScope() { SetCopyWorkerCount(-1); }
    WorkerCountScope(const WorkerCountScope&) = delete;
    WorkerCountScope& operator=(const WorkerCountScope&) = delete;
};
