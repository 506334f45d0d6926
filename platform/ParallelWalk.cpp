#include "platform/ParallelWalk.h"
#include "platform/ScanStop.h"

#include "platform/StatInfo.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace nuvrel {
namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Below this depth each level keeps its folder open while its subfolders are
// walked; deeper levels close it and come back through "..", so a very deep
// tree never runs out of descriptors.
constexpr int kOpenDepthLimit = 32;

std::atomic<bool> g_openat2Missing{false};

int openSubfolderWithoutOpenat2(int parentFd, const char *name)
{
    const int fd = ::openat(parentFd, name, kDirectoryFlags);
    if (fd < 0)
        return -1;
    const quint64 parentMount = mountIdOf(parentFd);
    struct stat parent
    {
    }, child{};
    const bool sameMount = parentMount != 0
        ? mountIdOf(fd) == parentMount
        : ::fstat(parentFd, &parent) == 0 && ::fstat(fd, &child) == 0 && parent.st_dev == child.st_dev;
    if (!sameMount) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A folder whose names have been read and whose subfolders are waiting.
struct Frame
{
    WalkFolder *folder = nullptr;
    std::string names; // subfolder names, each ended by a NUL
    std::vector<std::pair<quint32, quint32>> subfolders; // (offset in names, listing position)
    size_t next = 0; // the next subfolder to walk here
    size_t end = 0; // subfolders from end on were handed to other workers

    const char *nameAt(size_t i) const { return names.data() + subfolders[i].first; }
};

class Walk;

class Worker
{
public:
    Worker(Walk &walk, FolderVisitor &visitor) : m_walk(walk), m_visitor(visitor) {}

    void run();

private:
    bool walkFolder(WalkFolder &folder);
    void readEntries(WalkFolder &folder, Frame &frame);
    WalkFolder childOf(const WalkFolder &parent, const char *name, quint32 position, int fd) const;
    bool walkDeep(WalkFolder &parent, WalkFolder &child);
    void shareWorkIfAsked();

    Walk &m_walk;
    FolderVisitor &m_visitor;
    std::vector<Frame *> m_frames; // the folders being walked, shallowest first
    alignas(8) char m_buffer[32 * 1024];
};

class Walk
{
public:
    Walk(std::vector<WalkFolder> roots, int workers, const ParallelWalkOptions &options)
        : m_queue(std::make_move_iterator(roots.begin()), std::make_move_iterator(roots.end())), m_workers(workers),
          m_options(options)
    {
        m_queued = int(m_queue.size());
    }

    const ParallelWalkOptions &options() const { return m_options; }
    // The scan that started the walk was asked to stop.
    bool stopped() const { return m_stop && m_stop->load(std::memory_order_relaxed); }

    // Waits for a folder; false when every worker is idle and nothing is left.
    bool take(WalkFolder &folder)
    {
        std::unique_lock lock(m_mutex);
        while (m_queue.empty()) {
            if (m_finished)
                return false;
            if (++m_idle == m_workers) {
                m_finished = true;
                m_changed.notify_all();
                return false;
            }
            m_hungry.store(m_idle, std::memory_order_relaxed);
            m_changed.wait(lock);
            --m_idle;
            m_hungry.store(m_idle, std::memory_order_relaxed);
        }
        folder = std::move(m_queue.front());
        m_queue.pop_front();
        m_queued.store(int(m_queue.size()), std::memory_order_relaxed);
        return true;
    }

    void give(WalkFolder folder)
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(folder));
        m_queued.store(int(m_queue.size()), std::memory_order_relaxed);
        m_changed.notify_one();
    }

    // Cheap enough to ask at every folder: some worker waits and no folder
    // is queued for it yet.
    bool wantsWork() const
    {
        return m_hungry.load(std::memory_order_relaxed) > m_queued.load(std::memory_order_relaxed);
    }

    // A worker that could not be started: the walk must not wait for it.
    void retire()
    {
        std::lock_guard lock(m_mutex);
        if (--m_workers == m_idle && m_queue.empty()) {
            m_finished = true;
            m_changed.notify_all();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<WalkFolder> m_queue;
    int m_workers;
    const ParallelWalkOptions m_options;
    // Read on the thread that starts the walk; the workers share it.
    const std::atomic_bool *m_stop = currentScanStop();
    int m_idle = 0;
    bool m_finished = false;
    std::atomic<int> m_hungry{0};
    std::atomic<int> m_queued{0};
};

void Worker::run()
{
    WalkFolder folder;
    while (m_walk.take(folder)) {
        // A stopped walk only drains what is queued.
        if ((m_walk.stopped() || walkFolder(folder)) && folder.fd >= 0)
            ::close(folder.fd);
    }
}

// Returns false when the way back to this folder was lost (its descriptor is
// then closed and -1); folder.fd may change on deep trees.
bool Worker::walkFolder(WalkFolder &folder)
{
    Frame frame;
    frame.folder = &folder;
    readEntries(folder, frame);
    frame.end = frame.subfolders.size();
    m_frames.push_back(&frame);
    bool intact = true;
    while (frame.next < frame.end && !m_walk.stopped()) {
        shareWorkIfAsked();
        if (frame.next == frame.end)
            break; // the last one here was just handed over
        const size_t i = frame.next++;
        const int fd = openSubfolder(folder.fd, frame.nameAt(i));
        if (fd < 0)
            continue; // vanished, unreadable, a link now, or another mount
        WalkFolder child = childOf(folder, frame.nameAt(i), frame.subfolders[i].second, fd);
        if (child.depth < kOpenDepthLimit) {
            if (walkFolder(child))
                ::close(child.fd);
        } else if (!walkDeep(folder, child)) {
            intact = false;
            break;
        }
    }
    m_frames.pop_back();
    return intact;
}

// Walks child with the parent's descriptor closed, then comes back to the
// parent through "..", checking that it is still the same folder.
bool Worker::walkDeep(WalkFolder &parent, WalkFolder &child)
{
    struct stat before = {};
    if (::fstat(parent.fd, &before) != 0) {
        ::close(child.fd);
        return true;
    }
    ::close(parent.fd);
    parent.fd = -1;
    if (!walkFolder(child))
        return false;
    const int back = ::openat(child.fd, "..", kDirectoryFlags);
    ::close(child.fd);
    struct stat after = {};
    if (back < 0 || ::fstat(back, &after) != 0 || after.st_dev != before.st_dev || after.st_ino != before.st_ino) {
        if (back >= 0)
            ::close(back);
        return false; // the tree moved under us: stop this branch
    }
    parent.fd = back;
    return true;
}

void Worker::readEntries(WalkFolder &folder, Frame &frame)
{
    m_visitor.enter(folder);
    quint32 position = 0;
    for (;;) {
        const ssize_t length = ::getdents64(folder.fd, m_buffer, sizeof m_buffer);
        if (length <= 0)
            return; // the end, or a folder that cannot be read further
        for (ssize_t offset = 0; offset < length;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(m_buffer + offset);
            offset += entry->d_reclen;
            const char *name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            if (m_visitor.visit(folder, name, entry->d_type, position)) {
                frame.subfolders.emplace_back(quint32(frame.names.size()), position);
                frame.names.append(name, std::strlen(name) + 1);
            }
            ++position;
        }
    }
}

WalkFolder Worker::childOf(const WalkFolder &parent, const char *name, quint32 position, int fd) const
{
    WalkFolder child;
    child.fd = fd;
    child.depth = parent.depth + 1;
    child.slot = parent.slot;
    if (m_walk.options().keepPaths) {
        child.path.reserve(parent.path.size() + 1 + qsizetype(std::strlen(name)));
        child.path.append(parent.path).append('/').append(name);
    }
    if (m_walk.options().keepOrder) {
        child.order.reserve(parent.order.size() + 1);
        child.order = parent.order;
        child.order.push_back(position);
    }
    return child;
}

// Hands the shallowest waiting subfolder to an idle worker: shallow folders
// are the big pieces of work, so few hand-overs keep every core busy.
void Worker::shareWorkIfAsked()
{
    if (!m_walk.wantsWork())
        return;
    for (Frame *frame : m_frames) {
        if (frame->folder->fd < 0 || frame->next >= frame->end)
            continue;
        const size_t i = --frame->end;
        const int fd = openSubfolder(frame->folder->fd, frame->nameAt(i));
        if (fd < 0)
            continue;
        m_walk.give(childOf(*frame->folder, frame->nameAt(i), frame->subfolders[i].second, fd));
        return;
    }
}

} // namespace

