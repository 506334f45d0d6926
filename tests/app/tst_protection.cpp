#include "app/AppState.h"
#include "app/IgnoreList.h"
#include "app/PathText.h"
#include "app/SystemReview.h"
#include "app/model/PreferenceKeys.h"
#include "support/FileFixture.h"
#include "support/FixturePlatform.h"
#include "support/ItemFields.h"

#include <QCoroTask>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace nuvrel;

namespace {

CleanableItem finding(Category category, SafetyLevel level, const QByteArray &path, const QString &name = {},
                      const QString &detail = {})
{
    CleanableItem item;
    item.category = category;
    item.safetyLevel = level;
    item.path = path;
    item.name = name;
    item.detail = detail;
    return item;
}

QList<SafetyLevel> levels(int caution, int moderate, int safe)
{
    QList<SafetyLevel> list;
    list.fill(SafetyLevel::caution, caution);
    list += QList<SafetyLevel>(moderate, SafetyLevel::moderate);
    list += QList<SafetyLevel>(safe, SafetyLevel::safe);
    return list;
}

QList<QByteArray> trashedNames(const FixturePlatform &platform)
{
    return testing::namesIn(platform.services().locations.dataHome + "/Trash/files");
}

const QByteArray kFirefoxExtensions = "Library/Application Support/Firefox/Profiles/p/extensions";

} // namespace

class ProtectionTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void summaryMessage_data();
    void summaryMessage();
    void stageLabel_data();
    void stageLabel();
    void reviewPublishesStagesAndResults();
    void ignoredPathThatIsNotUtf8_data();
    void ignoredPathThatIsNotUtf8();
    void reviewOutlivingTheState();
    void reviewMarksSinceTheLastReview();
    void screenCounts();
    void toggle();
    void trashOne_data();
    void trashOne();
    void trashTicked();
    void ignoreAndUnignore();
    void screenActionsById();
    void ignoreWithoutPathOrResults();
    void pathText_data();
    void pathText();
    void sameIgnoredPathInTwoSpellings();
    void browserExtensionSettings_data();
    void browserExtensionSettings();
    void reportMatchesGoldenText();
    void reportWithoutFindings();
    void reportToUnwritablePlace();

private:
    // A state whose protection results are items.
    std::unique_ptr<AppState> stateWithResults(const QList<CleanableItem> &items, const QString &message = {});
    QByteArray fixtureFile(const QByteArray &relative);

    std::unique_ptr<FixturePlatform> m_platform;
};

void ProtectionTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The browsers are looked up in these folders, under the fixture's root.
    qputenv("PATH", "/usr/local/bin:relative/bin:/usr/bin");
}

void ProtectionTest::init()
{
    m_platform = std::make_unique<FixturePlatform>();
    QVERIFY(m_platform->isValid());
}

std::unique_ptr<AppState> ProtectionTest::stateWithResults(const QList<CleanableItem> &items, const QString &message)
{
    auto state = std::make_unique<AppState>(m_platform->services());
    ScanResults results;
    results.items = items;
    results.itemCount = int(items.size());
    results.message = message;
    state->protection()->setScanState(ScanState::results(results));
    return state;
}

QByteArray ProtectionTest::fixtureFile(const QByteArray &relative)
{
    const QByteArray path = m_platform->home() + '/' + relative;
    if (!testing::writeFile(path, "x"))
        return {};
    return path;
}

void ProtectionTest::summaryMessage_data()
{
    QTest::addColumn<QList<SafetyLevel>>("findings");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << levels(0, 0, 0) << "No security issues detected.";
    QTest::newRow("only safe definitions") << levels(0, 0, 1) << "No security issues detected.";
    QTest::newRow("one high") << levels(1, 0, 0) << "Found 1 high priority.";
    QTest::newRow("review only") << levels(0, 4, 1) << "Found 4 to review.";
    QTest::newRow("both") << levels(2, 5, 3) << "Found 2 high priority and 5 to review.";
}

void ProtectionTest::summaryMessage()
{
    QFETCH(QList<SafetyLevel>, findings);
    QFETCH(QString, message);
    QList<CleanableItem> items;
    for (SafetyLevel level : findings)
        items.append(finding(Category::launchAgent, level, "/a"));
    QCOMPARE(protectionSummaryMessage(items), message);
}

