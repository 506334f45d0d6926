/*
 * Tests the login-item helpers, desktop-entry parsing, the security review and the single-instance
 * claim against fixture locations and a private session bus. Exec lines built by LoginItem are
 * read back through the same parser and argument splitter the review uses, so the written file
 * round-trips to the program path. The review tests check that only the exact entry LoginItem
 * writes, at its own path, is left out, and that anything resembling it is reported and marked as
 * added. The SingleInstance tests put two connections on one bus: whoever claims first holds the
 * name until it is destroyed.
 */
#include "app/ReviewBaseline.h"
#include "platform/LoginItem.h"
#include "platform/SingleInstance.h"
#include "scanners/DesktopEntry.h"
#include "scanners/SecurityScanner.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QtTest>

using namespace nuvrel;

// "Open at login": the autostart entry Nuvrel writes and removes, how the
// review treats it, and the one-instance-per-session name on the bus.
class LoginItemTest : public QObject
{
    Q_OBJECT
private slots:
    void execLineRunsTheProgramInTheBackground_data();
    void execLineRunsTheProgramInTheBackground();
    void execLineRefusesPathsADesktopEntryCannotHold_data();
    void execLineRefusesPathsADesktopEntryCannotHold();
    void enableWritesAnEntryThatDisableRemoves();
    void entryTurnedOffByTheDesktopIsOff_data();
    void entryTurnedOffByTheDesktopIsOff();
    void failedWriteChangesNothing();
    void reviewLeavesOutOnlyOurOwnEntry_data();
    void reviewLeavesOutOnlyOurOwnEntry();
    void secondInstanceFindsTheFirstAndActivatesIt();
    void withoutABusEveryStartRuns();
};

// Program paths whose characters need quoting or escaping to survive inside an Exec value.
void LoginItemTest::execLineRunsTheProgramInTheBackground_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::newRow("plain") << QByteArray("/usr/bin/nuvrel");
    QTest::newRow("space") << QByteArray("/opt/My Apps/nuvrel");
    QTest::newRow("shell characters") << QByteArray("/home/a$b/`x`/\"q\"/it's/nuvrel");
    QTest::newRow("backslash") << QByteArray("/home/a\\b/nuvrel");
    // Non-ASCII UTF-8 bytes, which a desktop entry can hold.
    QTest::newRow("not ASCII") << QByteArray("/home/j\xc3\xb6rg/bin/nuvrel");
}

void LoginItemTest::execLineRunsTheProgramInTheBackground()
{
    QFETCH(QByteArray, program);
    const std::optional<QString> exec = LoginItem::execLine(program);
    QVERIFY(exec);
    QVERIFY(exec->endsWith(QStringLiteral(" --background")));
    // What the desktop (and our own review) reads back from the written file.
    const std::optional<DesktopEntry> entry = parseDesktopEntry(
        "[Desktop Entry]\nType=Application\nName=Nuvrel\nExec=" + exec->toUtf8() + '\n');
    QVERIFY(entry && entry->exec);
    const std::optional<QStringList> words = execArguments(*entry->exec);
    QVERIFY(words && !words->isEmpty());
    // The first word must be the path exactly, so every quote and escape is undone on reading.
    QCOMPARE(words->first(), QString::fromUtf8(program));
}

// Paths that cannot be written into an Exec value: an empty one, bytes that are not valid UTF-8,
// and a newline, which would end the line.
void LoginItemTest::execLineRefusesPathsADesktopEntryCannotHold_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not UTF-8") << QByteArray("/opt/\xff/nuvrel");
    QTest::newRow("newline") << QByteArray("/opt/a\nb/nuvrel");
}

void LoginItemTest::execLineRefusesPathsADesktopEntryCannotHold()
{
    QFETCH(QByteArray, program);
    QCOMPARE(LoginItem::execLine(program), std::nullopt);
    FixturePlatform platform;
    // enable must refuse the same paths and leave no file behind.
    QVERIFY(!LoginItem::enable(platform.services().locations, program));
    QVERIFY(!testing::entryExists(LoginItem::path(platform.services().locations)));
}

