#include "scanners/SecurityScanner.h"
#include "support/FileFixture.h"
#include "support/LaunchAgentChecks.h"
#include "support/FakeProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>
#include <QtTest>
#include <QCoroFuture>
#include <QCoroTask>
#include <sys/stat.h>
#include <sys/xattr.h>

using namespace nuvrel;
using testing::compareLaunchAgentFinding;
using testing::itemNames;

namespace {

const QString separator = QStringLiteral(" \u2014 ");
const QDateTime fixedNow(QDate(2026, 3, 15), QTime(12, 0));

class FixedClock final : public Clock
{
public:
    QDateTime now() const override { return fixedNow; }
};

void writeFile(const QByteArray &path, const QByteArray &content = {})
{
    QVERIFY(testing::writeFile(path, content));
}

void makeFolder(const QByteArray &path)
{
    QVERIFY(testing::makeFolder(path));
}

void setModified(const QByteArray &path, const QDateTime &time)
{
    QFile file(QFile::decodeName(path));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QByteArray plist(const QByteArray &dictionaryBody)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + dictionaryBody
        + "</dict></plist>\n";
}

QByteArray program(const QByteArray &path)
{
    return "<key>Program</key><string>" + path + "</string>";
}

// Label com.example.binary, ProgramArguments ["/opt/tool", "--run"].
const QByteArray binaryAgent = QByteArray::fromHex(
    "62706c6973743030d201030204554c6162656c5f1012636f6d2e6578616d706c652e62696e6172795f101050726f6772616d417267"
    "756d656e7473a20506592f6f70742f746f6f6c552d2d72756e080d13283b3e48000000000000010100000000000000070000000000"
    "000000000000000000004e");

// A home folder and a system root in a temporary folder, with a scanner over
// them whose tools answer from a script.
class Fixture
{
public:
    Fixture()
    {
        QVERIFY(m_dir.isValid());
        home = QFile::encodeName(m_dir.filePath("home"));
        root = QFile::encodeName(m_dir.filePath("root"));
        makeFolder(home);
        makeFolder(root);
        runner = std::make_shared<FakeProcessRunner>();
        services.locations = Locations::at(home, root);
        services.processRunner = runner;
        services.clock = std::make_shared<FixedClock>();
    }
    // QTemporaryDir cannot reach names that are not valid UTF-8.
    ~Fixture() { testing::removeTree(QFile::encodeName(m_dir.path())); }
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    QByteArray inHome(const QByteArray &relative) const { return home + '/' + relative; }
    QByteArray inRoot(const QByteArray &absolute) const { return root + absolute; }
    SecurityScanner scanner() const { return SecurityScanner(services); }

    QByteArray home;
    QByteArray root;
    std::shared_ptr<FakeProcessRunner> runner;
    PlatformServices services;

private:
    QTemporaryDir m_dir;
};

const QByteArray firstDefinitions =
    "/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.meta.plist";
const QByteArray secondDefinitions =
    "/Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Resources/XProtect.meta.plist";

// Runs the review on a pool thread, as the application does, while this
// thread keeps its event loop turning for the progress deliveries.
QCoro::Task<QList<CleanableItem>> scanInBackground(const SecurityScanner &scanner, const QSet<QByteArray> &ignored,
                                                   const SecurityScanner::Progress &progress)
{
    co_return co_await QtConcurrent::run([&] { return scanner.scan(ignored, progress); });
}

QList<CleanableItem> runScan(const SecurityScanner &scanner, const QSet<QByteArray> &ignored,
                             const SecurityScanner::Progress &progress = {})
{
    return QCoro::waitFor(scanInBackground(scanner, ignored, progress));
}

} // namespace

class SecurityScannerTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void launchAgentFindings_data();
    void launchAgentFindings();
    void launchAgentFoldersInOrder();
    void signatureOutcomes_data();
    void signatureOutcomes();
    void signatureSubjectsAndProgress();
    void browserExtensions();
    void chromeExtensionName_data();
    void chromeExtensionName();
    void definitions_data();
    void definitions();
    void quarantineFlags();
    void reviewWithSystemToolsReportsOnlyWhatItSaw();
    void ignoredPathsAndUrgencyOrder();
};

void SecurityScannerTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void SecurityScannerTest::launchAgentFindings_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArrayList>("existingPrograms");
    QTest::addColumn<QString>("name"); // empty: no finding
    QTest::addColumn<QString>("issues");
    QTest::addColumn<SafetyLevel>("level");

    const QByteArray label = "<key>Label</key><string>com.example.agent</string>";
    const QByteArrayList tool{"/opt/tool"};
    const QString example = QStringLiteral("com.example.agent");
    const auto none = SafetyLevel::safe;

    QTest::newRow("known vendor with a missing program")
        << QByteArray("a.plist") << plist("<key>Label</key><string>com.apple.thing</string>" + program("/opt/gone"))
        << QByteArrayList() << QString() << QString() << none;
    QTest::newRow("vendor prefix is case-sensitive")
        << QByteArray("a.plist") << plist("<key>Label</key><string>COM.APPLE.thing</string>" + program("/opt/tool"))
        << tool << QStringLiteral("COM.APPLE.thing") << QStringLiteral("Unknown vendor") << SafetyLevel::moderate;
    QTest::newRow("file name as label") << QByteArray("agent.plist") << plist(program("/opt/tool")) << tool
                                        << QStringLiteral("agent.plist") << QStringLiteral("Unknown vendor")
                                        << SafetyLevel::moderate;
    QTest::newRow("file name tested against the prefixes")
        << QByteArray("com.google.updater.plist") << plist(program("/opt/gone")) << QByteArrayList() << QString()
        << QString() << none;
    QTest::newRow("label that is not a string")
        << QByteArray("agent.plist") << plist("<key>Label</key><integer>7</integer>" + program("/opt/tool")) << tool
        << QStringLiteral("agent.plist") << QStringLiteral("Unknown vendor") << SafetyLevel::moderate;
    QTest::newRow("no program") << QByteArray("a.plist") << plist(label) << QByteArrayList() << example
                                << QStringLiteral("No binary specified") << SafetyLevel::moderate;
    QTest::newRow("empty ProgramArguments falls back to Program")
        << QByteArray("a.plist") << plist(label + "<key>ProgramArguments</key><array/>" + program("/opt/tool")) << tool
        << example << QStringLiteral("Unknown vendor") << SafetyLevel::moderate;
    QTest::newRow("ProgramArguments as a string")
        << QByteArray("a.plist")
        << plist(label + "<key>ProgramArguments</key><string>/opt/gone</string>" + program("/opt/tool")) << tool
        << example << QStringLiteral("Unknown vendor") << SafetyLevel::moderate;
    QTest::newRow("ProgramArguments holding a number")
        << QByteArray("a.plist")
        << plist(label + "<key>ProgramArguments</key><array><integer>1</integer><string>/opt/gone</string></array>"
                 + program("/opt/tool"))
        << tool << example << QStringLiteral("Unknown vendor") << SafetyLevel::moderate;
    QTest::newRow("ProgramArguments before Program")
        << QByteArray("a.plist")
        << plist(label + "<key>ProgramArguments</key><array><string>/opt/gone</string></array>" + program("/opt/tool"))
        << tool << example << QStringLiteral("Binary does not exist") << SafetyLevel::caution;
    QTest::newRow("missing program in a temporary location")
        << QByteArray("a.plist") << plist(label + program("/tmp/payload")) << QByteArrayList() << example
        << QStringLiteral("Binary does not exist, Binary in temp location") << SafetyLevel::caution;
    QTest::newRow("existing program in a temporary location")
        << QByteArray("a.plist") << plist(label + program("/var/tmp/payload")) << QByteArrayList{"/var/tmp/payload"}
        << example << QStringLiteral("Binary in temp location") << SafetyLevel::caution;
    QTest::newRow("program in a hidden folder")
        << QByteArray("a.plist") << plist(label + program("/opt/.hidden/tool")) << QByteArrayList{"/opt/.hidden/tool"}
        << example << QStringLiteral("Points to hidden path") << SafetyLevel::caution;
    QTest::newRow("parent-folder step counts as hidden")
        << QByteArray("a.plist") << plist(label + program("/opt/bin/../tool"))
        << QByteArrayList{"/opt/tool", "/opt/bin/x"} << example << QStringLiteral("Points to hidden path")
        << SafetyLevel::caution;
    QTest::newRow("hidden and missing") << QByteArray("a.plist") << plist(label + program("/opt/.cache/run"))
                                        << QByteArrayList() << example
                                        << QStringLiteral("Points to hidden path, Binary does not exist")
                                        << SafetyLevel::caution;
    QTest::newRow("binary property list")
        << QByteArray("b.plist") << binaryAgent << tool << QStringLiteral("com.example.binary")
        << QStringLiteral("Unknown vendor") << SafetyLevel::moderate;
    QTest::newRow("several megabytes") << QByteArray("a.plist")
                                       << plist(label + program("/opt/tool") + "<key>Pad</key><string>"
                                                + QByteArray(4 * 1024 * 1024, 'x') + "</string>")
                                       << tool << example << QStringLiteral("Unknown vendor") << SafetyLevel::moderate;
    QTest::newRow("over the size cap") << QByteArray("a.plist")
                                       << plist(label + program("/opt/tool") + "<key>Pad</key><string>"
                                                + QByteArray(9 * 1024 * 1024, 'x') + "</string>")
                                       << tool << QString() << QString() << none;
    QTest::newRow("deeply nested") << QByteArray("a.plist")
                                   << plist(label + program("/opt/tool") + "<key>Deep</key>"
                                            + QByteArray("<array>").repeated(100000)
                                            + QByteArray("</array>").repeated(100000))
                                   << tool << QString() << QString() << none;
    QTest::newRow("root is an array") << QByteArray("a.plist")
                                      << QByteArray("<plist><array><string>/opt/tool</string></array></plist>") << tool
                                      << QString() << QString() << none;
    QTest::newRow("garbage") << QByteArray("a.plist") << QByteArray("\x00\x01garbage\xff", 11) << tool << QString()
                             << QString() << none;
    QTest::newRow("truncated binary") << QByteArray("b.plist") << binaryAgent.left(40) << tool << QString() << QString()
                                      << none;
    QTest::newRow("truncated xml") << QByteArray("a.plist") << plist(label + program("/opt/tool")).left(60) << tool
                                   << QString() << QString() << none;
    QTest::newRow("extension in upper case is not a property list")
        << QByteArray("a.PLIST") << plist(label) << QByteArrayList() << QString() << QString() << none;
}