void ProtectionTest::stageLabel_data()
{
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("label");
    QTest::newRow("start") << 0.0 << "Checking Autostart & Services...";
    QTest::newRow("just below 0.3") << 0.2999 << "Checking Autostart & Services...";
    QTest::newRow("0.3") << 0.3 << "Checking Programs...";
    QTest::newRow("just below 0.55") << 0.5499 << "Checking Programs...";
    QTest::newRow("0.55") << 0.55 << "Scanning Browser Extensions...";
    QTest::newRow("0.7") << 0.7 << "Checking Malware Definitions...";
    QTest::newRow("just below 0.85") << 0.8499 << "Checking Malware Definitions...";
    QTest::newRow("0.85") << 0.85 << "Checking Downloaded Programs...";
    QTest::newRow("done") << 1.0 << "Checking Downloaded Programs...";
}

void ProtectionTest::stageLabel()
{
    QFETCH(double, progress);
    QFETCH(QString, label);
    AppState state(m_platform->services());
    state.protection()->setScanProgress(progress);
    QVERIFY(state.protection()->scanState().isScanning());
    QCOMPARE(state.protection()->scanState().progress(), progress);
    QCOMPARE(state.protection()->scanLabel(), label);
}

void ProtectionTest::reviewPublishesStagesAndResults()
{
    const QByteArray home = m_platform->home();
    const QByteArray agents = home + "/Library/LaunchAgents";
    QVERIFY(testing::writeFile(agents + "/com.example.gone.plist",
                               "<plist><dict><key>Label</key><string>com.example.gone</string>"
                               "<key>Program</key><string>/opt/gone</string></dict></plist>"));
    QVERIFY(testing::writeFile(agents + "/com.example.bare.plist",
                               "<plist><dict><key>Label</key><string>com.example.bare</string></dict></plist>"));
    QVERIFY(testing::makeFolder(m_platform->systemRoot() + "/Applications/Signed.app"));
    QVERIFY(testing::makeFolder(m_platform->systemRoot() + "/Applications/Unsigned.app"));
    m_platform->processRunner().setScript(m_platform->systemRoot() + "/usr/bin/codesign", [](const ProcessCall &call) {
        return call.arguments.last().endsWith("Unsigned.app")
            ? FakeProcessRunner::exited(1, {}, "code object is not signed at all\n")
            : FakeProcessRunner::exited(0);
    });
    // Ignored before the review starts: left out of it.
    m_platform->preferences().setStringList(PreferenceKeys::protectionIgnoredPaths,
                                            {QString::fromUtf8(agents + "/com.example.bare.plist")});

    AppState state(m_platform->services());
    QList<double> progress;
    QStringList labels;
    connect(state.protection()->findings(), &FindingList::scanStateChanged, &state, [&] {
        if (state.protection()->scanState().isScanning())
            progress.append(state.protection()->scanState().progress());
    });
    connect(state.protection(), &ProtectionState::scanLabelChanged, &state,
            [&] { labels.append(state.protection()->scanLabel()); });

    QCoro::waitFor(state.protection()->scan());

    QCOMPARE(progress, (QList<double>{0.0, 0.3, 0.425, 0.55, 0.7, 0.85, 1.0}));
    QCOMPARE(labels,
             (QStringList{"Checking Autostart & Services...", "Checking Programs...", "Scanning Browser Extensions...",
                          "Checking Malware Definitions...", "Checking Downloaded Programs..."}));
    QVERIFY(state.protection()->scanState().hasResults());
    const ScanResults &results = state.protection()->scanState().payload();
    QStringList names;
    for (const CleanableItem &item : results.items)
        names.append(item.name);
    QCOMPARE(names, (QStringList{"com.example.gone", "Unsigned.app", "Malware Definitions"}));
    QCOMPARE(results.items.last().detail, "No malware scanner installed: install clamav to keep definitions current");
    QCOMPARE(results.itemCount, 3);
    QCOMPARE(results.totalSize, 0);
    // No malware scanner is worth knowing, not an issue to review.
    QCOMPARE(results.message, "Found 2 high priority.");
    QCOMPARE(state.isScanning(), false);
}

