#include "app/model/PlatformWords.h"
#include "cli/Commands.h"
#include "support/CliRun.h"
#include "support/DebianFixture.h"
#include "support/FileFixture.h"
#include "support/ScanFixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace nuvrel;
using testing::runCliIn;

namespace {

// "Mac" as a word or the start of one (Macintosh, MacBook), and the names of
// the other system's parts.
const QRegularExpression &foreignWord()
{
    static const QRegularExpression pattern(QStringLiteral("\\b(%1)").arg(PlatformWords::foreignWords().join('|')));
    return pattern;
}

} // namespace

// On Linux, nothing Nuvrel says names a part of another system: the command
// line and the report are read here; the screens in tests/ui.
class PlatformWordsTest : public QObject
{
    Q_OBJECT

private slots:
    void tableSpeaksLinux_data();
    void tableSpeaksLinux();
    void commandLineSpeaksLinux_data();
    void commandLineSpeaksLinux();
    void cleanReviewReadsAllClearWithoutAScanner();
};

void PlatformWordsTest::tableSpeaksLinux_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("onLinux");
    QTest::newRow("health") << "Mac Health"
                            << "Computer Health";
    QTest::newRow("healthy") << "Your Mac is healthy!"
                             << "Your computer is healthy!";
    QTest::newRow("disk") << "Macintosh HD"
                          << "System disk";
    QTest::newRow("reveal") << "Reveal in Finder"
                            << "Show in Folder";
    QTest::newRow("preview") << "Quick Look"
                             << "Open Preview";
    QTest::newRow("definitions") << "XProtect Status"
                                 << "Malware Definitions";
    QTest::newRow("no scanner") << "Could not read XProtect status"
                                << "No malware scanner installed: install clamav to keep definitions current";
    QTest::newRow("autostart section") << "Launch Agents"
                                       << "Autostart & Services";
    QTest::newRow("autostart check") << "Suspicious Launch Agents & Daemons"
                                     << "Suspicious autostart entries & services";
    QTest::newRow("signatures section") << "Unsigned Apps"
                                        << "Not from a Package";
    QTest::newRow("downloads section") << "Quarantine Check"
                                       << "Downloaded Programs";
    QTest::newRow("downloads check") << "Quarantine flag verification"
                                     << "Programs downloaded from the web";
    QTest::newRow("downloads stage") << "Auditing Quarantine Flags..."
                                     << "Checking Downloaded Programs...";
    QTest::newRow("low disk space") << "Only %1 free on your startup disk."
                                    << "Only %1 free on your system disk.";
    QTest::newRow("trashed application")
        << "When you drag an app to Trash, Nuvrel will offer to remove all related files"
        << "When you move an AppImage to the Trash, Nuvrel will offer to remove the "
           "files it left behind";
    QTest::newRow("anything else is itself") << "Move to Trash"
                                             << "Move to Trash";
}

void PlatformWordsTest::tableSpeaksLinux()
{
    QFETCH(QString, original);
    QFETCH(QString, onLinux);
    QCOMPARE(PlatformWords::text(original), onLinux);
    QVERIFY(!PlatformWords::text(original).contains(foreignWord()));
    QCOMPARE(PlatformWords::diskTitle(QString()), QStringLiteral("System disk"));
    QCOMPARE(PlatformWords::diskTitle(QStringLiteral("data")), QStringLiteral("data"));
}

void PlatformWordsTest::commandLineSpeaksLinux_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::newRow("help") << QList<QByteArray>{"--help"};
    for (const cli::Command &command : cli::allCommands())
        QTest::addRow("%s --help", command.name.constData()) << QList<QByteArray>{command.name, "--help"};
    QTest::newRow("health") << QList<QByteArray>{"health"};
    QTest::newRow("review") << QList<QByteArray>{"review"};
    QTest::newRow("review json") << QList<QByteArray>{"review", "--json"};
    QTest::newRow("apps") << QList<QByteArray>{"apps"};
    QTest::newRow("notify-check") << QList<QByteArray>{"notify-check"};
}

void PlatformWordsTest::commandLineSpeaksLinux()
{
    QFETCH(QList<QByteArray>, arguments);
    test::FixtureFolder dir;
    QVERIFY(testing::makeFolder(dir.path() + "/home/Downloads"));
    QVERIFY(
        testing::installDebianApplication(dir.path() + "/root", {"editor", "editor.desktop", "Editor", "editor", 10}));
    QVERIFY(testing::writeFile(dir.path() + "/root/proc/meminfo", "MemTotal: 16000000 kB\nMemFree: 8000000 kB\n"));
    const testing::CliRun run = runCliIn(dir.path(), arguments);
    QVERIFY2(!run.out.isEmpty(), qPrintable(run.err));
    QVERIFY2(!run.out.contains(foreignWord()), qPrintable(run.out));
    QVERIFY2(!run.err.contains(foreignWord()), qPrintable(run.err));
}

void PlatformWordsTest::cleanReviewReadsAllClearWithoutAScanner()
{
    test::FixtureFolder dir;
    QVERIFY(testing::makeFolder(dir.path() + "/home"));
    QVERIFY(testing::makeFolder(dir.path() + "/root"));
    const QByteArray report = dir.path() + "/report.txt";
    const testing::CliRun run = runCliIn(dir.path(), {"review", "--report", report});
    QCOMPARE(run.exitCode, 0);
    // The missing scanner is worth knowing, and no issue of this computer.
    QVERIFY2(run.out.contains("No security issues detected."), qPrintable(run.out));
    const QString text = QString::fromUtf8(testing::readFile(report));
    // Information, counted apart from the findings.
    QVERIFY2(text.contains("\nTotal findings: 0\n") && text.contains("\n  For information: 1\n"), qPrintable(text));
    QVERIFY2(text.contains("Malware Definitions (1)\n------------------------------\n  [Information] Malware "
                           "Definitions\n    No malware scanner installed: install clamav to keep definitions "
                           "current\n"),
             qPrintable(text));
    QVERIFY2(!text.contains(foreignWord()), qPrintable(text));
}

QTEST_GUILESS_MAIN(PlatformWordsTest)
#include "tst_platform_words.moc"