void SecurityScannerTest::launchAgentFindings()
{
    QFETCH(QByteArray, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QByteArrayList, existingPrograms);
    QFETCH(QString, name);
    QFETCH(QString, issues);
    QFETCH(SafetyLevel, level);

    Fixture fixture;
    const QByteArray path = fixture.inHome("Library/LaunchAgents/" + fileName);
    writeFile(path, content);
    for (const QByteArray &existing : existingPrograms)
        writeFile(fixture.inRoot(existing));

    const QList<CleanableItem> items = fixture.scanner().checkLaunchAgents(fixture.home);
    compareLaunchAgentFinding(items, path, name, level, issues + separator + QString::fromUtf8(path));
}

void SecurityScannerTest::launchAgentFoldersInOrder()
{
    Fixture fixture;
    const QByteArray body = program("/opt/gone");
    const QByteArray user = fixture.inHome("Library/LaunchAgents/user.plist");
    const QByteArray agent = fixture.inRoot("/Library/LaunchAgents/agent.plist");
    const QByteArray daemon = fixture.inRoot("/Library/LaunchDaemons/daemon.plist");
    writeFile(user, plist(body));
    writeFile(agent, plist(body));
    writeFile(daemon, plist(body));
    // Neither a folder nor a FIFO named like a property list is read.
    makeFolder(fixture.inRoot("/Library/LaunchAgents/folder.plist"));
    const QByteArray fifo = fixture.inRoot("/Library/LaunchDaemons/fifo.plist");
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);

    const QList<CleanableItem> items = fixture.scanner().checkLaunchAgents(fixture.home);
    QCOMPARE(itemNames(items), (QStringList{"user.plist", "agent.plist", "daemon.plist"}));
    QCOMPARE(items[1].path, agent);
    QCOMPARE(items[2].path, daemon);
    QVERIFY(items[0].id != items[1].id && items[1].id != items[2].id && items[0].id != items[2].id);
}