void ProtectionTest::ignoredPathThatIsNotUtf8_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe.xpi");
    QTest::newRow("line break") << QByteArray("two\nlines.xpi");
    QTest::newRow("looks like a URL") << QByteArray("file:%41.xpi");
}

void ProtectionTest::ignoredPathThatIsNotUtf8()
{
    QFETCH(QByteArray, name);
    const QByteArray path = m_platform->home() + '/' + kFirefoxExtensions + '/' + name;
    QVERIFY(testing::writeFile(path, "x"));
    const auto extensionIn = [&path](const AppState &state) {
        const QList<CleanableItem> &items = state.protection()->scanState().payload().items;
        const auto found = std::find_if(items.cbegin(), items.cend(),
                                        [&path](const CleanableItem &item) { return item.path == path; });
        return found == items.cend() ? std::optional<CleanableItem>() : *found;
    };

    AppState state(m_platform->services());
    QCoro::waitFor(state.protection()->scan());
    const std::optional<CleanableItem> extension = extensionIn(state);
    QVERIFY(extension);
    QSignalSpy ignoredChanged(state.protection()->ignores(), &ProtectionIgnores::pathsChanged);
    state.protection()->ignoreItem(*extension);
    QCOMPARE(ignoredChanged.count(), 1);
    QVERIFY(!extensionIn(state));

    // What is stored reads back, from the settings file, as the same bytes.
    const QStringList stored = PreferencesStore(m_platform->settingsFile())
                                   .stringListValue(PreferenceKeys::protectionIgnoredPaths);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(pathFromText(stored.first()), path);
    QCOMPARE(state.protection()->ignores()->paths(), stored);

    QCoro::waitFor(state.protection()->scan());
    QVERIFY(state.protection()->scanState().hasResults());
    QVERIFY(!extensionIn(state));

    state.protection()->ignores()->unignore(stored.first());
    QCOMPARE(state.protection()->ignores()->paths(), QStringList());
    QCoro::waitFor(state.protection()->scan());
    QVERIFY(extensionIn(state));
}

void ProtectionTest::reviewOutlivingTheState()
{
    auto state = std::make_unique<AppState>(m_platform->services());
    QCoro::Task<> review = state->protection()->scan();
    state.reset();
    // The review finishes on its own and touches nothing that is gone.
    QCoro::waitFor(std::move(review));
}

// The window's review keeps its baseline beside the settings; the next marks
// what is new, lists what is gone, and the exported report says so. A review
// stopped before its end marks nothing and keeps nothing.
void ProtectionTest::reviewMarksSinceTheLastReview()
{
    const QByteArray extensions = m_platform->home() + '/' + kFirefoxExtensions;
    QVERIFY(testing::writeFile(extensions + "/old@example.xpi", "old"));
    AppState state(m_platform->services());
    state.setPaceScale(0);
    ProtectionState &protection = *state.protection();
    QCoro::waitFor(protection.scan());
    QCOMPARE(protection.changes().value("firstReviewNote").toString(),
             QStringLiteral("First review: everything is new"));
    QVERIFY(protection.changes().value("marks").toMap().isEmpty());
    const QByteArray baseline = QFile::encodeName(QFileInfo(m_platform->settingsFile()).path())
        + "/ReviewBaseline.json";
    QVERIFY(testing::entryExists(baseline));

    QVERIFY(testing::writeFile(extensions + "/new@example.xpi", "new"));
    QVERIFY(::unlink((extensions + "/old@example.xpi").constData()) == 0);
    QSignalSpy published(&protection, &ProtectionState::countsChanged);
    QCoro::waitFor(protection.scan());
    QVERIFY(published.count() > 0);
    const QString since = QLocale().toString(m_platform->clock().now().date(), QStringLiteral("MMM d, yyyy"));
    QCOMPARE(protection.changes().value("firstReviewNote").toString(), QString());
    const QVariantMap marks = protection.changes().value("marks").toMap();
    QCOMPARE(marks.size(), 1);
    const std::optional<CleanableItem> added = [&]() -> std::optional<CleanableItem> {
        for (const CleanableItem &item : protection.scanState().payload().items) {
            if (item.path == extensions + "/new@example.xpi")
                return item;
        }
        return std::nullopt;
    }();
    QVERIFY(added);
    QCOMPARE(marks.value(added->id.toString(QUuid::WithoutBraces)).toString(), "New since " + since);
    QCOMPARE(protection.changes().value("removedHeading").toString(), "Removed since " + since);
    QCOMPARE(protection.changes().value("removed").toList().size(), 1);
    QCOMPARE(protection.changes().value("removed").toList().first().toMap().value("name").toString(),
             QStringLiteral("old@example.xpi"));

    const QByteArray report = m_platform->root() + "/report.txt";
    QVERIFY(protection.exportReport(protection.scanState().payload().items, report));
    const QByteArray text = testing::readFile(report);
    QVERIFY2(text.contains("\n    New since " + since.toUtf8() + "\n"), text.constData());
    QVERIFY(text.contains("\nRemoved since " + since.toUtf8() + " (1)\n"));

    QCOMPARE(protection.changes().value("nothingChangedNote").toString(), "Nothing new or changed since " + since);

    // Stopped before the review's task starts: the one pool thread is held
    // until the stop is in.
    const QByteArray kept = testing::readFile(baseline);
    QVERIFY(testing::writeFile(extensions + "/later@example.xpi", "later"));
    m_platform->clock().setNow(m_platform->clock().now().addDays(1));
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore hold;
    QFuture<void> holder = QtConcurrent::run(pool, [&hold] { hold.acquire(); });
    QCoro::Task<> stopped = protection.scan();
    state.protection()->stop();
    hold.release();
    QCoro::waitFor(std::move(stopped));
    holder.waitForFinished();
    pool->setMaxThreadCount(threads);
    QCOMPARE(protection.scanState().payload().message, QStringLiteral("Stopped \u2014 partial results"));
    QVERIFY(protection.changes().value("marks").toMap().isEmpty());
    QCOMPARE(protection.changes().value("firstReviewNote").toString(), QString());
    QCOMPARE(testing::readFile(baseline), kept);
}

