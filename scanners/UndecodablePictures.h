#pragma once

#include "platform/FileCatalog.h"

#include <QByteArray>
#include <QMutex>
#include <memory>

namespace nuvrel {

class HashCache;

// Which versions of files gave no picture, and at which side, kept in the
// hash cache between sessions: a damaged or refused file is not read again
// for its thumbnail until it changes. The cache is opened on first use and
// asked one file at a time, without marking anything, so that it never waits
// for a scan that is writing. Every member may be called from any thread.
class UndecodablePictures
{
public:
    UndecodablePictures(QByteArray cacheFolder, QByteArray systemRoot);
    ~UndecodablePictures();
    UndecodablePictures(const UndecodablePictures &) = delete;
    UndecodablePictures &operator=(const UndecodablePictures &) = delete;

    // Whether this version is known to give no picture at side: it failed at
    // that side or a smaller one.
    bool isKnown(const FileStamp &stamp, int side);
    void remember(const FileStamp &stamp, int side);

private:
    HashCache &cache();

    const QByteArray m_folder;
    const QByteArray m_systemRoot;
    QMutex m_mutex;
    std::unique_ptr<HashCache> m_cache;
};

} // namespace nuvrel
