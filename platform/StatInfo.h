#pragma once

#include "platform/FileInfo.h"

#include <sys/stat.h>

namespace nuvrel {

// lstat-style read of name relative to dirFd (AT_FDCWD for a path).
std::optional<FileInfo> statAt(int dirFd, const char *name);
FileInfo fileInfoFromStat(const struct stat &st);
// The mount a descriptor's object lives on: bind mounts share st_dev, so the
// mount id is what tells them apart. 0 when the kernel cannot say.
quint64 mountIdOf(int fd);

} // namespace nuvrel