void LoginItemTest::enableWritesAnEntryThatDisableRemoves()
{
    FixturePlatform platform;
    const Locations &locations = platform.services().locations;
    // The entry sits in the home's .config/autostart under the fixed name nuvrel.desktop.
    QCOMPARE(LoginItem::path(locations), locations.home + "/.config/autostart/nuvrel.desktop");
    QVERIFY(!LoginItem::isEnabled(locations));
    QVERIFY(LoginItem::disable(locations)); // nothing there is fine

    // The autostart folder does not exist yet.
    QVERIFY(LoginItem::enable(locations, "/usr/bin/nuvrel"));
    QVERIFY(LoginItem::isEnabled(locations));
    const QByteArray content = testing::readFile(LoginItem::path(locations));
    QVERIFY(content.contains("\nExec=/usr/bin/nuvrel --background\n"));
    QVERIFY(content.contains("\nType=Application\n"));
    QVERIFY(content.contains("\nName=Nuvrel\n"));

    // Written again for another installation: replaced, not appended.
    QVERIFY(LoginItem::enable(locations, "/opt/nuvrel/bin/nuvrel"));
    // Enabling again overwrites the file, so exactly one Exec line remains, the new one.
    QCOMPARE(testing::readFile(LoginItem::path(locations)).count("Exec="), 1);
    QVERIFY(testing::readFile(LoginItem::path(locations)).contains("Exec=/opt/nuvrel/bin/nuvrel --background"));
    // The folder holds only the entry, with no temporary files left over from the write.
    QCOMPARE(testing::namesIn(locations.home + "/.config/autostart"), QList<QByteArray>{"nuvrel.desktop"});

    QVERIFY(LoginItem::disable(locations));
    QVERIFY(!LoginItem::isEnabled(locations));
    QVERIFY(!testing::entryExists(LoginItem::path(locations)));
}

void LoginItemTest::entryTurnedOffByTheDesktopIsOff_data()
{
    QTest::addColumn<QByteArray>("extraLine");
    QTest::addColumn<bool>("enabled");
    // An empty extra line leaves the entry as written.
    QTest::newRow("as written") << QByteArray() << true;
    // Hidden=true or X-GNOME-Autostart-enabled=false counts as off even though the file exists;
    // the GNOME key set to true keeps it on.
    QTest::newRow("Hidden") << QByteArray("Hidden=true\n") << false;
    QTest::newRow("GNOME switch off") << QByteArray("X-GNOME-Autostart-enabled=false\n") << false;
    QTest::newRow("GNOME switch on") << QByteArray("X-GNOME-Autostart-enabled=true\n") << true;
}

void LoginItemTest::entryTurnedOffByTheDesktopIsOff()
{
    QFETCH(QByteArray, extraLine);
    QFETCH(bool, enabled);
    FixturePlatform platform;
    const Locations &locations = platform.services().locations;
    QVERIFY(LoginItem::enable(locations, "/usr/bin/nuvrel"));
    // Appends the extra line to what enable wrote.
    QVERIFY(testing::writeFile(LoginItem::path(locations), testing::readFile(LoginItem::path(locations)) + extraLine));
    QCOMPARE(LoginItem::isEnabled(locations), enabled);
}

void LoginItemTest::failedWriteChangesNothing()
{
    FixturePlatform platform;
    const Locations &locations = platform.services().locations;
    // A file where the autostart folder should be: no entry can be written
    // below it, whatever the permissions (tests may run as root).
    QVERIFY(testing::writeFile(locations.home + "/.config/autostart", "not a folder"));
    QVERIFY(!LoginItem::enable(locations, "/usr/bin/nuvrel"));
    QVERIFY(!LoginItem::isEnabled(locations));
    // The failed enable leaves the blocking file as it was.
    QCOMPARE(testing::readFile(locations.home + "/.config/autostart"), QByteArray("not a folder"));
}

void LoginItemTest::reviewLeavesOutOnlyOurOwnEntry_data()
{
    QTest::addColumn<QByteArray>("entry"); // ~/ in the home, else under the system root
    QTest::addColumn<QByteArray>("exec"); // NUVREL: the nuvrel beside this program; empty: the entry we write
    QTest::addColumn<bool>("reported");
    const QByteArray ours = "~/.config/autostart/nuvrel.desktop";
    QTest::newRow("our entry") << ours << QByteArray() << false;
    // Our program, quoted, with only --background, is still treated as our own entry.
    QTest::newRow("our entry as the desktop reads it") << ours << QByteArray("\"NUVREL\" --background") << false;
    QTest::newRow("our name, another program") << ours << QByteArray("/elsewhere/nuvrel --background") << true;
    // Any extra argument makes the entry someone else's, even at our path.
    QTest::newRow("our name, another option") << ours << QByteArray("NUVREL --background --load=/opt/x.so") << true;
    // Wrapped in a shell that runs more than our program, the entry is reported.
    QTest::newRow("our program behind sh -c")
        << ours << QByteArray("sh -c \"NUVREL --background; /opt/.x/payload\"") << true;
    QTest::newRow("our program, another name")
        << QByteArray("~/.config/autostart/nuvrel-helper.desktop") << QByteArray("NUVREL --background") << true;
    // Our file name under the system's autostart folder is not ours.
    QTest::newRow("our name among the system's entries")
        << QByteArray("/etc/xdg/autostart/nuvrel.desktop") << QByteArray("NUVREL --background") << true;
}

