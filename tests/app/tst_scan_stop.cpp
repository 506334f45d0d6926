#include "app/AppState.h"
#include "platform/ScanStop.h"
#include "scanners/PhotoScanner.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QProcess>
#include <QThreadPool>
#include <QtTest>
#include <csignal>

using namespace nuvrel;
using namespace nuvrel::testing;

// Stopping a scan: it ends at once and keeps what it found; quitting stops
// every scan; the command-line tool leaves on a signal with status 130.
namespace {

// Whether the process has a handler for signal, as /proc/PID/status says.
bool catchesSignal(pid_t pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const quint64 caught = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (caught & (quint64(1) << (signal - 1)));
        }
    }
    return false;
}

} // namespace

class ScanStopTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void scanStoppedHalfwayReturnsAtOnceWithPartialResults();
    void stoppedScanShowsPartialResults();
    void destroyingTheStateEndsRunningScans();
    void cliLeavesOnASignalPrintingNothing_data();
    void cliLeavesOnASignalPrintingNothing();

private:
    FixturePlatform m_fixture;
    int m_photoCount = 0;
};

namespace {

// Only wide enough to catch a stop that is never seen: how fast a stop lands
// is a figure the test prints, not a bound a loaded machine could break.
constexpr qint64 kHangBoundMs = 10'000;

const QList<QByteArray> kPhotoFolders{"Desktop", "Documents", "Downloads", "Pictures", "Movies", "Music"};

} // namespace

// Many small photos in every personal folder: each folder takes the scan a
// while, so a stop lands in the middle of the work.
void ScanStopTest::initTestCase()
{
    QVERIFY(m_fixture.isValid());
    for (const QByteArray &folder : kPhotoFolders) {
        for (int sub = 0; sub < 60; ++sub) {
            for (int file = 0; file < 60; ++file) {
                const QByteArray path = m_fixture.home() + '/' + folder + "/album" + QByteArray::number(sub) + "/img"
                    + QByteArray::number(file) + ".jpg";
                QVERIFY(writeFile(path, "x"));
                ++m_photoCount;
            }
        }
    }
}

void ScanStopTest::scanStoppedHalfwayReturnsAtOnceWithPartialResults()
{
    const PhotoScanner scanner(m_fixture.services());
    QElapsedTimer whole;
    whole.start();
    QCOMPARE(scanner.scanPhotos({}).size(), m_photoCount);
    const qint64 wholeMs = whole.elapsed();

    // Stopped when the scan reports half its work done; the time from the
    // stop to the return is measured on the scan's own thread.
    std::atomic_bool stop{false};
    QElapsedTimer sinceStop;
    const ScanStopScope scope(&stop);
    const QList<CleanableItem> partial = scanner.scanPhotos([&](double progress) {
        if (progress >= 0.5 && !stop) {
            stop = true;
            sinceStop.start();
        }
    });
    const qint64 stoppedMs = sinceStop.elapsed();
    QVERIFY(stop);
    QVERIFY2(stoppedMs < kHangBoundMs, qPrintable(QStringLiteral("%1 ms after the stop").arg(stoppedMs)));
    // What was found before the stop is kept: whole folders, not all of them.
    QVERIFY(partial.size() > 0);
    QVERIFY(partial.size() < m_photoCount);
    QCOMPARE(partial.size() % 3600, 0);
    qInfo("whole scan %lld ms, return %lld ms after the stop", wholeMs, stoppedMs);
}

void ScanStopTest::stoppedScanShowsPartialResults()
{
    AppState state(m_fixture.services());
    state.setPaceScale(0);
    const QMetaObject::Connection stopper = QObject::connect(
        state.clutter()->photos(), &FindingList::scanStateChanged, &state, [&] {
            if (state.clutter()->photos()->scanState().isScanning()
                && state.clutter()->photos()->scanState().progress() >= 0.2)
                state.clutter()->stop();
        });
    QCoro::waitFor(state.clutter()->scanPhotoLibrary());
    QObject::disconnect(stopper);
    QVERIFY(state.clutter()->photos()->scanState().hasResults());
    const ScanResults &results = state.clutter()->photos()->scanState().payload();
    QCOMPARE(results.message, "Stopped \u2014 partial results");
    QVERIFY(results.itemCount < m_photoCount);
    QCOMPARE(results.itemCount, results.items.size());

    // The next scan starts afresh and runs to its end.
    QCoro::waitFor(state.clutter()->scanPhotoLibrary());
    QCOMPARE(state.clutter()->photos()->scanState().payload().itemCount, m_photoCount);
}

void ScanStopTest::destroyingTheStateEndsRunningScans()
{
    // Quitting waits for the background tasks: they must end with the state.
    QThreadPool::globalInstance()->waitForDone();
    QElapsedTimer timer;
    {
        AppState state(m_fixture.services());
        state.setPaceScale(0);
        state.clutter()->startPhotoScan();
        state.clutter()->duplicates()->startScan();
        state.clutter()->startLargeFileScan();
        QTest::qWait(20);
        timer.start();
    }
    QVERIFY(QThreadPool::globalInstance()->waitForDone(int(kHangBoundMs)));
    qInfo("the scans ended %lld ms after the state went", timer.elapsed());
}

void ScanStopTest::cliLeavesOnASignalPrintingNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
}

void ScanStopTest::cliLeavesOnASignalPrintingNothing()
{
    QFETCH(int, signal);
    QProcess cli;
    cli.start(QStringLiteral(NUVREL_CLI_PATH),
              {"duplicates", "--home", QFile::decodeName(m_fixture.home()), "--system-root",
               QFile::decodeName(m_fixture.systemRoot())});
    QVERIFY(cli.waitForStarted());
    // Signal only once the tool has its handler: a slow start (a sanitizer
    // build) must not turn the test into one of the default action.
    QVERIFY(QTest::qWaitFor([&] { return catchesSignal(pid_t(cli.processId()), signal); }, 10000));
    QTest::qWait(100);
    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(cli.processId()), signal);
    QVERIFY(cli.waitForFinished(int(kHangBoundMs)));
    qInfo("left %lld ms after the signal", timer.elapsed());
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 130);
    QCOMPARE(cli.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(ScanStopTest)
#include "tst_scan_stop.moc"
