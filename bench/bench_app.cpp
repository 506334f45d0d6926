// The running app under the offscreen platform: time to the first rendered
// frame, resident memory after start-up, and processor time while idle (the
// 2 s and 5 s timers keep running). Targets: first frame within 1 s, under
// 150 MB resident, under 1 % of one core idle.
//
//   bench_app [seconds of idle, default 60] [path of nuvrel]
//
// The app gets a throw-away HOME so that nothing of the real settings is
// touched; it only reads the disk figures of that folder's volume.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <unistd.h>

namespace {

// utime + stime of the process, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which may hold spaces, in parentheses.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
}

double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int idleSeconds = args.size() > 1 ? args.at(1).toInt() : 60;
    const QString app = args.size() > 2 ? args.at(2) : application.applicationDirPath() + "/../nuvrel";
    QTemporaryDir home;
    if (!home.isValid() || idleSeconds <= 0 || !QFile::exists(app)) {
        std::fprintf(stderr, "usage: bench_app [idle seconds] [path of nuvrel]\n");
        return 2;
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Qt's own render-loop timing line marks the first rendered frame.
    environment.insert("QT_LOGGING_RULES", "qt.scenegraph.time.renderloop=true");
    process.setProcessEnvironment(environment);

    QElapsedTimer clock;
    clock.start();
    process.start(app, {});
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "nuvrel did not start\n");
        return 1;
    }
    qint64 firstFrameMs = -1;
    QByteArray err;
    while (firstFrameMs < 0 && clock.elapsed() < 30000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
        if (err.contains("Frame rendered"))
            firstFrameMs = clock.elapsed();
    }
    if (firstFrameMs < 0) {
        std::fprintf(stderr, "no frame rendered within 30 s\n");
        return 1;
    }

    // Let start-up work settle, then measure the idle app.
    QThread::sleep(2);
    const qint64 pid = process.processId();
    const double rss = residentMegabytes(pid);
    const qint64 before = cpuTicks(pid);
    QThread::sleep(idleSeconds);
    const qint64 after = cpuTicks(pid);
    const double idlePercent = 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / idleSeconds;

    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();

    std::printf("first frame       %6lld ms   (target < 1000 ms, ratio %.2f)\n", firstFrameMs, firstFrameMs / 1000.0);
    std::printf("resident memory   %6.1f MB   (target < 150 MB, ratio %.2f)\n", rss, rss / 150.0);
    std::printf("idle CPU over %ds %6.2f %%    (target < 1 %% of one core, ratio %.2f)\n", idleSeconds, idlePercent,
                idlePercent / 1.0);
    return 0;
}