int walkWorkerCount()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return int(std::clamp(cores, 1u, 8u));
}

int openSubfolder(int parentFd, const char *name)
{
    if (!g_openat2Missing.load(std::memory_order_relaxed)) {
        open_how how{};
        how.flags = kDirectoryFlags;
        how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, parentFd, name, &how, sizeof how);
        if (fd >= 0 || errno != ENOSYS)
            return int(fd);
        g_openat2Missing.store(true, std::memory_order_relaxed);
    }
    return openSubfolderWithoutOpenat2(parentFd, name);
}

int openRootFolder(const QByteArray &path)
{
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void parallelWalk(std::vector<WalkFolder> roots, const std::vector<FolderVisitor *> &visitors,
                  const ParallelWalkOptions &options)
{
    if (visitors.empty()) {
        for (const WalkFolder &root : roots)
            ::close(root.fd);
        return;
    }
    if (roots.empty())
        return;
    Walk walk(std::move(roots), int(visitors.size()), options);
    std::vector<std::unique_ptr<Worker>> workers;
    for (FolderVisitor *visitor : visitors)
        workers.push_back(std::make_unique<Worker>(walk, *visitor));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers.size(); ++i) {
        try {
            threads.emplace_back([&worker = *workers[i]] { worker.run(); });
        } catch (const std::system_error &) {
            walk.retire(); // fewer threads than cores: the others do the work
        }
    }
    workers.front()->run();
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace nuvrel
