#include "core/operations/missing_top_folder.h"

#include "core/fileops/file_operation_context.h"
#include "core/fileops/folder_beneath.h"
#include "core/rows/file_row_store.h"
#include "core/system/folder_paths.h"
#include "core/system/unique_fd.h"

#include <fcntl.h>

bool TopFolderMissingNow(const FileRowStore& rows, bool toTarget) {
    const std::string& top = rows.TopFolder(!toTarget);
    return IsFullPath(top) && FolderIsMissing(top);
}

void MakeMissingTopFolder(const std::string& folder) {
    const std::string top = WithoutEndSlashes(folder);
    std::string existing = top;
    while (existing != "/" && FolderIsMissing(existing))
        existing = ParentFolder(existing);
    std::string relative;
    if (!PathBelow(top, existing, relative))
        return;
    const UniqueFd base(::open(existing.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (base.IsOpen())
        OpenFolderBeneath(base.Get(), relative, true);
}