void SecurityScannerTest::signatureOutcomes_data()
{
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("exitedNormally");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("standardError");
    QTest::addColumn<QString>("detail"); // empty: no finding

    const QString notSigned = QStringLiteral("App is not code signed");
    const QString invalid = QStringLiteral("App signature is invalid or modified");
    const QString failed = QStringLiteral("Code signature verification failed");
    QTest::newRow("not signed") << true << true << 1
                                << QByteArray("/Applications/Tool.app: code object is not signed at all\n")
                                << notSigned;
    QTest::newRow("first rule wins") << true << true << 1
                                     << QByteArray("invalid signature (code or signature have been modified); "
                                                   "not signed")
                                     << notSigned;
    QTest::newRow("invalid signature") << true << true << 3 << QByteArray("invalid signature") << invalid;
    QTest::newRow("modified") << true << true << 1 << QByteArray("  file modified: Contents/x\n") << invalid;
    QTest::newRow("sealed resource") << true << true << 1 << QByteArray("a sealed resource is missing or invalid\n")
                                     << QStringLiteral("App resources have been modified");
    QTest::newRow("other text") << true << true << 1 << QByteArray("bundle format unrecognized") << failed;
    QTest::newRow("empty output") << true << true << 1 << QByteArray() << failed;
    QTest::newRow("not utf-8") << true << true << 1 << QByteArray("not signed \xff\xfe") << failed;
    QTest::newRow("valid") << true << true << 0 << QByteArray() << QString();
    QTest::newRow("killed at the time-out") << true << false << -1 << QByteArray("not signed") << QString();
    QTest::newRow("crashed") << true << false << 11 << QByteArray("not signed") << QString();
    QTest::newRow("not installed") << false << false << -1 << QByteArray() << QString();
}

void SecurityScannerTest::signatureOutcomes()
{
    QFETCH(bool, started);
    QFETCH(bool, exitedNormally);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, standardError);
    QFETCH(QString, detail);

    Fixture fixture;
    const QByteArray app = fixture.inRoot("/Applications/Tool.app");
    makeFolder(app + "/Contents");
    ProcessResult result;
    result.started = started;
    result.exitedNormally = exitedNormally;
    result.exitCode = exitCode;
    result.standardError = standardError;
    fixture.runner->answer(app, result);

    const QList<CleanableItem> items = fixture.scanner().checkAppSignatures(fixture.home, {});
    const QList<ProcessCall> calls = fixture.runner->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].program, fixture.inRoot("/usr/bin/codesign"));
    QCOMPARE(calls[0].arguments, (QByteArrayList{"--verify", "--deep", "--strict", app}));
    QCOMPARE(calls[0].timeout, std::chrono::milliseconds(SecurityScanner::signatureCheckTimeout));
    if (detail.isEmpty()) {
        QVERIFY(items.isEmpty());
        return;
    }
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].path, app);
    QCOMPARE(items[0].name, QStringLiteral("Tool.app"));
    QCOMPARE(items[0].category, Category::unsignedApp);
    QCOMPARE(items[0].safetyLevel, SafetyLevel::caution);
    QCOMPARE(items[0].detail, detail);
}