void ProtectionTest::screenCounts()
{
    CleanableItem tickedAgent = finding(Category::launchAgent, SafetyLevel::caution, "/a");
    CleanableItem tickedDefinitions = finding(Category::xprotect, SafetyLevel::moderate, "/x");
    tickedAgent.isSelected = tickedDefinitions.isSelected = true;
    auto state = stateWithResults({tickedAgent, finding(Category::quarantine, SafetyLevel::caution, "/q"),
                                   finding(Category::browserExtension, SafetyLevel::moderate, "/b"), tickedDefinitions,
                                   finding(Category::xprotect, SafetyLevel::safe, "/y")});
    QCOMPARE(state->protection()->highPriorityCount(), 2);
    QCOMPARE(state->protection()->toReviewCount(), 2);
    QCOMPARE(state->protection()->tickedRemovableCount(), 1);

    state->protection()->setScanProgress(0.1);
    QCOMPARE(state->protection()->highPriorityCount(), 0);
    QCOMPARE(state->protection()->toReviewCount(), 0);
    QCOMPARE(state->protection()->tickedRemovableCount(), 0);
}

void ProtectionTest::toggle()
{
    const CleanableItem first = finding(Category::launchAgent, SafetyLevel::caution, "/a");
    const CleanableItem second = finding(Category::quarantine, SafetyLevel::caution, "/b");
    auto state = stateWithResults({first, second}, "Found 2 high priority.");

    state->protection()->toggleItem(second.id);
    const ScanResults &results = state->protection()->scanState().payload();
    QCOMPARE(results.items.at(0).isSelected, false);
    QCOMPARE(results.items.at(1).isSelected, true);
    QCOMPARE(results.message, "Found 2 high priority.");
    state->protection()->toggleItem(second.id);
    QCOMPARE(state->protection()->scanState().payload().items.at(1).isSelected, false);

    QSignalSpy changed(state->protection()->findings(), &FindingList::scanStateChanged);
    state->protection()->toggleItem(QUuid::createUuid());
    QCOMPARE(changed.count(), 0);

    state->protection()->setScanProgress(0.5);
    state->protection()->toggleItem(first.id);
    QVERIFY(state->protection()->scanState().isScanning());
}

