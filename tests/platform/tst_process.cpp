/*
 * Runs real commands through SystemProcessRunner and checks the ProcessResult it returns: whether
 * the tool started, whether it exited normally, its exit code, and both captured output streams.
 * Each run takes a program, its arguments as bytes and a time-out, and returns once a result is
 * ready. The cases cover exact argument passing without a shell, the C locale, large and endless
 * output against maxProcessOutputBytes, missing tools, time-outs, crashes, and background children
 * that keep the output pipe open.
 */
#include "platform/ProcessRunner.h"

#include <QtTest>

using namespace nuvrel;
using namespace std::chrono_literals;

class ProcessTest : public QObject
{
    Q_OBJECT
private slots:
    void reportsExitCodeAndBothOutputs();
    void argumentsArriveAsExactBytes();
    void toolsRunInTheCLocale();
    void largeOutputOnBothStreamsIsReadFully();
    void outputBeyondTheCapStopsTheTool_data();
    void outputBeyondTheCapStopsTheTool();
    void toolThatIsNotInstalledDoesNotStart_data();
    void toolThatIsNotInstalledDoesNotStart();
    void toolThatDoesNotEndInTimeIsKilled();
    void crashedToolDidNotExitNormally();
    void helperLeftRunningDoesNotHoldTheResult();

private:
    // One runner is shared by every test; each run call stands on its own.
    SystemProcessRunner m_runner;
};

void ProcessTest::reportsExitCodeAndBothOutputs()
{
    // Exit 3 is a normal exit yet not a success, and each stream is captured separately.
    const ProcessResult result = m_runner.run("sh", {"-c", "printf out; printf err >&2; exit 3"}, 60s);
    QVERIFY(result.started);
    QVERIFY(result.exitedNormally);
    QCOMPARE(result.exitCode, 3);
    QVERIFY(!result.succeeded());
    QCOMPARE(result.standardOutput, QByteArray("out"));
    QCOMPARE(result.standardError, QByteArray("err"));
}

void ProcessTest::argumentsArriveAsExactBytes()
{
    // No shell between us and the tool: nothing is split, expanded or re-encoded.
    const QByteArray argument = "\xff\xfe name; $(echo x) * 'q'";
    // Bytes that are invalid UTF-8, together with shell metacharacters, come back from printf only
    // if they reached it untouched; the empty last argument must still count as an argument,
    // filling the second %s with nothing.
    const ProcessResult result = m_runner.run("printf", {"%s|%s", argument, ""}, 60s);
    QVERIFY(result.succeeded());
    QCOMPARE(result.standardOutput, argument + '|');
}

void ProcessTest::toolsRunInTheCLocale()
{
    // The child must see LC_ALL=C even though this process sets another locale; the variable is
    // unset right after so that later tests are unaffected.
    qputenv("LC_ALL", "de_DE.UTF-8");
    const ProcessResult result = m_runner.run("env", {}, 60s);
    qunsetenv("LC_ALL");
    QVERIFY(result.succeeded());
    QList<QByteArray> locale;
    for (const QByteArray &line : result.standardOutput.split('\n')) {
        if (line.startsWith("LC_ALL="))
            locale << line;
    }
    // Exactly one LC_ALL line, and its value is C.
    QCOMPARE(locale, QList<QByteArray>{"LC_ALL=C"});
}

void ProcessTest::largeOutputOnBothStreamsIsReadFully()
{
    // Far beyond a pipe's buffer on each stream: both must be read as they fill.
    const ProcessResult result = m_runner.run(
        "sh", {"-c", "head -c 1000000 /dev/zero; head -c 700000 /dev/zero >&2; head -c 5 /dev/zero"}, 60s);
    // 1,000,000 + 5 bytes on stdout and 700,000 on stderr; if one stream were read only after the
    // other closed, the child would block on a full pipe.
    QVERIFY(result.succeeded());
    QCOMPARE(result.standardOutput.size(), 1000005);
    QCOMPARE(result.standardError.size(), 700000);
}

void ProcessTest::outputBeyondTheCapStopsTheTool_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("checked");
    QTest::newRow("endless output") << QByteArray("exec yes flatpak") << false;
    QTest::newRow("endless errors") << QByteArray("exec yes flatpak >&2") << false;
    // 9,000,000 bytes on each stream is under the cap alone but 18,000,000 together, so the cap
    // applies to their sum.
    QTest::newRow("over the cap in total")
        << QByteArray("head -c 9000000 /dev/zero; head -c 9000000 /dev/zero >&2") << false;
    // 16,777,216 bytes, named here as exactly the cap, must still succeed.
    QTest::newRow("exactly the cap") << QByteArray("head -c 16777216 /dev/zero") << true;
}

void ProcessTest::outputBeyondTheCapStopsTheTool()
{
    // A tool that writes without end is stopped long before its time-out and
    // counts as not checked; memory stays near the cap.
    QFETCH(QByteArray, script);
    QFETCH(bool, checked);
    // The 600 s time-out is far longer than the test runs, so a failure here comes from the cap
    // and not from time.
    const ProcessResult result = m_runner.run("sh", {"-c", script}, 600s);
    QVERIFY(result.started);
    QCOMPARE(result.succeeded(), checked);
    // At most one byte past the cap is allowed across both streams.
    QVERIFY(result.standardOutput.size() + result.standardError.size() <= maxProcessOutputBytes + 1);
}

void ProcessTest::toolThatIsNotInstalledDoesNotStart_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::newRow("name looked up on PATH") << QByteArray("nuvrel-tool-that-is-not-installed");
    // A missing name looked up on PATH and a missing absolute path must both report started as
    // false.
    QTest::newRow("absolute path") << QByteArray("/nonexistent/bin/tool");
}

void ProcessTest::toolThatIsNotInstalledDoesNotStart()
{
    QFETCH(QByteArray, program);
    const ProcessResult result = m_runner.run(program, {"--version"}, 60s);
    QVERIFY(!result.started);
    QVERIFY(!result.exitedNormally);
    QVERIFY(!result.succeeded());
}

void ProcessTest::toolThatDoesNotEndInTimeIsKilled()
{
    // exec replaces the shell with sleep, so the process killed at 300 ms is sleep itself; output
    // written before the kill is kept.
    const ProcessResult result = m_runner.run("sh", {"-c", "printf early; exec sleep 30"}, 300ms);
    QVERIFY(result.started);
    QVERIFY(!result.exitedNormally);
    QVERIFY(!result.succeeded());
    QCOMPARE(result.standardOutput, QByteArray("early"));
}

void ProcessTest::crashedToolDidNotExitNormally()
{
    // The shell sends SIGSEGV to itself, so there is no normal exit to report.
    const ProcessResult result = m_runner.run("sh", {"-c", "kill -SEGV $$"}, 60s);
    QVERIFY(result.started);
    QVERIFY(!result.exitedNormally);
    QVERIFY(!result.succeeded());
}

void ProcessTest::helperLeftRunningDoesNotHoldTheResult()
{
    // The helper keeps the output pipe open after the tool itself exits; the
    // tool's result must not wait for it, nor be taken for a time-out. The
    // helper outlives the wait on purpose, and ends by itself later.
    const ProcessResult result = m_runner.run("sh", {"-c", "sleep 20 & printf done"}, 5s);
    // This would fail if the runner waited for the pipe to close, since the 20 s sleep outlasts
    // the 5 s time-out.
    QVERIFY(result.succeeded());
    QCOMPARE(result.standardOutput, QByteArray("done"));
}

QTEST_GUILESS_MAIN(ProcessTest)
#include "tst_process.moc"