void LoginItemTest::reviewLeavesOutOnlyOurOwnEntry()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, exec);
    QFETCH(bool, reported);
    FixturePlatform platform;
    const Locations &locations = platform.services().locations;
    // ~/ paths go to the fixture home; all others are placed under the fixture's system root.
    const QByteArray path = entry.startsWith("~/") ? locations.home + entry.mid(1) : locations.inSystem(entry);
    if (exec.isEmpty()) {
        // An empty exec means the entry is written by enable itself, which must land at the path
        // under test.
        QVERIFY(LoginItem::enable(locations, nuvrelExecutable()));
        QCOMPARE(path, LoginItem::path(locations));
    } else {
        QVERIFY(testing::writeFile(path,
                                   "[Desktop Entry]\nType=Application\nName=Nuvrel\nExec="
                                       + exec.replace("NUVREL", nuvrelExecutable()) + '\n'));
    }

    const SecurityScanner::Review review = SecurityScanner(platform.services()).review({}, {});
    const auto hasPath = [&](const auto &list) {
        return std::any_of(list.begin(), list.end(), [&](const auto &item) { return item.path == path; });
    };
    QCOMPARE(hasPath(review.findings), reported);
    // Nor is our entry new once the switch is on: the review after one that
    // did not have it marks nothing of ours.
    QCOMPARE(hasPath(review.entries), reported);
    // A baseline with no entries makes every entry in this review count as new.
    const ReviewComparison comparison(ReviewBaseline{QDateTime(QDate(2026, 3, 5), QTime(9, 0)), {}}, review.entries);
    // An entry left out of the review cannot show as added; any reported entry must.
    QCOMPARE(comparison.changeOf(path), reported ? ReviewChange::added : ReviewChange::unchanged);
    // The same holds for the list of changes that are not otherwise listed.
    QCOMPARE(hasPath(withUnlistedChanges({}, review.entries, comparison, {})), reported);
}

void LoginItemTest::secondInstanceFindsTheFirstAndActivatesIt()
{
    test::PrivateSessionBus bus;
    QVERIFY2(bus.isRunning(), qPrintable(bus.errorString()));
    auto first = std::make_unique<SingleInstance>(bus.connect(QStringLiteral("first")));
    // The first connection takes the name on the private bus.
    QCOMPARE(first->claim(), SingleInstance::Claim::claimed);
    QSignalSpy activated(first.get(), &SingleInstance::activationRequested);

    SingleInstance second(bus.connect(QStringLiteral("second")));
    QCOMPARE(second.claim(), SingleInstance::Claim::heldByAnother);
    // The second finds the name held and asks its holder to come forward, which fires one
    // activationRequested on the first.
    QVERIFY(second.activateRunning());
    QTRY_COMPARE(activated.count(), 1);

    // Once the first has gone, the next start is the one.
    first.reset();
    QTRY_VERIFY(!bus.connect(QStringLiteral("probe"))
                     .interface()
                     ->isServiceRegistered(QLatin1String(SingleInstance::serviceName)));
    // With no holder left there is nothing to activate, and the second can now claim the name
    // itself.
    QVERIFY(!second.activateRunning());
    QCOMPARE(second.claim(), SingleInstance::Claim::claimed);
}

void LoginItemTest::withoutABusEveryStartRuns()
{
    // The socket path does not exist, so the connection never opens.
    SingleInstance instance(
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere")));
    // Without a bus the claim reports unavailable rather than held, and activation fails.
    QCOMPARE(instance.claim(), SingleInstance::Claim::unavailable);
    QVERIFY(!instance.activateRunning());
}

QTEST_GUILESS_MAIN(LoginItemTest)
#include "tst_login_item.moc"