void SecurityScannerTest::signatureSubjectsAndProgress()
{
    Fixture fixture;
    const QByteArray first = fixture.inRoot("/Applications/One.app");
    const QByteArray second = fixture.inRoot("/Applications/Two.app");
    const QByteArray personal = fixture.inHome("Applications/Mine.app");
    for (const QByteArray &app : {first, second, personal}) {
        makeFolder(app);
        fixture.runner->answer(app, FakeProcessRunner::exited(1, {}, "code object is not signed at all"));
    }
    makeFolder(fixture.inRoot("/Applications/Utilities/Nested.app"));
    makeFolder(fixture.inRoot("/Applications/Upper.APP"));
    writeFile(fixture.inRoot("/Applications/readme.txt"));

    QList<double> values;
    // The scanner reports on its own thread; the caller carries the values on.
    bool noneOnMainThread = true;
    QThread *mainThread = QThread::currentThread();
    const SecurityScanner scanner = fixture.scanner();
    const QList<CleanableItem> items = runScan(scanner, {}, [&](double value) {
        values << value;
        noneOnMainThread = noneOnMainThread && QThread::currentThread() != mainThread;
    });

    QVERIFY(noneOnMainThread);
    const QList<double> expected{0.0, 0.3, 0.3, 0.3 + 0.25 / 3, 0.3 + 0.5 / 3, 0.55, 0.7, 0.85, 1.0};
    QCOMPARE(values.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(qAbs(values[i] - expected[i]) < 1e-9, qPrintable(QString::number(i)));

    QList<QByteArray> subjects;
    for (const ProcessCall &call : fixture.runner->calls()) {
        if (call.program.endsWith("/codesign"))
            subjects << call.arguments.last();
    }
    QCOMPARE(subjects.size(), 3);
    QCOMPARE((QSet<QByteArray>{subjects[0], subjects[1]}), (QSet<QByteArray>{first, second}));
    QCOMPARE(subjects[2], personal);

    QStringList found;
    for (const CleanableItem &item : items) {
        if (item.category == Category::unsignedApp)
            found << item.name;
    }
    QCOMPARE(found.size(), 3);
    QCOMPARE(found.last(), QStringLiteral("Mine.app"));
}

void SecurityScannerTest::browserExtensions()
{
    Fixture fixture;
    const QByteArray chrome = fixture.inHome("Library/Application Support/Google/Chrome/Default/Extensions");
    writeFile(chrome + "/abcdef/1.0_0/manifest.json", R"({"name": "Tab Saver"})");
    writeFile(chrome + "/ghijkl/2.1_0/manifest.json", R"({"name": "__MSG_appName__"})");
    writeFile(chrome + "/Temp", "not an extension");
    const QByteArray profiles = fixture.inHome("Library/Application Support/Firefox/Profiles");
    writeFile(profiles + "/a1.default/extensions/ublock@example.org.xpi");
    makeFolder(profiles + "/b2.other");
    const QByteArray safari = fixture.inHome("Library/Safari/Extensions");
    writeFile(safari + "/Old.safariextz");
    makeFolder(safari + "/New.appex");
    writeFile(safari + "/\xff.appex");
    writeFile(safari + "/notes.txt");
    writeFile(safari + "/Upper.APPEX");

    const QList<CleanableItem> items = fixture.scanner().checkBrowserExtensions(fixture.home);
    QCOMPARE(items.size(), 6);
    for (const CleanableItem &item : items) {
        QCOMPARE(item.category, Category::browserExtension);
        QCOMPARE(item.safetyLevel, SafetyLevel::moderate);
    }

    const QList<CleanableItem> chromeItems = items.mid(0, 2);
    QMap<QByteArray, QPair<QString, QString>> chromeFound;
    for (const CleanableItem &item : chromeItems)
        chromeFound.insert(item.path, {item.name, item.detail});
    QCOMPARE(chromeFound.value(chrome + "/abcdef"),
             qMakePair(QStringLiteral("Tab Saver"), "Chrome extension" + separator + "abcdef"));
    QCOMPARE(chromeFound.value(chrome + "/ghijkl"),
             qMakePair(QStringLiteral("ghijkl"), "Chrome extension" + separator + "ghijkl"));

    QCOMPARE(items[2].path, profiles + "/a1.default/extensions/ublock@example.org.xpi");
    QCOMPARE(items[2].name, QStringLiteral("ublock@example.org.xpi"));
    QCOMPARE(items[2].detail, QStringLiteral("Firefox extension"));

    QSet<QByteArray> safariPaths;
    for (const CleanableItem &item : items.mid(3)) {
        safariPaths.insert(item.path);
        QCOMPARE(item.detail, QStringLiteral("Safari extension"));
    }
    QCOMPARE(safariPaths,
             (QSet<QByteArray>{safari + "/Old.safariextz", safari + "/New.appex", safari + "/\xff.appex"}));
}

void SecurityScannerTest::chromeExtensionName_data()
{
    QTest::addColumn<QByteArrayList>("versions");
    QTest::addColumn<QByteArrayList>("manifests"); // a null entry: no manifest file
    QTest::addColumn<QString>("name"); // null: no name

    QTest::newRow("last version by byte order")
        << QByteArrayList{"10.0", "9.0"} << QByteArrayList{R"({"name": "Ten"})", R"({"name": "Nine"})"}
        << QStringLiteral("Nine");
    QTest::newRow("localisation key") << QByteArrayList{"1"} << QByteArrayList{R"({"name": "__MSG_name__"})"}
                                      << QString();
    QTest::newRow("not json") << QByteArrayList{"1"} << QByteArrayList{"name: Tab Saver"} << QString();
    QTest::newRow("not utf-8") << QByteArrayList{"1"} << QByteArrayList{"{\"name\": \"Tab \xff Saver\"}"} << QString();
    QTest::newRow("root is an array") << QByteArrayList{"1"} << QByteArrayList{R"([{"name": "Tab Saver"}])"}
                                      << QString();
    QTest::newRow("name not a string") << QByteArrayList{"1"} << QByteArrayList{R"({"name": 5})"} << QString();
    QTest::newRow("empty name") << QByteArrayList{"1"} << QByteArrayList{R"({"name": ""})"} << QString();
    QTest::newRow("no version folder") << QByteArrayList() << QByteArrayList() << QString();
    QTest::newRow("last version without manifest")
        << QByteArrayList{"1.0", "2.0"} << QByteArrayList{R"({"name": "One"})", QByteArray()} << QString();
}

void SecurityScannerTest::chromeExtensionName()
{
    QFETCH(QByteArrayList, versions);
    QFETCH(QByteArrayList, manifests);
    QFETCH(QString, name);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray extension = QFile::encodeName(dir.filePath("abcdef"));
    makeFolder(extension);
    for (qsizetype i = 0; i < versions.size(); ++i) {
        makeFolder(extension + '/' + versions[i]);
        if (!manifests[i].isNull())
            writeFile(extension + '/' + versions[i] + "/manifest.json", manifests[i]);
    }
    const std::optional<QString> found = SecurityScanner::chromeExtensionName(extension);
    QCOMPARE(found.value_or(QString()), name);
    QCOMPARE(found.has_value(), !name.isNull());
}

void SecurityScannerTest::definitions_data()
{
    QTest::addColumn<QByteArray>("first"); // null: absent
    QTest::addColumn<QByteArray>("second"); // null: absent
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<int>("usedFile"); // 0: neither
    QTest::addColumn<SafetyLevel>("level");
    QTest::addColumn<QString>("detail");

    const QByteArray version5 = plist("<key>Version</key><integer>5</integer>");
    const QByteArray none;
    QTest::newRow("30 days") << version5 << none << fixedNow.addDays(-30) << 1 << SafetyLevel::safe
                             << QStringLiteral("Version 5 \u2014 Last updated Feb 13, 2026");
    QTest::newRow("31 days") << version5 << none << fixedNow.addDays(-31) << 1 << SafetyLevel::moderate
                             << QStringLiteral("Version 5 \u2014 Last updated Feb 12, 2026 (31 days ago)");
    QTest::newRow("a second short of 31 days")
        << version5 << none << fixedNow.addDays(-31).addSecs(1) << 1 << SafetyLevel::safe
        << QStringLiteral("Version 5 \u2014 Last updated Feb 12, 2026");
    QTest::newRow("a year") << version5 << none << fixedNow.addYears(-1) << 1 << SafetyLevel::moderate
                            << QStringLiteral("Version 5 \u2014 Last updated Mar 15, 2025 (365 days ago)");
    QTest::newRow("version as text") << plist("<key>Version</key><string>5</string>") << none << fixedNow << 1
                                     << SafetyLevel::safe
                                     << QStringLiteral("Version 0 \u2014 Last updated Mar 15, 2026");
    QTest::newRow("no version") << plist(QByteArray()) << none << fixedNow << 1 << SafetyLevel::safe
                                << QStringLiteral("Version 0 \u2014 Last updated Mar 15, 2026");
    QTest::newRow("first unreadable") << QByteArray("garbage") << version5 << fixedNow.addDays(-2) << 2
                                      << SafetyLevel::safe
                                      << QStringLiteral("Version 5 \u2014 Last updated Mar 13, 2026");
    QTest::newRow("first has an array root")
        << QByteArray("<plist><array/></plist>") << version5 << fixedNow.addDays(-2) << 2 << SafetyLevel::safe
        << QStringLiteral("Version 5 \u2014 Last updated Mar 13, 2026");
    // Without any definitions, a Linux desktop simply has no malware scanner:
    // worth knowing, not an issue.
    QTest::newRow("neither readable")
        << QByteArray("garbage") << none << fixedNow << 0 << SafetyLevel::safe
        << QStringLiteral("No malware scanner installed: install clamav to keep definitions current");
    QTest::newRow("neither present") << none << none << fixedNow << 0 << SafetyLevel::safe
                                     << QStringLiteral(
                                            "No malware scanner installed: install clamav to keep definitions current");
}

void SecurityScannerTest::definitions()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QDateTime, modified);
    QFETCH(int, usedFile);
    QFETCH(SafetyLevel, level);
    QFETCH(QString, detail);

    Fixture fixture;
    const QByteArray files[] = {fixture.inRoot(firstDefinitions), fixture.inRoot(secondDefinitions)};
    const QByteArray contents[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        if (contents[i].isNull())
            continue;
        writeFile(files[i], contents[i]);
        setModified(files[i], modified);
    }

    const QList<CleanableItem> items = fixture.scanner().checkXProtect();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0].name, QStringLiteral("Malware Definitions"));
    QCOMPARE(items[0].category, Category::xprotect);
    QCOMPARE(items[0].safetyLevel, level);
    QCOMPARE(items[0].detail, detail);
    QCOMPARE(items[0].path, usedFile == 0 ? QByteArray() : files[usedFile - 1]);
}

