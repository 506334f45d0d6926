#include "platform/TrashWatcher.h"

#include <QSocketNotifier>
#include <sys/inotify.h>

namespace nuvrel {
namespace {

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// A folder only tells when the next level is created or moved in.
constexpr uint32_t parentMask = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;
// Any change of the entries, and the folder's own removal.
constexpr uint32_t contentsMask = IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF
    | IN_ONLYDIR;

} // namespace

TrashWatcher::TrashWatcher(const QByteArray &trashFolder, QObject *parent)
    : QObject(parent), m_folders{parentOf(trashFolder), trashFolder, trashFolder + "/files"}
{
    m_inotify.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!m_inotify.isValid())
        return;
    addMissingWatches();
    m_notifier = new QSocketNotifier(m_inotify.get(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TrashWatcher::readEvents);
}

TrashWatcher::~TrashWatcher() = default;

bool TrashWatcher::addMissingWatches()
{
    bool filesAdded = false;
    for (int level = 0; level < int(m_folders.size()); ++level) {
        if (m_watches[level] >= 0)
            continue;
        const uint32_t mask = level == filesLevel ? contentsMask : parentMask;
        m_watches[level] = ::inotify_add_watch(m_inotify.get(), m_folders[level].constData(), mask);
        if (m_watches[level] < 0)
            break; // the next level cannot exist without this one
        filesAdded = level == filesLevel;
    }
    return filesAdded;
}

void TrashWatcher::readEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    bool contentsChanged = false;
    for (;;) {
        const ssize_t length = ::read(m_inotify.get(), buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + event->len);
            // A removed or moved folder drops its watch and those below it
            // (a moved folder takes its files/ along); they are added again
            // when the folders are back at their paths.
            const bool gone = event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF);
            for (int level = 0; level < int(m_folders.size()); ++level) {
                if (m_watches[level] != event->wd)
                    continue;
                if (level == filesLevel)
                    contentsChanged = true;
                for (int below = level; gone && below < int(m_folders.size()); ++below) {
                    if (m_watches[below] >= 0)
                        ::inotify_rm_watch(m_inotify.get(), m_watches[below]);
                    m_watches[below] = -1;
                }
            }
        }
    }
    if (addMissingWatches())
        contentsChanged = true;
    if (contentsChanged)
        emit changed();
}

} // namespace nuvrel
