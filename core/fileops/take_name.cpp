#include "core/fileops/take_name.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name in the folder is file itself (a link there is not followed).
bool NameHolds(int folderFd, const std::string& name, const struct stat& file) {
    struct stat named;
    return ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(named, file);
}

bool IsUnsupported(int error) {
    return error == EINVAL || error == ENOSYS;
}

bool CannotLink(int error) {
    return error == EPERM || error == EMLINK || error == EOPNOTSUPP || error == ENOSYS;
}

int Result(int systemCall) {
    return systemCall == 0 ? 0 : errno;
}

// A second name for the open file itself, whatever its temporary name holds by now; EEXIST when the name
// is taken.
int LinkOpenFile(int fileFd, int folderFd, const std::string& name) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fileFd);
    return Result(::linkat(AT_FDCWD, path, folderFd, name.c_str(), AT_SYMLINK_FOLLOW));
}

// The last resort of a file system with neither: the rename goes only where the name is free just before.
int RenameIfFree(int folderFd, const std::string& temporaryName, const std::string& name) {
    struct stat taken;
    if (::fstatat(folderFd, name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return Result(::renameat(folderFd, temporaryName.c_str(), folderFd, name.c_str()));
}

// Where nothing is to be replaced: the rename refuses a taken name; where the file system cannot refuse,
// a link to the copy's file can, and only where it has no links either is the name looked at first.
TakeNameResult TakeFreeName(HiddenTemporary& temporary, int folderFd, const std::string& name) {
    const std::string& temporaryName = temporary.Name();
    int error =
        Result(::renameat2(folderFd, temporaryName.c_str(), folderFd, name.c_str(), RENAME_NOREPLACE));
    if (IsUnsupported(error)) {
        error = LinkOpenFile(temporary.Fd(), folderFd, name);
        if (error == 0 && temporary.IsUnderItsName())
            ::unlinkat(folderFd, temporaryName.c_str(), 0);
        if (CannotLink(error))
            error = RenameIfFree(folderFd, temporaryName, name);
    }
    if (error == EEXIST)
        return {NameTaken::Occupied};
    if (error)
        return {NameTaken::Failed, error};
    const bool taken = temporary.IsNamed(name);
    temporary.Placed();
    return {taken ? NameTaken::Taken : NameTaken::TemporaryReplaced};
}

// Where two names cannot be exchanged: the name is looked at once more right before the rename, so only
// a file put there between those two calls is replaced unseen.
TakeNameResult ReplaceWithoutExchange(HiddenTemporary& temporary, int folderFd, const std::string& name,
                                      const struct stat& replaced) {
    if (!NameHolds(folderFd, name, replaced))
        return {NameTaken::DestinationChanged};
    if (int error = Result(::renameat(folderFd, temporary.Name().c_str(), folderFd, name.c_str())))
        return {NameTaken::Failed, error};
    const bool taken = temporary.IsNamed(name);
    temporary.Placed();
    if (taken)
        return {NameTaken::Taken};
    return {NameTaken::TemporaryReplaced, 0, true};
}

} // namespace

TakeNameResult TakeDestinationName(HiddenTemporary& temporary, int folderFd, const std::string& name,
                                   const struct stat* replaced) {
    if (!temporary.IsUnderItsName())
        return {NameTaken::TemporaryReplaced};
    if (!replaced)
        return TakeFreeName(temporary, folderFd, name);

    // One step: the name holds the old file until it holds the copy, and the old file comes out under
    // the temporary's name, where it is checked before it goes.
    const std::string& temporaryName = temporary.Name();
    int error = Result(::renameat2(folderFd, temporaryName.c_str(), folderFd, name.c_str(), RENAME_EXCHANGE));
    if (error == ENOENT) // the old file went meanwhile, or the temporary did
        return temporary.IsUnderItsName() ? TakeFreeName(temporary, folderFd, name)
                                          : TakeNameResult{NameTaken::TemporaryReplaced};
    if (IsUnsupported(error))
        return ReplaceWithoutExchange(temporary, folderFd, name, *replaced);
    if (error)
        return {NameTaken::Failed, error};
    const bool oldCameOut = NameHolds(folderFd, temporaryName, *replaced);
    if (oldCameOut && temporary.IsNamed(name)) {
        ::unlinkat(folderFd, temporaryName.c_str(), 0);
        temporary.Placed();
        return {NameTaken::Taken};
    }
    // Back as it was: what was under the name returns to it; the temporary's name holds again what it
    // held, and the object removes that only when it is the copy's own file.
    if (int back =
            Result(::renameat2(folderFd, temporaryName.c_str(), folderFd, name.c_str(), RENAME_EXCHANGE)))
        return {NameTaken::Failed, back, true};
    return {oldCameOut ? NameTaken::TemporaryReplaced : NameTaken::DestinationChanged};
}