void SecurityScannerTest::quarantineFlags()
{
    // Linux has no quarantine flag: a program that a browser downloaded is
    // known by the origin it recorded, and a file without one says nothing.
    Fixture fixture;
    const QByteArray downloads = fixture.inHome("Downloads");
    const QByteArray desktop = fixture.inHome("Desktop");
    struct Entry
    {
        QByteArray path;
        QByteArray origin; // empty: none recorded
        QString detail; // empty: no finding
        bool folder = false;
        bool executable = false;
    };
    const QList<Entry> entries{
        {downloads + "/Installer.AppImage", "https://example.com/get/Installer.AppImage",
         "Downloaded program from example.com"},
        {downloads + "/setup.sh", {}, {}},
        {downloads + "/Tool.app", "https://tools.example.org/", "Downloaded program from tools.example.org", true},
        {downloads + "/runme", "https://cdn.example.net/runme", "Downloaded program from cdn.example.net", false, true},
        {downloads + "/unmarked", {}, {}, false, true},
        {downloads + "/notes.txt", "https://example.com/notes.txt", {}},
        {desktop + "/SETUP.PKG", "not a url", "Downloaded program from not a url"},
        {desktop + "/\xff\xfe.sh", "https://example.com/x.sh", "Downloaded program from example.com"},
    };
    for (const Entry &entry : entries) {
        if (entry.folder)
            makeFolder(entry.path);
        else
            writeFile(entry.path);
        if (entry.executable)
            QCOMPARE(::chmod(entry.path.constData(), 0755), 0);
        if (!entry.origin.isEmpty()) {
            QCOMPARE(::setxattr(entry.path.constData(), "user.xdg.origin.url", entry.origin.constData(),
                                size_t(entry.origin.size()), 0),
                     0);
        }
    }

    const QList<CleanableItem> items = fixture.scanner().checkQuarantineFlags(fixture.home);

    QVERIFY(fixture.runner->calls().isEmpty());
    QMap<QByteArray, QString> found;
    for (const CleanableItem &item : items) {
        QCOMPARE(item.category, Category::quarantine);
        QCOMPARE(item.safetyLevel, SafetyLevel::moderate);
        found.insert(item.path, item.detail);
    }
    QMap<QByteArray, QString> expected;
    for (const Entry &entry : entries) {
        if (!entry.detail.isEmpty())
            expected.insert(entry.path, entry.detail);
    }
    QCOMPARE(found, expected);
    // Downloads are examined before the Desktop.
    QVERIFY(items.first().path.startsWith(downloads));
    QVERIFY(items.last().path.startsWith(desktop));
}

