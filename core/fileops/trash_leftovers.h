#pragma once

#include <string>
#include <string_view>

// The info files a run of this program leaves in a Trash when it is killed between writing an entry's
// info file and moving the file in, and how a later run tells them from any other and removes them.
// Each info file this program writes ends with its mark and is locked (flock) until its entry is filled
// or dropped; an info file is only ever made new, so once its lock can be had, no run will fill it.

// The line that ends every info file this program writes: a comment, which readers of the format skip,
// naming the program and this machine (a run on another machine sharing the disk may hold a lock that
// this machine does not see).
const std::string& OwnTrashInfoMark();

// Whether text is an info file as this program writes it on this machine.
bool IsOwnTrashInfo(std::string_view text);

// Locks the info file open as fd while its entry is filled or dropped, waiting for a cleaning that looks
// at it. 0 or an errno; where the file system has no locks, none is taken, and no cleaning removes
// anything there either.
int LockTrashInfo(int fd);

// Removes, from the Trash whose folders are open as filesFd and infoFd, the info files that runs of this
// program on this machine left: those with the mark, with nothing under their name in files/, and not
// locked by a run that is filling them now.
void RemoveLeftTrashInfo(int filesFd, int infoFd);
