#pragma once

#include "platform/FileIdentity.h"

#include <QByteArray>
#include <optional>

namespace nuvrel {

// A file opened for reading only if it is a regular file: links are not
// followed and opening never blocks, so a FIFO or a device that took a file's
// place is refused instead of hanging the caller. Reading does not update the
// access time when the system allows it, so scanning leaves "last opened"
// dates as the user made them.
class RegularFile
{
public:
    explicit RegularFile(const QByteArray &path);
    // The entry name inside the open folder folderFd.
    RegularFile(int folderFd, const QByteArray &name);
    ~RegularFile();
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Size when opened.
    qint64 size() const { return m_size; }
    // What the file was when opened.
    const FileIdentity &identity() const { return m_identity; }
    // The descriptor, for readers that take one, set to block as usual;
    // owned by this object.
    int descriptor() const;

    // Next bytes from the current position; 0 at the end, -1 on an error.
    qint64 read(char *buffer, qint64 maxSize);
    // Bytes at offset, the position unchanged; 0 at the end, -1 on an error.
    qint64 readAt(char *buffer, qint64 maxSize, qint64 offset) const;
    // The whole content from the start, if it is at most maxSize bytes and
    // does not change size while it is read; nothing otherwise.
    std::optional<QByteArray> readAll(qint64 maxSize) const;
    // Size now; nothing when it cannot be read.
    std::optional<qint64> currentSize() const;

private:
    void adopt(int fd, int statusFlags);
    template<typename Read>
    qint64 retrying(const Read &read) const;

    int m_fd = -1;
    qint64 m_size = 0;
    FileIdentity m_identity;
    int m_blockingFlags = 0; // the status flags without O_NONBLOCK
};

} // namespace nuvrel