void SecurityScannerTest::reviewWithSystemToolsReportsOnlyWhatItSaw()
{
    // The real runner, with no "xattr" under the system root (it cannot be
    // started, so downloads go unchecked) and a stand-in "codesign" that
    // rejects one application.
    Fixture fixture;
    fixture.services.processRunner = std::make_shared<SystemProcessRunner>();
    const QByteArray codesign = fixture.inRoot("/usr/bin/codesign");
    writeFile(codesign,
              "#!/bin/sh\n"
              "case \"$4\" in *Bad.app) echo \"$4: code object is not signed at all\" >&2; exit 1;; esac\n");
    QVERIFY(QFile::setPermissions(QFile::decodeName(codesign), QFile::ReadOwner | QFile::ExeOwner));
    writeFile(fixture.inHome("Library/LaunchAgents/agent.plist"), plist(program("/opt/gone")));
    makeFolder(fixture.inRoot("/Applications/Bad.app"));
    makeFolder(fixture.inRoot("/Applications/Good.app"));
    writeFile(fixture.inHome("Downloads/setup.dmg"));
    writeFile(fixture.inHome("Library/Safari/Extensions/Blocker.appex"));

    const SecurityScanner scanner = fixture.scanner();
    const QList<CleanableItem> items = runScan(scanner, {});
    QCOMPARE(itemNames(items), (QStringList{"agent.plist", "Bad.app", "Blocker.appex", "Malware Definitions"}));
    QCOMPARE(items[1].detail, QStringLiteral("App is not code signed"));
    QCOMPARE(items.last().detail,
             QStringLiteral("No malware scanner installed: install clamav to keep definitions current"));
}