void ProtectionTest::trashOne_data()
{
    QTest::addColumn<Category>("category");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("asResults");
    QTest::addColumn<bool>("moved");
    QTest::newRow("launch agent") << Category::launchAgent << true << true << true;
    QTest::newRow("quarantine") << Category::quarantine << true << true << true;
    QTest::newRow("move fails") << Category::launchAgent << false << true << false;
    QTest::newRow("definitions file") << Category::xprotect << true << true << false;
    QTest::newRow("no results") << Category::launchAgent << true << false << false;
}

void ProtectionTest::trashOne()
{
    QFETCH(Category, category);
    QFETCH(bool, fileExists);
    QFETCH(bool, asResults);
    QFETCH(bool, moved);
    const QByteArray path = fileExists ? fixtureFile("Downloads/tool.pkg")
                                       : m_platform->home() + "/Downloads/missing.pkg";
    QVERIFY(!path.isEmpty());
    const CleanableItem target = finding(category, SafetyLevel::caution, path, "tool.pkg");
    const CleanableItem other = finding(Category::launchAgent, SafetyLevel::moderate, "/other");
    auto state = stateWithResults({target, other}, "Found 1 high priority and 1 to review.");
    if (!asResults)
        state->protection()->setScanProgress(0.2);
    const ScanState before = state->protection()->scanState();

    state->protection()->trashItem(target);

    QCOMPARE(testing::entryExists(path), fileExists && !moved);
    QCOMPARE(trashedNames(*m_platform).size(), moved ? 1 : 0);
    if (!moved) {
        QCOMPARE(state->protection()->scanState(), before);
        return;
    }
    const ScanResults &results = state->protection()->scanState().payload();
    QCOMPARE(test::itemDifference(results.items, {other}), QString());
    QCOMPARE(results.itemCount, 1);
    QCOMPARE(results.message, "Found 1 high priority and 1 to review.");
}

void ProtectionTest::trashTicked()
{
    CleanableItem agent = finding(Category::launchAgent, SafetyLevel::caution, fixtureFile("agent.plist"));
    CleanableItem gone = finding(Category::quarantine, SafetyLevel::caution, m_platform->home() + "/gone.pkg");
    const CleanableItem unticked = finding(Category::browserExtension, SafetyLevel::moderate, fixtureFile("ext"));
    CleanableItem definitions = finding(Category::xprotect, SafetyLevel::moderate, fixtureFile("XProtect.meta.plist"));
    agent.isSelected = gone.isSelected = definitions.isSelected = true;
    auto state = stateWithResults({agent, gone, unticked, definitions}, "Found 2 high priority and 2 to review.");

    state->protection()->trashSelectedItems();

    // The failed move is dropped all the same; the definitions stay, ticked.
    const ScanResults &results = state->protection()->scanState().payload();
    QCOMPARE(test::itemDifference(results.items, {unticked, definitions}), QString());
    QVERIFY(results.items.last().isSelected);
    QCOMPARE(results.itemCount, 2);
    QCOMPARE(results.message, "Found 2 high priority and 2 to review.");
    QCOMPARE(trashedNames(*m_platform), QList<QByteArray>{"agent.plist"});
    QVERIFY(testing::entryExists(definitions.path));
    QVERIFY(testing::entryExists(unticked.path));
}

void ProtectionTest::ignoreAndUnignore()
{
    const CleanableItem agent = finding(Category::launchAgent, SafetyLevel::caution, "/lib/a.plist");
    const CleanableItem app = finding(Category::unsignedApp, SafetyLevel::caution, "/apps/B.app");
    auto state = stateWithResults({agent, app}, "Found 2 high priority.");

    QSignalSpy ignoredChanged(state->protection()->ignores(), &ProtectionIgnores::pathsChanged);
    state->protection()->ignoreItem(agent);
    state->protection()->ignoreItem(agent);
    state->protection()->ignoreItem(app);
    QCOMPARE(state->protection()->ignores()->paths(), (QStringList{"/lib/a.plist", "/apps/B.app"}));
    QCOMPARE(ignoredChanged.count(), 2); // the second ignore of a path changes nothing
    const ScanResults &results = state->protection()->scanState().payload();
    QVERIFY(results.items.isEmpty());
    QCOMPARE(results.itemCount, 0);
    QCOMPARE(results.message, "Found 2 high priority.");

    state->protection()->ignores()->unignore(QStringLiteral("/not/stored"));
    QCOMPARE(state->protection()->ignores()->paths(), (QStringList{"/lib/a.plist", "/apps/B.app"}));
    QCOMPARE(ignoredChanged.count(), 2);
    state->protection()->ignores()->unignore(QStringLiteral("/lib/a.plist"));
    QCOMPARE(state->protection()->ignores()->paths(), QStringList{"/apps/B.app"});
    // The results are not touched: the finding comes back with the next review.
    QVERIFY(state->protection()->scanState().payload().items.isEmpty());
}

