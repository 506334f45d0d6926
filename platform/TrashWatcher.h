#pragma once

#include "platform/UniqueFd.h"

#include <QByteArray>
#include <QObject>
#include <array>

class QSocketNotifier;

namespace nuvrel {

// Watches the contents of a freedesktop Trash (its files/ folder) with
// inotify and says when entries arrive or leave. Another program may delete
// and recreate files/ or the Trash itself; the watch follows, and a Trash
// that does not exist yet is picked up when it appears. Events arrive on the
// thread that owns the watcher.
class TrashWatcher : public QObject
{
    Q_OBJECT

public:
    // trashFolder: the Trash itself (dataHome/Trash), not its files/ folder.
    explicit TrashWatcher(const QByteArray &trashFolder, QObject *parent = nullptr);
    ~TrashWatcher() override;

    // The folder whose entries are the trashed items.
    QByteArray filesFolder() const { return m_folders[filesLevel]; }
    // The inotify descriptor; -1 when inotify could not be set up.
    int descriptor() const { return m_inotify.get(); }

signals:
    // Entries of filesFolder() were added, removed or renamed, or the folder
    // itself (re)appeared.
    void changed();

private:
    // The Trash's parent, the Trash, and its files/ folder: each level is
    // watched for the next one to appear.
    static constexpr int filesLevel = 2;

    void readEvents();
    // Adds the watches that are missing; true when files/ is newly watched.
    bool addMissingWatches();

    UniqueFd m_inotify;
    QSocketNotifier *m_notifier = nullptr;
    std::array<QByteArray, 3> m_folders;
    std::array<int, 3> m_watches{-1, -1, -1};
};

} // namespace nuvrel
