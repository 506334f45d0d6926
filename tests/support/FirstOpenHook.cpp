/*
 * Watches folders with fanotify permission events on a listener thread, runs the action once on
 * the first open it sees, and allows every open. The constructor sets up the fanotify group, the
 * eventfd that stops the thread, and the marks, and starts the thread only if all of these
 * succeeded. The destructor signals the eventfd and joins the thread before closing both
 * descriptors, because the thread uses them until it returns.
 */
#include "support/FirstOpenHook.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

namespace nuvrel::test {
namespace {

QByteArray pathOf(int fd)
{
    char buffer[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    // The /proc/self/fd link of the event's descriptor gives the opened path. A failed readlink
    // gives an empty path.
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    return length > 0 ? QByteArray(buffer, length) : QByteArray();
}

} // namespace

FirstOpenHook::FirstOpenHook(const QList<QByteArray> &folders, std::function<void(const QByteArray &)> action)
    : m_action(std::move(action))
{
    // Permission events need the content class. Event descriptors are opened read-only.
    m_fanotify = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    m_stop = ::eventfd(0, EFD_CLOEXEC);
    if (m_fanotify < 0 || m_stop < 0)
        return;
    for (const QByteArray &folder : folders) {
        // FAN_ONDIR reports opens of the folders themselves. A failed mark leaves the thread
        // unstarted, so isActive() is false.
        if (::fanotify_mark(m_fanotify, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR, AT_FDCWD, folder.constData()) != 0)
            return;
    }
    m_thread = std::thread([this] { listen(); });
}

FirstOpenHook::~FirstOpenHook()
{
    if (m_thread.joinable()) {
        const quint64 one = 1;
        // Any nonzero count makes the eventfd readable, which wakes the poll below.
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    if (m_fanotify >= 0)
        ::close(m_fanotify);
    if (m_stop >= 0)
        ::close(m_stop);
}

void FirstOpenHook::listen()
{
    bool fired = false;
    alignas(fanotify_event_metadata) char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{m_fanotify, POLLIN, 0}, {m_stop, POLLIN, 0}};
        // The stop signal is checked even when events are also waiting, so nothing more is handled
        // once stopping was asked for.
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        const ssize_t length = ::read(m_fanotify, buffer, sizeof buffer);
        if (length <= 0)
            return;
        auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer);
        // One read may hold several events; FAN_EVENT_OK and FAN_EVENT_NEXT step through them
        // within length.
        for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            // A negative descriptor marks a queue overflow, which needs no response.
            if (event->fd < 0)
                continue;
            if (!fired) {
                fired = true;
                // The action runs here while the opener stays blocked: the allow below is written
                // only after it returns.
                m_action(pathOf(event->fd));
            }
            // Every event is allowed, later ones included; an unanswered permission event would
            // keep its opener waiting.
            const fanotify_response allow{event->fd, FAN_ALLOW};
            [[maybe_unused]] const ssize_t written = ::write(m_fanotify, &allow, sizeof allow);
            ::close(event->fd);
        }
    }
}

} // namespace nuvrel::test