void ProtectionTest::screenActionsById()
{
    const CleanableItem agent = finding(Category::launchAgent, SafetyLevel::caution, fixtureFile("a.plist"));
    const CleanableItem app = finding(Category::unsignedApp, SafetyLevel::caution, "/apps/B.app");
    const CleanableItem extension = finding(Category::browserExtension, SafetyLevel::moderate, "/ext/abc");
    auto state = stateWithResults({agent, app, extension}, "Found 2 high priority and 1 to review.");
    const auto id = [](const CleanableItem &item) { return item.id.toString(QUuid::WithoutBraces); };

    state->protection()->actions()->trash(id(agent));
    state->protection()->actions()->ignore(id(app));
    state->protection()->actions()->trash(QStringLiteral("not-an-id"));
    state->protection()->actions()->ignore(id(agent)); // gone already

    QCOMPARE(trashedNames(*m_platform), QList<QByteArray>{"a.plist"});
    QCOMPARE(state->protection()->ignores()->paths(), QStringList{"/apps/B.app"});
    QCOMPARE(test::itemDifference(state->protection()->scanState().payload().items, {extension}), QString());

    // The save dialog's URL names the file by its exact bytes.
    const QByteArray path = m_platform->root() + "/r\xe9port.txt";
    QVERIFY(state->protection()->exportReport(QUrl::fromEncoded("file://" + path.toPercentEncoding("/"))));
    QVERIFY(testing::readFile(path).contains("\nTotal findings: 1\n"));
    QVERIFY(!state->protection()->exportReport(QUrl("https://example.com/report.txt")));

    state->protection()->startScan();
    QVERIFY(state->protection()->scanState().isScanning());
    QTRY_VERIFY(state->protection()->scanState().hasResults());
}

void ProtectionTest::ignoreWithoutPathOrResults()
{
    AppState state(m_platform->services());
    state.protection()->ignoreItem(finding(Category::quarantine, SafetyLevel::caution, "/d/x.sh"));
    QCOMPARE(state.protection()->ignores()->paths(), QStringList{"/d/x.sh"});
    QVERIFY(state.protection()->scanState().isIdle());

    // The unreadable definitions finding has no path and cannot be ignored.
    const CleanableItem definitions = finding(Category::xprotect, SafetyLevel::moderate, {});
    auto withResults = stateWithResults({definitions});
    withResults->protection()->ignoreItem(definitions);
    QCOMPARE(withResults->protection()->ignores()->paths(), QStringList{"/d/x.sh"});
    QCOMPARE(withResults->protection()->scanState().payload().items.size(), 1);
}

void ProtectionTest::pathText_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QByteArray("/home/u/Downloads/a b%20.pkg") << "/home/u/Downloads/a b%20.pkg";
    QTest::newRow("non-ASCII UTF-8") << QByteArray("/home/u/caf\xc3\xa9.sh") << QString::fromUtf8("/home/u/café.sh");
    QTest::newRow("invalid UTF-8") << QByteArray("/home/u/\xff.sh") << "file:///home/u/%FF.sh";
    QTest::newRow("line break") << QByteArray("/d/a\nb") << "file:///d/a%0Ab";
    QTest::newRow("line separator") << QByteArray("/d/a\xe2\x80\xa8") << "file:///d/a%E2%80%A8";
    QTest::newRow("relative, like a URL") << QByteArray("file://x") << "file://file%3A//x";
    QTest::newRow("empty") << QByteArray() << QString();
}

void ProtectionTest::pathText()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, text);
    QCOMPARE(nuvrel::pathText(path), text);
    QCOMPARE(pathFromText(text), path);
}

