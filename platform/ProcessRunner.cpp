#include "platform/ProcessRunner.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <system_error>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace nuvrel {
namespace {

// Arguments and environment as the NUL-terminated arrays posix_spawn wants;
// the bytes stay owned by the lists given.
std::vector<char *> pointersTo(const QList<QByteArray> &items)
{
    std::vector<char *> pointers;
    pointers.reserve(size_t(items.size()) + 1);
    for (const QByteArray &item : items)
        pointers.push_back(const_cast<char *>(item.constData()));
    pointers.push_back(nullptr);
    return pointers;
}

QList<QByteArray> environmentWith(const QByteArray &override)
{
    const QByteArray key = override.left(override.indexOf('=') + 1);
    QList<QByteArray> environment;
    for (char **entry = environ; *entry; ++entry) {
        if (!QByteArray(*entry).startsWith(key))
            environment.append(QByteArray(*entry));
    }
    environment.append(override);
    return environment;
}

QList<QByteArray> currentEnvironment()
{
    QList<QByteArray> environment;
    for (char **entry = environ; *entry; ++entry)
        environment.append(QByteArray(*entry));
    return environment;
}

struct Spawn
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    Spawn()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
        // A clean signal state, whatever the parent process has set up.
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~Spawn()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    Spawn(const Spawn &) = delete;
    Spawn &operator=(const Spawn &) = delete;

    void closeInheritedDescriptors() { posix_spawn_file_actions_addclosefrom_np(&actions, 3); }

    // 0, or the errno that kept the program from starting.
    int start(pid_t &pid, const QByteArray &program, const QList<QByteArray> &arguments,
              const QList<QByteArray> &environment)
    {
        QList<QByteArray> argv{program};
        argv.append(arguments);
        std::vector<char *> argumentPointers = pointersTo(argv);
        std::vector<char *> environmentPointers = pointersTo(environment);
        return posix_spawnp(&pid, program.constData(), &actions, &attributes, argumentPointers.data(),
                            environmentPointers.data());
    }
};

// The read end of a pipe whose write end is the child's output.
struct OutputPipe
{
    UniqueFd read;
    UniqueFd write;
    QByteArray *collected = nullptr;

    bool open(QByteArray *into)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read.reset(fds[0]);
        write.reset(fds[1]);
        // Only our end waits for nothing; the child writes as usual.
        ::fcntl(read.get(), F_SETFL, ::fcntl(read.get(), F_GETFL) | O_NONBLOCK);
        collected = into;
        return true;
    }

    // Reads what is there, but no more than budget bytes; closes the pipe
    // at its end.
    void drain(qsizetype budget)
    {
        char buffer[65536];
        while (read.isValid() && budget > 0) {
            const ssize_t n = ::read(read.get(), buffer, size_t(std::min<qsizetype>(budget, sizeof buffer)));
            if (n > 0)
                budget -= n;
            if (n > 0)
                collected->append(buffer, n);
            else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                read.reset();
            else if (errno == EAGAIN)
                return;
        }
    }
};

int milliseconds(std::chrono::steady_clock::duration duration)
{
    using namespace std::chrono;
    return int(std::clamp<qint64>(ceil<std::chrono::milliseconds>(duration).count(), 0, INT_MAX));
}

int waitForStatus(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return status;
}

} // namespace

ProcessResult SystemProcessRunner::run(const QByteArray &program, const QList<QByteArray> &arguments,
                                       std::chrono::milliseconds timeout)
{
    ProcessResult result;
    OutputPipe out;
    OutputPipe err;
    if (!out.open(&result.standardOutput) || !err.open(&result.standardError))
        return result;

    Spawn spawn;
    posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&spawn.actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&spawn.actions, err.write.get(), STDERR_FILENO);
    spawn.closeInheritedDescriptors();
    pid_t pid = 0;
    if (spawn.start(pid, program, arguments, environmentWith("LC_ALL=C")) != 0)
        return result;
    result.started = true;
    out.write.reset();
    err.write.reset();

    // One byte over the cap tells a tool that wrote too much from one that
    // wrote exactly the cap.
    const auto budget = [&] {
        return maxProcessOutputBytes + 1 - result.standardOutput.size() - result.standardError.size();
    };
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Called directly: glibc 2.36 declares pidfd_open without C linkage.
    const UniqueFd exitFd(int(::syscall(SYS_pidfd_open, pid, 0)));
    bool exited = false;
    // Out of time or over the output cap: the tool is killed.
    bool stopped = false;
    // Until both outputs end, or the tool has exited (a helper it left
    // behind may hold the pipes open: what the tool wrote is there already).
    while (out.read.isValid() || err.read.isValid() || (exitFd.isValid() && !exited)) {
        if (budget() <= 0) {
            stopped = true;
            break;
        }
        if (exited) {
            out.drain(budget());
            err.drain(budget());
            stopped = budget() <= 0;
            break;
        }
        const int remaining = milliseconds(deadline - std::chrono::steady_clock::now());
        if (remaining == 0) {
            stopped = true;
            break;
        }
        pollfd fds[3] = {{out.read.get(), POLLIN, 0}, {err.read.get(), POLLIN, 0}, {exitFd.get(), POLLIN, 0}};
        if (::poll(fds, 3, remaining) < 0) {
            if (errno == EINTR)
                continue;
            stopped = true;
            break;
        }
        if (fds[0].revents)
            out.drain(budget());
        if (fds[1].revents)
            err.drain(budget());
        if (fds[2].revents)
            exited = true;
    }
    if (stopped)
        ::kill(pid, SIGKILL);
    const int status = waitForStatus(pid);
    result.exitedNormally = !stopped && WIFEXITED(status);
    if (result.exitedNormally)
        result.exitCode = WEXITSTATUS(status);
    return result;
}

void SystemProcessRunner::startDetached(const QByteArray &program, const QList<QByteArray> &arguments)
{
    Spawn spawn;
    posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&spawn.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&spawn.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    spawn.closeInheritedDescriptors();
    short flags = 0;
    posix_spawnattr_getflags(&spawn.attributes, &flags);
    posix_spawnattr_setflags(&spawn.attributes, flags | POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // The user's own locale: what starts here is a desktop application.
    if (spawn.start(pid, program, arguments, currentEnvironment()) != 0)
        return;
    // Reaped when it ends, so that it never lingers as a zombie.
    try {
        std::thread([pid] { waitForStatus(pid); }).detach();
    } catch (const std::system_error &) {
        // No thread to spare: the program still runs; only its exit status is lost.
    }
}

} // namespace nuvrel