void SecurityScannerTest::ignoredPathsAndUrgencyOrder()
{
    Fixture fixture;
    const QByteArray noProgram = fixture.inHome("Library/LaunchAgents/noprogram.plist");
    const QByteArray missing = fixture.inRoot("/Library/LaunchDaemons/missing.plist");
    const QByteArray app = fixture.inRoot("/Applications/Tool.app");
    const QByteArray chrome = fixture.inHome("Library/Application Support/Google/Chrome/Default/Extensions/abc");
    const QByteArray firefox = fixture.inHome("Library/Application Support/Firefox/Profiles/p/extensions/x.xpi");
    const QByteArray download = fixture.inHome("Downloads/setup.dmg");
    const QByteArray definitions = fixture.inRoot(firstDefinitions);
    writeFile(noProgram, plist("<key>Label</key><string>org.example.noprogram</string>"));
    writeFile(missing, plist("<key>Label</key><string>org.example.missing</string>" + program("/opt/gone")));
    makeFolder(app);
    makeFolder(chrome);
    writeFile(firefox);
    writeFile(download);
    writeFile(definitions, plist("<key>Version</key><integer>9</integer>"));
    setModified(definitions, fixedNow.addDays(-1));
    fixture.runner->answer(app, FakeProcessRunner::exited(1, {}, "not signed"));
    const QByteArray origin = "https://example.com/setup.dmg";
    QCOMPARE(::setxattr(download.constData(), "user.xdg.origin.url", origin.constData(), size_t(origin.size()), 0), 0);

    const SecurityScanner scanner = fixture.scanner();
    // Most urgent first; each level keeps the order of the checks.
    QCOMPARE(itemNames(runScan(scanner, {})),
             (QStringList{"org.example.missing", "Tool.app", "org.example.noprogram", "abc", "x.xpi", "setup.dmg",
                          "Malware Definitions"}));
    QCOMPARE(itemNames(runScan(scanner, {missing, firefox, definitions, "", "/elsewhere"})),
             (QStringList{"Tool.app", "org.example.noprogram", "abc", "setup.dmg"}));

    // Only an empty ignored path hides the definitions finding without a file.
    QFile::remove(QFile::decodeName(definitions));
    QVERIFY(itemNames(runScan(scanner, {app})).contains(QStringLiteral("Malware Definitions")));
    QVERIFY(!itemNames(runScan(scanner, {app, ""})).contains(QStringLiteral("Malware Definitions")));
}

QTEST_GUILESS_MAIN(SecurityScannerTest)
#include "tst_security_scanner.moc"