void ProtectionTest::sameIgnoredPathInTwoSpellings()
{
    PreferencesStore &store = m_platform->preferences();
    store.setStringList(PreferenceKeys::protectionIgnoredPaths, {"/d/a.sh", "file:///d/a.sh", "/d/b.sh"});
    QCOMPARE(IgnoreList::paths(store), (QSet<QByteArray>{"/d/a.sh", "/d/b.sh"}));
    IgnoreList::add(store, "/d/b.sh");
    QCOMPARE(IgnoreList::texts(store), (QStringList{"/d/a.sh", "/d/b.sh"}));
    IgnoreList::remove(store, "file:///d/a.sh");
    QCOMPARE(IgnoreList::texts(store), QStringList{"/d/b.sh"});
}

void ProtectionTest::browserExtensionSettings_data()
{
    QTest::addColumn<QString>("browser");
    QTest::addColumn<QByteArrayList>("installed");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("page");
    const QByteArrayList everything{"google-chrome", "chromium", "firefox", "firefox-esr", "safari"};
    QTest::newRow("chrome") << "chrome" << everything << QByteArray("/usr/bin/google-chrome")
                            << QByteArray("chrome://extensions");
    QTest::newRow("Chrome, only Chromium") << "CHROME" << QByteArrayList{"chromium", "firefox"}
                                           << QByteArray("/usr/bin/chromium") << QByteArray("chrome://extensions");
    QTest::newRow("Chromium") << "Chromium" << everything << QByteArray("/usr/bin/chromium")
                              << QByteArray("chrome://extensions");
    QTest::newRow("chromium, only Chrome")
        << "chromium" << QByteArrayList{"google-chrome"} << QByteArray() << QByteArray();
    QTest::newRow("firefox ESR") << "Firefox" << QByteArrayList{"firefox-esr"} << QByteArray("/usr/bin/firefox-esr")
                                 << QByteArray("about:addons");
    QTest::newRow("chrome, none installed") << "chrome" << QByteArrayList{"firefox"} << QByteArray() << QByteArray();
    QTest::newRow("safari") << "safari" << everything << QByteArray() << QByteArray();
    QTest::newRow("unknown") << "opera" << everything << QByteArray() << QByteArray();
}

void ProtectionTest::browserExtensionSettings()
{
    QFETCH(QString, browser);
    QFETCH(QByteArrayList, installed);
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, page);
    const QByteArray bin = m_platform->systemRoot() + "/usr/bin/";
    for (const QByteArray &name : installed) {
        QVERIFY(testing::writeFile(bin + name, "#!/bin/sh\n"));
        QCOMPARE(::chmod((bin + name).constData(), 0755), 0);
    }
    // Not executable, so not installed.
    QVERIFY(testing::writeFile(m_platform->systemRoot() + "/usr/local/bin/google-chrome", {}));
    AppState state(m_platform->services());

    state.protection()->actions()->openBrowserExtensionSettings(browser);
    state.protection()->actions()->openSoftwareUpdate();

    const QList<ProcessCall> calls = m_platform->processRunner().calls();
    if (program.isEmpty()) {
        QVERIFY(calls.isEmpty());
        return;
    }
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().program, m_platform->systemRoot() + program);
    QCOMPARE(calls.first().arguments, QList<QByteArray>{page});
    QVERIFY(calls.first().detached);
}

