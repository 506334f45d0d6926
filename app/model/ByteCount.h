#pragma once

#include <QString>

namespace nuvrel {

enum class ByteCountStyle {
    file, // units step by 1000: files, folders, disks, the Trash
    memory, // units step by 1024: physical memory only
};

// "Zero KB", "1 byte", "999 bytes", "12 KB", "1.5 MB", "1.07 GB".
QString formatByteCount(qint64 bytes, ByteCountStyle style);

} // namespace nuvrel
