#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace nuvrel {
namespace {

int g_signalWriteFd = -1;
std::atomic<std::atomic_bool *> g_deferredStop{nullptr};
static_assert(std::atomic<std::atomic_bool *>::is_always_lock_free && std::atomic_bool::is_always_lock_free,
              "the signal handler may only touch lock-free atomics");

void onSignalExit(int)
{
    if (std::atomic_bool *stop = g_deferredStop.load()) {
        stop->store(true);
        return;
    }
    ::_exit(terminatedExitStatus);
}

// Only async-signal-safe work here: one byte into the pipe.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalWriteFd, &byte, 1);
}

} // namespace

void quitOnTerminationSignals()
{
    int fds[2];
    if (g_signalWriteFd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return;
    g_signalWriteFd = fds[0];
    auto *notifier = new QSocketNotifier(fds[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd = fds[1]] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(fd, &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action
    {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

void exitOnTerminationSignals()
{
    struct sigaction action
    {};
    action.sa_handler = onSignalExit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

DeferredTermination::DeferredTermination(std::atomic_bool &stop)
{
    g_deferredStop.store(&stop);
}

DeferredTermination::~DeferredTermination()
{
    g_deferredStop.store(nullptr);
}

} // namespace nuvrel