void ProtectionTest::reportMatchesGoldenText()
{
    const QList<CleanableItem> findings{
        finding(Category::launchAgent, SafetyLevel::caution, "/Users/u/Library/LaunchAgents/com.example.gone.plist",
                "com.example.gone",
                "Binary does not exist, Binary in temp location \u2014 "
                "/Users/u/Library/LaunchAgents/com.example.gone.plist"),
        finding(Category::unsignedApp, SafetyLevel::caution, "/Applications/Tool.app", "Tool.app",
                "App is not code signed"),
        finding(Category::quarantine, SafetyLevel::caution, "/Users/u/Downloads/\xff\nfake.pkg",
                QString::fromUtf8("\xff\nfake.pkg"), "No download mark \u2014 nothing checks programs before they run"),
        finding(Category::launchAgent, SafetyLevel::moderate, "/Library/LaunchDaemons/org.example.d.plist",
                "org.example.d", "No binary specified \u2014 /Library/LaunchDaemons/org.example.d.plist"),
        finding(Category::browserExtension, SafetyLevel::moderate, "/Users/u/Chrome/Extensions/abcdef",
                QString::fromUtf8("Caf\u00e9 Helper"), "Chrome extension \u2014 abcdef"),
        finding(Category::xprotect, SafetyLevel::moderate, {}, "Malware Definitions",
                "No malware scanner installed: install clamav to keep definitions current"),
        // Information: no finding, and shown as such.
        finding(Category::access, SafetyLevel::safe, "/etc/sudoers.d", "sudoers.d",
                "Not readable without administrator rights: /etc/sudoers.d"),
        // Counted in the summary, listed in no section.
        finding(Category::largeFile, SafetyLevel::moderate, "/Users/u/big.iso", "big.iso", "not a security finding"),
    };
    m_platform->preferences().setStringList(PreferenceKeys::protectionIgnoredPaths,
                                            {"/x/a.plist", "file:///x/a.plist", "/x/b.app"});
    m_platform->clock().setNow(QDateTime(QDate(2026, 3, 5), QTime(15, 7, 42)));
    const QByteArray path = m_platform->root() + "/Nuvrel-System-Review-Report.txt";
    AppState state(m_platform->services());

    QVERIFY(state.protection()->exportReport(findings, path));

    const QByteArray expected = R"(Nuvrel System Review Report
Generated: March 5, 2026 3:07 PM
==================================================

Summary
------------------------------
Total findings: 7
  High priority: 3
  Review recommended: 4
  For information: 1
  Ignored: 2

Autostart & Services (2)
------------------------------
  [Use Caution] com.example.gone
    Binary does not exist, Binary in temp location — /Users/u/Library/LaunchAgents/com.example.gone.plist
    Path: /Users/u/Library/LaunchAgents/com.example.gone.plist
  [Review Recommended] org.example.d
    No binary specified — /Library/LaunchDaemons/org.example.d.plist
    Path: /Library/LaunchDaemons/org.example.d.plist

Not from a Package (1)
------------------------------
  [Use Caution] Tool.app
    App is not code signed
    Path: /Applications/Tool.app

Browser Extensions (1)
------------------------------
  [Review Recommended] Café Helper
    Chrome extension — abcdef
    Path: /Users/u/Chrome/Extensions/abcdef

Malware Definitions (1)
------------------------------
  [Review Recommended] Malware Definitions
    No malware scanner installed: install clamav to keep definitions current

Downloaded Programs (1)
------------------------------
  [Use Caution] ��fake.pkg
    No download mark — nothing checks programs before they run
    Path: file:///Users/u/Downloads/%FF%0Afake.pkg

Access (1)
------------------------------
  [Information] sudoers.d
    Not readable without administrator rights: /etc/sudoers.d
    Path: /etc/sudoers.d

)";
    QCOMPARE(testing::readFile(path), expected);
}

void ProtectionTest::reportWithoutFindings()
{
    m_platform->clock().setNow(QDateTime(QDate(2025, 12, 31), QTime(0, 5)));
    const QByteArray expected = "Nuvrel System Review Report\n"
                                "Generated: December 31, 2025 12:05 AM\n"
                                "==================================================\n"
                                "\n"
                                "Summary\n"
                                "------------------------------\n"
                                "Total findings: 0\n"
                                "  High priority: 0\n"
                                "  Review recommended: 0\n"
                                "  For information: 0\n"
                                "  Ignored: 0\n"
                                "\n";
    const QByteArray path = m_platform->root() + "/report.txt";
    QVERIFY(testing::writeFile(path, "an older, longer report that must not shine through"));
    AppState state(m_platform->services());
    QVERIFY(state.protection()->exportReport({}, path));
    QCOMPARE(testing::readFile(path), expected);
}

void ProtectionTest::reportToUnwritablePlace()
{
    AppState state(m_platform->services());
    QVERIFY(!state.protection()->exportReport({}, m_platform->root() + "/no/such/folder/report.txt"));
    QVERIFY(!testing::entryExists(m_platform->root() + "/no"));
}

QTEST_GUILESS_MAIN(ProtectionTest)
#include "tst_protection.moc"
